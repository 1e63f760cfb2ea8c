// Checking outside bytes. One bounds-checked pass takes every element of
// every nested document exactly as libbson's iterator (bson_iter_next, with
// bson_iter_recurse and bson_iter_codewscope for what nests) accepts it,
// and turns Bool value bytes other than 0 and 1 into 1 on the way (libbson
// would call them corrupt, our readers take them as true). Only when that
// pass refuses a document does libbson walk it again, to say what is wrong
// and where in the words it always has; its walk is the judge the one pass
// was made to match, and the tests hold the two against each other.
// bson_validate is not used: it stops at the first non-UTF-8 string and
// calls the document valid, and our strings are GBK.

#include "Internal.h"

#include <bson.h>

#include <string>

namespace bson {
namespace detail {

namespace {

// ---- libbson's walk, for what the one pass refuses

// Bool bytes first, for libbson's sake: the walkers below return false when
// the bytes cannot be walked; the libbson walk that follows reports what is
// wrong. end is the first byte a value may not use.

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

// ---- the one pass

// The document at d, len bytes (at least 5, its last byte NUL), at a depth.
// Offsets and their tests follow libbson's iterator; sums are taken in
// size_t, where none can wrap.
bool walkOnce(char* d, std::size_t len, int depth) {
    std::size_t off = 4;
    while (off < len - 1) {
        const unsigned char t = static_cast<unsigned char>(d[off]);
        // The document's last byte is NUL, so the key always ends.
        const std::size_t o =
            static_cast<std::size_t>(static_cast<const char*>(std::memchr(d + off + 1, 0, len - off - 1)) - d) + 1;
        std::size_t next;
        switch (t) {
        case NumberDouble:
        case Date:
        case Timestamp:
        case NumberLong:
            next = o + 8;
            break;
        case NumberInt:
            next = o + 4;
            break;
        case NumberDecimal:
            next = o + 16;
            break;
        case jstOID:
            next = o + 12;
            break;
        case Undefined:
        case jstNULL:
        case static_cast<unsigned char>(MinKey):
        case MaxKey:
            next = o;
            break;
        case Bool:
            if (o >= len) return false;
            if (d[o] != 0 && d[o] != 1) d[o] = 1;
            next = o + 1;
            break;
        case String:
        case Code:
        case Symbol: {
            if (o + 4 >= len) return false;
            const std::size_t l = static_cast<std::uint32_t>(readInt32(d + o));
            if (l == 0 || l > len - (o + 4)) return false;
            next = o + 4 + l;
            if (next >= len || d[next - 1] != 0) return false;
            break;
        }
        case BinData: {
            if (o + 4 >= len) return false;
            const std::size_t l = static_cast<std::uint32_t>(readInt32(d + o));
            if (l >= len - o - 4) return false;
            // Subtype 2 repeats the length inside: libbson holds it to that.
            if (static_cast<unsigned char>(d[o + 4]) == 2 &&
                (l < 4 || static_cast<std::int64_t>(readInt32(d + o + 5)) + 4 != static_cast<std::int64_t>(l)))
                return false;
            next = o + 5 + l;
            break;
        }
        case Object:
        case Array: {
            if (o + 4 >= len) return false;
            const std::size_t l = static_cast<std::uint32_t>(readInt32(d + o));
            if (l > len - o) return false;
            next = o + l;
            if (next >= len || l < 5 || d[next - 1] != 0 || depth + 1 > kMaxDepth) return false;
            if (!walkOnce(d + o, l, depth + 1)) return false;
            break;
        }
        case RegEx: {
            const void* pattern = std::memchr(d + o, 0, len - o);
            if (pattern == nullptr) return false;
            const std::size_t options = static_cast<std::size_t>(static_cast<const char*>(pattern) - d) + 1;
            const void* end = options < len ? std::memchr(d + options, 0, len - options) : nullptr;
            if (end == nullptr) return false;
            next = static_cast<std::size_t>(static_cast<const char*>(end) - d) + 1;
            break;
        }
        case DBRef: {
            if (o + 4 >= len) return false;
            const std::size_t l = static_cast<std::uint32_t>(readInt32(d + o));
            if (l == 0 || l > len - o - 4 || d[o + l + 3] != 0) return false;
            next = o + 4 + l + 12;
            break;
        }
        case CodeWScope: {
            // int32 total, the code as a string (its NUL is not looked at),
            // the scope document, which fills the rest exactly.
            if (len < 19 || o + 14 >= len) return false;
            const std::size_t total = static_cast<std::uint32_t>(readInt32(d + o));
            if (total < 14 || total >= len - o) return false;
            next = o + total;
            const std::size_t code = static_cast<std::uint32_t>(readInt32(d + o + 4));
            if (code == 0 || code >= len - o - 8 || o + 8 + code + 4 >= next) return false;
            const std::size_t scope = o + 8 + code;
            const std::size_t scopeLen = static_cast<std::uint32_t>(readInt32(d + scope));
            if (scope + scopeLen != next || d[next - 1] != 0 || depth + 1 > kMaxDepth) return false;
            if (!walkOnce(d + scope, scopeLen, depth + 1)) return false;
            break;
        }
        default:
            return false;  // EOO before the end, or not a BSON type
        }
        if (next >= len) return false;
        off = next;
    }
    return true;
}

}  // namespace

bool acceptsInOnePass(char* data, std::size_t len) {
    if (len < 5 || data[len - 1] != 0) return false;
    return walkOnce(data, len, 0);
}

void checkWithLibbson(char* data, std::size_t len) {
    normaliseBools(data, len, 0);

    const uint8_t* raw = reinterpret_cast<const uint8_t*>(data);
    bson_t doc;
    bson_iter_t it;
    if (data[len - 1] != 0) throw BSONException("BSON document does not end with a NUL byte");
    if (!bson_init_static(&doc, raw, len) || !bson_iter_init(&it, &doc))
        throw BSONException("BSON document is corrupt at offset 0");
    Checker(raw).walk(it, raw, static_cast<uint32_t>(len), 0);
}

void checkDocument(char* data, std::size_t len) {
    if (acceptsInOnePass(data, len)) return;
    checkWithLibbson(data, len);
    // The two judges disagree; the one pass has the last word.
    throw BSONException("BSON document is corrupt");
}

}  // namespace detail
}  // namespace bson
