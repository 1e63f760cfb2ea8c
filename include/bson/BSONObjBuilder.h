#pragma once

#include <bson/BSONObj.h>

#include <cstring>
#include <string>

namespace bson {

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
    // The written bytes as a malloc'ed block for a document to own; the
    // buffer is empty afterwards.
    char* releaseBlock(std::size_t& size);

    // malloc'ed and grown with realloc: growing neither zero-fills nor, when
    // the allocator can extend in place, copies.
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
    void key(char type, const char* k) {
        m_buf.appendChar(type);
        m_buf.appendStr(k);
    }
    // Reserves type byte, key and valueSize bytes in one go; returns where
    // the value goes.
    char* startElement(char type, const char* k, std::size_t valueSize);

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
