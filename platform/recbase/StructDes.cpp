/*
 * Describes one record type: its ids, its name and its fields, found by id or by name. The field
 * map owns the descriptions; the ordered list, the name table and the plan are derived from it by
 * index(), which has to run whenever the map is filled or replaced. Size hints are carried over by
 * copies, while a newly described type starts them at zero.
 */
#include <qvcore/FrameworkError.h>
#include <qvcore/StructDes.h>

#include <cstring>

namespace qvcore {

StructDes::StructDes() : m_nTypeId(-1), m_nParentTypeId(-1), m_nSizeHint{0, 0} {}

StructDes::StructDes(int typeId, int parentTypeId, std::string name, const std::map<int, FieldDes>& fields)
    : m_nTypeId(typeId), m_nParentTypeId(parentTypeId), m_strName(std::move(name)), m_mFields(fields),
      m_nSizeHint{0, 0} {
    index();
}

StructDes::StructDes(const StructDes& other)
    : m_nTypeId(other.m_nTypeId),
      m_nParentTypeId(other.m_nParentTypeId),
      m_strName(other.m_strName),
      m_mFields(other.m_mFields),
      m_nSizeHint{other.sizeHint(0), other.sizeHint(1)} {
    index();
}

StructDes& StructDes::operator=(const StructDes& other) {
    if (this != &other) {
        m_nTypeId = other.m_nTypeId;
        m_nParentTypeId = other.m_nParentTypeId;
        m_strName = other.m_strName;
        m_mFields = other.m_mFields;
        for (int f = 0; f < 2; ++f) m_nSizeHint[f].store(other.sizeHint(f), std::memory_order_relaxed);
        // Until this runs, the tables still refer to the fields just replaced.
        index();
    }
    return *this;
}

// The lookup tables point into m_mFields, so every copy builds its own.
void StructDes::index() {
    m_vOrdered.clear();
    m_mByName.clear();
    m_vOrdered.reserve(m_mFields.size());
    for (const auto& kv : m_mFields) {
        // size() is the position this field is about to take, so it is read before the push_back;
        // map order makes positions ascend with the field id.
        m_mByName.emplace(kv.second.m_strName, m_vOrdered.size());
        m_vOrdered.push_back(&kv.second);
    }
    m_plan = RecordPlan(m_vOrdered);
}

const FieldDes* StructDes::findField(int fieldId) const {
    auto it = m_mFields.find(fieldId);
    return it == m_mFields.end() ? nullptr : &it->second;
}

const FieldDes& StructDes::getFieldDes(int fieldId) const {
    if (const FieldDes* f = findField(fieldId)) return *f;
    throw FrameworkError("no field " + std::to_string(fieldId) + " in " +
                         (m_strName.empty() ? std::string("an unregistered type") : m_strName));
}

const FieldDes* StructDes::fieldByName(const char* name, std::size_t& next) const {
    const std::size_t pos = positionByName(name, std::strlen(name), next);
    return pos == npos ? nullptr : m_vOrdered[pos];
}

std::size_t StructDes::lookUpName(const char* name, std::size_t size, std::size_t& next) const {
    auto it = m_mByName.find(std::string_view(name, size));
    if (it == m_mByName.end()) return npos;
    // A hit at position 2 leaves next at 3, the natural guess for a caller going through fields in
    // order. A miss leaves it alone, and after the last field it equals the field count.
    next = it->second + 1;
    return it->second;
}

}  // namespace qvcore
