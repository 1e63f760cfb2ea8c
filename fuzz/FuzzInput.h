#pragma once

// The layout of a fuzz_record input, shared with the seed generator:
//   byte 0  which record type: an index into qvrobust::recordTypeIds(), modulo its size
//   byte 1  the format the document is read in: odd = v1, even = v2
//   rest    the BSON document
// Every input means something, so no mutation is wasted on a refused header.

#include "tests/robustness/RegisteredTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvfuzz {

const std::size_t kHeaderSize = 2;

inline int typeIdAt(std::uint8_t selector) {
    const std::vector<int>& ids = qvrobust::recordTypeIds();
    return ids[selector % ids.size()];
}

inline qvcore::EBsonFormat formatOf(std::uint8_t b) { return b % 2 == 1 ? qvcore::BSON_V1 : qvcore::BSON_V2; }

// The header of an input that reads document bytes as a record of typeId.
inline std::string header(int typeId, qvcore::EBsonFormat format) {
    const std::vector<int>& ids = qvrobust::recordTypeIds();
    std::size_t index = 0;
    while (index < ids.size() && ids[index] != typeId) ++index;
    std::string h;
    h += static_cast<char>(index);
    h += static_cast<char>(format == qvcore::BSON_V1 ? 1 : 2);
    return h;
}

inline std::string bytesOf(const bson::BSONObj& o) {
    return std::string(o.objdata(), static_cast<std::size_t>(o.objsize()));
}

}  // namespace qvfuzz
