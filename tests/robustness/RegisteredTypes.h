#pragma once

// Every record type a host can be handed: the library's own, one per row of
// Records.def (so a record added there is covered without touching this
// file), then the sibling library's two.

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/TypeManager.h>
#include <qvcore/VarnelStructs.h>

#include <string>
#include <vector>

namespace qvrobust {

inline const std::vector<int>& recordTypeIds() {
    static const std::vector<int> ids = {
#define QV_RECORD_TYPE(Class) qvcore::Class::TYPE_ID,
#include <qvcore/tables/Records.def>
        qvcore::CAccountInfo::TYPE_ID,
        qvcore::CAlgorithmsParamNode::TYPE_ID,
    };
    return ids;
}

// The host's order: the sibling records first, since ours hold them.
// Once per process; the first call must come before any other thread starts.
inline void registerRecordTypes() {
    static const bool once = [] {
        qvcore::regist_VarnelStructs();
        qvcore::regist_QVAlgoStructs();
        return true;
    }();
    (void)once;
}

// The class name of a type id, for naming test cases; registers first, as
// test discovery asks before any test runs.
inline std::string recordTypeName(int typeId) {
    registerRecordTypes();
    return qvcore::TypeManager::instance()->getStructDes(typeId).m_strName;
}

}  // namespace qvrobust
