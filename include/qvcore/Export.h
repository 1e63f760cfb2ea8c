#pragma once

// One export macro per shared library. Everything else is hidden
// (-fvisibility=hidden), so a library shows exactly what it exports.
#if defined(_WIN32)
#  define QV_EXPORT_ __declspec(dllexport)
#  define QV_IMPORT_ __declspec(dllimport)
#else
#  define QV_EXPORT_ __attribute__((visibility("default")))
#  define QV_IMPORT_ __attribute__((visibility("default")))
#endif

#if defined(QV_RECBASE_BUILDING)
#  define QV_RECBASE_API QV_EXPORT_
#else
#  define QV_RECBASE_API QV_IMPORT_
#endif

#if defined(QV_VARNEL_BUILDING)
#  define QV_VARNEL_API QV_EXPORT_
#else
#  define QV_VARNEL_API QV_IMPORT_
#endif

#if defined(QV_ALGO_BUILDING)
#  define QV_ALGO_API QV_EXPORT_
#else
#  define QV_ALGO_API QV_IMPORT_
#endif
