// JSON in and out. Reading is libbson's; writing is our own over our
// iterator, because libbson's writers give up on strings that are not
// UTF-8 and ours are GBK.
//
// Written form: { "k" : v, "k" : v }, {} when empty; arrays [ v, v ], [].
// Doubles in their shortest round-trip form with a '.' or exponent so they
// read back as doubles; inf and nan, int64, dates and the rarer types in
// canonical extended JSON ({ "$numberLong" : "5" } and so on).

#include "Internal.h"

#include <bson.h>

#include <charconv>
#include <cmath>
#include <string>

namespace bson {

namespace detail {

void appendEscaped(std::string& out, const char* s, std::size_t n) {
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, because a plain char may be signed: GBK bytes from 0x80 up would then be
        // negative and fall into the c < 0x20 branch.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

}  // namespace detail

namespace {

// The length is passed in rather than measured, so NULs inside the text do not cut it short.
void appendQuoted(std::string& out, const char* s, std::size_t n) {
    out += '"';
    detail::appendEscaped(out, s, n);
    out += '"';
}

void appendQuoted(std::string& out, const char* s) { appendQuoted(out, s, std::strlen(s)); }

// A BSON string value at v: int32 size with the NUL, then the bytes.
// Everything before the final NUL is shown, embedded NULs as \u0000.
void appendStringValue(std::string& out, const char* v) {
    const std::int32_t size = detail::readInt32(v);
    // The stored size counts the NUL: "abc" has size 4 and shows 3 bytes. A size of 0 or less
    // shows as "", since casting size - 1 would give a huge length.
    appendQuoted(out, v + 4, size > 0 ? static_cast<std::size_t>(size - 1) : 0);
}

template <class T>
void appendNumber(std::string& out, T v) {
    // to_chars writes no NUL, so the pointer it returns marks the end. The longest int64 takes 20
    // characters with its sign.
    char buf[32];
    out.append(buf, std::to_chars(buf, buf + sizeof(buf), v).ptr);
}

void appendDouble(std::string& out, double d) {
    // NaN and the infinities go first: to_chars would write them as bare words, which are not JSON
    // numbers.
    if (std::isnan(d)) {
        out += "{ \"$numberDouble\" : \"NaN\" }";
        return;
    }
    if (std::isinf(d)) {
        out += d > 0 ? "{ \"$numberDouble\" : \"Infinity\" }" : "{ \"$numberDouble\" : \"-Infinity\" }";
        return;
    }
    char buf[32];
    // Without a precision argument to_chars gives the fewest digits that read back to the same
    // double: 0.1 stays 0.1, while 5.0 comes out as 5 and needs the suffix below.
    char* end = std::to_chars(buf, buf + sizeof(buf), d).ptr;
    out.append(buf, end);
    // "1" would read back as an int.
    if (std::string(buf, end).find_first_of(".e") == std::string::npos) out += ".0";
}

// The wrapper keeps the type: a bare 5 would read back as a 32-bit int. Date values go through
// here too.
void appendLong(std::string& out, std::int64_t v) {
    out += "{ \"$numberLong\" : \"";
    appendNumber(out, v);
    out += "\" }";
}

void appendHex(std::string& out, const char* p, std::size_t n) {
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
}

void appendOid(std::string& out, const char* p) {
    out += "{ \"$oid\" : \"";
    appendHex(out, p, 12);
    out += "\" }";
}

void appendBase64(std::string& out, const unsigned char* p, std::size_t n) {
    static const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    // Written as i + 3 <= n because n - 3 would wrap for inputs shorter than three bytes.
    for (; i + 3 <= n; i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indexes from the top: "Man" is 0x4d616e,
        // giving 19, 22, 5, 46 and so TWFu.
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
    }
    // One byte left over fills two digits, the low four bits of the second being zero: "M" gives
    // TQ==.
    if (n - i == 1) {
        const unsigned v = p[i] << 16;
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += "==";
    } else if (n - i == 2) {
        // Two bytes left over fill three digits: "Ma" gives TWE=.
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8);
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += '=';
    }
}

// Declared ahead because documents and values recurse into each other.
void appendDocument(std::string& out, const BSONObj& obj, bool array);

// Reads each value straight from its BSON layout with no bounds checks, so the bytes must already
// be well formed, as checkDocument ensures for outside bytes. Its depth limit also bounds the
// recursion here.
void appendValue(std::string& out, const BSONElement& e) {
    const char* v = e.value();
    switch (e.type()) {
    case NumberDouble:
        appendDouble(out, e._numberDouble());
        break;
    case String:
        appendStringValue(out, v);
        break;
    case Object:
        appendDocument(out, e.embeddedObject(), false);
        break;
    case Array:
        appendDocument(out, e.embeddedObject(), true);
        break;
    case BinData: {
        // Layout: int32 length, one subtype byte, then the data at v + 5. The length does not
        // count the subtype byte, which is written as two hex digits.
        const std::int32_t n = detail::readInt32(v);
        char subtype[3];
        const char* hex = "0123456789abcdef";
        subtype[0] = hex[(static_cast<unsigned char>(v[4]) >> 4) & 0xF];
        subtype[1] = hex[static_cast<unsigned char>(v[4]) & 0xF];
        subtype[2] = '\0';
        out += "{ \"$binary\" : { \"base64\" : \"";
        appendBase64(out, reinterpret_cast<const unsigned char*>(v + 5), static_cast<std::size_t>(n));
        out += "\", \"subType\" : \"";
        out += subtype;
        out += "\" } }";
        break;
    }
    case Undefined:
        out += "{ \"$undefined\" : true }";
        break;
    case jstOID:
        appendOid(out, v);
        break;
    case Bool:
        out += e.boolean() ? "true" : "false";
        break;
    case Date: {
        std::int64_t ms;
        // Copied with memcpy because values in a document follow keys of varying length and may be
        // unaligned.
        std::memcpy(&ms, v, 8);
        out += "{ \"$date\" : ";
        appendLong(out, ms);
        out += " }";
        break;
    }
    case jstNULL:
        out += "null";
        break;
    case RegEx: {
        // Two NUL-terminated strings back to back: for pattern "a+" the options start at v + 3.
        const std::size_t patternSize = std::strlen(v);
        out += "{ \"$regularExpression\" : { \"pattern\" : ";
        appendQuoted(out, v, patternSize);
        out += ", \"options\" : ";
        appendQuoted(out, v + patternSize + 1);
        out += " } }";
        break;
    }
    case DBRef: {
        const std::int32_t n = detail::readInt32(v);
        out += "{ \"$dbPointer\" : { \"$ref\" : ";
        appendStringValue(out, v);
        out += ", \"$id\" : ";
        // n counts the string's NUL, so the 12 id bytes follow directly: a 4-letter name has n = 5
        // and its id at v + 9.
        appendOid(out, v + 4 + n);
        out += " } }";
        break;
    }
    case Code:
        out += "{ \"$code\" : ";
        appendStringValue(out, v);
        out += " }";
        break;
    case Symbol:
        out += "{ \"$symbol\" : ";
        appendStringValue(out, v);
        out += " }";
        break;
    case CodeWScope: {
        // The int32 at v is the total size, which is not needed here. The code string starts at v
        // + 4 and its bytes at v + 8, so code "x" (size 2) puts the scope at v + 10.
        const std::int32_t codeSize = detail::readInt32(v + 4);
        out += "{ \"$code\" : ";
        appendStringValue(out, v + 4);
        out += ", \"$scope\" : ";
        const char* scope = v + 8 + codeSize;
        // A copy is the only way to view bytes without a holder; the type is rare.
        appendDocument(out, BSONObj(scope, static_cast<std::size_t>(detail::readInt32(scope))), false);
        out += " }";
        break;
    }
    case NumberInt:
        appendNumber(out, e._numberInt());
        break;
    case Timestamp: {
        std::uint32_t inc;
        std::uint32_t secs;
        // The increment is stored before the seconds, the reverse of the written order. Both are
        // unsigned, so values above 2147483647 do not turn negative.
        std::memcpy(&inc, v, 4);
        std::memcpy(&secs, v + 4, 4);
        out += "{ \"$timestamp\" : { \"t\" : ";
        appendNumber(out, secs);
        out += ", \"i\" : ";
        appendNumber(out, inc);
        out += " } }";
        break;
    }
    case NumberLong:
        appendLong(out, e._numberLong());
        break;
    case NumberDecimal: {
        bson_decimal128_t dec;
        // The low half is stored first. The halves are copied one by one because their order
        // inside libbson's struct depends on the platform's byte order.
        std::memcpy(&dec.low, v, 8);
        std::memcpy(&dec.high, v + 8, 8);
        char text[BSON_DECIMAL128_STRING];
        bson_decimal128_to_string(&dec, text);
        out += "{ \"$numberDecimal\" : \"";
        out += text;
        out += "\" }";
        break;
    }
    case MinKey:
        out += "{ \"$minKey\" : 1 }";
        break;
    case MaxKey:
        out += "{ \"$maxKey\" : 1 }";
        break;
    case EOO:
        // Both callers test eoo() before coming here.
        out += "EOO";
        break;
    }
}

// Array keys are dropped without being looked at: elements come out in stored order, and gaps in
// the numbering do not show.
void appendDocument(std::string& out, const BSONObj& obj, bool array) {
    BSONObjIterator it(obj);
    if (!it.more()) {
        out += array ? "[]" : "{}";
        return;
    }
    out += array ? "[ " : "{ ";
    bool first = true;
    while (it.more()) {
        const BSONElement e = it.next();
        if (e.eoo()) break;
        if (!first) out += ", ";
        first = false;
        if (!array) {
            // fieldNameSize() counts the key's NUL, hence the - 1.
            appendQuoted(out, e.fieldName(), static_cast<std::size_t>(e.fieldNameSize() - 1));
            out += " : ";
        }
        appendValue(out, e);
    }
    out += array ? " ]" : " }";
}

}  // namespace

// The top level is written as an object even if it holds an array's bytes, since only an enclosing
// element records that type; its indexes then show as keys.
std::string BSONObj::jsonString() const {
    std::string out;
    appendDocument(out, *this, false);
    return out;
}

std::string BSONElement::toString() const {
    // Returned before the key is touched, as a terminator has none.
    if (eoo()) return "EOO";
    std::string out;
    appendQuoted(out, fieldName(), static_cast<std::size_t>(fieldNameSize() - 1));
    out += " : ";
    appendValue(out, *this);
    return out;
}

BSONObj fromjson(const std::string& json) {
    // bson_t is over-aligned, which unique_ptr's template arguments would drop.
    struct Doc {
        // Frees the parsed document on every way out, including when building the BSONObj throws.
        bson_t* p;
        ~Doc() {
            if (p) bson_destroy(p);
        }
    };
    bson_error_t error;
    const Doc doc{
        bson_new_from_json(reinterpret_cast<const uint8_t*>(json.data()), static_cast<ssize_t>(json.size()), &error)};
    // libbson returns null on a parse failure and fills in error, which is read only then.
    if (doc.p == nullptr) throw BSONException(std::string("JSON does not parse: ") + error.message);
    // The bytes belong to doc.p; BSONObj takes its own copy before the guard frees them.
    return BSONObj(reinterpret_cast<const char*>(bson_get_data(doc.p)), doc.p->len);
}

}  // namespace bson
