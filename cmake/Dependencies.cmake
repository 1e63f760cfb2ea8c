# Everything comes from Debian's packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(LIBBSON REQUIRED IMPORTED_TARGET libbson-1.0)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.2)

# luabind: Debian's package ships a library and headers but no CMake or
# pkg-config file that works for C++17, so the target is made here.
find_path(LUABIND_INCLUDE_DIR luabind/luabind.hpp REQUIRED)
find_library(LUABIND_LIBRARY luabind REQUIRED)
add_library(qv_luabind INTERFACE)
target_include_directories(qv_luabind SYSTEM INTERFACE ${LUABIND_INCLUDE_DIR})
target_link_libraries(qv_luabind INTERFACE ${LUABIND_LIBRARY} PkgConfig::LUA Boost::headers)
# luabind's headers only link against the unique_ptr form of scope;
# the Boost define silences a deprecation pragma of boost/bind.
target_compile_definitions(qv_luabind INTERFACE LUABIND_USE_CXX11 BOOST_BIND_GLOBAL_PLACEHOLDERS)
add_library(qv::luabind ALIAS qv_luabind)
