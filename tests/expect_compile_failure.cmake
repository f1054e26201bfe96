# Compiles SOURCE with COMPILER, the include directory INCLUDE, -std=STANDARD and, when given,
# -DCASE and EXTRA; fails unless the compiler refuses it with a message containing EXPECTED.
set(arguments -std=${STANDARD} -fsyntax-only -I${INCLUDE} ${SOURCE})
if(CASE)
  list(APPEND arguments -D${CASE})
endif()
if(EXTRA)
  list(APPEND arguments ${EXTRA})
endif()
execute_process(COMMAND ${COMPILER} ${arguments} RESULT_VARIABLE result ERROR_VARIABLE errors
                OUTPUT_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "compiled, but the library should have refused it")
endif()
string(FIND "${errors}${output}" "${EXPECTED}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "refused without \"${EXPECTED}\":\n${errors}${output}")
endif()
