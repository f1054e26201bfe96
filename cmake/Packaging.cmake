# CPack: a Debian package of what the install rules install (headers, CMake package, pkg-config
# file, licence, changelog), and a source archive of the tree.
#   cpack -G DEB                              (in the build directory)
#   cpack --config CPackSourceConfig.cmake
set(CPACK_PACKAGE_NAME matrix)
set(CPACK_PACKAGE_VENDOR "The matrix authors")
set(CPACK_PACKAGE_CONTACT "The matrix authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "header-only C++17 matrix library whose whole interface is virtual")
set(CPACK_PACKAGE_DESCRIPTION
  "Matrix<T> is a dense, row-major matrix addressed from 1 whose every operation but the
constructors is virtual, so a derived class that overrides element access changes what every
operation reads and writes. The package holds the headers, a CMake package (matrix::matrix)
and a pkg-config file.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)

# Debian names a package of headers lib<name>-dev; headers serve every architecture, the compiled
# instantiation (MATRIX_INSTALL_INSTANCES) only the one it is built for. DEB installs under /usr.
set(CPACK_DEBIAN_PACKAGE_NAME libmatrix-dev)
if(NOT MATRIX_INSTALL_INSTANCES)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE all)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
# Regular expressions over absolute paths: build trees and the repository's own files stay out.
set(CPACK_SOURCE_IGNORE_FILES
  "^${PROJECT_SOURCE_DIR}/build/" "^${PROJECT_SOURCE_DIR}/\\\\.git/" "^${PROJECT_BINARY_DIR}/"
  "^${PROJECT_SOURCE_DIR}/CMakeUserPresets\\\\.json$")

include(CPack)
