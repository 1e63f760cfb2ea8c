#pragma once

#include <qvcore/Export.h>
#include <qvcore/FieldLayout.h>

#include <bson/BSONObjBuilder.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace qvcore {

class FieldDes;
class IData;
class IFieldParse;

// What writing and reading each member of a record type needs, gathered
// once from its descriptors and their accessors (IFieldLayout) when the
// descriptor is built. The framework writes and reads the scalar members
// from it directly; every other member, and every member of an accessor
// that does not describe itself, goes through its accessor.
struct MemberPlan {
    EFieldKind kind;            // FIELD_OTHER: through the accessor
    std::ptrdiff_t offset;      // from the record's IData base
    std::uint32_t nameAt;       // format-v1 key: where in RecordPlan::keys()
    std::uint32_t nameSize;     // its length + 1
    std::uint32_t indexKeyAt;   // format-v2 key
    std::uint32_t indexKeySize; // its length + 1
    const IData* defaultRecord; // format v2 leaves the member out when equal to this one's
    const IFieldParse* parser;
    bson::ShortKey shortIndexKey; // the format-v2 key, when short (shortIndex)
    bool shortIndex;
};

class QV_RECBASE_API RecordPlan {
public:
    RecordPlan() : m_pType(nullptr), m_nFixed{0, 0}, m_bAllScalar(false) {}
    explicit RecordPlan(const std::vector<const FieldDes*>& fields);

    // The plan holds only for records of exactly this class (nullptr: for none).
    const std::type_info* recordType() const { return m_pType; }
    const std::vector<MemberPlan>& members() const { return m_vMembers; }
    // Every member's keys, NUL-terminated, copied together: the accessors
    // keep theirs spread over the heap, a cache line or more each.
    const char* keys() const { return m_strKeys.data(); }
    // The string members, a subset of members(), for sizing documents.
    const std::vector<std::ptrdiff_t>& stringOffsets() const { return m_vStrings; }
    // Bytes every scalar member takes in format v1 (0) or v2 (1), all of a
    // string's but its own text.
    std::size_t fixedSize(int format) const { return m_nFixed[format]; }
    // Every member is a scalar the plan writes itself, so it can size a
    // document exactly.
    bool allScalar() const { return m_bAllScalar; }

private:
    std::vector<MemberPlan> m_vMembers;
    std::vector<std::ptrdiff_t> m_vStrings;
    std::string m_strKeys;
    const std::type_info* m_pType;
    std::size_t m_nFixed[2];
    bool m_bAllScalar;
};

}  // namespace qvcore
