/*
 * Writes, reads, checks and compares PlainOrder documents by hand and through libbson, as
 * yardsticks for the benchmarks. Most of the code is expanded from one member list,
 * QVB_ORDER_MEMBERS: each use hands it a macro that takes a member's position, name and kind. The
 * hand encoders add up the exact size, ask an Into object for memory and then write. The readers
 * walk the elements, turn each key into a position and switch on it to reach the member. The hand
 * readers do not check bounds, so they need a document that checkDocument would accept.
 */
#include "Floors.h"
#include "RawElements.h"

// libbson's own header. Only the layer's named headers (<bson/BSONObj.h>,
// ...) are taken from the project here, never <bson/bson.h>, which both have.
#include <bson.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

namespace qvbench {

namespace {

// The kinds' names as the member list spells them.
#define QVB_SIZE_Str raw::sizeOf
// Pasting the kind onto QVB_SIZE_ or QVB_PUT_ picks one of these names. All lead to the same
// overloads, so the member's C++ type decides the encoding.
#define QVB_SIZE_Int raw::sizeOf
#define QVB_SIZE_Dbl raw::sizeOf
#define QVB_PUT_Str raw::put
#define QVB_PUT_Int raw::put
#define QVB_PUT_Dbl raw::put

// "At its default", as format v2 decides it: empty text, INT_MAX, and a
// double within 1e-8 of DBL_MAX.
inline bool isDefault(const std::string& v) { return v.empty(); }
inline bool isDefault(int v) { return v == INT_MAX; }
// Doubles next to DBL_MAX lie about 2e292 apart, so in effect only DBL_MAX itself passes. NaN and
// infinity do not count as default.
inline bool isDefault(double v) { return std::fabs(v - DBL_MAX) < 1e-8; }

// Where an encoder writes a document of `size` bytes: the floors below
// write into a reused buffer (no allocation once it has seen one document)
// or into a new block of exactly that size, as a new document needs.
struct IntoBuffer {
    // A reference, because the encoders take this object by value and the caller's string has to
    // grow.
    std::string& buf;
    char* operator()(std::size_t size) const {
        // Only grows: after a long document a short one leaves old bytes behind it, so the size
        // returned by the encoder marks the end.
        if (buf.size() < size) buf.resize(size);
        return &buf[0];
    }
};
struct IntoNewBlock {
    // Refers to the caller's pointer. The encoder returns just the size, so the block reaches the
    // caller this way.
    char*& block;
    char* operator()(std::size_t size) const {
        // Comes from malloc, so whoever receives the block must release it with free, not delete.
        block = static_cast<char*>(std::malloc(size));
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
};

}  // namespace

// The leading plus lets the expansions follow "4 + 1" as one long sum.
#define QVB_V1_SIZE(pos, name, kind) +QVB_SIZE_##kind(#name, o.name)
#define QVB_V1_PUT(pos, name, kind) p = QVB_PUT_##kind(p, #name, o.name);
// # does not expand its argument, so positions in the list must be plain decimal numbers: 7 gives
// the key "7", while a macro name would give its own name.
#define QVB_V2_SIZE(pos, name, kind) +QVB_SIZE_##kind(#pos, o.name)
#define QVB_V2_PUT(pos, name, kind) p = QVB_PUT_##kind(p, #pos, o.name);

// One pass to decide and size, one to write; the decisions are kept in a
// bit mask so each member is compared with its default once.
#define QVB_V2C_SIZE(pos, name, kind)                    \
    if (!isDefault(o.name)) {                            \
        mask |= 1u << (pos);                             \
        size += QVB_SIZE_##kind(#pos, o.name);           \
    }
// The mask has 32 bits, so positions must stay below 32. Position 5 is kept as 1u << 5 = 32.
// Testing the mask here makes the writing pass agree with the sizing pass.
#define QVB_V2C_PUT(pos, name, kind) \
    if (mask & (1u << (pos))) p = QVB_PUT_##kind(p, #pos, o.name);

namespace {

template <class Into>
std::size_t encodeV1(const PlainOrder& o, Into into) {
    // 4 bytes of length and 1 closing zero, plus the elements. The size has to be known first,
    // both for the length in front and for a block of exactly that size.
    const std::size_t size = 4 + 1 QVB_ORDER_MEMBERS(QVB_V1_SIZE);
    char* p = raw::begin(into(size), size);
    QVB_ORDER_MEMBERS(QVB_V1_PUT)
    *p = '\0';
    return size;
}

template <class Into>
std::size_t encodeV2All(const PlainOrder& o, Into into) {
    // Members at their default are counted and written too, so no decision is needed.
    const std::size_t size = 4 + 1 QVB_ORDER_MEMBERS(QVB_V2_SIZE);
    char* p = raw::begin(into(size), size);
    QVB_ORDER_MEMBERS(QVB_V2_PUT)
    *p = '\0';
    return size;
}

template <class Into>
std::size_t encodeV2Changed(const PlainOrder& o, Into into) {
    std::uint32_t mask = 0;
    // If each member is at its default, the mask stays 0 and the result is the empty document of 5
    // bytes.
    std::size_t size = 4 + 1;
    QVB_ORDER_MEMBERS(QVB_V2C_SIZE)
    char* p = raw::begin(into(size), size);
    QVB_ORDER_MEMBERS(QVB_V2C_PUT)
    *p = '\0';
    return size;
}

}  // namespace

// The three buffer forms return the document's size. They may reallocate buf, so pointers into it
// from an earlier call must not be kept.
std::size_t handWriteV1(const PlainOrder& o, std::string& buf) { return encodeV1(o, IntoBuffer{buf}); }
std::size_t handWriteV2All(const PlainOrder& o, std::string& buf) { return encodeV2All(o, IntoBuffer{buf}); }
std::size_t handWriteV2Changed(const PlainOrder& o, std::string& buf) { return encodeV2Changed(o, IntoBuffer{buf}); }

// The three New forms hand over a block the caller must free; size is set to its exact length. A
// failed allocation throws std::bad_alloc instead of returning null.
char* handWriteV1New(const PlainOrder& o, std::size_t& size) {
    char* block = nullptr;
    size = encodeV1(o, IntoNewBlock{block});
    return block;
}
char* handWriteV2AllNew(const PlainOrder& o, std::size_t& size) {
    char* block = nullptr;
    size = encodeV2All(o, IntoNewBlock{block});
    return block;
}
char* handWriteV2ChangedNew(const PlainOrder& o, std::size_t& size) {
    char* block = nullptr;
    size = encodeV2Changed(o, IntoNewBlock{block});
    return block;
}

// ---- libbson

namespace {
// K counts the literal's closing zero, so K - 1 is the key's length, known when compiling. The key
// "12" has K = 3 and length 2.
template <std::size_t K>
inline void appendLib(bson_t* b, const char (&key)[K], const std::string& v) {
    bson_append_utf8(b, key, static_cast<int>(K - 1), v.data(), static_cast<int>(v.size()));
}
template <std::size_t K>
inline void appendLib(bson_t* b, const char (&key)[K], int v) {
    bson_append_int32(b, key, static_cast<int>(K - 1), v);
}
template <std::size_t K>
inline void appendLib(bson_t* b, const char (&key)[K], double v) {
    bson_append_double(b, key, static_cast<int>(K - 1), v);
}
}  // namespace

#define QVB_LIB_V1(pos, name, kind) appendLib(b, #name, o.name);
#define QVB_LIB_V2(pos, name, kind) appendLib(b, #pos, o.name);
// No mask is needed here: libbson grows the document as it appends, so one pass decides and
// writes.
#define QVB_LIB_V2C(pos, name, kind) \
    if (!isDefault(o.name)) appendLib(b, #pos, o.name);

// These three only append. The caller must pass an initialised bson_t, and an empty one if the
// result is to match the hand encoders byte for byte.
void libbsonWriteV1(const PlainOrder& o, bson_t* b) { QVB_ORDER_MEMBERS(QVB_LIB_V1) }
void libbsonWriteV2All(const PlainOrder& o, bson_t* b) { QVB_ORDER_MEMBERS(QVB_LIB_V2) }
void libbsonWriteV2Changed(const PlainOrder& o, bson_t* b) { QVB_ORDER_MEMBERS(QVB_LIB_V2C) }

// ---- reading

namespace {

inline void readMember(const bson_iter_t& it, std::string& v) {
    // A value that is not text leaves the string as it was, whereas the numeric overloads below
    // overwrite theirs with 0.
    if (bson_iter_type(&it) != BSON_TYPE_UTF8) return;
    std::uint32_t n = 0;
    const char* s = bson_iter_utf8(&it, &n);
    // Text ends at the first zero byte even if the stored length goes on: a, b, zero, c with n = 4
    // reads as "ab".
    const void* nul = std::memchr(s, 0, n);
    v.assign(s, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : n);
}

inline void readMember(const bson_iter_t& it, int& v) {
    switch (bson_iter_type(&it)) {
        case BSON_TYPE_INT32:
            v = bson_iter_int32(&it);
            break;
        case BSON_TYPE_DOUBLE: {
            const double d = bson_iter_double(&it);
            // The cast cuts off the fraction, so anything strictly between these bounds fits an
            // int: 2147483647.9 gives 2147483647. Outside them the cast would be undefined
            // behaviour. NaN fails both comparisons and gives INT_MIN too.
            v = (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int>(d) : INT_MIN;
            break;
        }
        case BSON_TYPE_INT64:
            // Keeps the low 32 bits instead of clamping: 4294967301, which is 2^32 + 5, gives 5.
            v = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(bson_iter_int64(&it))));
            break;
        default:
            // Null, bool, text and other types count as 0, so a member that is present loses its
            // earlier value.
            v = 0;
    }
}

inline void readMember(const bson_iter_t& it, double& v) {
    switch (bson_iter_type(&it)) {
        case BSON_TYPE_DOUBLE:
            v = bson_iter_double(&it);
            break;
        case BSON_TYPE_INT32:
            v = bson_iter_int32(&it);
            break;
        case BSON_TYPE_INT64:
            // Above 2^53 not every int64 has its own double, so the value may be rounded.
            v = static_cast<double>(bson_iter_int64(&it));
            break;
        default:
            v = 0.0;
    }
}

#define QVB_READ_CASE(pos, name, kind) \
    case pos:                          \
        readMember(it, o.name);        \
        break;

inline void readAt(int position, const bson_iter_t& it, PlainOrder& o) {
    // There is no default case: a position outside the list changes nothing.
    switch (position) { QVB_ORDER_MEMBERS(QVB_READ_CASE) }
}

struct Name {
    const char* text;
    std::uint32_t size;
};
#define QVB_NAME(pos, name, kind) {#name, sizeof(#name) - 1},
// The index found in this table is used as the position in readAt and readRawAt, so the list must
// run 0, 1, 2 and so on without gaps.
const Name kNames[kOrderMembers] = {QVB_ORDER_MEMBERS(QVB_NAME)};

// Documents mostly come in member order: the member after the last one
// found is tried first, then the whole list (lengths compared before bytes).
inline int positionOfName(const char* key, std::uint32_t n, int next) {
    // next equals kOrderMembers after the last member was found, hence the bound before the table
    // is touched. A wrong guess costs one comparison and then the full search.
    if (next < kOrderMembers && kNames[next].size == n && std::memcmp(kNames[next].text, key, n) == 0) return next;
    for (int i = 0; i < kOrderMembers; ++i)
        if (kNames[i].size == n && std::memcmp(kNames[i].text, key, n) == 0) return i;
    return -1;
}

// "0" .. "25"; anything else (leading zeros included) is no position.
inline int positionOfKey(const char* key, std::uint32_t n) {
    if (n == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
    // "17" gives 1 * 10 + 7 = 17 and "07" gives -1. Keys up to "99" yield a number, so callers
    // still compare the result with kOrderMembers.
    if (n == 2 && key[0] >= '1' && key[0] <= '9' && key[1] >= '0' && key[1] <= '9')
        return (key[0] - '0') * 10 + (key[1] - '0');
    return -1;
}

}  // namespace

bool libbsonReadV1(const std::uint8_t* data, std::size_t len, PlainOrder& o) {
    bson_t doc;
    bson_iter_t it;
    // bson_init_static does not copy, so data must stay valid during the call. Failure here leaves
    // o untouched.
    if (!bson_init_static(&doc, data, len) || !bson_iter_init(&it, &doc)) return false;
    int next = 0;
    while (bson_iter_next(&it)) {
        const int pos = positionOfName(bson_iter_key(&it), bson_iter_key_len(&it), next);
        // An unknown key leaves next alone, so the guess is right again when the known members go
        // on after it. Members absent from the document keep what o held before.
        if (pos < 0) continue;
        readAt(pos, it, o);
        next = pos + 1;
    }
    return true;
}

bool libbsonReadV2(const std::uint8_t* data, std::size_t len, PlainOrder& o) {
    bson_t doc;
    bson_iter_t it;
    if (!bson_init_static(&doc, data, len) || !bson_iter_init(&it, &doc)) return false;
    while (bson_iter_next(&it)) {
        const int pos = positionOfKey(bson_iter_key(&it), bson_iter_key_len(&it));
        // The position comes from the key itself, so order does not matter here; positions beyond
        // the list are skipped.
        if (pos >= 0 && pos < kOrderMembers) readAt(pos, it, o);
    }
    return true;
}

// ---- reading by hand

namespace {

inline std::int32_t int32At(const char* p) {
    std::int32_t v;
    // Values in BSON are not aligned, so they are copied out instead of read through a cast
    // pointer. BSON is little-endian, and so must the machine be for this to give the right
    // number.
    std::memcpy(&v, p, 4);
    return v;
}
inline std::int64_t int64At(const char* p) {
    std::int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline double doubleAt(const char* p) {
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

// Stands apart from 0, which is a valid size for types such as null.
const std::size_t kUnknownType = static_cast<std::size_t>(-1);

// Size of the value of an element of type t at v, for any BSON type.
inline std::size_t valueSize(unsigned char t, const char* v) {
    switch (t) {
        case 0x01: case 0x09: case 0x11: case 0x12: return 8;            // double, date, timestamp, int64
        // The length field counts the text and its closing zero but not itself: "abc" stores 4 and
        // takes 4 + 4 = 8 bytes.
        case 0x02: case 0x0D: case 0x0E: return 4 + static_cast<std::uint32_t>(int32At(v));  // string, code, symbol
        // Here the stored length includes its own 4 bytes, so nothing is added.
        case 0x03: case 0x04: case 0x0F: return static_cast<std::uint32_t>(int32At(v));      // document, array, code w/ scope
        // Four bytes of length and one of subtype come before the data, and the length counts the
        // data alone.
        case 0x05: return 5 + static_cast<std::uint32_t>(int32At(v));                          // binary
        case 0x06: case 0x0A: case 0x7F: case 0xFF: return 0;             // undefined, null, max/min key
        case 0x07: return 12;                                             // object id
        case 0x08: return 1;                                              // bool
        case 0x0B: {                                                      // regex: two C strings
            // No length is stored, so both strings are scanned: pattern "a.b" with options "i"
            // takes 4 + 2 = 6 bytes.
            const std::size_t a = std::strlen(v) + 1;
            return a + std::strlen(v + a) + 1;
        }
        case 0x0C: return 4 + static_cast<std::uint32_t>(int32At(v)) + 12;  // db pointer
        case 0x10: return 4;                                              // int32
        case 0x13: return 16;                                             // decimal128
        default: return kUnknownType;
    }
}

// t is the element's type byte, v its value.
inline void readRaw(unsigned char t, const char* v, std::string& out) {
    if (t != 0x02) return;
    // Takes off the closing zero that the stored length counts. The length must be at least 1, or
    // this would wrap to a huge number; checkDocument refuses less.
    const std::size_t n = static_cast<std::uint32_t>(int32At(v)) - 1;
    const char* s = v + 4;
    const void* nul = std::memchr(s, 0, n);
    out.assign(s, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : n);
}

inline void readRaw(unsigned char t, const char* v, int& out) {
    // The conversions must match readMember's, so that the hand reader and the libbson reader give
    // the same order for the same document.
    switch (t) {
        case 0x10:
            out = int32At(v);
            break;
        case 0x01: {
            const double d = doubleAt(v);
            out = (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int>(d) : INT_MIN;
            break;
        }
        case 0x12:
            out = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(int64At(v))));
            break;
        default:
            out = 0;
    }
}

inline void readRaw(unsigned char t, const char* v, double& out) {
    switch (t) {
        case 0x01:
            out = doubleAt(v);
            break;
        case 0x10:
            out = int32At(v);
            break;
        case 0x12:
            out = static_cast<double>(int64At(v));
            break;
        default:
            out = 0.0;
    }
}

#define QVB_RAW_CASE(pos, name, kind) \
    case pos:                         \
        readRaw(t, v, o.name);        \
        break;

inline void readRawAt(int position, unsigned char t, const char* v, PlainOrder& o) {
    switch (position) { QVB_ORDER_MEMBERS(QVB_RAW_CASE) }
}

// Calls f(type, key, key length, value) for each element of a checked document.
template <class F>
inline void forEachElement(const char* data, std::size_t len, F f) {
    const char* p = data + 4;
    // Points at the document's closing zero, where the walk ends.
    const char* end = data + len - 1;
    while (p < end) {
        const unsigned char t = static_cast<unsigned char>(*p);
        const char* key = p + 1;
        const std::size_t n = std::strlen(key);
        const char* v = key + n + 1;
        // Needed even for elements f ignores, because BSON stores no size for a whole element and
        // the next one is found only by stepping over this value.
        const std::size_t size = valueSize(t, v);
        if (size == kUnknownType) return;  // not a checked document; stop
        f(t, key, static_cast<std::uint32_t>(n), v);
        p = v + size;
    }
}

}  // namespace

void handReadV1(const char* data, std::size_t len, PlainOrder& o) {
    int next = 0;
    forEachElement(data, len, [&](unsigned char t, const char* key, std::uint32_t n, const char* v) {
        const int pos = positionOfName(key, n, next);
        // Returns from the lambda only: this element is skipped and the walk goes on.
        if (pos < 0) return;
        readRawAt(pos, t, v, o);
        next = pos + 1;
    });
}

void handReadV2(const char* data, std::size_t len, PlainOrder& o) {
    forEachElement(data, len, [&](unsigned char t, const char* key, std::uint32_t n, const char* v) {
        const int pos = positionOfKey(key, n);
        // Stateless, unlike handReadV1: the key alone gives the position.
        if (pos >= 0 && pos < kOrderMembers) readRawAt(pos, t, v, o);
    });
}

// ---- checking by hand

namespace {

// The document at doc may use avail bytes.
bool checkDocument(const char* doc, std::size_t avail, int depth) {
    // The root has depth 0, and the limit keeps deep nesting from using up the stack. Fewer than 5
    // bytes cannot hold a document, and testing that first lets the length be read.
    if (depth > 200 || avail < 5) return false;
    const std::int32_t len = int32At(doc);
    // The order matters: the last byte is looked at only once len is known to lie within avail.
    if (len < 5 || static_cast<std::size_t>(len) > avail || doc[len - 1] != 0) return false;
    const char* p = doc + 4;
    const char* end = doc + len - 1;  // the document's EOO
    while (p < end) {
        const unsigned char t = static_cast<unsigned char>(*p);
        // The search stops before the closing zero, so that byte cannot pass for the end of a key.
        const void* nul = std::memchr(p + 1, 0, static_cast<std::size_t>(end - (p + 1)));
        if (nul == nullptr) return false;
        const char* v = static_cast<const char*>(nul) + 1;
        // Bytes left for the value, without the document's closing zero. Cases that read from v
        // test room first.
        const std::size_t room = static_cast<std::size_t>(end - v);
        std::size_t size;
        switch (t) {
            case 0x01: case 0x09: case 0x11: case 0x12: size = 8; break;
            case 0x10: size = 4; break;
            case 0x08:
                if (room < 1 || static_cast<unsigned char>(*v) > 1) return false;
                size = 1;
                break;
            case 0x07: size = 12; break;
            case 0x13: size = 16; break;
            case 0x06: case 0x0A: case 0x7F: case 0xFF: size = 0; break;
            case 0x02: case 0x0D: case 0x0E: case 0x0C: {
                if (room < 4) return false;
                const std::int32_t l = int32At(v);
                const std::size_t extra = t == 0x0C ? 12 : 0;
                // The length must cover at least the closing zero. room - 4 cannot wrap after the
                // test above, and the zero byte is read only once the length is known to fit.
                if (l < 1 || room - 4 < static_cast<std::size_t>(l) + extra || v[4 + l - 1] != 0) return false;
                size = 4 + static_cast<std::size_t>(l) + extra;
                break;
            }
            case 0x05: {
                if (room < 5) return false;
                const std::int32_t l = int32At(v);
                // Unlike text, binary data may be empty, so 0 is allowed here.
                if (l < 0 || room - 5 < static_cast<std::size_t>(l)) return false;
                size = 5 + static_cast<std::size_t>(l);
                break;
            }
            case 0x03: case 0x04:
                // The nested call checks the inner length against room, so reading it again for
                // the size is in order.
                if (!checkDocument(v, room, depth + 1)) return false;
                size = static_cast<std::size_t>(int32At(v));
                break;
            case 0x0B: {
                const void* a = std::memchr(v, 0, room);
                if (a == nullptr) return false;
                const char* options = static_cast<const char*>(a) + 1;
                // The options have to end before the document's closing zero too; if nothing is
                // left after the pattern, the search covers 0 bytes and fails.
                const void* b = std::memchr(options, 0, static_cast<std::size_t>(end - options));
                if (b == nullptr) return false;
                size = static_cast<std::size_t>(static_cast<const char*>(b) + 1 - v);
                break;
            }
            case 0x0F: {
                // 14 is the least possible: 4 bytes of total length, 4 of string length, 1 for an
                // empty string's zero and 5 for an empty scope document.
                if (room < 14) return false;
                const std::int32_t total = int32At(v);
                if (total < 14 || static_cast<std::size_t>(total) > room) return false;
                const std::int32_t l = int32At(v + 4);
                // total is at least 14 here, so total - 8 cannot wrap.
                if (l < 1 || static_cast<std::size_t>(l) > static_cast<std::size_t>(total) - 8 || v[8 + l - 1] != 0)
                    return false;
                const char* scope = v + 8 + l;
                if (!checkDocument(scope, static_cast<std::size_t>(v + total - scope), depth + 1)) return false;
                size = static_cast<std::size_t>(total);
                break;
            }
            default:
                return false;
        }
        // The bounds check for the fixed-size types, which set size without looking at room. It
        // also keeps p from passing end.
        if (size > room) return false;
        p = v + size;
    }
    return p == end;
}

}  // namespace

bool handCopyAndCheck(const char* data, std::size_t len, std::string& copy) {
    // Asks for an exact match, since checkDocument alone would accept extra bytes after the
    // document. It comes before the copy, so a wrong length leaves copy as it was.
    if (len < 5 || static_cast<std::size_t>(int32At(data)) != len) return false;
    copy.assign(data, len);
    return checkDocument(copy.data(), copy.size(), 0);
}

bool libbsonCopyAndValidate(const char* data, std::size_t len, std::string& copy) {
    // Copies first, so copy is overwritten even if the document is then refused. doc points into
    // copy, not into data.
    copy.assign(data, len);
    bson_t doc;
    if (!bson_init_static(&doc, reinterpret_cast<const std::uint8_t*>(copy.data()), copy.size())) return false;
    std::size_t off = 0;
    // Without flags libbson checks the structure but not extras such as UTF-8. The offset it
    // reports is not used.
    return bson_validate(&doc, BSON_VALIDATE_NONE, &off);
}

// ---- other operations

std::string plainKey(const PlainOrder& o) {
    static const char kSep[] = "____";
    std::string s;
    // 8 is for the two separators of 4 characters, so the string needs at most one allocation.
    // "A", "B" and "C" give "A____B____C".
    s.reserve(o.m_strSenderCompID.size() + o.m_strMarginTradeType.size() + o.m_strStrategyName.size() + 8);
    s.append(o.m_strSenderCompID).append(kSep, 4).append(o.m_strMarginTradeType).append(kSep, 4).append(o.m_strStrategyName);
    return s;
}

std::string plainStreamKey(const PlainOrder& o) {
    static const char kSep[] = "____";
    std::ostringstream os;
    // Gives the same text as plainKey, but through a stream, with write and explicit lengths
    // instead of formatted output.
    os.write(o.m_strSenderCompID.data(), static_cast<std::streamsize>(o.m_strSenderCompID.size()));
    os.write(kSep, 4);
    os.write(o.m_strMarginTradeType.data(), static_cast<std::streamsize>(o.m_strMarginTradeType.size()));
    os.write(kSep, 4);
    os.write(o.m_strStrategyName.data(), static_cast<std::streamsize>(o.m_strStrategyName.size()));
    return os.str();
}

namespace {
inline bool memberEqual(const std::string& a, const std::string& b) { return a == b; }
inline bool memberEqual(int a, int b) { return a == b; }
// Differences below 1e-8 count as equal. NaN equals nothing, not even itself, and neither does
// infinity, because infinity minus infinity is NaN.
inline bool memberEqual(double a, double b) { return std::fabs(a - b) < 1e-8; }
}  // namespace

#define QVB_EQ(pos, name, kind) \
    if (!memberEqual(a.name, b.name)) return false;

bool plainEqual(const PlainOrder& a, const PlainOrder& b) {
    // Goes in list order and returns at the first member that differs, so equal orders take
    // longest.
    QVB_ORDER_MEMBERS(QVB_EQ)
    return true;
}

}  // namespace qvbench
