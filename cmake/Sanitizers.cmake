# AddressSanitizer and UBSan for the project's own targets when MATRIX_SANITIZE is on. Reached
# through matrix_warnings (cmake/Warnings.cmake) and never linked by the exported library, so a
# user's build chooses its own instrumentation.
add_library(matrix_sanitizers INTERFACE)
if(MATRIX_SANITIZE)
  # UBSan too stops at its first report, so that the test that caused it fails. g++ leaves
  # float-cast-overflow out of "undefined" (clang++ has it in): without it, converting a double
  # outside int's range, as Matrix<int>(Matrix<double>) may, would pass unreported.
  set(sanitizers address,undefined,float-cast-overflow)
  target_compile_options(matrix_sanitizers INTERFACE
    -fsanitize=${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(matrix_sanitizers INTERFACE -fsanitize=${sanitizers})
endif()
