# Runs a Qt Test program of the Windows build under the emulator (Wine) and prints its log. Under Wine
# the log Qt Test writes to standard output is lost, so it goes to a file that is printed afterwards.
#   cmake -DEMULATOR=... -DTEST=program.exe -DLOG=file -DARGS=... -P RunQtTest.cmake
file(REMOVE ${LOG})
string(REPLACE "/" "\\" windowsLog "Z:${LOG}")
execute_process(COMMAND ${EMULATOR} ${TEST} ${ARGS} -o "${windowsLog},txt" RESULT_VARIABLE result)
if(EXISTS ${LOG})
    file(READ ${LOG} text)
    message("${text}")
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST} ended with ${result}")
endif()
