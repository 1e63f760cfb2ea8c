# Run by the `install` test (see CMakeLists.txt beside this file):
#   1. cmake --install QV_BUILD_DIR into QV_WORK_DIR/prefix
#   2. checks that headers, libraries and the package config are there
#   3. configures and builds consumer/ against that prefix only, then runs it
cmake_minimum_required(VERSION 3.18)

foreach(var QV_BUILD_DIR QV_WORK_DIR QV_CONSUMER_SOURCE)
  if(NOT ${var})
    message(FATAL_ERROR "check_install.cmake: ${var} is not set")
  endif()
endforeach()

set(prefix ${QV_WORK_DIR}/prefix)
set(consumer_build ${QV_WORK_DIR}/consumer-build)
file(REMOVE_RECURSE ${QV_WORK_DIR})
file(MAKE_DIRECTORY ${QV_WORK_DIR})

function(run what)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n  ${ARGN}\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# 1. Install.
set(config_args)
if(QV_CONFIG)
  set(config_args --config ${QV_CONFIG})
endif()
run("cmake --install" ${CMAKE_COMMAND} --install ${QV_BUILD_DIR} --prefix ${prefix} ${config_args})
message(STATUS "installed into ${prefix}")

# 2. What must be in the prefix.
function(expect_glob what)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/${what})
  if(NOT found)
    message(FATAL_ERROR "not installed: ${what}")
  endif()
endfunction()
expect_glob(include/qvcore/QVAlgoStructs.h)
expect_glob(include/qvcore/*.def)
expect_glob(include/bson/BSONObj.h)
expect_glob(include/bson/*.def)
foreach(lib qvbson recbase VarnelStructs QVAlgoStructs)
  expect_glob(lib*/lib${lib}.so)
endforeach()
if(QV_EXPECT_QVHOST)
  expect_glob(lib*/libqvhost.so)
endif()
if(QV_EXPECT_QVLUA)
  expect_glob(bin/qvlua)
endif()
expect_glob(lib*/cmake/QVAlgoStructs/QVAlgoStructsConfig.cmake)
expect_glob(lib*/cmake/QVAlgoStructs/QVAlgoStructsConfigVersion.cmake)
expect_glob(lib*/cmake/QVAlgoStructs/QVAlgoStructsTargets.cmake)

# 3. A project of its own that only knows the prefix.
set(configure_args -S ${QV_CONSUMER_SOURCE} -B ${consumer_build}
  -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(QV_GENERATOR)
  list(APPEND configure_args -G ${QV_GENERATOR})
endif()
if(QV_CXX_COMPILER)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER=${QV_CXX_COMPILER})
endif()
if(QV_CONFIG)
  list(APPEND configure_args -DCMAKE_BUILD_TYPE=${QV_CONFIG})
endif()
if(QV_SANITIZE)
  # The libraries were built with sanitizers: the program linking them must be too.
  set(san "-fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer")
  list(APPEND configure_args
    "-DCMAKE_CXX_FLAGS=${san}"
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=${QV_SANITIZE}")
endif()
run("configuring the consumer" ${CMAKE_COMMAND} ${configure_args})

# The package must have come from the prefix, not from a build tree.
file(STRINGS ${consumer_build}/CMakeCache.txt found_dir REGEX "^QVAlgoStructs_DIR:")
string(REGEX REPLACE "^[^=]*=" "" found_dir "${found_dir}")
file(REAL_PATH "${prefix}" real_prefix)
file(REAL_PATH "${found_dir}" real_found_dir)
string(FIND "${real_found_dir}" "${real_prefix}/" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "QVAlgoStructs was found in '${found_dir}', not under ${prefix}")
endif()

run("building the consumer" ${CMAKE_COMMAND} --build ${consumer_build} ${config_args})

set(exe ${consumer_build}/qv_consumer)
if(QV_CONFIG AND EXISTS ${consumer_build}/${QV_CONFIG}/qv_consumer)
  set(exe ${consumer_build}/${QV_CONFIG}/qv_consumer)
endif()
run("running the consumer" ${exe})
string(STRIP "${run_output}" run_output)
message(STATUS "consumer printed: ${run_output}")
if(NOT run_output MATCHES "^key: .+")
  message(FATAL_ERROR "the consumer printed no key text")
endif()
