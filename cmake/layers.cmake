# The game is built as one static library per layer, each layer one folder or the part of a folder
# that sits on one level. A layer sees only its own headers and those of the layers it links: every
# layer offers its headers through a folder of links of its own under build/layers/, made afresh at
# each configure, and that folder, not the source tree, is its include path. An include of a layer
# that is not linked, which would be one against the direction of the layers, fails to compile.
set(ZANDROP_LAYER_ROOT ${PROJECT_BINARY_DIR}/layers)

# zandrop_layer(<target> FOLDER <folder> (FILES <name>... | REST [EXCEPT <name>...]) [LINKS <target>...])
#   FILES   the names, without .h or .cpp, of the folder's files on this layer
#   REST    every .h and .cpp of the folder that no layer named before it took, but those EXCEPT names
function(zandrop_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "REST" "FOLDER" "FILES;EXCEPT;LINKS")
    set(folder ${PROJECT_SOURCE_DIR}/${arg_FOLDER})
    set(taken_property zandrop_taken_${arg_FOLDER})
    if(arg_REST)
        file(GLOB files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
        get_property(taken GLOBAL PROPERTY ${taken_property})
        foreach(name IN LISTS arg_EXCEPT)
            list(APPEND taken ${folder}/${name}.h ${folder}/${name}.cpp)
        endforeach()
        if(taken)
            list(REMOVE_ITEM files ${taken})
        endif()
    else()
        set(files "")
        foreach(name IN LISTS arg_FILES)
            file(GLOB named CONFIGURE_DEPENDS ${folder}/${name}.h ${folder}/${name}.cpp)
            if(NOT named)
                message(FATAL_ERROR "${target}: ${arg_FOLDER}/${name} has neither a .h nor a .cpp")
            endif()
            list(APPEND files ${named})
        endforeach()
        set_property(GLOBAL APPEND PROPERTY ${taken_property} ${files})
    endif()

    set(stage ${ZANDROP_LAYER_ROOT}/${target})
    file(REMOVE_RECURSE ${stage})
    file(MAKE_DIRECTORY ${stage}/${arg_FOLDER})
    set(sources "")
    foreach(file IN LISTS files)
        if(file MATCHES "\\.cpp$")
            list(APPEND sources ${file})
        else()
            get_filename_component(name ${file} NAME)
            file(CREATE_LINK ${file} ${stage}/${arg_FOLDER}/${name} SYMBOLIC)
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
