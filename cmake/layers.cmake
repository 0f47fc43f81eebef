# The game is built as one static library per folder, its layer, named after the folder
# (platform/phone/controls/ is zandrop_platform_phone_controls). A layer sees only its own headers
# and those of the layers it links: every layer offers its headers through a folder of links of its
# own under build/layers/, made afresh at each configure, and that folder, not the source tree, is
# its include path. An include of a layer that is not linked, which would be one against the
# direction of the layers, fails to compile.
#
# A source named `*_desktop.cpp` is built only for the desktop, one named `*_web.cpp` only for the
# browser: the two halves of something each does its own way behind one header.
set(ZANDROP_LAYER_ROOT ${PROJECT_BINARY_DIR}/layers)

# The target of the layer in `folder`, a path from the top of the source tree.
function(zandrop_layer_target out folder)
    string(REPLACE "/" "_" name ${folder})
    set(${out} zandrop_${name} PARENT_SCOPE)
endfunction()

# zandrop_layer(<folder> [LINKS <target>...]): the layer of every .h and .cpp directly in <folder>.
function(zandrop_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS")
    zandrop_layer_target(target ${folder})
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)

    set(stage ${ZANDROP_LAYER_ROOT}/${target})
    file(REMOVE_RECURSE ${stage})
    file(MAKE_DIRECTORY ${stage}/${folder})
    set(sources "")
    if(EMSCRIPTEN)
        list(FILTER files EXCLUDE REGEX "_desktop\\.cpp$")
    else()
        list(FILTER files EXCLUDE REGEX "_web\\.cpp$")
    endif()
    foreach(file IN LISTS files)
        if(file MATCHES "\\.cpp$")
            list(APPEND sources ${file})
        else()
            get_filename_component(name ${file} NAME)
            file(CREATE_LINK ${file} ${stage}/${folder}/${name} SYMBOLIC)
        endif()
    endforeach()

    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${stage})
        target_link_libraries(${target} PUBLIC ${arg_LINKS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${stage})
        target_link_libraries(${target} INTERFACE ${arg_LINKS})
    endif()
endfunction()
