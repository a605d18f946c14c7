# The program of a build without a display backend, run as a command: it must say so in
# one line on stderr, print nothing else, and end with status 1.
#   cmake -DPROGRAM=path/to/quorvantel -P no_display_backend.cmake
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE output
  ERROR_VARIABLE errors TIMEOUT 30)
set(expected "quorvantel: built without a display backend\n")
if(NOT status EQUAL 1 OR NOT output STREQUAL "" OR NOT errors STREQUAL expected)
  message(FATAL_ERROR "status ${status}, stdout \"${output}\", stderr \"${errors}\"; expected "
    "status 1, nothing on stdout and \"${expected}\" on stderr")
endif()
