#include <qvcore/QVAlgoStructs.h>

namespace qvcore {

#define QV_RECORD_TYPE(Class) void regist_##Class();
#include <qvcore/tables/Records.def>

namespace {
bool s_bRegistered = false;
}

// Once per process. The flag is set before any builder runs, so a failing
// builder is not retried by a later call.
int regist_QVAlgoStructs() {
    if (s_bRegistered) return 0;
    s_bRegistered = true;
#define QV_RECORD_TYPE(Class) regist_##Class();
#include <qvcore/tables/Records.def>
    return 0;
}

}  // namespace qvcore
