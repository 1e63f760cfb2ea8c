#pragma once

#include <bson/BSONObj.h>

namespace bson {

// Walks the elements of a document in order. Holds the document, so the
// elements it gives stay valid as long as the iterator or the document lives.
class QV_BSON_API BSONObjIterator {
public:
    explicit BSONObjIterator(const BSONObj& obj);

    bool more() const { return m_pos < m_end; }
    // The next element; an EOO element once the document is exhausted.
    BSONElement next();

private:
    BSONObj m_obj;
    const char* m_pos;
    const char* m_end;
};

}  // namespace bson
