#pragma once

// The non-scalar member kinds, for the kind column of a member table next to
// the scalar ones of FieldKinds.h: RecordPtr, RecordPtrMap, StringVector,
// DoubleVector, EnumVector, RecordVector. A map type has a comma in it, so a
// table names it through a typedef in the record's header.

#include "records/ContainerReaders.h"
#include "records/ContainerWriters.h"
#include "records/FieldKinds.h"

#include <qvcore/IData.h>

#include <type_traits>

namespace qvcore {
namespace kinds {

// Two containers are equal only when both are empty, so format v2 leaves out
// exactly the empty ones and writes any other, whatever the default holds.
template <class V, EQV_DATA_TYPE Code>
struct ContainerKindBase : KindBase<V, Code> {
    static bool equal(const V& a, const V& b) { return a.empty() && b.empty(); }
};

// A shared record (boost::shared_ptr<T>). Equal when both point to the same
// record or both are null; the contents are not compared. Assignment shares.
template <class V>
struct RecordPtr : KindBase<V, EQV_COMPOUND> {
    typedef typename V::element_type record_type;
    static_assert(std::is_base_of<IData, record_type>::value, "RecordPtr holds a shared record");
    static const int refTypeId = record_type::TYPE_ID;

    static void read(const bson::BSONElement& e, V& v) { readRecordPtr(e, v); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { appendRecordPtr(b, key, v); }
    static void write_v2(bson::BSONObjBuilder& b, const char* key, const V& v) { appendRecordPtr_v2(b, key, v); }
};

// std::map<std::string, boost::shared_ptr<T> >. Assignment copies the keys
// and shares the records.
template <class V>
struct RecordPtrMap : ContainerKindBase<V, EQV_COMPOUND> {
    static_assert(std::is_base_of<IData, typename V::mapped_type::element_type>::value,
                  "RecordPtrMap maps names to shared records");

    static void read(const bson::BSONElement& e, V& v) { readRecordPtrMap(e, v); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { appendRecordPtrMap(b, key, v); }
    static void write_v2(bson::BSONObjBuilder& b, const char* key, const V& v) { appendRecordPtrMap_v2(b, key, v); }
};

template <class V>
struct StringVector : ContainerKindBase<V, EQV_VECTOR_STRING> {
    static void read(const bson::BSONElement& e, V& v) { readStringVector(e, v); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { appendStringVector(b, key, v); }
    static void write_v2(bson::BSONObjBuilder& b, const char* key, const V& v) { write(b, key, v); }
};

template <class V>
struct DoubleVector : ContainerKindBase<V, EQV_VECTOR_DOUBLE> {
    static void read(const bson::BSONElement& e, V& v) { readDoubleVector(e, v); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { appendDoubleVector(b, key, v); }
    static void write_v2(bson::BSONObjBuilder& b, const char* key, const V& v) { write(b, key, v); }
};

// std::vector<E>, E an enumeration stored as int.
template <class V>
struct EnumVector : ContainerKindBase<V, EQV_COMPOUND> {
    static_assert(IsInt32Enum<typename V::value_type>::value,
                  "an enumeration member needs int, 32 bits, as its underlying type");
    static void read(const bson::BSONElement& e, V& v) { readEnumVector(e, v); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { appendEnumVector(b, key, v); }
    static void write_v2(bson::BSONObjBuilder& b, const char* key, const V& v) { write(b, key, v); }
};

// std::vector<T>, records held by value. Assignment goes through the
// records' own copy construction and operator=.
template <class V>
struct RecordVector : ContainerKindBase<V, EQV_VECTOR_RECORD> {
    static_assert(std::is_base_of<IData, typename V::value_type>::value, "RecordVector holds records by value");

    static void read(const bson::BSONElement& e, V& v) { readRecordVector(e, v); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { appendRecordVector(b, key, v); }
    static void write_v2(bson::BSONObjBuilder& b, const char* key, const V& v) { appendRecordVector_v2(b, key, v); }
};

}  // namespace kinds
}  // namespace qvcore
