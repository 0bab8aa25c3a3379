# The sample game data, made at build time from the sources in
# tools/gamedata by the tools in tools/ (no binary asset is committed).
#
#   gamedata/files/         every file of the game's package, unpacked
#   gamedata/sample/        the data directory the game runs on: vorla.vfs
#                           and the start-up logo data/logo.png beside it
#   gamedata/e2e-scripted/  the end-to-end runs' data: levels of their own
#                           (the first ends by itself), a game machine that
#                           plays the profile's level at once and quits when
#                           a portal ends it, and a creature that jumps by
#                           script
#   gamedata/e2e-keys/      the same levels, a game machine that plays the
#                           profile's level and stays in it, with the
#                           player's creature, which waits for the keys
#   gamedata/e2e-menus/     the same levels in the sample game's screens and
#                           flow, with the player's creature: runs that
#                           walk the menus finish level 1 without a puzzle

set(VORLA_GAMEDATA_SOURCE ${CMAKE_SOURCE_DIR}/tools/gamedata)
set(VORLA_GAMEDATA ${CMAKE_BINARY_DIR}/gamedata)
set(gd_files ${VORLA_GAMEDATA}/files)

set(gd_fonts ${gd_files}/fonts/small.png ${gd_files}/fonts/small.fm4 ${gd_files}/fonts/big.png ${gd_files}/fonts/big.fm4)
add_custom_command(OUTPUT ${gd_fonts}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gd_files}/fonts
  COMMAND fontgen --scale 3 ${gd_files}/fonts small
  COMMAND fontgen --scale 6 ${gd_files}/fonts big
  DEPENDS fontgen VERBATIM)

set(gd_sounds ${gd_files}/sounds/blip.wav ${gd_files}/sounds/loop.wav ${gd_files}/sounds/music.wav)
add_custom_command(OUTPUT ${gd_sounds}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gd_files}/sounds
  COMMAND wavgen ${gd_files}/sounds
  DEPENDS wavgen VERBATIM)

set(gd_pictures)
foreach(picture data/logo images/creature images/floor images/wall images/water images/field images/portal
                images/portal_locked images/sky images/panel images/button images/button_hover images/button_hi
                images/button_on images/button_on_hi images/button_down images/button_sunk images/popup)
  list(APPEND gd_pictures ${gd_files}/${picture}.png)
endforeach()
add_custom_command(OUTPUT ${gd_pictures}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gd_files}
  COMMAND picgen ${gd_files}
  DEPENDS picgen VERBATIM)

set(gd_maps)
foreach(map level1 level2 select e2e_fall e2e_jump)
  add_custom_command(OUTPUT ${gd_files}/maps/${map}.mst
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gd_files}/maps
    COMMAND maptool write ${VORLA_GAMEDATA_SOURCE}/${map}.map ${gd_files}/maps/${map}.mst
    DEPENDS maptool ${VORLA_GAMEDATA_SOURCE}/${map}.map VERBATIM)
  list(APPEND gd_maps ${gd_files}/maps/${map}.mst)
endforeach()

add_custom_command(OUTPUT ${gd_files}/vorla.km
  COMMAND ${CMAKE_COMMAND} -E copy ${VORLA_GAMEDATA_SOURCE}/vorla.km ${gd_files}/vorla.km
  DEPENDS ${VORLA_GAMEDATA_SOURCE}/vorla.km VERBATIM)

set(gd_common ${gd_fonts} ${gd_sounds} ${gd_pictures} ${gd_maps} ${gd_files}/vorla.km)
# One target makes the common files; the data directories wait for it, so a
# parallel build never runs the same tool twice at once over one folder.
add_custom_target(gamedata_files DEPENDS ${gd_common})

# vorla_game_data(NAME behaviour levels flow): the data directory
# gamedata/NAME holding the package of the common files and a resource list
# made of the shared fragments, the creature's behaviour, the numbered
# levels and the game machine's flow.
function(vorla_game_data name behaviour levels flow)
  set(src ${VORLA_GAMEDATA_SOURCE})
  set(fragments ${src}/symbols.rc ${src}/media.rc ${src}/signals.rc ${src}/characters.rc ${src}/${behaviour}.rc
                ${src}/${levels}.rc ${src}/select.rc ${src}/screens.rc ${src}/${flow}.rc)
  set(stage ${VORLA_GAMEDATA}/${name}.files)
  set(out ${VORLA_GAMEDATA}/${name})
  add_custom_command(OUTPUT ${out}/vorla.vfs ${out}/data/logo.png
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${gd_files} ${stage}
    COMMAND rcgen ${stage}/vorla.rc ${src}/texts.properties ${fragments}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/data
    COMMAND vfspack pack ${stage} ${out}/vorla.vfs
    COMMAND ${CMAKE_COMMAND} -E copy ${gd_files}/data/logo.png ${out}/data/logo.png
    DEPENDS rcgen vfspack ${gd_common} ${fragments} ${src}/texts.properties ${src}/creature.shapes
    VERBATIM)
  add_custom_target(gamedata_${name} ALL DEPENDS ${out}/vorla.vfs ${out}/data/logo.png)
  add_dependencies(gamedata_${name} gamedata_files)
endfunction()

vorla_game_data(sample behaviour_keys levels game)
vorla_game_data(e2e-scripted behaviour_scripted levels_e2e autoplay)
vorla_game_data(e2e-keys behaviour_keys levels_e2e stay)
vorla_game_data(e2e-menus behaviour_keys levels_e2e game)
add_custom_target(gamedata DEPENDS gamedata_sample gamedata_e2e-scripted gamedata_e2e-keys gamedata_e2e-menus)
