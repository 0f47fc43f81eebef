# The browser build's own FreeType and giflib (and zlib and libpng), built with emcc from Debian's
# source packages of the versions the desktop build links (scripts/setup-web fetches them into
# ZANDROP_WEB_SOURCES), so that both builds draw the same text and decode the same pictures.
set(ZANDROP_WEB_SOURCES ${PROJECT_BINARY_DIR}/sources CACHE PATH "Where scripts/setup-web put the Debian sources")

function(zandrop_web_source out name)
    file(GLOB found LIST_DIRECTORIES true ${ZANDROP_WEB_SOURCES}/${name}-*/.unpacked)
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "Expected one unpacked source of ${name} in ${ZANDROP_WEB_SOURCES}; run scripts/setup-web")
    endif()
    get_filename_component(folder ${found} DIRECTORY)
    set(${out} ${folder} PARENT_SCOPE)
endfunction()

enable_language(C)

# zlib, which FreeType takes as the system's, as on Debian, and libpng the test programs' screenshots.
zandrop_web_source(zlib_source zlib)
file(GLOB zlib_sources ${zlib_source}/*.c)
list(FILTER zlib_sources EXCLUDE REGEX "/gz[a-z]*\\.c$")
add_library(zandrop_zlib STATIC ${zlib_sources})
target_include_directories(zandrop_zlib SYSTEM PUBLIC ${zlib_source})
set(ZLIB_INCLUDE_DIR ${zlib_source} CACHE PATH "" FORCE)
set(ZLIB_LIBRARY zandrop_zlib CACHE STRING "" FORCE)

# FreeType with its own defaults, as Debian builds it, less what reads colour fonts.
zandrop_web_source(freetype_source freetype)
foreach(dependency BZIP2 PNG HARFBUZZ BROTLI)
    set(FT_DISABLE_${dependency} ON CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL ON)
add_subdirectory(${freetype_source} ${PROJECT_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
add_library(Freetype::Freetype ALIAS freetype)

zandrop_web_source(giflib_source giflib)
add_library(zandrop_giflib STATIC
    ${giflib_source}/dgif_lib.c ${giflib_source}/egif_lib.c ${giflib_source}/gifalloc.c
    ${giflib_source}/gif_err.c ${giflib_source}/gif_font.c ${giflib_source}/gif_hash.c
    ${giflib_source}/openbsd-reallocarray.c ${giflib_source}/quantize.c)
target_include_directories(zandrop_giflib SYSTEM PUBLIC ${giflib_source})
add_library(GIF::GIF ALIAS zandrop_giflib)

zandrop_web_source(png_source libpng1.6)
configure_file(${png_source}/scripts/pnglibconf.h.prebuilt ${PROJECT_BINARY_DIR}/libpng/pnglibconf.h COPYONLY)
file(GLOB png_sources ${png_source}/png*.c)
list(FILTER png_sources EXCLUDE REGEX "/pngtest\\.c$")
add_library(zandrop_png STATIC EXCLUDE_FROM_ALL ${png_sources})
target_include_directories(zandrop_png SYSTEM PUBLIC ${png_source} ${PROJECT_BINARY_DIR}/libpng)
target_link_libraries(zandrop_png PUBLIC zandrop_zlib)
add_library(PNG::PNG ALIAS zandrop_png)

# Programs run under node (tools of the build, test programs) read and write the real files.
set(ZANDROP_NODE_LINK_OPTIONS -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# The two faces the handheld's text is drawn in, shipped with the page at the paths they have here.
set(ZANDROP_FONT_FOLDER /usr/share/fonts/truetype/dejavu)
set(ZANDROP_FONT_FILES ${ZANDROP_FONT_FOLDER}/DejaVuSansCondensed.ttf ${ZANDROP_FONT_FOLDER}/DejaVuSansCondensed-Bold.ttf)

# emcc's optimising link runs Debian's acorn under node, which a node not from Debian looks for only
# where NODE_PATH says.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The build's own tools run under node, without the thread flag emcmake names, which node 20 refuses.
find_program(ZANDROP_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZANDROP_NODE} CACHE FILEPATH "Runs the build's tools" FORCE)
