#pragma once

#include <bson/Export.h>

#include <stdexcept>
#include <string>

namespace bson {

// The one exception type of the BSON layer: corrupt or truncated documents,
// documents over the size limit, JSON that does not parse, misuse of a builder.
// The message says what went wrong and where (offset, key).
class QV_BSON_API BSONException : public std::runtime_error {
public:
    explicit BSONException(const std::string& what) : std::runtime_error(what) {}
};

// Largest document the layer accepts or builds: 16 MiB, the limit every
// MongoDB peer enforces, so anything larger could not be exchanged anyway.
const int BSONObjMaxSize = 16 * 1024 * 1024;

}  // namespace bson
