#pragma once

// The layer's own one-pass check of outside bytes against libbson's walk,
// the judge it was made to match: both must accept and refuse the same
// documents, and leave the same bytes (Bool values normalised) in what they
// accept.

#include "platform/bson/Internal.h"

#include <bson/BSONException.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace bsontest {

// What BSONObj(data, len) demands before either judge sees the bytes.
inline bool framed(const std::string& bytes) {
    if (bytes.size() < 5 || bytes.size() > static_cast<std::size_t>(bson::BSONObjMaxSize)) return false;
    std::int32_t field;
    std::memcpy(&field, bytes.data(), 4);
    return field >= 0 && static_cast<std::size_t>(field) == bytes.size();
}

// Empty when the judges agree on these (framed) bytes, else what differs.
inline std::string judgesDisagree(const std::string& bytes) {
    std::string once = bytes;
    const bool oneAccepts = bson::detail::acceptsInOnePass(&once[0], once.size());
    std::string walked = bytes;
    std::string refusal;
    try {
        bson::detail::checkWithLibbson(&walked[0], walked.size());
    } catch (const bson::BSONException& e) {
        refusal = e.what();
    }
    const bool libbsonAccepts = refusal.empty();
    if (oneAccepts != libbsonAccepts)
        return oneAccepts ? "the one pass accepts what libbson refuses: " + refusal
                          : std::string("the one pass refuses what libbson accepts");
    if (oneAccepts && once != walked) return "both accept, but leave different bytes";
    return std::string();
}

}  // namespace bsontest
