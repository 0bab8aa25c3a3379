# Source lists are globbed so that adding a file never means editing CMake;
# CONFIGURE_DEPENDS makes the build notice new files on its own.

add_library(vorla_all INTERFACE)

# vorla_library(NAME DEPENDS deps...): static library from NAME/**/*.cpp.
# A folder without sources yet becomes an interface library so dependants link.
# game/main.cpp is the program entry and stays out of the library.
function(vorla_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/game/main\\.cpp$")
  set(deps)
  foreach(dep ${ARG_DEPENDS})
    if(TARGET ${dep} OR NOT dep MATCHES "^(foundation|script|bindings|platform|engine|ui|profiles|game)$")
      list(APPEND deps ${dep})
    endif()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
  target_link_libraries(vorla_all INTERFACE ${name})
endfunction()
