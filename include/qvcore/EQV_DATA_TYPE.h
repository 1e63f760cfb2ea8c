#pragma once

namespace qvcore {

// The framework's member type codes, as descriptors carry them.
enum EQV_DATA_TYPE {
    EQV_BOOL = 1,
    EQV_INT = 2,
    EQV_DOUBLE = 4,
    EQV_STRING = 5,
    EQV_ENUM = 6,
    EQV_COMPOUND = 7,       // record pointer, map of record pointers, vector of enumeration values
    EQV_VECTOR_DOUBLE = 11,
    EQV_VECTOR_STRING = 12,
    EQV_VECTOR_RECORD = 14,
};

}  // namespace qvcore
