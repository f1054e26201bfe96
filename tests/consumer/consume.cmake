# Consumes the library the way its users do. MODE is one of
#   Install          configure SOURCE_DIR with the tests off and every optional package hidden,
#                    then install it into PREFIX, replacing what was there; with INSTANCES, with
#                    the compiled instantiation, built first;
#   Deb              configure SOURCE_DIR so, make its Debian package with CPack and unpack that
#                    into PREFIX;
#   FindPackage      build the client against PREFIX with find_package; with INSTANCES, also
#                    with matrix::instances;
#   AddSubdirectory  build the client with the source tree SOURCE_DIR added as a subdirectory,
#                    also with matrix::instances;
#   FetchContent     build the client with FetchContent cloning the git checkout SOURCE_DIR at
#                    its HEAD commit (so it sees only what is committed), also with
#                    matrix::instances;
#   PkgConfig        compile the client with CXX and the flags pkg-config gives for PKG_CONFIG_DIR,
#                    once header-only and once with the instantiation's installed source.
# Everything happens under WORK_DIR. A client must then run successfully; it checks the version
# header against VERSION.
cmake_minimum_required(VERSION 3.16)

# Runs a command, echoing it, and stops at its failure.
function(run)
  execute_process(COMMAND ${ARGN} COMMAND_ECHO STDOUT RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "failed (${status})")
  endif()
endfunction()

# Sets VAR to what a command prints, and stops at its failure.
function(output var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${ARGN} failed (${status})")
  endif()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# What an installed package must hold, relative to its prefix: with the compiled instantiation,
# the library, and the CMake package under the library directory instead of share/.
function(expect_package_files prefix)
  set(package_dir ${DATADIR}/cmake/matrix)
  set(library "")
  if(INSTANCES)
    set(package_dir ${LIBDIR}/cmake/matrix)
    set(library ${LIBDIR}/libmatrix_instances.a)
  endif()
  foreach(file IN ITEMS
      ${INCLUDEDIR}/matrix/Matrix.h ${INCLUDEDIR}/matrix/MatrixException.h
      ${INCLUDEDIR}/matrix/version.h ${package_dir}/matrixConfig.cmake
      ${package_dir}/matrixConfigVersion.cmake ${DATADIR}/pkgconfig/matrix.pc
      ${DATADIR}/matrix/instantiations.cpp ${DOCDIR}/LICENSE ${DOCDIR}/CHANGELOG.md ${library})
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "the package lacks ${file}")
    endif()
  endforeach()
endfunction()

set(with_config "")
set(ctest_config "")
if(CONFIG)
  set(with_config --config ${CONFIG})
  set(ctest_config -C ${CONFIG})
endif()

# Builds the client with the extra configure arguments given, then runs its test.
function(build_client)
  run(${CMAKE_COMMAND} -S ${CLIENT_DIR} -B ${WORK_DIR} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_BUILD_TYPE=${CONFIG} -DMATRIX_EXPECTED_VERSION=${VERSION} ${ARGN})
  run(${CMAKE_COMMAND} --build ${WORK_DIR} ${with_config})
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} ${ctest_config} --output-on-failure
    --no-tests=error WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the client's test failed")
  endif()
endfunction()

# Configures SOURCE_DIR in WORK_DIR as someone who only installs it would: with the tests off
# and with the packages of every optional part hidden, since none may be needed.
function(configure_library)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_BUILD_TYPE=${CONFIG} -DMATRIX_BUILD_TESTS=OFF
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_Doxygen=ON ${ARGN})
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
if(MODE STREQUAL "Install")
  file(REMOVE_RECURSE ${PREFIX})
  if(INSTANCES)
    configure_library(-DMATRIX_INSTALL_INSTANCES=ON -DCMAKE_INSTALL_LIBDIR=${LIBDIR})
    run(${CMAKE_COMMAND} --build ${WORK_DIR} ${with_config})
  else()
    # Nothing is built: headers only need configuring.
    configure_library()
  endif()
  run(${CMAKE_COMMAND} --install ${WORK_DIR} --prefix ${PREFIX} ${with_config})
  expect_package_files(${PREFIX})
elseif(MODE STREQUAL "Deb")
  file(REMOVE_RECURSE ${PREFIX})
  configure_library()
  run(${CMAKE_CPACK_COMMAND} -G DEB -B ${WORK_DIR} ${ctest_config}
      --config ${WORK_DIR}/CPackConfig.cmake)
  file(GLOB deb ${WORK_DIR}/*.deb)
  list(LENGTH deb count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found [${deb}]")
  endif()
  output(version dpkg-deb --field ${deb} Version)
  if(NOT version STREQUAL VERSION)
    message(FATAL_ERROR "the package says version ${version}, expected ${VERSION}")
  endif()
  run(dpkg-deb -x ${deb} ${PREFIX})
  expect_package_files(${PREFIX}/usr)
elseif(MODE STREQUAL "FindPackage")
  if(INSTANCES)
    build_client(-DCMAKE_PREFIX_PATH=${PREFIX} -DMATRIX_CLIENT_INSTANCES=ON)
  else()
    build_client(-DCMAKE_PREFIX_PATH=${PREFIX})
  endif()
elseif(MODE STREQUAL "AddSubdirectory")
  build_client(-DMATRIX_SOURCE_DIR=${SOURCE_DIR})
elseif(MODE STREQUAL "FetchContent")
  output(commit ${GIT} -C ${SOURCE_DIR} rev-parse HEAD)
  build_client(-DMATRIX_GIT_REPOSITORY=${SOURCE_DIR} -DMATRIX_GIT_TAG=${commit})
elseif(MODE STREQUAL "PkgConfig")
  find_program(PKG_CONFIG pkg-config)
  if(NOT PKG_CONFIG)
    message(FATAL_ERROR "pkg-config not found (Debian package pkg-config)")
  endif()
  set(ENV{PKG_CONFIG_PATH} ${PKG_CONFIG_DIR})
  output(version ${PKG_CONFIG} --modversion matrix)
  if(NOT version STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config reports version ${version}, expected ${VERSION}")
  endif()
  output(cflags ${PKG_CONFIG} --cflags matrix)
  # An include directory is all a user's compile line gets.
  if(NOT cflags MATCHES "^-I[^ ]+$")
    message(FATAL_ERROR "pkg-config --cflags gives [${cflags}], expected one -I flag")
  endif()
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  file(MAKE_DIRECTORY ${WORK_DIR})
  # The standard is the user's choice; the library needs at least C++17.
  run(${CXX} -std=c++17 ${cflags} "-DMATRIX_EXPECTED_VERSION=\"${VERSION}\""
      ${CLIENT_DIR}/main.cpp -o ${WORK_DIR}/client)
  run(${WORK_DIR}/client)
  # The compiled instantiation without CMake: its installed source compiled with the macro, and
  # the client with it.
  output(instantiations ${PKG_CONFIG} --variable=instantiations matrix)
  if(NOT EXISTS ${instantiations})
    message(FATAL_ERROR "pkg-config names [${instantiations}] as the instantiation's source")
  endif()
  run(${CXX} -std=c++17 ${cflags} -DMATRIX_EXTERN_TEMPLATES=1 -c ${instantiations}
      -o ${WORK_DIR}/instantiations.o)
  run(${CXX} -std=c++17 ${cflags} -DMATRIX_EXTERN_TEMPLATES=1 -DMATRIX_CLIENT_EXPECTS_INSTANCES
      "-DMATRIX_EXPECTED_VERSION=\"${VERSION}\"" ${CLIENT_DIR}/main.cpp ${WORK_DIR}/instantiations.o
      -o ${WORK_DIR}/client_instances)
  run(${WORK_DIR}/client_instances)
else()
  message(FATAL_ERROR "unknown MODE [${MODE}]")
endif()
