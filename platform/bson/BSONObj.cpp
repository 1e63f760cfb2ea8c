#include <bson/BSONObj.h>

#include "Internal.h"

#include <string>

namespace bson {

namespace detail {

void intrusive_ptr_add_ref(Buffer* b) {
    b->m_refs.fetch_add(1, std::memory_order_relaxed);
}

void intrusive_ptr_release(Buffer* b) {
    // The last owner (most documents have only ever had one) needs no
    // atomic write: nobody else holds the buffer to take a new reference
    // from. The acquire load, like acq_rel below, makes every earlier
    // owner's last use happen before the free.
    if (b->m_refs.load(std::memory_order_acquire) == 1 || b->m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        Buffer::destroy(b);
}

}  // namespace detail

namespace {
// The empty document needs no holder: nothing can outlive static bytes.
const char kEmptyDocument[5] = {5, 0, 0, 0, 0};
}  // namespace

BSONObj::BSONObj() : m_data(kEmptyDocument) {}

BSONObj::BSONObj(const char* data, std::size_t len) : m_data(kEmptyDocument) {
    if (len < 5)
        throw BSONException("BSON document of " + std::to_string(len) +
                            " bytes is shorter than the 5-byte minimum");
    if (data == nullptr) throw BSONException("BSON document pointer is null");
    const std::int32_t field = detail::readInt32(data);
    if (field < 0)
        throw BSONException("BSON length field is negative (" + std::to_string(field) + ")");
    if (len > static_cast<std::size_t>(BSONObjMaxSize))
        throw BSONException("BSON document of " + std::to_string(len) + " bytes exceeds the " +
                            std::to_string(BSONObjMaxSize) + "-byte limit");
    if (static_cast<std::size_t>(field) != len)
        throw BSONException("BSON length field says " + std::to_string(field) + " bytes but " +
                            std::to_string(len) + " were given");

    boost::intrusive_ptr<detail::Buffer> holder(detail::Buffer::copyOf(data, len), false);
    detail::checkDocument(holder->mutableData(), len);
    m_holder = std::move(holder);
    m_data = m_holder->data();
}

int BSONObj::objsize() const { return detail::readInt32(m_data); }

int BSONObj::nFields() const {
    int n = 0;
    for (BSONObjIterator it(*this); it.more(); it.next()) ++n;
    return n;
}

BSONObjIterator BSONObj::begin() const { return BSONObjIterator(*this); }

BSONElement BSONObj::getField(const std::string& name) const {
    BSONObjIterator it(*this);
    while (it.more()) {
        BSONElement e = it.next();
        if (e.eoo()) break;
        if (static_cast<std::size_t>(e.fieldNameSize() - 1) == name.size() &&
            std::memcmp(e.fieldName(), name.data(), name.size()) == 0)
            return e;
    }
    return BSONElement();
}

BSONElement BSONObj::operator[](const std::string& name) const { return getField(name); }

bool BSONObj::hasField(const std::string& name) const { return !getField(name).eoo(); }

bool BSONObj::binaryEqual(const BSONObj& other) const {
    const int n = objsize();
    return n == other.objsize() && std::memcmp(m_data, other.m_data, static_cast<std::size_t>(n)) == 0;
}

BSONObjIterator::BSONObjIterator(const BSONObj& obj)
    : m_obj(obj), m_pos(obj.objdata() + 4), m_end(obj.objdata() + obj.objsize() - 1) {}

const char* typeName(int type) {
    switch (type) {
#define BSON_TYPE(name, code, text) \
    case code:                      \
        return text;
#include <bson/BSONTypes.def>
    }
    return "unknown";
}

}  // namespace bson
