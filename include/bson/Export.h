#pragma once

#if defined(_WIN32)
#  if defined(QV_BSON_BUILDING)
#    define QV_BSON_API __declspec(dllexport)
#  else
#    define QV_BSON_API __declspec(dllimport)
#  endif
#else
#  define QV_BSON_API __attribute__((visibility("default")))
#endif
