# Consumes the library the way its users do. MODE is one of
#   Install          install BUILD_DIR into PREFIX, replacing what was there;
#   FindPackage      build the client against PREFIX with find_package;
#   AddSubdirectory  build the client with the source tree SOURCE_DIR added as a subdirectory;
#   PkgConfig        compile the client with CXX and the flags pkg-config gives for PREFIX.
# The client is built in WORK_DIR/MODE and must then run successfully.
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} COMMAND_ECHO STDOUT COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(work ${WORK_DIR}/${MODE})
set(configs "")
if(CONFIG)
  set(configs -C ${CONFIG})
endif()

if(MODE STREQUAL "Install")
  file(REMOVE_RECURSE ${PREFIX})
  if(CONFIG)
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --config ${CONFIG})
  else()
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
  endif()
elseif(MODE STREQUAL "FindPackage" OR MODE STREQUAL "AddSubdirectory")
  file(REMOVE_RECURSE ${work})
  if(MODE STREQUAL "FindPackage")
    set(source -DCMAKE_PREFIX_PATH=${PREFIX})
  else()
    set(source -DMATRIX_SOURCE_DIR=${SOURCE_DIR})
  endif()
  run(${CMAKE_COMMAND} -S ${CLIENT_DIR} -B ${work} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_BUILD_TYPE=${CONFIG} ${source})
  if(CONFIG)
    run(${CMAKE_COMMAND} --build ${work} --config ${CONFIG})
  else()
    run(${CMAKE_COMMAND} --build ${work})
  endif()
  run(${CMAKE_CTEST_COMMAND} --test-dir ${work} ${configs} --output-on-failure --no-tests=error)
elseif(MODE STREQUAL "PkgConfig")
  find_program(PKG_CONFIG pkg-config)
  if(NOT PKG_CONFIG)
    message(FATAL_ERROR "pkg-config not found (Debian package pkg-config)")
  endif()
  set(ENV{PKG_CONFIG_PATH} ${PKG_CONFIG_DIR})
  execute_process(COMMAND ${PKG_CONFIG} --modversion matrix
    OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT version STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config reports version ${version}, expected ${VERSION}")
  endif()
  execute_process(COMMAND ${PKG_CONFIG} --cflags matrix
    OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  # An include directory is all a user's compile line gets.
  if(NOT cflags MATCHES "^-I[^ ]+$")
    message(FATAL_ERROR "pkg-config --cflags gives [${cflags}], expected one -I flag")
  endif()
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  # The standard is the user's choice; the library needs at least C++17.
  run(${CXX} -std=c++17 ${cflags} ${CLIENT_DIR}/main.cpp -o ${work}/client)
  run(${work}/client)
else()
  message(FATAL_ERROR "unknown MODE [${MODE}]")
endif()
