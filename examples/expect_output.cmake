# Runs PROGRAM and fails unless it exits 0, writes nothing to stderr and prints exactly the
# contents of the file EXPECTED.
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}; stderr: [${err}]")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "unexpected stderr: [${err}]")
endif()
file(READ "${EXPECTED}" expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}\n--- expected\n${expected}--- actual\n${out}")
endif()
