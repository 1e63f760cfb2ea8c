#pragma once

#include <qvcore/CAccountInfo.h>
#include <qvcore/CAlgorithmsParamNode.h>
#include <qvcore/CSingleOrder.h>
#include <qvcore/detail/RecordSupport.h>

#include <map>
#include <string>
#include <vector>

namespace qvcore {

enum ETestSide : int { TEST_BUY = 1, TEST_SELL = 2 };

typedef std::map<std::string, boost::shared_ptr<CSingleOrder> > CSingleOrderMap;

class CTestContainers : public IData {
public:
    enum { TYPE_ID = 99902 };
    QV_RECORD_OPERATIONS(CTestContainers);
    static std::string genKey(const CAccountInfoPtr& account);

#define QV_FIELD QV_DECLARE_MEMBER
#include "CTestContainers.def"
};

void regist_CTestContainers();

}  // namespace qvcore
