# The browser build (preset "web"): the engine with the headless and web
# backends as pointclick.js + pointclick.wasm, the page beside them in
# site/, and the demo game packed there as game.pack. Included by the
# top-level CMakeLists.txt when building with emscripten.

# nlohmann/json (the state dump), xxhash (its hash, inlined) and toml++ (the
# player's config file) are header-only: the host's copies serve.
set(WEB_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(COPY /usr/include/nlohmann /usr/include/xxhash.h /usr/include/toml++ DESTINATION ${WEB_HOST_INCLUDE})
target_include_directories(pointclick_engine SYSTEM PUBLIC ${WEB_HOST_INCLUDE})

set(WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/support/platform/web)
set(WEB_SITE ${CMAKE_BINARY_DIR}/site)
# C++ exceptions carry the quit request and bad-data errors through the
# engine's loops, which Asyncify suspends at every wait.
set(WEB_EXCEPTIONS -fexceptions)
target_compile_options(pointclick_engine PUBLIC ${WEB_EXCEPTIONS}
  "SHELL:-include ${WEB_DIR}/libcxx_compat.h")

file(GLOB HEADLESS_SOURCES CONFIGURE_DEPENDS support/platform/headless/*.cpp)
# The port as natively, but for playing from the sources (no tools in the
# page): saved games (compressed by the browser), the player's options, the
# author's views, what the page's overlay draws; the idle test of wait-idle
# and data errors at the game's source lines (with the build's source map in
# the game), and the game's own title and Level names (game.info).
# The page plays the one game it was published with: no launcher.
file(GLOB_RECURSE PORT_SOURCES CONFIGURE_DEPENDS port/*.cpp)
list(FILTER PORT_SOURCES EXCLUDE REGEX "/port/hot_reload\\.cpp$")
list(FILTER PORT_SOURCES EXCLUDE REGEX "/port/launcher/")
set(RUN_SOURCES app/run_engine.cpp
  authoring/shared/source_map.cpp authoring/shared/findings.cpp authoring/shared/game_info.cpp
  authoring/shared/game_names.cpp authoring/shared/toml_limits.cpp authoring/shared/audio_table.cpp)
add_executable(pointclick_web ${HEADLESS_SOURCES} ${PORT_SOURCES} ${RUN_SOURCES}
  app/web_main.cpp ${WEB_DIR}/web_platform.cpp ${WEB_DIR}/browser.cpp
  ${WEB_DIR}/browser_png.cpp ${WEB_DIR}/browser_deflate.cpp)
target_link_libraries(pointclick_web PRIVATE pointclick_engine pointclick_platform_shared pointclick_web_common)
target_compile_options(pointclick_web PRIVATE ${POINTCLICK_STRICT_WARNINGS})
target_compile_options(pointclick_web_common PRIVATE ${WEB_EXCEPTIONS})
set_target_properties(pointclick_web PROPERTIES OUTPUT_NAME pointclick RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE})
target_compile_definitions(pointclick_web PRIVATE POINTCLICK_VERSION="${PROJECT_VERSION}")
target_link_options(pointclick_web PRIVATE ${WEB_EXCEPTIONS}
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web -sFORCE_FILESYSTEM -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency -lidbfs.js
  -sEXIT_RUNTIME=0)

# The page.
foreach(asset index.html page.js page.css)
  configure_file(${WEB_DIR}/page/${asset} ${WEB_SITE}/${asset} COPYONLY)
endforeach()

# The demo game, built and packed by the native program (POINTCLICK_HOST_PROGRAM,
# the build that `make web` makes first).
set(POINTCLICK_HOST_PROGRAM "" CACHE FILEPATH "the native pointclick that builds and packs the demo game")
if(POINTCLICK_HOST_PROGRAM)
  file(GLOB_RECURSE DEMO_SOURCES CONFIGURE_DEPENDS games/demo/*.toml games/demo/*.txt games/demo/*.png
    games/demo/*.ogg games/demo/*.wav)
  list(FILTER DEMO_SOURCES EXCLUDE REGEX "/games/demo/(screenshots|art|synth)/")
  add_custom_command(OUTPUT ${WEB_SITE}/game.pack
    COMMAND ${POINTCLICK_HOST_PROGRAM} build ${CMAKE_CURRENT_SOURCE_DIR}/games/demo ${CMAKE_BINARY_DIR}/demo-game
    COMMAND ${POINTCLICK_HOST_PROGRAM} export-web --web-build ${WEB_SITE} ${CMAKE_BINARY_DIR}/demo-game ${WEB_SITE}
    DEPENDS ${POINTCLICK_HOST_PROGRAM} ${DEMO_SOURCES} pointclick_web
    COMMENT "Packing the demo game for the page")
  add_custom_target(web_demo_pack ALL DEPENDS ${WEB_SITE}/game.pack)
endif()
