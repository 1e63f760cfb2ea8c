/*
 * Turns a list of field descriptions into a flat plan: one entry per field, in list order, with
 * scalar members reduced to a kind, an offset and ready-made key bytes. A field whose accessor
 * gives no usable layout stays FIELD_OTHER and keeps just its accessor pointer. The constructor
 * also adds up the bytes that do not depend on string text, once for name keys and once for index
 * keys.
 */
#include <qvcore/FieldDes.h>
#include <qvcore/RecordPlan.h>

#include <cstring>

namespace qvcore {

namespace {

// Bytes of a scalar's value apart from a string's text: its length field and NUL.
std::size_t fixedValueSize(EFieldKind kind) {
    switch (kind) {
    case FIELD_STRING: return 4 + 1;
    case FIELD_INT32: return 4;
    case FIELD_DOUBLE: return 8;
    case FIELD_BOOL: return 1;
    case FIELD_OTHER: break;
    }
    return 0;
}

}  // namespace

RecordPlan::RecordPlan(const std::vector<const FieldDes*>& fields)
    : m_pType(nullptr), m_nFixed{0, 0}, m_bAllScalar(true) {
    m_vMembers.reserve(fields.size());
    for (const FieldDes* f : fields) {
        MemberPlan m = {FIELD_OTHER, 0, 0, 0, 0, 0, nullptr, f->m_pParser.get(), {0, 0}, false};
        const IFieldLayout* described = dynamic_cast<const IFieldLayout*>(f->m_pParser.get());
        if (described) {
            const FieldLayout l = described->fieldLayout();
            // One plan serves one record class: an accessor of another class
            // keeps its member on the accessor's own road.
            if (m_pType == nullptr && l.kind != FIELD_OTHER) m_pType = l.recordType;
            // The kind test must come first: m_pType stays null until the first described scalar
            // sets it.
            if (l.kind != FIELD_OTHER && *l.recordType == *m_pType && l.name && l.indexKey && l.defaultRecord) {
                m.kind = l.kind;
                m.offset = l.offset;
                m.nameSize = static_cast<std::uint32_t>(std::strlen(l.name) + 1);
                // An offset, not a pointer, because later appends may move the buffer.
                m.nameAt = static_cast<std::uint32_t>(m_strKeys.size());
                m_strKeys.append(l.name, m.nameSize);
                m.indexKeySize = static_cast<std::uint32_t>(std::strlen(l.indexKey) + 1);
                m.indexKeyAt = static_cast<std::uint32_t>(m_strKeys.size());
                m_strKeys.append(l.indexKey, m.indexKeySize);
                m.shortIndex = bson::ShortKey::make(l.indexKey, m.indexKeySize, m.shortIndexKey);
                m.defaultRecord = l.defaultRecord;
            }
        }
        if (m.kind == FIELD_OTHER) {
            m_bAllScalar = false;
        } else {
            const std::size_t value = fixedValueSize(m.kind);
            // Type byte, key with its NUL, value: an int32 named "m_nCmdID" adds 1 + 9 + 4 = 14, a
            // string of that name 1 + 9 + 5 = 15 before its text.
            m_nFixed[0] += 1 + m.nameSize + value;
            m_nFixed[1] += 1 + m.indexKeySize + value;
            if (m.kind == FIELD_STRING) m_vStrings.push_back(m.offset);
        }
        m_vMembers.push_back(m);
    }
}

}  // namespace qvcore
