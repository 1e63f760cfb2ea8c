#pragma once

// How each kind of scalar member is read from a BSON element, written,
// compared and assigned. A kind is a class template over the member's type;
// FieldAccessor combines one kind with one member of one record class.

#include <qvcore/EQV_DATA_TYPE.h>

#include <bson/bson.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <climits>
#include <string>
#include <type_traits>

namespace qvcore {
namespace kinds {

// Enumeration members are held, read and written as 32-bit ints: the
// readers and writers go through int and IData::getInt copies four bytes.
// Every enumeration kind refuses, at compile time, an enumeration with
// another underlying type.
template <class E, bool = std::is_enum<E>::value>
struct IsInt32Enum : std::false_type {};
template <class E>
struct IsInt32Enum<E, true>
    : std::integral_constant<bool, std::is_same<typename std::underlying_type<E>::type, int>::value && sizeof(int) == 4> {};

// Numbers from BSON into a 32-bit member: a Double truncates toward zero
// (INT_MIN when out of range or NaN), an Int64 keeps its low 32 bits, a
// String, Bool or any other type gives 0.
inline int readInt32(const bson::BSONElement& e) {
    switch (e.type()) {
        case bson::NumberDouble: {
            double d = e._numberDouble();
            return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int>(d) : INT_MIN;
        }
        case bson::NumberInt:
            return e._numberInt();
        case bson::NumberLong:
            return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(e._numberLong())));
        default:
            return 0;
    }
}

inline double readDouble(const bson::BSONElement& e) {
    switch (e.type()) {
        case bson::NumberDouble:
            return e._numberDouble();
        case bson::NumberInt:
            return e._numberInt();
        case bson::NumberLong:
            return static_cast<double>(e._numberLong());
        default:
            return 0.0;
    }
}

// The text of a String element up to its first NUL, assigned in place so the
// member keeps its capacity.
inline void readText(const bson::BSONElement& e, std::string& v) {
    const char* s = e.valuestr();
    v.assign(s, ::strnlen(s, static_cast<std::size_t>(e.valuestrsize() - 1)));
}

// Doubles within 1e-8 of each other are equal; a NaN difference never is.
inline bool doublesEqual(double a, double b) { return std::fabs(a - b) < 1e-8; }

// Every kind: value type, descriptor code, the record a pointer refers to,
// read (never given EOO), write (v1 and v2), equal, assign.
template <class V, EQV_DATA_TYPE Code>
struct KindBase {
    typedef V value_type;
    static const EQV_DATA_TYPE eqvType = Code;
    static const int refTypeId = -1;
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
    static void read(const bson::BSONElement& e, V& v) { v = readDouble(e); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { b.append(key, static_cast<double>(v)); }
    static bool equal(const V& a, const V& b) { return doublesEqual(a, b); }
};

template <class V>
struct Bool : ScalarKind<Bool<V>, V, EQV_BOOL> {
    static void read(const bson::BSONElement& e, V& v) { v = e.type() == bson::Bool && e.boolean(); }
    static void write(bson::BSONObjBuilder& b, const char* key, const V& v) { b.append(key, static_cast<bool>(v)); }
};

}  // namespace kinds
}  // namespace qvcore
