# Warnings and sanitizers.
#   QV_SANITIZE=address,undefined   AddressSanitizer + UndefinedBehaviorSanitizer
#                                   (with float-cast-overflow)
#   QV_SANITIZE=thread              ThreadSanitizer
set(QV_SANITIZE "" CACHE STRING "Sanitizers to build with (e.g. address,undefined or thread)")

function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(QV_SANITIZE)
  add_compile_options(-fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QV_SANITIZE})
  if(QV_SANITIZE MATCHES "undefined")
    # `undefined` leaves out float-cast-overflow: a double converted to an
    # integer that cannot hold it, as an unchecked script number would be.
    add_compile_options(-fsanitize=float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=float-cast-overflow)
  endif()
endif()

# qv_shared_library(name DEFINE <macro defined while building it> SOURCES ...):
# a shared library of the project, its QVAlgoStructs:: alias, the public
# headers under include/ and the project's warnings.
function(qv_shared_library name)
  cmake_parse_arguments(L "" "DEFINE" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  add_library(QVAlgoStructs::${name} ALIAS ${name})
  target_compile_definitions(${name} PRIVATE ${L_DEFINE})
  target_include_directories(${name}
    PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${PROJECT_SOURCE_DIR})
  qv_warnings(${name})
endfunction()
