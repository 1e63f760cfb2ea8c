#pragma once

// Shared by the benchmark sources: names, checks and the bytes of documents.
//
// Benchmark names are "<group>/<role>:<what>". In each group one row has the
// role `floor` (what the table divides by), at most one `floor2` (a second
// floor: the same job with what it cannot avoid, such as a new document's
// allocation) and at most one `libbson` (libbson's C API doing the same
// job, the last divisor); `lib` rows are
// the library's operations, `ref` rows are other reference points shown for
// information. scripts/bench.sh builds its table from these names.

#include "OrderSample.h"

#include <bson/BSONObj.h>

#include <cstddef>
#include <string>

namespace qvbench {

inline std::string bytesOf(const bson::BSONObj& o) {
    return std::string(o.objdata(), static_cast<std::size_t>(o.objsize()));
}

// Stops the run (fail) unless the two byte strings are the same, naming the
// first offset where they differ.
void expectSameBytes(const char* what, const std::string& expected, const char* expectedName,
                     const std::string& actual, const char* actualName);

// Stops the run unless the record holds exactly the plain order's values.
void expectSameMembers(const char* what, const PlainOrder& expected, const qvcore::CSingleOrder& actual);
void expectSameMembers(const char* what, const PlainOrder& expected, const PlainOrder& actual);

// The order every write/read benchmark uses, and the one with only two
// members away from their defaults (symbol and quantity).
const PlainOrder& fullOrder();
const PlainOrder& twoChangedOrder();

}  // namespace qvbench
