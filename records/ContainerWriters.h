#pragma once

// Writing the non-scalar members: shared records, maps of shared records and
// vectors. A nested record goes out in its holder's format (IData's
// appendElements for v1, appendElements_v2 for v2); a null pointer is written
// as an empty document so the element stays in place.

#include "records/FieldKinds.h"

#include <qvcore/IData.h>

#include <bson/bson.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace qvcore {
namespace detail {

// The Object built in `slot` (what subobjStart just returned) holds r's
// members in format F, or nothing when r is null.
template <EBsonFormat F>
void appendRecordDocument(bson::BufBuilder& slot, const IData* r) {
    bson::BSONObjBuilder sub(slot);
    if (r) {
        if (F == BSON_V1)
            r->appendElements(sub);
        else
            r->appendElements_v2(sub);
    }
    sub.done();
}

// An Array under key, each(arr, item) writing the entries of one item.
template <class Items, class Each>
void appendArrayOf(bson::BSONObjBuilder& b, const char* key, const Items& items, Each each) {
    bson::BSONArrayBuilder arr(b.subarrayStart(key));
    for (const auto& item : items) each(arr, item);
    arr.done();
}

// Strings, doubles: one element per value, the builder's own encoding.
template <class V>
void appendValues(bson::BSONObjBuilder& b, const char* key, const V& values) {
    appendArrayOf(b, key, values, [](bson::BSONArrayBuilder& arr, const auto& v) { arr.append(v); });
}

// A map flattened to key, record, key, record, ... in the map's key order.
template <EBsonFormat F, class T>
void appendRecordPtrMapAs(bson::BSONObjBuilder& b, const char* key,
                          const std::map<std::string, boost::shared_ptr<T> >& m) {
    appendArrayOf(b, key, m, [](bson::BSONArrayBuilder& arr, const auto& entry) {
        arr.append(entry.first);
        appendRecordDocument<F>(arr.subobjStart(), entry.second.get());
    });
}

template <EBsonFormat F, class T>
void appendRecordVectorAs(bson::BSONObjBuilder& b, const char* key, const std::vector<T>& v) {
    appendArrayOf(b, key, v,
                  [](bson::BSONArrayBuilder& arr, const T& r) { appendRecordDocument<F>(arr.subobjStart(), &r); });
}

}  // namespace detail

// One array entry: a record held by value.
inline void appendRecordElement(bson::BSONArrayBuilder& arr, const IData& r) {
    detail::appendRecordDocument<BSON_V1>(arr.subobjStart(), &r);
}
inline void appendRecordElement_v2(bson::BSONArrayBuilder& arr, const IData& r) {
    detail::appendRecordDocument<BSON_V2>(arr.subobjStart(), &r);
}

// One array entry: a shared record, {} when null.
template <class T>
void appendRecordPtrElement(bson::BSONArrayBuilder& arr, const boost::shared_ptr<T>& p) {
    detail::appendRecordDocument<BSON_V1>(arr.subobjStart(), p.get());
}
template <class T>
void appendRecordPtrElement_v2(bson::BSONArrayBuilder& arr, const boost::shared_ptr<T>& p) {
    detail::appendRecordDocument<BSON_V2>(arr.subobjStart(), p.get());
}

template <class T>
void appendRecordPtr(bson::BSONObjBuilder& b, const char* key, const boost::shared_ptr<T>& p) {
    detail::appendRecordDocument<BSON_V1>(b.subobjStart(key), p.get());
}
template <class T>
void appendRecordPtr_v2(bson::BSONObjBuilder& b, const char* key, const boost::shared_ptr<T>& p) {
    detail::appendRecordDocument<BSON_V2>(b.subobjStart(key), p.get());
}

template <class T>
void appendRecordPtrMap(bson::BSONObjBuilder& b, const char* key, const std::map<std::string, boost::shared_ptr<T> >& m) {
    detail::appendRecordPtrMapAs<BSON_V1>(b, key, m);
}
template <class T>
void appendRecordPtrMap_v2(bson::BSONObjBuilder& b, const char* key,
                           const std::map<std::string, boost::shared_ptr<T> >& m) {
    detail::appendRecordPtrMapAs<BSON_V2>(b, key, m);
}

// Strings are written whole, embedded NULs included.
inline void appendStringVector(bson::BSONObjBuilder& b, const char* key, const std::vector<std::string>& v) {
    detail::appendValues(b, key, v);
}
inline void appendDoubleVector(bson::BSONObjBuilder& b, const char* key, const std::vector<double>& v) {
    detail::appendValues(b, key, v);
}

// Enumerations go out as 32-bit integers, as scalar enumeration members do.
template <class E>
void appendEnumVector(bson::BSONObjBuilder& b, const char* key, const std::vector<E>& v) {
    static_assert(kinds::IsInt32Enum<E>::value,
                  "an enumeration member needs int, 32 bits, as its underlying type");
    detail::appendArrayOf(b, key, v, [](bson::BSONArrayBuilder& arr, E e) { arr.append(static_cast<int>(e)); });
}

template <class T>
void appendRecordVector(bson::BSONObjBuilder& b, const char* key, const std::vector<T>& v) {
    detail::appendRecordVectorAs<BSON_V1>(b, key, v);
}
template <class T>
void appendRecordVector_v2(bson::BSONObjBuilder& b, const char* key, const std::vector<T>& v) {
    detail::appendRecordVectorAs<BSON_V2>(b, key, v);
}

}  // namespace qvcore
