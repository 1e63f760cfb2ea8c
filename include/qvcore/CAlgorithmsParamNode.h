#pragma once

// A record of the sibling record library (VarnelStructs).
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// One parameter of an algorithm: name, display name, type, default and range.
class QV_VARNEL_API CAlgorithmsParamNode : public IData {
public:
    enum { TYPE_ID = 505 };
    QV_RECORD_OPERATIONS(CAlgorithmsParamNode);

    // Key text: the parameter's name.
    static std::string genKey(std::string name);

#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAlgorithmsParamNode.def>
};

}  // namespace qvcore
