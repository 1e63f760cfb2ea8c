#pragma once

#include <bson/Export.h>

namespace bson {

// The standard BSON element type codes (the type byte of an element).
enum BSONType {
#define BSON_TYPE(name, code, text) name = code,
#include <bson/BSONTypes.def>
};

// Display name of a type code ("double", "string", ...), "unknown" for others.
QV_BSON_API const char* typeName(int type);

}  // namespace bson
