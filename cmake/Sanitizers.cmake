# AddressSanitizer and UBSan for the project's own targets when MATRIX_SANITIZE is on. Reached
# through matrix_warnings (cmake/Warnings.cmake) and never linked by the exported library, so a
# user's build chooses its own instrumentation.
add_library(matrix_sanitizers INTERFACE)
if(MATRIX_SANITIZE)
  # UBSan too stops at its first report, so that the test that caused it fails.
  target_compile_options(matrix_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(matrix_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
