#pragma once

// The sizes of elements in documents the layer has checked or built itself:
// what its iterator needs to step from one element to the next, inlined.

#include <bson/BSONTypes.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the layer reads and writes BSON's little-endian numbers with memcpy");

namespace bson {
namespace detail {

inline std::int32_t readInt32(const char* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

const std::size_t kUnknownSize = static_cast<std::size_t>(-1);

// Size of the value of an element of type t starting at v, read without
// bounds checks: only for documents that were checked or built by us.
// kUnknownSize for a type byte that is not a BSON type.
inline std::size_t valueSize(unsigned char t, const char* v) {
    auto len = [v] { return static_cast<std::size_t>(static_cast<std::uint32_t>(readInt32(v))); };
    switch (t) {
    case NumberDouble:
    case Date:
    case Timestamp:
    case NumberLong:
        return 8;
    case String:
    case Code:
    case Symbol:
        return 4 + len();
    case Object:
    case Array:
    case CodeWScope:
        return len();
    case BinData:
        return 5 + len();
    case Undefined:
    case jstNULL:
    case static_cast<unsigned char>(MinKey):
    case MaxKey:
        return 0;
    case jstOID:
        return 12;
    case Bool:
        return 1;
    case RegEx: {
        std::size_t pattern = std::strlen(v) + 1;
        return pattern + std::strlen(v + pattern) + 1;
    }
    case DBRef:
        return 4 + len() + 12;
    case NumberInt:
        return 4;
    case NumberDecimal:
        return 16;
    default:
        return kUnknownSize;
    }
}

}  // namespace detail
}  // namespace bson
