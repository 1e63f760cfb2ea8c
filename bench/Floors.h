#pragma once

// What the library's operations are measured against: the same work written
// by hand for the one record type at hand (the floor), and the same work
// through libbson's own C API. Both are compiled in their own translation
// unit, so neither is folded into the benchmark loop that calls it.

#include "OrderSample.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct _bson_t;

namespace qvbench {

// ---- writing, by hand
// Each encoder writes one whole document at buf.data() and returns its
// length. buf is grown only when it is too small, so a reused buffer costs
// no allocation once it has seen one document.
//
// Format v1: every member, keyed by name.
std::size_t handWriteV1(const PlainOrder& o, std::string& buf);
// Format v2, forced: every member, keyed by position.
std::size_t handWriteV2All(const PlainOrder& o, std::string& buf);
// Format v2: only the members away from their default, keyed by position.
std::size_t handWriteV2Changed(const PlainOrder& o, std::string& buf);

// The same documents, each in a new malloc'ed block of exactly its size
// (the one allocation a new document needs); the caller frees it.
char* handWriteV1New(const PlainOrder& o, std::size_t& size);
char* handWriteV2AllNew(const PlainOrder& o, std::size_t& size);
char* handWriteV2ChangedNew(const PlainOrder& o, std::size_t& size);

// ---- writing, through libbson
// The same elements appended with bson_append_utf8/int32/double to b, which
// the caller has just bson_init'ed or bson_reinit'ed.
void libbsonWriteV1(const PlainOrder& o, _bson_t* b);
void libbsonWriteV2All(const PlainOrder& o, _bson_t* b);
void libbsonWriteV2Changed(const PlainOrder& o, _bson_t* b);

// ---- reading, through libbson's iterator
// Copies the members found in the document into o, by name (v1) or by
// position (v2), with the record's conversions: text only from String
// elements (up to the first NUL), numbers from Int32, Int64 or Double.
// Unknown keys are skipped. Returns false when libbson refuses the bytes.
bool libbsonReadV1(const std::uint8_t* data, std::size_t len, PlainOrder& o);
bool libbsonReadV2(const std::uint8_t* data, std::size_t len, PlainOrder& o);

// ---- reading, by hand over bytes that were checked before
// The same result as the libbson readers, walking the elements directly
// (no bounds checks: only for documents that are known to be well formed,
// as a BSONObj's are). Unknown keys and types are skipped.
void handReadV1(const char* data, std::size_t len, PlainOrder& o);
void handReadV2(const char* data, std::size_t len, PlainOrder& o);

// ---- checking outside bytes
// A private copy of the bytes, then one bounds-checked walk over every
// element and nested document (known type, key and value inside the
// document, strings NUL-terminated, documents ending in EOO, nesting at
// most 200 deep): the floor of BSONObj(data, len). Returns false for bytes
// that are not a well-formed document.
bool handCopyAndCheck(const char* data, std::size_t len, std::string& copy);

// A private copy of the bytes, then bson_validate over it: the floor of
// BSONObj(data, len), which copies and checks. Returns the validation result.
bool libbsonCopyAndValidate(const char* data, std::size_t len, std::string& copy);

// ---- the other operations, on the plain struct
// Key text: sender comp id ____ margin-trading flag ____ strategy name.
std::string plainKey(const PlainOrder& o);
// The same text written into a new std::ostringstream, as a key text is
// made through toStream: the floor of any key built on a stream.
std::string plainStreamKey(const PlainOrder& o);
// Member-wise comparison, doubles within 1e-8 as the record compares them.
bool plainEqual(const PlainOrder& a, const PlainOrder& b);

}  // namespace qvbench
