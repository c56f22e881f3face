# Layers. Every library of src/ sees the whole of src/ on its include path; what it may include is checked
# instead: kq_check_layers(), called once after every target exists, makes every target of the build wait for
# one check (cmake/kqlayerscheck.cmake) that reads every source of every target, and every header of the
# project those include, and fails the build on
#   - an include with a ".." step,
#   - a header of src/ that is neither one of the target's own sources nor one of a library it links,
#   - a Qt header of a module the target does not link.
# A target's own headers are its SOURCES, so list each header with the library it belongs to. Sources and
# targets added later are checked without more work.
#
#   kq_library(name SOURCES file... [DEPENDS kqlibrary... ] [QT Qt6::Module...])
#
# DEPENDS names kq libraries (their headers become visible), QT names Qt modules.
set(KQ_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH KQ_ROOT)
string(REGEX REPLACE "/$" "" KQ_ROOT "${KQ_ROOT}")

function(kq_library name)
    cmake_parse_arguments(arg "" "" "SOURCES;DEPENDS;QT" ${ARGN})
    add_library(${name} STATIC ${arg_SOURCES})
    target_include_directories(${name} PUBLIC ${KQ_ROOT}/src)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS} ${arg_QT})
endfunction()

# The targets of a folder and of the folders below it.
function(kq_targets_below folder result)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder ${subfolders})
        kq_targets_below(${subfolder} below)
        list(APPEND targets ${below})
    endforeach()
    set(${result} ${targets} PARENT_SCOPE)
endfunction()

# The targets a target links, directly or through others; imported ones (Qt) included.
function(kq_link_closure target result)
    set(closure)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(current STREQUAL target)
            get_target_property(items ${current} LINK_LIBRARIES)
        else()
            get_target_property(items ${current} INTERFACE_LINK_LIBRARIES)
        endif()
        foreach(item ${items})
            # Links made in another folder are marked "::@(folder)"; expressions are left to the linker.
            if(item MATCHES "^::@" OR item MATCHES "\\$<" OR NOT TARGET ${item})
                continue()
            endif()
            get_target_property(aliased ${item} ALIASED_TARGET)
            if(aliased)
                set(item ${aliased})
            endif()
            if(NOT item IN_LIST closure)
                list(APPEND closure ${item})
                list(APPEND pending ${item})
            endif()
        endforeach()
    endwhile()
    set(${result} ${closure} PARENT_SCOPE)
endfunction()

# The existing files among a target's sources, as absolute paths.
function(kq_source_files target result)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(files)
    foreach(source ${sources})
        if(source MATCHES "\\$<")
            continue()
        endif()
        get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${folder})
        if(absolute MATCHES "\\.(c|cc|cpp|cxx|h|hh|hpp)$" AND EXISTS ${absolute})
            list(APPEND files ${absolute})
        endif()
    endforeach()
    set(${result} ${files} PARENT_SCOPE)
endfunction()

# Writes what each target may see and makes every target of the build wait for the check.
function(kq_check_layers)
    kq_targets_below(${CMAKE_SOURCE_DIR} targets)
    get_target_property(qtCoreFolders Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    set(qtRoot)
    foreach(folder ${qtCoreFolders})
        if(folder MATCHES "^(.*)/QtCore$")
            set(qtRoot ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(manifest "set(kq_root \"${KQ_ROOT}\")\nset(kq_qt_root \"${qtRoot}\")\n")
    set(checked)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        list(APPEND checked ${target})
        kq_source_files(${target} sources)
        kq_link_closure(${target} closure)
        get_target_property(folders ${target} INCLUDE_DIRECTORIES)
        set(visible)
        set(modules)
        foreach(item ${target} ${closure})
            get_target_property(imported ${item} IMPORTED)
            if(imported)
                if(item MATCHES "^Qt6?::(.+)$")
                    list(APPEND modules ${CMAKE_MATCH_1})
                endif()
                continue()
            endif()
            get_target_property(type ${item} TYPE)
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                kq_source_files(${item} files)
                list(FILTER files INCLUDE REGEX "\\.(h|hh|hpp)$")
                list(APPEND visible ${files})
            endif()
            if(NOT item STREQUAL target)
                get_target_property(published ${item} INTERFACE_INCLUDE_DIRECTORIES)
                if(published)
                    list(APPEND folders ${published})
                endif()
            endif()
        endforeach()
        list(FILTER folders EXCLUDE REGEX "\\$<|-NOTFOUND$")
        list(REMOVE_DUPLICATES folders)
        list(REMOVE_DUPLICATES visible)
        list(REMOVE_DUPLICATES modules)
        string(APPEND manifest "set(kq_${target}_sources \"${sources}\")\nset(kq_${target}_visible \"${visible}\")\n"
                               "set(kq_${target}_folders \"${folders}\")\nset(kq_${target}_modules \"${modules}\")\n")
    endforeach()
    string(APPEND manifest "set(kq_targets \"${checked}\")\n")
    set(folder ${CMAKE_BINARY_DIR}/layers)
    file(CONFIGURE OUTPUT ${folder}/manifest.cmake CONTENT "${manifest}" @ONLY)
    add_custom_command(OUTPUT ${folder}/checked
        COMMAND ${CMAKE_COMMAND} -DKQ_MANIFEST=${folder}/manifest.cmake -DKQ_STAMP=${folder}/checked
                -P ${KQ_ROOT}/cmake/kqlayerscheck.cmake
        DEPENDS ${folder}/manifest.cmake ${KQ_ROOT}/cmake/kqlayerscheck.cmake
        DEPFILE ${folder}/checked.d
        COMMENT "Checking the includes of every target against its layer"
        VERBATIM)
    add_custom_target(kqlayers DEPENDS ${folder}/checked)
    foreach(target ${checked})
        add_dependencies(${target} kqlayers)
    endforeach()
endfunction()
