#pragma once

// Reading the non-scalar members. Containers are read only from an Array
// element and a shared record only from an Object element; anything else
// leaves the member as it was. An array is taken position by position as
// BSONElement::Array() lists it, gaps being EOO elements. Nothing is thrown
// here: what the BSON layer or a nested record's reading throws passes on,
// with the member as far as it got.

#include "records/FieldKinds.h"

#include <qvcore/IData.h>

#include <bson/bson.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qvcore {
namespace detail {

// A fresh record in p, then filled: should filling throw, p already holds
// the new record as far as it got.
template <class T>
void readNewRecord(const bson::BSONElement& e, boost::shared_ptr<T>& p) {
    p = boost::make_shared<T>();
    p->bsonValueFromObj(e.embeddedObject());
}

// v takes the array's length (new positions get fill, positions past the end
// go), then readOne(element, slot) for every position. The list is made
// before v changes, so an array the BSON layer refuses leaves v alone.
template <class V, class ReadOne>
void readPositions(const bson::BSONElement& e, V& v, const typename V::value_type& fill, ReadOne readOne) {
    if (e.type() != bson::Array) return;
    const std::vector<bson::BSONElement> items = e.Array();
    v.resize(items.size(), fill);
    for (std::size_t i = 0; i < items.size(); ++i) readOne(items[i], v[i]);
}

}  // namespace detail

// The old record is let go, not overwritten: others sharing it keep it as it was.
template <class T>
void readRecordPtr(const bson::BSONElement& e, boost::shared_ptr<T>& p) {
    if (e.type() == bson::Object) detail::readNewRecord(e, p);
}

// One map value: a new record from an Object, null from anything else.
template <class T>
void readRecordPtrElement(const bson::BSONElement& e, boost::shared_ptr<T>& p) {
    if (e.type() == bson::Object)
        detail::readNewRecord(e, p);
    else
        p.reset();
}

// Pairs key, record, key, record, ... added to what the map holds. A key that
// is not a String keeps the one before ("" at first); a key already present
// keeps its entry. Each record is filled before it goes in, so a failing one
// never lands in the map.
template <class T>
void readRecordPtrMap(const bson::BSONElement& e, std::map<std::string, boost::shared_ptr<T> >& m) {
    if (e.type() != bson::Array) return;
    const std::vector<bson::BSONElement> items = e.Array();
    std::string key;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i % 2 == 0) {
            if (items[i].type() == bson::String) kinds::readText(items[i], key);
            continue;
        }
        boost::shared_ptr<T> record;
        readRecordPtrElement(items[i], record);
        // Maps are written in key order, so the next key usually goes last:
        // the hint makes that insertion constant time. An existing key still
        // keeps its entry.
        m.emplace_hint(m.end(), key, std::move(record));
    }
}

// Strings are cut at their first NUL; a non-String keeps what its position holds.
inline void readStringVector(const bson::BSONElement& e, std::vector<std::string>& v) {
    detail::readPositions(e, v, std::string(), [](const bson::BSONElement& item, std::string& s) {
        if (item.type() == bson::String) kinds::readText(item, s);
    });
}

// Every position is set, as a double member would be (0.0 for non-numbers and gaps).
inline void readDoubleVector(const bson::BSONElement& e, std::vector<double>& v) {
    detail::readPositions(e, v, 0.0, [](const bson::BSONElement& item, double& d) { d = kinds::readDouble(item); });
}

// Every position is set, as an int member would be.
template <class E>
void readEnumVector(const bson::BSONElement& e, std::vector<E>& v) {
    static_assert(kinds::IsInt32Enum<E>::value,
                  "an enumeration member needs int, 32 bits, as its underlying type");
    detail::readPositions(e, v, static_cast<E>(0),
                          [](const bson::BSONElement& item, E& x) { x = static_cast<E>(kinds::readInt32(item)); });
}

// An Object is read into the record already at its position, not into a fresh
// one; a non-Object keeps that record as it is.
template <class T>
void readRecordVector(const bson::BSONElement& e, std::vector<T>& v) {
    detail::readPositions(e, v, T(), [](const bson::BSONElement& item, T& r) {
        if (item.type() == bson::Object) r.bsonValueFromObj(item.embeddedObject());
    });
}

}  // namespace qvcore
