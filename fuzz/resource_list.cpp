// A resource list root read from outside text (includes off, references
// bounded, no file reachable for "@" children) with the built-in prototypes
// and the folder, enumeration, symbol and text-chunk classes: loaded, references resolved, saved
// back into a tree and released, without crash, leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "bindings/ScriptItemBindings.h"
#include "foundation/IODomain.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"
#include "foundation/VFS.h"
#include "script/FSContext.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/SymbolProto.h"
#include "script/TextChunkProto.h"

namespace {

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Nothing is mounted: every "@" file is missing.
    static VFS::Domain empty;
    setCurrentIODomain(&empty);
    TollbeckScript::registerBuiltinPrototypes();
    TollbeckScript::bindScriptItems();
    static TollbeckScript::FolderProto folder("TextChunk", "Folder", 0);
    static TollbeckScript::EnumProto enumeration("Enum");
    static TollbeckScript::SymbolProto symbol("Symbol");
    static TollbeckScript::TextChunkProto text("TextChunk", TollbeckScript::textChunkControllers());
    for (TollbeckScript::Prototype* p :
         std::initializer_list<TollbeckScript::Prototype*>{&folder, &enumeration, &symbol, &text})
        TollbeckScript::Prototype::registerPrototype(*p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    SBufIO in;
    in.write(data, static_cast<int32_t>(size));
    in.seek(0, 0);
    PropertiesParser parser(in);
    parser.setUntrusted();
    parser.setThrowOnError(false);
    Properties tree;
    if (!parser.parse(tree))
        return 0;

    TollbeckScript::FSContext context;
    TollbeckScript::Item* root = context.load("/fuzz/root.rc", "ROOT", &tree);
    if (!root)
        return 0;
    Property saved("ROOT", "", "");
    root->save(saved, &context, nullptr);
    context.reset();
    return 0;
}
