#include <bson/BSONElement.h>

#include "Internal.h"

#include <string>

namespace bson {

namespace {

// Type byte, then the empty name's NUL: fieldName() of an EOO element is "".
const char kEOO[2] = {0, 0};

const std::size_t kMaxArrayIndex = 1000000;

std::string quotedKey(const BSONElement& e) {
    std::string out = "\"";
    detail::appendEscaped(out, e.fieldName(), static_cast<std::size_t>(e.fieldNameSize() > 0 ? e.fieldNameSize() - 1 : 0));
    out += '"';
    return out;
}

}  // namespace

BSONElement::BSONElement() : m_data(kEOO), m_fieldNameSize(0), m_totalSize(1), m_holder(nullptr) {}

void BSONElement::typeError(const char* expected) const {
    throw BSONException("BSON element " + quotedKey(*this) + " is " + typeName(type()) + ", expected " + expected);
}

std::string BSONElement::str() const {
    const char* s = valuestr();
    const std::size_t n = static_cast<std::size_t>(valuestrsize() - 1);
    const void* nul = std::memchr(s, 0, n);
    return std::string(s, nul ? static_cast<const char*>(nul) - s : static_cast<std::ptrdiff_t>(n));
}

BSONObj BSONElement::embeddedObject() const {
    const BSONType t = type();
    if (t != bson::Object && t != bson::Array) typeError("object or array");
    return BSONObj(boost::intrusive_ptr<detail::Buffer>(m_holder), value());
}

std::vector<BSONElement> BSONElement::Array() const {
    const BSONType t = type();
    if (t != bson::Object && t != bson::Array) typeError("object or array");
    std::vector<BSONElement> out;
    BSONObjIterator it(embeddedObject());
    while (it.more()) {
        BSONElement e = it.next();
        if (e.eoo()) break;
        const char* k = e.fieldName();
        const std::size_t n = static_cast<std::size_t>(e.fieldNameSize() - 1);
        if (n == 0) continue;
        std::size_t index = 0;
        bool decimal = true;
        for (std::size_t i = 0; i < n; ++i) {
            if (k[i] < '0' || k[i] > '9') {
                decimal = false;
                break;
            }
            // Saturate: the digits must still all be checked before throwing.
            if (index < kMaxArrayIndex) index = index * 10 + static_cast<std::size_t>(k[i] - '0');
        }
        if (!decimal) continue;
        if (index >= kMaxArrayIndex)
            throw BSONException("BSON array " + quotedKey(*this) + " has element " + quotedKey(e) +
                                ", an index of " + std::to_string(kMaxArrayIndex) + " or more");
        if (index >= out.size()) out.resize(index + 1);
        out[index] = e;
    }
    return out;
}

}  // namespace bson
