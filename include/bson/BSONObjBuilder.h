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
        } else if (n >= 2) {
            std::memcpy(d, s, 2);
            std::memcpy(d + n - 2, s + n - 2, 2);
        } else if (n == 1) {
            d[0] = s[0];
        }
    } else if (n <= 32) {
        std::memcpy(d, s, 16);
        std::memcpy(d + n - 16, s + n - 16, 16);
    } else {
        std::memcpy(d, s, n);
    }
}

// One element's bytes at p, which has room for all of them: type byte, key
// of keySize bytes (its NUL included), value. Each returns where the value goes.
inline char* putKey(char* p, char type, const char* key, std::size_t keySize) {
    p[0] = type;
    copyBytes(p + 1, key, keySize);
    return p + 1 + keySize;
}
// A String value: int32 length = n + 1, the n bytes (NULs included), NUL.
inline void putString(char* p, const char* v, std::size_t n) {
    const std::int32_t l = static_cast<std::int32_t>(n + 1);
    std::memcpy(p, &l, 4);
    copyBytes(p + 4, v, n);
    p[4 + n] = '\0';
}
}  // namespace detail

class ElementAppender;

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
    friend class ElementAppender;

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
    // that prepare their keys once; no strlen, and inlined. (ElementAppender
    // writes a run of such elements faster still.)
    BSONObjBuilder& appendString(const char* key, std::size_t keySize, const char* v, std::size_t n) {
        detail::putString(startElement(String, key, keySize, 5 + n), v, n);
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
        return detail::putKey(m_buf.grow(1 + keySize + valueSize), type, k, keySize);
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

// A key for ElementAppender: its bytes and their count with the NUL
// (text[size - 1] is the NUL).
struct KeyView {
    const char* text;
    std::size_t size;
};

// A key of at most two bytes (the positions "0" to "99") with its NUL,
// packed into a word behind a byte for the element's type: ElementAppender
// writes type byte and key with a single store.
struct ShortKey {
    std::uint32_t word;  // byte 0 for the type, then the key and its NUL
    std::uint32_t size;  // the key's length + 1: 2 or 3

    // false unless the key has one or two bytes: with fewer the word would
    // reach past the smallest element.
    static bool make(const char* key, std::size_t keySize, ShortKey& out) {
        if (keySize < 2 || keySize > 3) return false;
        char bytes[4] = {0, 0, 0, 0};
        std::memcpy(bytes + 1, key, keySize);
        std::memcpy(&out.word, bytes, 4);
        out.size = static_cast<std::uint32_t>(keySize);
        return true;
    }
};

// Appends elements with keys of known size (KeyView, ShortKey) to a
// builder's document, the same bytes as BSONObjBuilder::appendString and
// its kin, with the write position held in locals: consecutive appends do
// not then wait on each other through the builder's memory. Every append is
// still checked against the room and grows the buffer when it must
// (throwing, as the builder does, past BSONObjMaxSize). The position goes
// back to the builder in flush() and in the destructor; flush() before the
// builder is used otherwise, and reload() after.
class QV_BSON_API ElementAppender {
public:
    explicit ElementAppender(BSONObjBuilder& b) : m_buf(b.bb()) { reload(); }
    ~ElementAppender() { flush(); }
    ElementAppender(const ElementAppender&) = delete;
    ElementAppender& operator=(const ElementAppender&) = delete;

    void flush() { m_buf.m_len = static_cast<std::size_t>(m_cur - m_buf.m_data); }
    void reload() {
        m_cur = m_buf.m_data + m_buf.m_len;
        m_end = m_buf.m_data + m_buf.m_cap;
    }

    // Key is KeyView or ShortKey.
    template <class Key>
    void appendString(Key k, const char* v, std::size_t n) {
        detail::putString(start(String, k, 5 + n), v, n);
    }
    template <class Key>
    void appendInt32(Key k, int v) {
        std::memcpy(start(NumberInt, k, 4), &v, 4);
    }
    template <class Key>
    void appendDouble(Key k, double v) {
        std::memcpy(start(NumberDouble, k, 8), &v, 8);
    }
    template <class Key>
    void appendBool(Key k, bool v) {
        *start(Bool, k, 1) = v ? 1 : 0;
    }

private:
    // need bytes at the write position, the buffer grown first if it must.
    char* take(std::size_t need) {
        if (need > static_cast<std::size_t>(m_end - m_cur)) {
            const Room room = grow(m_buf, m_cur, need);
            m_cur = room.cur;
            m_end = room.end;
        }
        char* p = m_cur;
        m_cur += need;
        return p;
    }
    char* start(char type, KeyView k, std::size_t valueSize) {
        return detail::putKey(take(1 + k.size + valueSize), type, k.text, k.size);
    }
    // The word may reach a byte past the key's NUL, into the value, which
    // is written next: every value has at least one byte, so the element
    // has at least the word's four.
    char* start(char type, ShortKey k, std::size_t valueSize) {
        char* p = take(1 + k.size + valueSize);
        std::memcpy(p, &k.word, 4);
        p[0] = type;
        return p + 1 + k.size;
    }
    // Takes the position by value and hands the new one back, so that the
    // appender's own address never escapes and its position can stay in
    // registers (bytes written through a char* could alias it otherwise).
    struct Room {
        char* cur;
        char* end;
    };
    static Room grow(BufBuilder& buf, char* cur, std::size_t need);

    BufBuilder& m_buf;
    char* m_cur;
    char* m_end;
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
