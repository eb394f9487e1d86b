# Windows tests of the shell and the registry: they write into the registry of the Wine prefix (or
# Windows) they run with and watch what the shell starts, through a stand-in program that writes down
# the arguments it was given.

add_executable(twinfold_arguments_stand_in ${CMAKE_CURRENT_LIST_DIR}/support/ArgumentsStandIn_win32.cpp)
# A program of its own: the shell starts copies of it from temporary folders, away from the DLLs.
target_compile_options(twinfold_arguments_stand_in PRIVATE -municode)
target_link_options(twinfold_arguments_stand_in PRIVATE -municode -static)

# A GoogleTest executable that links the target it tests and finds the stand-in beside itself. Its
# cases run in one process, and no two such executables run at once: they share the registry keys.
function(twinfold_windows_shell_test name target)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ${target} GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/..)
    add_dependencies(${name} twinfold_arguments_stand_in)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:twinfold_arguments_stand_in>
                $<TARGET_FILE_DIR:${name}>)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK twinfold_windows_registry)
endfunction()
