# Web.cmake — what the WebAssembly build compiles and links instead of the system's libraries.
#
# pugixml is compiled from its source and MP3s are decoded by dr_mp3.h, both fetched from
# Debian's source packages by scripts/fetch-web-sources into SL_WEB_SOURCES; the stb headers
# are the system's (header-only, they include nothing of the system beyond the C library).
# GL is WebGL 1 through emscripten's OpenGL ES 2.0 headers; sound, the window and the saves
# go through the browser (engine/platform/web).
set(SL_WEB_SOURCES "${CMAKE_BINARY_DIR}/sources" CACHE PATH "Folder of the fetched sources")
if(NOT EXISTS "${SL_WEB_SOURCES}/pugixml/src/pugixml.cpp" OR
   NOT EXISTS "${SL_WEB_SOURCES}/dr_mp3/src/codecs/dr_libs/dr_mp3.h")
  message(FATAL_ERROR "The web build's sources are missing in ${SL_WEB_SOURCES}: "
                      "run scripts/fetch-web-sources ${SL_WEB_SOURCES} (scripts/build-web does)")
endif()

# stb lives outside emscripten's system root, which find_path searches by default.
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include /usr/local/include PATH_SUFFIXES stb
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Exceptions stay off (emscripten's default): nothing in the game or the engine recovers from
# one that could be thrown in a page (the one catch is of a failed allocation, which aborts a
# page anyway), and catching them would route calls through JavaScript, slowly.

# Compiled for size: a phone downloads the program before its first frame, and -Os makes it
# 14 % smaller compressed than -O3 (231 KB against 268 KB by gzip); a frame of the game is a
# small part of a phone's time.
add_compile_options(-Os)
add_link_options(-Os)

add_library(sl_pugixml STATIC "${SL_WEB_SOURCES}/pugixml/src/pugixml.cpp")
target_include_directories(sl_pugixml SYSTEM PUBLIC "${SL_WEB_SOURCES}/pugixml/src")

add_library(sl_dr_mp3 INTERFACE)
target_include_directories(sl_dr_mp3 SYSTEM INTERFACE "${SL_WEB_SOURCES}/dr_mp3/src/codecs/dr_libs")

# Whole-archive linking of the game's library (its widgets register from static initialisers).
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "-Wl,--whole-archive" "<LINK_ITEM>" "-Wl,--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
