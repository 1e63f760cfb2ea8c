#pragma once

#include <cstddef>
#include <typeinfo>

namespace qvcore {

class IData;

// How a scalar member is stored, for the framework to read and write it
// itself. FIELD_OTHER: anything else, which only its accessor handles.
enum EFieldKind {
    FIELD_OTHER = 0,
    FIELD_STRING,  // std::string
    FIELD_INT32,   // int, or an enumeration stored as a 32-bit int
    FIELD_DOUBLE,  // double
    FIELD_BOOL,    // bool
};

// What an accessor tells the framework about its member once, when the
// type is registered: where the member lives and what writing it needs.
// Compared with the accessor's own operations, the framework must give the
// same results byte for byte; it uses this only for records whose class is
// exactly recordType.
struct FieldLayout {
    EFieldKind kind;
    const std::type_info* recordType;  // the record class the offset holds for
    std::ptrdiff_t offset;             // from the record's IData base to the member
    const IData* defaultRecord;        // what format v2 compares the member with
    const char* name;                  // its format-v1 key
    const char* indexKey;              // its format-v2 key
};

// An accessor that can describe its member implements this next to
// IFieldParse; one that does not is always called through IFieldParse.
class IFieldLayout {
public:
    virtual FieldLayout fieldLayout() const = 0;

protected:
    IFieldLayout() = default;
    IFieldLayout(const IFieldLayout&) = default;
    IFieldLayout& operator=(const IFieldLayout&) = default;
    ~IFieldLayout() = default;
};

}  // namespace qvcore
