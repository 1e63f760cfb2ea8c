// Checking outside bytes: a bounds-checked pass that turns Bool value bytes
// other than 0 and 1 into 1 (libbson would call them corrupt, our readers
// take them as true), then libbson's iterator over every element and nested
// document. bson_validate is not used: it stops at the first non-UTF-8
// string and calls the document valid, and our strings are GBK.

#include "Internal.h"

#include <bson.h>

#include <string>

namespace bson {
namespace detail {

namespace {

// ---- Bool normalisation

// The walkers below return false when the bytes cannot be walked; the
// libbson check that follows reports what is wrong. end is the first byte a
// value may not use.

// A string value at v (int32 size, bytes, NUL) plus extra trailing bytes.
bool stringFits(const char* v, const char* end, std::size_t extra, std::size_t* size) {
    if (end - v < 4) return false;
    const std::int32_t l = readInt32(v);
    if (l < 1 || static_cast<std::size_t>(end - v) - 4 < static_cast<std::size_t>(l) + extra) return false;
    *size = 4 + static_cast<std::size_t>(l) + extra;
    return true;
}

bool normaliseBools(char* doc, std::size_t avail, int depth) {
    if (depth > kMaxDepth || avail < 5) return false;
    const std::int32_t len = readInt32(doc);
    if (len < 5 || static_cast<std::size_t>(len) > avail) return false;
    const char* end = doc + len - 1;  // the document's own EOO
    char* p = doc + 4;
    while (p < end) {
        const unsigned char t = static_cast<unsigned char>(*p);
        const void* nul = std::memchr(p + 1, 0, static_cast<std::size_t>(end - (p + 1)));
        if (nul == nullptr) return false;
        char* v = p + (static_cast<const char*>(nul) - p) + 1;
        const std::size_t room = static_cast<std::size_t>(end - v);
        std::size_t size = 0;
        switch (t) {
        case Bool:
            if (room < 1) return false;
            if (*v != 0 && *v != 1) *v = 1;
            size = 1;
            break;
        case NumberDouble:
        case Date:
        case Timestamp:
        case NumberLong:
            size = 8;
            break;
        case NumberInt:
            size = 4;
            break;
        case jstOID:
            size = 12;
            break;
        case NumberDecimal:
            size = 16;
            break;
        case Undefined:
        case jstNULL:
        case static_cast<unsigned char>(MinKey):
        case MaxKey:
            size = 0;
            break;
        case String:
        case Code:
        case Symbol:
            if (!stringFits(v, end, 0, &size)) return false;
            break;
        case DBRef:
            if (!stringFits(v, end, 12, &size)) return false;
            break;
        case BinData: {
            if (room < 5) return false;
            const std::int32_t l = readInt32(v);
            if (l < 0 || room - 5 < static_cast<std::size_t>(l)) return false;
            size = 5 + static_cast<std::size_t>(l);
            break;
        }
        case RegEx: {
            const void* a = std::memchr(v, 0, room);
            if (a == nullptr) return false;
            const char* options = static_cast<const char*>(a) + 1;
            const void* b = std::memchr(options, 0, static_cast<std::size_t>(end - options));
            if (b == nullptr) return false;
            size = static_cast<std::size_t>(static_cast<const char*>(b) + 1 - v);
            break;
        }
        case Object:
        case Array:
            if (!normaliseBools(v, room, depth + 1)) return false;
            size = static_cast<std::size_t>(readInt32(v));
            break;
        case CodeWScope: {
            // int32 total, string, scope document
            if (room < 4) return false;
            const std::int32_t total = readInt32(v);
            if (total < 14 || static_cast<std::size_t>(total) > room) return false;
            std::size_t codeSize = 0;
            if (!stringFits(v + 4, v + total, 0, &codeSize)) return false;
            char* scope = v + 4 + codeSize;
            if (!normaliseBools(scope, static_cast<std::size_t>(v + total - scope), depth + 1)) return false;
            size = static_cast<std::size_t>(total);
            break;
        }
        default:
            return false;
        }
        if (size > room) return false;
        p = v + size;
    }
    return true;
}

// ---- libbson check

std::string printable(const char* s, std::size_t n) {
    const std::size_t shown = std::min<std::size_t>(n, 64);
    std::string out;
    appendEscaped(out, s, shown);
    if (shown < n) out += "...";
    return out;
}

class Checker {
public:
    explicit Checker(const uint8_t* top) : m_top(top) {}

    // it is positioned before the first element of the document at raw.
    void walk(bson_iter_t& it, const uint8_t* raw, uint32_t len, int depth) {
        uint32_t expected = 4;  // where the next element must start
        while (bson_iter_next(&it)) {
            const uint32_t off = it.off;
            const char* e = reinterpret_cast<const char*>(raw) + off;
            const std::size_t keySize = bson_iter_key_len(&it) + 1;
            const unsigned char t = static_cast<unsigned char>(e[0]);
            // Our iterator reads sizes without bounds checks, so it has to
            // see exactly the element boundaries libbson checked.
            const std::size_t ours = valueSize(t, e + 1 + keySize);
            if (off != expected || ours == kUnknownSize || off + 1 + keySize + ours != it.next_off)
                fail(raw, len, off, off, "is corrupt");
            expected = it.next_off;

            if (t == Object || t == Array) {
                bson_iter_t child;
                // bson_iter_recurse does not look at the sub-document's last byte.
                if (!bson_iter_recurse(&it, &child) || child.len < 5 || child.raw[child.len - 1] != 0)
                    fail(raw, len, off, off, "is corrupt");
                descend(child, child.raw, child.len, depth, raw, len, off);
            } else if (t == CodeWScope) {
                uint32_t codeLen = 0;
                uint32_t scopeLen = 0;
                const uint8_t* scope = nullptr;
                bson_iter_codewscope(&it, &codeLen, &scopeLen, &scope);
                bson_t doc;
                bson_iter_t child;
                if (scope == nullptr || !bson_init_static(&doc, scope, scopeLen) || !bson_iter_init(&child, &doc))
                    fail(raw, len, off, off, "is corrupt");
                descend(child, scope, scopeLen, depth, raw, len, off);
            }
        }
        if (it.err_off != 0) fail(raw, len, it.off, it.err_off, "is corrupt");
        // The walk must end exactly at the document's own EOO byte.
        if (expected != len - 1) fail(raw, len, expected, expected, "is corrupt");
    }

private:
    void descend(bson_iter_t& child, const uint8_t* childRaw, uint32_t childLen, int depth, const uint8_t* raw,
                 uint32_t len, uint32_t off) {
        if (depth + 1 > kMaxDepth)
            fail(raw, len, off, off, "nests deeper than " + std::to_string(kMaxDepth) + " levels");
        const std::size_t pathSize = m_path.size();
        appendKey(raw, len, off);
        walk(child, childRaw, childLen, depth + 1);
        m_path.resize(pathSize);
    }

    // Appends the key of the element at off to m_path; false when the key
    // has no NUL inside the document.
    bool appendKey(const uint8_t* raw, uint32_t len, uint32_t off) {
        if (off + 1 >= len) return false;
        const char* key = reinterpret_cast<const char*>(raw) + off + 1;
        const void* nul = std::memchr(key, 0, len - off - 1);
        if (nul == nullptr) return false;
        if (!m_path.empty()) m_path += '.';
        m_path += printable(key, static_cast<std::size_t>(static_cast<const char*>(nul) - key));
        return true;
    }

    [[noreturn]] void fail(const uint8_t* raw, uint32_t len, uint32_t elementOff, uint32_t errOff,
                           const std::string& what) {
        const std::size_t base = static_cast<std::size_t>(raw - m_top);
        const std::string outer = m_path;
        std::string msg;
        if (elementOff < len - 1 && raw[elementOff] == 0) {
            // A terminator in the middle: there is no key to name.
            msg = "BSON document has an end-of-document byte at offset " + std::to_string(base + elementOff) +
                  " before its end";
        } else {
            msg = "BSON document " + what + " at offset " + std::to_string(base + errOff);
            if (elementOff < len - 1 && appendKey(raw, len, elementOff)) {
                msg += " (key \"" + shortened(m_path) + "\")";
                throw BSONException(msg);
            }
        }
        if (!outer.empty()) msg += " (inside \"" + shortened(outer) + "\")";
        throw BSONException(msg);
    }

    // Deep paths keep their innermost part.
    static std::string shortened(const std::string& path) {
        const std::size_t keep = 200;
        if (path.size() <= keep) return path;
        const std::size_t dot = path.find('.', path.size() - keep);
        return "..." + path.substr(dot == std::string::npos ? path.size() - keep : dot + 1);
    }

    const uint8_t* m_top;
    std::string m_path;  // dotted keys of the documents being walked, escaped
};

}  // namespace

void checkDocument(char* data, std::size_t len) {
    normaliseBools(data, len, 0);

    const uint8_t* raw = reinterpret_cast<const uint8_t*>(data);
    bson_t doc;
    bson_iter_t it;
    if (data[len - 1] != 0) throw BSONException("BSON document does not end with a NUL byte");
    if (!bson_init_static(&doc, raw, len) || !bson_iter_init(&it, &doc))
        throw BSONException("BSON document is corrupt at offset 0");
    Checker(raw).walk(it, raw, static_cast<uint32_t>(len), 0);
}

}  // namespace detail
}  // namespace bson
