#include "kinds/CLuaKinds.h"

#define QV_RECORD CLuaKinds
#define QV_RECORD_TABLE "kinds/CLuaKinds.def"
#include "records/DefineRecord.inc"
// Accessors and descriptor, registered with the TypeManager like the
// library's records, so the host functions and the by-field-id getters work
// on it too.
#include "records/ContainerKinds.h"
#include "records/DeclareFields.inc"
#include "registry/DefineBuilder.inc"

namespace qvcore {

std::ostringstream& CLuaKinds::toStream(std::ostringstream& os) const { return detail::writeKey(os, m_strName); }

}  // namespace qvcore
