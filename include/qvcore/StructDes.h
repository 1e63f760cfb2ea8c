#pragma once

#include <qvcore/FieldDes.h>
#include <qvcore/RecordPlan.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qvcore {

// A record type's descriptor: type id, a second id (-1 throughout this
// library), class name and one FieldDes per member, keyed by field id.
// Members are kept in field-id order, which is their declaration order.
class QV_RECBASE_API StructDes {
public:
    StructDes();  // empty: type id -1, no name, no fields
    StructDes(int typeId, int parentTypeId, std::string name, const std::map<int, FieldDes>& fields);
    StructDes(const StructDes& other);
    StructDes& operator=(const StructDes& other);

    bool empty() const { return m_mFields.empty(); }
    std::size_t fieldCount() const { return m_vOrdered.size(); }
    // The members in declaration order.
    const std::vector<const FieldDes*>& fields() const { return m_vOrdered; }
    // What writing and reading them needs, in the same order.
    const RecordPlan& plan() const { return m_plan; }

    // About the size of the last document written for this type in a
    // format (0 for v1, 1 for v2): where a builder for the next one starts,
    // so it need not grow as it goes. Updated only when the size moves a
    // lot, so threads writing records of one type rarely touch it.
    int sizeHint(int format) const { return m_nSizeHint[format].load(std::memory_order_relaxed); }
    void noteSize(int format, int size) const {
        const int hint = sizeHint(format);
        if (size > hint || size < hint / 2) m_nSizeHint[format].store(size, std::memory_order_relaxed);
    }

    // The descriptor of a field id; throws FrameworkError when there is none.
    const FieldDes& getFieldDes(int fieldId) const;
    // nullptr when there is none.
    const FieldDes* findField(int fieldId) const;
    // The member at a 0-based position (its format-v2 key), or nullptr.
    const FieldDes* fieldAt(std::size_t position) const {
        return position < m_vOrdered.size() ? m_vOrdered[position] : nullptr;
    }
    // The member with this name (its format-v1 key), or nullptr. Documents
    // mostly come in declaration order, so the member at position `next` is
    // tried before any lookup; on success `next` moves past the member found.
    const FieldDes* fieldByName(const char* name, std::size_t& next) const;
    // The same as a position (npos: none), for a name of known length.
    static const std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t positionByName(const char* name, std::size_t size, std::size_t& next) const {
        if (next < m_vOrdered.size()) {
            const std::string& expected = m_vOrdered[next]->m_strName;
            if (expected.size() == size && std::memcmp(expected.data(), name, size) == 0) return next++;
        }
        return lookUpName(name, size, next);
    }

    int m_nTypeId;
    int m_nParentTypeId;
    std::string m_strName;
    std::map<int, FieldDes> m_mFields;

private:
    void index();
    std::size_t lookUpName(const char* name, std::size_t size, std::size_t& next) const;
    std::vector<const FieldDes*> m_vOrdered;
    std::unordered_map<std::string_view, std::size_t> m_mByName;  // views of m_strName
    RecordPlan m_plan;
    mutable std::atomic<int> m_nSizeHint[2];
};

}  // namespace qvcore
