#pragma once

#include <bson/BSONObj.h>
#include <bson/ElementLayout.h>

#include <cstdint>
#include <cstring>

namespace bson {

// A view of one element inside a checked document. It is valid while a
// BSONObj holding that document exists; embeddedObject() gives a BSONObj that
// shares (and keeps alive) the buffer.
//
// The typed getters check the element's type and throw BSONException on a
// mismatch, so no getter can read past the element.
class QV_BSON_API BSONElement {
public:
    // An EOO element (type 0, empty name): what getField gives for a missing
    // key and what Array() puts into gaps.
    BSONElement();

    BSONType type() const { return static_cast<BSONType>(static_cast<signed char>(*m_data)); }
    bool eoo() const { return type() == EOO; }
    const char* fieldName() const { return m_data + 1; }
    int fieldNameSize() const { return m_fieldNameSize; }  // with its NUL
    int size() const { return m_totalSize; }                // the whole element
    const char* rawdata() const { return m_data; }
    const char* value() const { return m_data + 1 + m_fieldNameSize; }
    int valuesize() const { return m_totalSize - 1 - m_fieldNameSize; }

    // String (and Code, Symbol): the raw bytes and their length with the NUL.
    const char* valuestr() const {
        if (!isStringType()) typeError(typeName(bson::String));
        return value() + 4;
    }
    int valuestrsize() const {
        if (!isStringType()) typeError(typeName(bson::String));
        return detail::readInt32(value());
    }
    // The text up to its first NUL byte.
    std::string str() const;

    // Readers call these once per element, so they are inlined; the type
    // is checked all the same.
    double _numberDouble() const {  // NumberDouble
        expect(NumberDouble);
        double v;
        std::memcpy(&v, value(), 8);
        return v;
    }
    int _numberInt() const {  // NumberInt
        expect(NumberInt);
        return detail::readInt32(value());
    }
    long long _numberLong() const {  // NumberLong
        expect(NumberLong);
        std::int64_t v;
        std::memcpy(&v, value(), 8);
        return v;
    }
    bool boolean() const {  // Bool: value byte != 0
        expect(bson::Bool);
        return *value() != 0;
    }
    bool Bool() const { return boolean(); }

    // Object or Array: the embedded document.
    BSONObj embeddedObject() const;
    BSONObj Obj() const { return embeddedObject(); }

    // Object or Array: the positional list. Element i stands at the position
    // its decimal key gives; positions without an element hold EOO elements.
    // Keys that are not decimal numbers are skipped; a key of 1,000,000 or
    // more throws BSONException rather than allocating.
    std::vector<BSONElement> Array() const;

    // "key" : value, for display.
    std::string toString() const;

private:
    friend class BSONObjIterator;
    BSONElement(const char* data, int fieldNameSize, int totalSize, detail::Buffer* holder)
        : m_data(data), m_fieldNameSize(fieldNameSize), m_totalSize(totalSize), m_holder(holder) {}
    bool isStringType() const {
        const BSONType t = type();
        return t == bson::String || t == bson::Code || t == bson::Symbol;
    }
    void expect(BSONType t) const {
        if (type() != t) typeError(typeName(t));
    }
    [[noreturn]] void typeError(const char* expected) const;

    const char* m_data;
    int m_fieldNameSize;
    int m_totalSize;
    detail::Buffer* m_holder;
};

}  // namespace bson

#include <bson/BSONObjIterator.h>
