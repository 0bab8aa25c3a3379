// Linked into every GL test program.
//
// SDL unloads the X11 and GL libraries it opened, and Mesa its DRI driver,
// when video shuts down. LeakSanitizer then sees their lifetime allocations
// coming from an "<unknown module>" and cannot match them against the
// suppressions file. Making dlclose a no-op in these programs keeps every
// library mapped until exit, so its frames keep their library name.

extern "C" int dlclose(void*)
{
    return 0;
}
