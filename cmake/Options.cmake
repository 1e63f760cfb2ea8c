# Warnings and sanitizers.
#   QV_SANITIZE=address,undefined   AddressSanitizer + UndefinedBehaviorSanitizer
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
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()
