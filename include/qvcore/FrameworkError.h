#pragma once

#include <qvcore/Export.h>

#include <stdexcept>
#include <string>

namespace qvcore {

// What the framework throws for misuse: an unknown type id or field id, a
// member read as the wrong type, records of different types assigned or
// compared, a record whose type has not been registered yet.
class QV_RECBASE_API FrameworkError : public std::runtime_error {
public:
    explicit FrameworkError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace qvcore
