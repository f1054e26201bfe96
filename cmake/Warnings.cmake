# Warnings for the project's own targets (tests, benchmarks, the workload). Never linked by the
# exported library, so users' builds choose their own warnings.
add_library(matrix_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(matrix_warnings INTERFACE
    -Wall -Wextra -Wpedantic
    # Element arithmetic converts between signed and unsigned on purpose; nowhere else may.
    -Wconversion -Wsign-conversion
    -Wshadow
    # Every class here is used through a virtual interface.
    -Wnon-virtual-dtor
    # An override that hides another overload (add has two) is a silent change of behaviour.
    -Woverloaded-virtual
    $<$<BOOL:${MATRIX_WERROR}>:-Werror>)
endif()

# Every program of the project links matrix_warnings, so it carries the sanitizers too: one
# target holds all the flags the project sets on its own code.
target_link_libraries(matrix_warnings INTERFACE matrix_sanitizers)
