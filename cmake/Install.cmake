# `cmake --install` support and the package a host project finds with
#
#   find_package(QVAlgoStructs 1.0 REQUIRED)
#   target_link_libraries(app PRIVATE QVAlgoStructs::QVAlgoStructs)
#
# QVAlgoStructs::QVAlgoStructs brings recbase, VarnelStructs and qvbson with it.
# Included at the end of the top-level CMakeLists.txt, once every target exists.
include(CMakePackageConfigHelpers)

set(QV_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QVAlgoStructs)

# Libraries and programs that get installed, each only once it exists in the
# tree (qvhost and qvlua come later than the rest).
set(QV_INSTALL_LIBRARIES)
foreach(tgt qvbson recbase VarnelStructs QVAlgoStructs qvhost)
  if(TARGET ${tgt})
    list(APPEND QV_INSTALL_LIBRARIES ${tgt})
  endif()
endforeach()
set(QV_INSTALL_PROGRAMS)
if(TARGET qvlua)
  list(APPEND QV_INSTALL_PROGRAMS qvlua)
endif()

# Installed libraries find each other next to themselves, the runner finds
# them in ../lib. Directories of linked libraries outside the system ones (a
# libbson or Lua in a private prefix) are kept too, so a consumer neither has
# to locate those at link time nor set LD_LIBRARY_PATH.
file(RELATIVE_PATH _qv_bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
foreach(tgt ${QV_INSTALL_LIBRARIES})
  get_target_property(_qv_type ${tgt} TYPE)
  if(_qv_type STREQUAL "SHARED_LIBRARY")
    set_target_properties(${tgt} PROPERTIES
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR}
      INSTALL_RPATH "$ORIGIN"
      INSTALL_RPATH_USE_LINK_PATH ON)
  endif()
endforeach()
foreach(tgt ${QV_INSTALL_PROGRAMS})
  set_target_properties(${tgt} PROPERTIES
    INSTALL_RPATH "$ORIGIN/${_qv_bin_to_lib}"
    INSTALL_RPATH_USE_LINK_PATH ON)
endforeach()

# What the exported link interfaces refer to decides what the package config
# has to look up again in the consumer. For shared libraries only PUBLIC and
# INTERFACE dependencies show up here; PRIVATE ones (libbson in qvbson,
# luabind in QVAlgoStructs) stay inside the .so files.
set(_qv_iface "")
foreach(tgt ${QV_INSTALL_LIBRARIES})
  get_target_property(_qv_libs ${tgt} INTERFACE_LINK_LIBRARIES)
  if(_qv_libs)
    string(APPEND _qv_iface ";${_qv_libs}")
  endif()
endforeach()
string(REGEX REPLACE "\\$<BUILD_INTERFACE:[^>]*>" "" _qv_iface "${_qv_iface}")

# qv_luabind is this project's own INTERFACE target. Should a library expose
# it, it is exported with the rest (as QVAlgoStructs::luabind) and its own
# dependencies are added to what the config looks up.
set(QV_EXPORT_LUABIND OFF)
if(TARGET qv_luabind AND _qv_iface MATCHES "(^|[;:<])(qv_luabind|qv::luabind)([;>]|$)")
  set(QV_EXPORT_LUABIND ON)
  set_target_properties(qv_luabind PROPERTIES EXPORT_NAME luabind)
  get_target_property(_qv_libs qv_luabind INTERFACE_LINK_LIBRARIES)
  string(APPEND _qv_iface ";${_qv_libs}")
endif()

set(QV_CONFIG_DEPENDENCIES "")
if(_qv_iface MATCHES "PkgConfig::LIBBSON")
  string(APPEND QV_CONFIG_DEPENDENCIES
    "find_dependency(PkgConfig)\n"
    "if(NOT TARGET PkgConfig::LIBBSON)\n"
    "  pkg_check_modules(LIBBSON REQUIRED QUIET IMPORTED_TARGET libbson-1.0)\n"
    "endif()\n")
endif()
if(_qv_iface MATCHES "PkgConfig::LUA")
  string(APPEND QV_CONFIG_DEPENDENCIES
    "find_dependency(PkgConfig)\n"
    "if(NOT TARGET PkgConfig::LUA)\n"
    "  pkg_check_modules(LUA REQUIRED QUIET IMPORTED_TARGET lua5.2)\n"
    "endif()\n")
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING
    PATTERN "*.h"
    PATTERN "*.hpp"
    PATTERN "*.def")

set(_qv_export_libraries ${QV_INSTALL_LIBRARIES})
if(QV_EXPORT_LUABIND)
  list(APPEND _qv_export_libraries qv_luabind)
endif()
install(TARGETS ${_qv_export_libraries}
  EXPORT QVAlgoStructsTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(QV_INSTALL_PROGRAMS)
  install(TARGETS ${QV_INSTALL_PROGRAMS}
    EXPORT QVAlgoStructsTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT QVAlgoStructsTargets
  NAMESPACE QVAlgoStructs::
  FILE QVAlgoStructsTargets.cmake
  DESTINATION ${QV_CMAKE_INSTALL_DIR})

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/QVAlgoStructsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QVAlgoStructsConfig.cmake
  INSTALL_DESTINATION ${QV_CMAKE_INSTALL_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/QVAlgoStructsConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/QVAlgoStructsConfig.cmake
  ${PROJECT_BINARY_DIR}/QVAlgoStructsConfigVersion.cmake
  DESTINATION ${QV_CMAKE_INSTALL_DIR})
