/*
 * Walks and builds BSON through libbson's C API alone, so its verdicts and bytes do not depend on
 * the layer under test. The walk descends into nested values by calling itself on their byte
 * ranges, and a failure at any depth makes the whole document refused. The builder half returns
 * one fixed document as a string that owns its bytes. No state is kept between calls.
 */
#pragma once

// libbson as the second opinion: documents it writes, and its iterator as
// a check of bytes we produce or accept.

#include <bson.h>

#include <cstdint>
#include <string>

namespace bsontest {

// libbson's iterator over every element and nested document (and the scope
// of code-with-scope). Bool bytes other than 0/1 fail here, as in libbson.
inline bool libbsonAccepts(const uint8_t* data, std::size_t len) {
    // bson_init_static only points `b` at the caller's bytes, so nothing is copied and there is
    // nothing to destroy; the bytes must stay valid during the walk.
    bson_t b;
    bson_iter_t it;
    if (!bson_init_static(&b, data, len) || !bson_iter_init(&it, &b)) return false;
    while (bson_iter_next(&it)) {
        uint32_t n = 0;
        const uint8_t* sub = nullptr;
        if (BSON_ITER_HOLDS_DOCUMENT(&it)) {
            bson_iter_document(&it, &n, &sub);
        } else if (BSON_ITER_HOLDS_ARRAY(&it)) {
            bson_iter_array(&it, &n, &sub);
        } else if (BSON_ITER_HOLDS_CODEWSCOPE(&it)) {
            uint32_t codeLen = 0;
            bson_iter_codewscope(&it, &codeLen, &n, &sub);
        } else {
            continue;
        }
        // `sub` stays null when libbson cannot deliver the nested bytes, and that counts as a
        // refusal.
        if (sub == nullptr || !libbsonAccepts(sub, n)) return false;
    }
    // bson_iter_next returns false both at the end and at a corrupt element; err_off is what tells
    // them apart.
    return it.err_off == 0;
}

inline bool libbsonAccepts(const std::string& bytes) {
    return libbsonAccepts(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// One element of every type libbson writes, 22 in all.
inline std::string everyType() {
    bson_t* b = bson_new();
    bson_oid_t oid;
    bson_oid_init_from_string(&oid, "0123456789abcdef01234567");
    bson_decimal128_t dec;
    bson_decimal128_from_string("1.25E-3", &dec);
    const uint8_t bin[] = {1, 2, 3, 0, 255};
    bson_t scope;
    bson_init(&scope);
    bson_append_int32(&scope, "x", -1, 1);
    bson_append_bool(&scope, "y", -1, true);

    bson_append_double(b, "d", -1, 2.5);
    bson_append_utf8(b, "s", -1, "str", -1);
    bson_t child;
    // `child` writes into b's buffer, so `b` takes no other append until the matching end call;
    // after that `child` can be reused.
    bson_append_document_begin(b, "o", -1, &child);
    bson_append_int64(&child, "l", -1, 7);
    bson_append_document_end(b, &child);
    bson_append_array_begin(b, "a", -1, &child);
    bson_append_null(&child, "0", -1);
    bson_append_array_end(b, &child);
    bson_append_binary(b, "bin", -1, BSON_SUBTYPE_BINARY, bin, sizeof bin);
    bson_append_binary(b, "bin0", -1, BSON_SUBTYPE_USER, bin, 0);
    bson_append_undefined(b, "u", -1);
    bson_append_oid(b, "oid", -1, &oid);
    bson_append_bool(b, "t", -1, true);
    bson_append_date_time(b, "date", -1, 1700000000123LL);
    bson_append_null(b, "n", -1);
    bson_append_regex(b, "re", -1, "^a.*b$", "im");
    bson_append_dbpointer(b, "dbp", -1, "db.coll", &oid);
    bson_append_code(b, "code", -1, "function(){}");
    bson_append_symbol(b, "sym", -1, "sy", -1);
    bson_append_code_with_scope(b, "cws", -1, "x+y", &scope);
    bson_append_int32(b, "i", -1, -9);
    bson_append_timestamp(b, "ts", -1, 1700000000, 42);
    bson_append_int64(b, "l", -1, -1);
    bson_append_decimal128(b, "dec", -1, &dec);
    bson_append_minkey(b, "min", -1);
    bson_append_maxkey(b, "max", -1);
    // Copied by length, since BSON contains NULs, and before bson_destroy frees the buffer.
    std::string out(reinterpret_cast<const char*>(bson_get_data(b)), b->len);
    bson_destroy(&scope);
    bson_destroy(b);
    return out;
}

}  // namespace bsontest
