#pragma once

#include <bson/BSONException.h>
#include <bson/BSONTypes.h>
#include <bson/Export.h>

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace bson {

class BSONElement;
class BSONObjIterator;

namespace detail {
// Reference-counted bytes of one top-level document; sub-documents and
// elements point into it. Defined in the layer's own sources.
class Buffer;
QV_BSON_API void intrusive_ptr_add_ref(Buffer* b);
QV_BSON_API void intrusive_ptr_release(Buffer* b);
}  // namespace detail

// An immutable BSON document. Copies share one buffer, so a BSONObj is cheap
// to copy and stays valid after the builder or the source it came from is gone.
class QV_BSON_API BSONObj {
public:
    // The empty document {} (the five bytes 05 00 00 00 00).
    BSONObj();

    // Copies outside bytes and checks them once, whole and recursively: the
    // length field must equal len, every element and every nested document
    // must be well formed, and the document must not exceed BSONObjMaxSize.
    // Throws BSONException saying what is wrong and at which offset.
    BSONObj(const char* data, std::size_t len);

    bool isEmpty() const { return objsize() <= 5; }
    int nFields() const;
    int objsize() const;
    const char* objdata() const { return m_data; }

    BSONObjIterator begin() const;

    // The first element with this name, or an EOO element when there is none.
    BSONElement getField(const std::string& name) const;
    BSONElement operator[](const std::string& name) const;
    bool hasField(const std::string& name) const;

    // Same bytes, byte for byte.
    bool binaryEqual(const BSONObj& other) const;

    // A JSON text for display: { "key" : value, "key" : value } ({} when
    // empty, arrays as [ v, v ] or []). String bytes are passed through
    // unchanged (descriptions are GBK, not UTF-8); quotes, backslashes and
    // control characters are escaped. Doubles print in their shortest
    // round-trip form (always with a '.' or exponent), int64 as
    // { "$numberLong" : "N" }, other types in canonical extended JSON.
    std::string jsonString() const;
    std::string toString() const { return jsonString(); }

private:
    friend class BSONElement;
    friend class BSONObjBuilder;
    friend class BSONObjIterator;
    // A document inside an already checked buffer; no second check.
    BSONObj(const boost::intrusive_ptr<detail::Buffer>& holder, const char* data)
        : m_holder(holder), m_data(data) {}

    boost::intrusive_ptr<detail::Buffer> m_holder;
    const char* m_data;
};

// Reads a JSON text (MongoDB extended JSON, as libbson reads it) into a
// document. Throws BSONException with libbson's message when it does not parse.
QV_BSON_API BSONObj fromjson(const std::string& json);

}  // namespace bson

// BSONElement.h brings in the iterator after it, which needs both complete.
#include <bson/BSONElement.h>
