# Compiles SOURCE with COMPILER, the include directory INCLUDE, -std=STANDARD and, when given,
# -DCASE and EXTRA; fails unless the compiler refuses it with exactly one error, containing
# EXPECTED, and no warning.
set(arguments -std=${STANDARD} -fsyntax-only -I${INCLUDE} ${SOURCE})
if(CASE)
  list(APPEND arguments -D${CASE})
endif()
if(EXTRA)
  list(APPEND arguments ${EXTRA})
endif()
execute_process(COMMAND ${COMPILER} ${arguments} RESULT_VARIABLE result ERROR_VARIABLE errors
                OUTPUT_VARIABLE output)
set(printed "${errors}${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "compiled, but the library should have refused it:\n${printed}")
endif()
# g++ and clang++ start every diagnostic with "file:line:column: error:" (or "warning:"); the
# source lines they echo and clang++'s closing "1 error generated." have no such colon.
string(REGEX MATCHALL "error:" error_marks "${printed}")
string(REGEX MATCHALL "warning:" warning_marks "${printed}")
list(LENGTH error_marks error_count)
list(LENGTH warning_marks warning_count)
if(NOT error_count EQUAL 1 OR NOT warning_count EQUAL 0)
  message(FATAL_ERROR
          "expected one error and no warning, got ${error_count} and ${warning_count}:\n${printed}")
endif()
string(REGEX MATCH "error:[^\n]*" error_line "${printed}")
string(FIND "${error_line}" "${EXPECTED}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "refused without \"${EXPECTED}\" in its error:\n${printed}")
endif()
