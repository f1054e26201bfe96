# Compiles consumer.cpp with COMPILER, of FAMILY gcc or clang, at LEVEL (-O0, -O2), with the
# include directory INCLUDE under -I as pkg-config hands it out, and the strictest warnings that
# family's users turn on, as errors. Fails at any diagnostic.
if(FAMILY STREQUAL "clang")
  set(warnings -Weverything -Wno-c++98-compat -Wno-c++98-compat-pedantic -Wno-padded
               -Wno-weak-vtables)
else()
  set(warnings -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wfloat-equal
               -Wold-style-cast -Wuseless-cast -Wdouble-promotion -Wnon-virtual-dtor
               -Woverloaded-virtual -Wcast-qual -Wformat=2 -Wduplicated-cond -Wlogical-op
               -Wnull-dereference)
endif()
set(arguments -std=c++17 ${LEVEL} ${warnings} -Werror -I${INCLUDE} -c
              ${CMAKE_CURRENT_LIST_DIR}/consumer.cpp -o ${OBJECT})
execute_process(COMMAND ${COMPILER} ${arguments} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "${COMPILER} ${arguments} (${result}):\n${output}")
endif()
