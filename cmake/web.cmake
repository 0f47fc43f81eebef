# The browser build's own FreeType and giflib, built with emcc from Debian's source packages of the
# versions the desktop build links (scripts/setup-web fetches them into ZANDROP_WEB_SOURCES), so that
# both builds draw the same text and decode the same pictures.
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

# FreeType with its own defaults, as Debian builds it, less what reads compressed or colour fonts.
zandrop_web_source(freetype_source freetype)
foreach(dependency ZLIB BZIP2 PNG HARFBUZZ BROTLI)
    set(FT_DISABLE_${dependency} ON CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${freetype_source} ${PROJECT_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
add_library(Freetype::Freetype ALIAS freetype)

zandrop_web_source(giflib_source giflib)
add_library(zandrop_giflib STATIC
    ${giflib_source}/dgif_lib.c ${giflib_source}/egif_lib.c ${giflib_source}/gifalloc.c
    ${giflib_source}/gif_err.c ${giflib_source}/gif_font.c ${giflib_source}/gif_hash.c
    ${giflib_source}/openbsd-reallocarray.c ${giflib_source}/quantize.c)
target_include_directories(zandrop_giflib SYSTEM PUBLIC ${giflib_source})
add_library(GIF::GIF ALIAS zandrop_giflib)

# Programs run under node (tools of the build, test programs) read and write the real files.
set(ZANDROP_NODE_LINK_OPTIONS -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# The two faces the handheld's text is drawn in, shipped with the page at the paths they have here.
set(ZANDROP_FONT_FOLDER /usr/share/fonts/truetype/dejavu)
set(ZANDROP_FONT_FILES ${ZANDROP_FONT_FOLDER}/DejaVuSansCondensed.ttf ${ZANDROP_FONT_FOLDER}/DejaVuSansCondensed-Bold.ttf)

# emcc's optimising link runs Debian's acorn under node, which a node not from Debian looks for only
# where NODE_PATH says.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
