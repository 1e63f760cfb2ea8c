#pragma once

#include <bson/BSONObj.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace bson {

namespace detail {
// Keys and most record strings are short: overlapping fixed-size moves beat
// a call to memcpy. Never touches bytes outside [s, s + n) and [d, d + n).
inline void copyBytes(char* d, const char* s, std::size_t n) {
    if (n <= 16) {
        if (n >= 8) {
            std::memcpy(d, s, 8);
            std::memcpy(d + n - 8, s + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(d, s, 4);
            std::memcpy(d + n - 4, s + n - 4, 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
        }
    } else if (n <= 32) {
        std::memcpy(d, s, 16);
        std::memcpy(d + n - 16, s + n - 16, 16);
    } else {
        std::memcpy(d, s, n);
    }
}
}  // namespace detail

// A growable byte buffer that documents are written into. Growing past
// BSONObjMaxSize throws BSONException, so no document over the limit is built.
class QV_BSON_API BufBuilder {
public:
    explicit BufBuilder(int initsize = 512);
    ~BufBuilder();
    BufBuilder(const BufBuilder&) = delete;
    BufBuilder& operator=(const BufBuilder&) = delete;

    int len() const { return static_cast<int>(m_len); }
    char* buf() { return m_data; }

    void appendChar(char c) { *grow(1) = c; }
    void appendNum(int v) { appendRaw(&v, 4); }
    void appendNum(long long v) { appendRaw(&v, 8); }
    void appendNum(double v) { appendRaw(&v, 8); }
    void appendBuf(const void* p, std::size_t n) { appendRaw(p, n); }
    // A C string and its terminating NUL.
    void appendStr(const char* s) { appendRaw(s, std::strlen(s) + 1); }
    // Overwrites four bytes written earlier (a length field).
    void patchInt(int offset, int v) { std::memcpy(m_data + offset, &v, 4); }
    // Makes room for n more bytes at once, so the appends that follow do not
    // grow the buffer one step at a time. Throws BSONException when the
    // buffer would pass BSONObjMaxSize.
    void reserve(std::size_t n) {
        if (n > m_cap - m_len) reserveFor(n);
    }
    std::size_t room() const { return m_cap - m_len; }

    // Hands the bytes written so far to the caller and empties the buffer.
    std::string release();

private:
    // The builder reserves a whole element at once, so a failed append
    // (size limit) leaves no half-written element behind.
    friend class BSONObjBuilder;

    void appendRaw(const void* p, std::size_t n) { std::memcpy(grow(n), p, n); }
    char* grow(std::size_t n) {
        if (n > m_cap - m_len) reserveFor(n);
        char* p = m_data + m_len;
        m_len += n;
        return p;
    }
    void reserveFor(std::size_t n);
    // The malloc'ed block that holds the written bytes behind room for a
    // document's header, for the document to own (the document is then one
    // allocation); the buffer is empty afterwards.
    char* releaseBlock(std::size_t& size);

    // Points into a malloc'ed block, behind room for the header a document
    // made from it keeps; grown with realloc: growing neither zero-fills
    // nor, when the allocator can extend in place, copies.
    char* m_data;
    std::size_t m_cap;
    std::size_t m_len;
    int m_open;     // sub-document builders open on this buffer
    int m_pending;  // length field written by subobjStart not yet taken by a builder, or -1
};

// Writes a BSON document element by element, byte for byte in BSON's wire
// layout. A builder made from a parent's BufBuilder (see
// subobjStart) writes a sub-document in place; only one child may be open at
// a time, and the child must be done() (or destroyed) before the parent goes on.
// done() or obj() while a child is still open throws BSONException.
class QV_BSON_API BSONObjBuilder {
public:
    explicit BSONObjBuilder(int initsize = 512);
    explicit BSONObjBuilder(BufBuilder& parent);
    ~BSONObjBuilder();
    BSONObjBuilder(const BSONObjBuilder&) = delete;
    BSONObjBuilder& operator=(const BSONObjBuilder&) = delete;

    // String: int32 length = size + 1, every byte (embedded NULs included), NUL.
    BSONObjBuilder& append(const char* key, const std::string& v);
    BSONObjBuilder& append(const char* key, const char* v);
    BSONObjBuilder& append(const char* key, int v);        // NumberInt
    BSONObjBuilder& append(const char* key, long long v);  // NumberLong
    // int64_t is long on LP64; without this it would be ambiguous.
    BSONObjBuilder& append(const char* key, long v) { return append(key, static_cast<long long>(v)); }
    BSONObjBuilder& append(const char* key, double v);     // NumberDouble
    BSONObjBuilder& append(const char* key, bool v);       // Bool, 1 or 0
    BSONObjBuilder& append(const char* key, const BSONObj& sub);       // Object
    BSONObjBuilder& appendArray(const char* key, const BSONObj& sub);  // Array
    BSONObjBuilder& appendNull(const char* key);
    // Copies an element as it stands (its key included).
    BSONObjBuilder& append(const BSONElement& e);

    // The same elements for a key whose size is known: keySize is its
    // length plus one, and key[keySize - 1] must be its NUL. For writers
    // that prepare their keys once; no strlen, and inlined.
    BSONObjBuilder& appendString(const char* key, std::size_t keySize, const char* v, std::size_t n) {
        char* p = startElement(String, key, keySize, 5 + n);
        const std::int32_t l = static_cast<std::int32_t>(n + 1);
        std::memcpy(p, &l, 4);
        detail::copyBytes(p + 4, v, n);
        p[4 + n] = '\0';
        return *this;
    }
    BSONObjBuilder& appendInt32(const char* key, std::size_t keySize, int v) {
        std::memcpy(startElement(NumberInt, key, keySize, 4), &v, 4);
        return *this;
    }
    BSONObjBuilder& appendDouble(const char* key, std::size_t keySize, double v) {
        std::memcpy(startElement(NumberDouble, key, keySize, 8), &v, 8);
        return *this;
    }
    BSONObjBuilder& appendBool(const char* key, std::size_t keySize, bool v) {
        *startElement(Bool, key, keySize, 1) = v ? 1 : 0;
        return *this;
    }

    // Starts an Object or Array element under key and returns the buffer to
    // build its document in: BSONObjBuilder sub(b.subobjStart("k")); ... sub.done();
    BufBuilder& subobjStart(const char* key);
    BufBuilder& subarrayStart(const char* key);

    // Finishes the document (writes EOO and the length). Idempotent.
    void done();
    // Finishes a top-level document and hands it over; the builder must not
    // be used afterwards (a second obj() throws). Throws BSONException on a
    // sub-document builder.
    BSONObj obj();

    int len() const { return m_buf.len() - m_offset; }
    BufBuilder& bb() { return m_buf; }

private:
    // Reserves type byte, key and valueSize bytes in one go (so a failed
    // append leaves no half-written element); returns where the value goes.
    char* startElement(char type, const char* k, std::size_t keySize, std::size_t valueSize) {
        char* p = m_buf.grow(1 + keySize + valueSize);
        p[0] = type;
        detail::copyBytes(p + 1, k, keySize);
        return p + 1 + keySize;
    }
    char* startElement(char type, const char* k, std::size_t valueSize) {
        return startElement(type, k, std::strlen(k) + 1, valueSize);
    }

    BufBuilder m_own;     // used by a top-level builder only
    BufBuilder& m_buf;
    int m_offset;         // where this document's length field is
    bool m_done;
    bool m_nested;
    int m_depth;          // open builders on m_buf, this one included, when it was made
};

// Writes an array: elements get the keys "0", "1", ... without gaps.
class QV_BSON_API BSONArrayBuilder {
public:
    BSONArrayBuilder() : m_i(0) {}
    explicit BSONArrayBuilder(BufBuilder& parent) : m_b(parent), m_i(0) {}

    template <class T>
    BSONArrayBuilder& append(const T& v) {
        m_b.append(nextKey(), v);
        return *this;
    }
    BSONArrayBuilder& append(const char* v) {
        m_b.append(nextKey(), v);
        return *this;
    }
    BufBuilder& subobjStart() { return m_b.subobjStart(nextKey()); }
    BufBuilder& subarrayStart() { return m_b.subarrayStart(nextKey()); }

    void done() { m_b.done(); }
    BSONObj arr() { return m_b.obj(); }
    int arrSize() const { return m_i; }

private:
    const char* nextKey();

    BSONObjBuilder m_b;
    int m_i;
    char m_key[12];
};

}  // namespace bson
