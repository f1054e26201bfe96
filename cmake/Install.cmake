# Install rules: the headers, a CMake package (matrix::matrix), a pkg-config file, the licence,
# the changelog, the examples' sources and the source of the compiled instantiation. The exported
# target carries only cxx_std_17 and the include directory, so no flag of this project reaches a
# user's build. With MATRIX_INSTALL_INSTANCES, the compiled instantiation too, a static library
# exported as matrix::instances, which adds MATRIX_EXTERN_TEMPLATES=1.
include(CMakePackageConfigHelpers)

# Every header under matrix/. Only those at its top are for users to include; matrix/detail/ is
# private, installed because they include it.
install(DIRECTORY matrix/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/matrix
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/matrix/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/matrix)
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The example programs' sources, beside the docs: each builds against the installed headers alone.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  FILES_MATCHING PATTERN "*.cpp")

# The instantiation's source, for builds without CMake (pkg-config --variable=instantiations).
install(FILES src/instantiations.cpp DESTINATION ${CMAKE_INSTALL_DATADIR}/matrix)

# Header-only, the package lives under share/ and serves every architecture; with the compiled
# instantiation it is one architecture's, under the library directory.
if(MATRIX_INSTALL_INSTANCES)
  set(MATRIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/matrix)
  set(matrix_arch_independent "")
  install(TARGETS matrix matrix_instances EXPORT matrixTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
else()
  set(MATRIX_CMAKE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/matrix)
  set(matrix_arch_independent ARCH_INDEPENDENT)
  install(TARGETS matrix EXPORT matrixTargets)
endif()
install(EXPORT matrixTargets NAMESPACE matrix:: DESTINATION ${MATRIX_CMAKE_DIR})

configure_package_config_file(cmake/matrixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/matrixConfig.cmake
  INSTALL_DESTINATION ${MATRIX_CMAKE_DIR})
# ARCH_INDEPENDENT: headers alone fit 32- and 64-bit consumers alike; a compiled library does not.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/matrixConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ${matrix_arch_independent})
install(FILES ${PROJECT_BINARY_DIR}/matrixConfig.cmake ${PROJECT_BINARY_DIR}/matrixConfigVersion.cmake
  DESTINATION ${MATRIX_CMAKE_DIR})

# The prefix is found from the .pc file's own place, so `cmake --install --prefix DIR` works.
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(MATRIX_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(MATRIX_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  set(MATRIX_PC_DATADIR "${CMAKE_INSTALL_DATADIR}")
else()
  set(MATRIX_PC_DATADIR "\${prefix}/${CMAKE_INSTALL_DATADIR}")
endif()
configure_file(cmake/matrix.pc.in ${PROJECT_BINARY_DIR}/matrix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/matrix.pc DESTINATION ${CMAKE_INSTALL_DATADIR}/pkgconfig)
