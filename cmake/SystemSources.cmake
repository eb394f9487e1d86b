# Each system service, and each piece of a higher layer that is done differently on each system, lies in
# twin files beside its header: X_posix.cpp for Linux, X_win32.cpp for Windows, and X_qt.cpp for a
# service that Linux reaches through Qt. The build chooses the twin, so no code and no CMake list above
# this function asks which system it runs on.
#
#   twinfold_choose_system_sources(TARGET [WINDOWS_ONLY file...])
#
# Linux builds the target's sources as they are listed. Windows builds X_win32.cpp in place of each
# X_posix.cpp, and in place of X_qt.cpp where WINDOWS_ONLY holds an X_win32.cpp, and adds the
# WINDOWS_ONLY files (relative to the calling folder).
function(twinfold_choose_system_sources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "WINDOWS_ONLY")
    if(NOT WIN32)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(chosen)
    foreach(source IN LISTS sources)
        get_filename_component(name ${source} NAME)
        get_filename_component(folder ${source} DIRECTORY)
        if(NOT IS_ABSOLUTE "${source}")
            set(folder ${CMAKE_CURRENT_SOURCE_DIR})
        endif()
        if(name MATCHES "^(.*)_posix\\.cpp$")
            set(name ${CMAKE_MATCH_1}_win32.cpp)
        elseif(name MATCHES "^(.*)_qt\\.cpp$")
            # Asked only after the match: if() expands CMAKE_MATCH_1 before it matches anything, so
            # one condition would see the previous file's name.
            if("${CMAKE_MATCH_1}_win32.cpp" IN_LIST arg_WINDOWS_ONLY)
                continue()
            endif()
        endif()
        list(APPEND chosen ${folder}/${name})
    endforeach()
    list(TRANSFORM arg_WINDOWS_ONLY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(APPEND chosen ${arg_WINDOWS_ONLY})
    set_property(TARGET ${target} PROPERTY SOURCES ${chosen})
endfunction()
