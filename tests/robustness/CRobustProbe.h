#pragma once

#include <qvcore/CAccountInfo.h>
#include <qvcore/detail/RecordSupport.h>

#include <map>
#include <string>
#include <vector>

namespace qvcore {

// A member table cannot name a type with a comma in it.
typedef std::map<std::string, CAccountInfoPtr> CAccountInfoMap;

class CRobustProbe : public IData {
public:
    enum { TYPE_ID = 99910 };
    QV_RECORD_OPERATIONS(CRobustProbe);

#define QV_FIELD QV_DECLARE_MEMBER
#include "CRobustProbe.def"
};

void regist_CRobustProbe();

}  // namespace qvcore
