#include "Registration.h"

#include "CTestScalars.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/VarnelStructs.h>

namespace qvtest {

void registerAll() {
    static const bool once = [] {
        qvcore::regist_VarnelStructs();
        qvcore::regist_QVAlgoStructs();
        qvcore::regist_CTestScalars();
        return true;
    }();
    (void)once;
}

}  // namespace qvtest
