#pragma once

// How each kind of scalar member is read from a BSON element, written,
// compared and assigned. A kind is a class template over the member's type;
// FieldAccessor combines one kind with one member of one record class.

#include <qvcore/EQV_DATA_TYPE.h>
#include <qvcore/FieldLayout.h>
#include <qvcore/ScalarCodec.h>

#include <bson/bson.h>

#include <string>
#include <type_traits>

namespace qvcore {
namespace kinds {

// The conversions and the double comparison are the framework's too (it
// reads, writes and compares scalar members itself): one definition.
using scalar::doublesEqual;
using scalar::readBool;
using scalar::readDouble;
using scalar::readInt32;
using scalar::readText;

// Enumeration members are held, read and written as 32-bit ints: the
// readers and writers go through int and IData::getInt copies four bytes.
// Every enumeration kind refuses, at compile time, an enumeration with
// another underlying type.
template <class E, bool = std::is_enum<E>::value>
struct IsInt32Enum : std::false_type {};
template <class E>
struct IsInt32Enum<E, true>
    : std::integral_constant<bool, std::is_same<typename std::underlying_type<E>::type, int>::value && sizeof(int) == 4> {};

// Every kind: value type, descriptor code, the record a pointer refers to,
// read (never given EOO), write (v1 and v2), equal, assign.
template <class V, EQV_DATA_TYPE Code>
struct KindBase {
    typedef V value_type;
    static const EQV_DATA_TYPE eqvType = Code;
    static const int refTypeId = -1;
    // How the framework may store the member itself (FieldLayout.h); only
    // the kinds below whose stored type is exactly the framework's say so.
    static const EFieldKind fieldKind = FIELD_OTHER;
    static bool equal(const V& a, const V& b) { return a == b; }
    static void assign(V& target, const V& source) { target = source; }
};

// Scalars are written the same way in both formats; only the key differs.
template <class Derived, class V, EQV_DATA_TYPE Code>
struct ScalarKind : KindBase<V, Code> {
    static void write_v2(bson::BSONObjBuilder& b, const char* key, const V& v) { Derived::write(b, key, v); }
};

template <class V>
struct String : ScalarKind<String<V>, V, EQV_STRING> {
    static const EFieldKind fieldKind = std::is_same<V, std::string>::value ? FIELD_STRING : FIELD_OTHER;
    static void read(const bson::BSONElement& e, V& v) {
        if (e.type() == bson::String) readText(e, v);
    }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { b.append(key, v); }
};

// Integers and enumerations alike are stored, read and written as 32-bit integers.
template <class V, EQV_DATA_TYPE Code>
struct Int32Kind : ScalarKind<Int32Kind<V, Code>, V, Code> {
    static_assert(!std::is_enum<V>::value || IsInt32Enum<V>::value,
                  "an enumeration member needs int, 32 bits, as its underlying type");
    static const EFieldKind fieldKind =
        (std::is_same<V, int>::value || std::is_enum<V>::value) && sizeof(V) == sizeof(int) ? FIELD_INT32 : FIELD_OTHER;
    static void read(const bson::BSONElement& e, V& v) { v = static_cast<V>(readInt32(e)); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { b.append(key, static_cast<int>(v)); }
};
template <class V>
struct Int : Int32Kind<V, EQV_INT> {};
template <class V>
struct Enum : Int32Kind<V, EQV_ENUM> {
    static_assert(std::is_enum<V>::value, "an Enum member is an enumeration");
};

template <class V>
struct Double : ScalarKind<Double<V>, V, EQV_DOUBLE> {
    static const EFieldKind fieldKind = std::is_same<V, double>::value ? FIELD_DOUBLE : FIELD_OTHER;
    static void read(const bson::BSONElement& e, V& v) { v = readDouble(e); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { b.append(key, static_cast<double>(v)); }
    static bool equal(const V& a, const V& b) { return doublesEqual(a, b); }
};

template <class V>
struct Bool : ScalarKind<Bool<V>, V, EQV_BOOL> {
    static const EFieldKind fieldKind = std::is_same<V, bool>::value ? FIELD_BOOL : FIELD_OTHER;
    static void read(const bson::BSONElement& e, V& v) { v = readBool(e); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { b.append(key, static_cast<bool>(v)); }
};

}  // namespace kinds
}  // namespace qvcore
