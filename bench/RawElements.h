#pragma once

// Raw BSON elements for the hand-written floors: type byte, key with its
// NUL, value. K is the key's size with its NUL, known at compile time as it
// is in an encoder written for one record type. The readers take elements in
// the order they were written, over bytes already known to be well formed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace qvbench {
namespace raw {

// int and the enumerations go as Int32.
template <class E>
using IfInt32 = typename std::enable_if<std::is_enum<E>::value || std::is_same<E, int>::value>::type;

template <std::size_t K>
inline std::size_t sizeOf(const char (&)[K], const std::string& v) {
    return 1 + K + 4 + v.size() + 1;
}
template <std::size_t K, class V>
inline std::size_t sizeOf(const char (&)[K], const V&) {
    return 1 + K + (std::is_same<V, double>::value ? 8 : 4);
}

template <std::size_t K>
inline char* putKey(char* p, char type, const char (&key)[K]) {
    *p++ = type;
    std::memcpy(p, key, K);
    return p + K;
}
template <std::size_t K>
inline char* put(char* p, const char (&key)[K], const std::string& v) {
    p = putKey(p, 0x02, key);
    const std::int32_t l = static_cast<std::int32_t>(v.size() + 1);
    std::memcpy(p, &l, 4);
    std::memcpy(p + 4, v.data(), v.size());
    p[4 + v.size()] = '\0';
    return p + 5 + v.size();
}
template <std::size_t K, class E, class = IfInt32<E>>
inline char* put(char* p, const char (&key)[K], E v) {
    p = putKey(p, 0x10, key);
    const std::int32_t i = static_cast<std::int32_t>(v);
    std::memcpy(p, &i, 4);
    return p + 4;
}
template <std::size_t K>
inline char* put(char* p, const char (&key)[K], double v) {
    p = putKey(p, 0x01, key);
    std::memcpy(p, &v, 8);
    return p + 8;
}

// The document's length in front; the elements go after it.
inline char* begin(char* p, std::size_t size) {
    const std::int32_t l = static_cast<std::int32_t>(size);
    std::memcpy(p, &l, 4);
    return p + 4;
}

inline const char* skipKey(const char* p) { return p + 1 + std::strlen(p + 1) + 1; }
inline const char* get(const char* p, std::string& v) {
    p = skipKey(p);
    std::int32_t l;
    std::memcpy(&l, p, 4);
    v.assign(p + 4, static_cast<std::size_t>(l - 1));
    return p + 4 + l;
}
template <class E, class = IfInt32<E>>
inline const char* get(const char* p, E& v) {
    p = skipKey(p);
    std::int32_t i;
    std::memcpy(&i, p, 4);
    v = static_cast<E>(i);
    return p + 4;
}
inline const char* get(const char* p, double& v) {
    p = skipKey(p);
    std::memcpy(&v, p, 8);
    return p + 8;
}

}  // namespace raw
}  // namespace qvbench
