#pragma once

#include <bson/BSONObj.h>
#include <bson/ElementLayout.h>

#include <cstring>

namespace bson {

// Walks the elements of a document in order. Holds the document, so the
// elements it gives stay valid as long as the iterator or the document lives.
class QV_BSON_API BSONObjIterator {
public:
    explicit BSONObjIterator(const BSONObj& obj);

    bool more() const { return m_pos < m_end; }
    // The next element; an EOO element once the document is exhausted.
    // Inlined: readers call it once per element.
    BSONElement next() {
        if (m_pos >= m_end) return BSONElement();
        const char* p = m_pos;
        const unsigned char t = static_cast<unsigned char>(*p);
        const std::size_t keySize = std::strlen(p + 1) + 1;
        const std::size_t vs = t == EOO ? detail::kUnknownSize : detail::valueSize(t, p + 1 + keySize);
        if (vs == detail::kUnknownSize) {
            // Only a document built wrongly can get here; end the walk.
            m_pos = m_end;
            return BSONElement();
        }
        const std::size_t total = 1 + keySize + vs;
        m_pos = p + total;
        return BSONElement(p, static_cast<int>(keySize), static_cast<int>(total), m_obj.m_holder.get());
    }

private:
    BSONObj m_obj;
    const char* m_pos;
    const char* m_end;
};

}  // namespace bson
