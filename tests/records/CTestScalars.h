/*
 * Declares a test record whose members come from expanding its table. Type id 99901 prefixes its
 * field ids, as in 9990101.
 */
#pragma once

#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

enum ETestSide : int { TEST_BUY = 1, TEST_SELL = 2 };

class CTestScalars : public IData {
public:
    enum { TYPE_ID = 99901 };
    QV_RECORD_OPERATIONS(CTestScalars);
    static std::string genKey(std::string name, int count, ETestSide side);

#define QV_FIELD QV_DECLARE_MEMBER
#include "CTestScalars.def"
};

void regist_CTestScalars();

}  // namespace qvcore
