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

[[noreturn]] void typeError(const BSONElement& e, const char* expected) {
    throw BSONException("BSON element " + quotedKey(e) + " is " + typeName(e.type()) + ", expected " +
                        expected);
}

bool isStringType(BSONType t) { return t == bson::String || t == bson::Code || t == bson::Symbol; }

}  // namespace

BSONElement::BSONElement() : m_data(kEOO), m_fieldNameSize(0), m_totalSize(1), m_holder(nullptr) {}

void BSONElement::expect(BSONType t) const {
    if (type() != t) typeError(*this, typeName(t));
}

const char* BSONElement::valuestr() const {
    if (!isStringType(type())) typeError(*this, typeName(bson::String));
    return value() + 4;
}

int BSONElement::valuestrsize() const {
    if (!isStringType(type())) typeError(*this, typeName(bson::String));
    return detail::readInt32(value());
}

std::string BSONElement::str() const {
    const char* s = valuestr();
    const std::size_t n = static_cast<std::size_t>(valuestrsize() - 1);
    const void* nul = std::memchr(s, 0, n);
    return std::string(s, nul ? static_cast<const char*>(nul) - s : static_cast<std::ptrdiff_t>(n));
}

double BSONElement::_numberDouble() const {
    expect(NumberDouble);
    double v;
    std::memcpy(&v, value(), 8);
    return v;
}

int BSONElement::_numberInt() const {
    expect(NumberInt);
    return detail::readInt32(value());
}

long long BSONElement::_numberLong() const {
    expect(NumberLong);
    std::int64_t v;
    std::memcpy(&v, value(), 8);
    return v;
}

bool BSONElement::boolean() const {
    expect(bson::Bool);
    return *value() != 0;
}

BSONObj BSONElement::embeddedObject() const {
    const BSONType t = type();
    if (t != bson::Object && t != bson::Array) typeError(*this, "object or array");
    return BSONObj(boost::intrusive_ptr<detail::Buffer>(m_holder), value());
}

std::vector<BSONElement> BSONElement::Array() const {
    const BSONType t = type();
    if (t != bson::Object && t != bson::Array) typeError(*this, "object or array");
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
