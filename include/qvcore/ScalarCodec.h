#pragma once

// How a scalar member takes a value from a BSON element, and when two
// doubles count as equal: shared by the members' accessors and the
// framework's own reading and writing of scalar members, so both roads give
// the same results.

#include <bson/BSONElement.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace qvcore {
namespace scalar {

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

// A Bool element's value byte other than 0; false for any other type.
inline bool readBool(const bson::BSONElement& e) { return e.type() == bson::Bool && e.boolean(); }

}  // namespace scalar
}  // namespace qvcore
