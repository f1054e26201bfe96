# Builds main.cpp and elsewhere.cpp with COMPILER, the include directory INCLUDE, -DDEFINITION
# and EXTRA (a list, may be empty) on both, warnings as errors, links them, with the compiled
# instantiation SOURCE_DIR/src/instantiations.cpp when INSTANCES is set, and runs the program.
# Fails at any diagnostic, a failed link or a failed run.
set(flags -std=c++17 -Wall -Wextra -Wpedantic -Werror -I${INCLUDE} -D${DEFINITION} ${EXTRA})
set(sources ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/elsewhere.cpp)
if(INSTANCES)
  list(APPEND sources ${SOURCE_DIR}/src/instantiations.cpp)
endif()
file(MAKE_DIRECTORY ${WORK_DIR})
set(program ${WORK_DIR}/program)
execute_process(COMMAND ${COMPILER} ${flags} ${sources} -o ${program}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "${COMPILER} ${flags} failed (${result}):\n${output}")
endif()
execute_process(COMMAND ${program} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program failed (${result}):\n${output}")
endif()
