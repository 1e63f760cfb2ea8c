#pragma once

// Helpers for writing BSON bytes by hand and for showing them when a
// comparison fails.

#include <bson/bson.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace bsontest {

using namespace std::string_literals;

inline std::string le32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
inline std::string le64(std::int64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
inline std::string f64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

// A document around body: length field, body, terminating NUL.
inline std::string doc(const std::string& body) {
    return le32(static_cast<std::int32_t>(body.size() + 5)) + body + "\0"s;
}

// An element: type byte, key and its NUL, value bytes.
inline std::string el(char type, const std::string& key, const std::string& value) {
    return std::string(1, type) + key + "\0"s + value;
}

// A string value: int32 length with the NUL, bytes, NUL.
inline std::string strval(const std::string& s) { return le32(static_cast<std::int32_t>(s.size() + 1)) + s + "\0"s; }

inline std::string bytesOf(const bson::BSONObj& o) { return std::string(o.objdata(), static_cast<std::size_t>(o.objsize())); }

// Elements by hand: type byte, key, value.
inline std::string strEl(const std::string& key, const std::string& s) { return el('\x02', key, strval(s)); }
inline std::string intEl(const std::string& key, int v) { return el('\x10', key, le32(v)); }
inline std::string longEl(const std::string& key, long long v) { return el('\x12', key, le64(v)); }
inline std::string dblEl(const std::string& key, double v) { return el('\x01', key, f64(v)); }
inline std::string boolEl(const std::string& key, bool v) { return el('\x08', key, std::string(1, v ? '\1' : '\0')); }
inline std::string nullEl(const std::string& key) { return el('\x0A', key, ""); }
inline std::string objEl(const std::string& key, const std::string& body) { return el('\x03', key, doc(body)); }
inline std::string arrEl(const std::string& key, const std::string& body) { return el('\x04', key, doc(body)); }

// A checked document around the given elements.
inline bson::BSONObj docOf(const std::string& body) {
    const std::string bytes = doc(body);
    return bson::BSONObj(bytes.data(), bytes.size());
}

// The body of a document: its elements without length field and final NUL.
inline std::string bodyOf(const bson::BSONObj& o) {
    const std::string all = bytesOf(o);
    return all.substr(4, all.size() - 5);
}

inline std::string hex(const std::string& s) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

// Names parameterised cases after their "name" member.
struct ByName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.name;
    }
};

}  // namespace bsontest
