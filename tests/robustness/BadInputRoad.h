#pragma once

// Documents a host may be handed, taken the host's way (HostRoad.h). A row of a
// bad-input table names the one outcome its document must have in both
// formats: refused by the BSON layer, refused while the record is read (both
// with a BSONException naming the problem, and no record), or read leniently
// into the members the row checks.

#include "HostRoad.h"
#include "LiveAllocations.h"

#include "tests/bson/BsonTestUtil.h"

#include <qvcore/CSingleOrder.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <boost/shared_ptr.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace qvrobust {

using qvcore::BSON_V1;
using qvcore::BSON_V2;
using qvcore::CSingleOrder;
using qvcore::EBsonFormat;
using qvcore::IData;
using qvcore::TypeManager;

// A row's bytes: written out, or made by a function when the row runs.
class Bytes {
public:
    Bytes(std::string bytes) : m_bytes(std::move(bytes)) {}
    Bytes(std::string (*make)()) : m_make(make) {}
    std::string get() const { return m_make ? m_make() : m_bytes; }
    bool made() const { return m_make != nullptr; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
    std::string (*m_make)() = nullptr;
};

struct BadInput {
    const char* name;
    Bytes bytes;
    Stage stage;
    std::string message;  // a part of the BSONException's message, when refused
    int typeId;
    Check check;  // the members read, when accepted
};

inline void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
    if (!c.bytes.made()) *os << " (" << c.bytes.size() << " bytes)";
}

inline BadInput refused(const char* name, Bytes bytes, std::string message) {
    return {name, std::move(bytes), Stage::RefusedByLayer, std::move(message), CSingleOrder::TYPE_ID, nullptr};
}
inline BadInput refusedReading(const char* name, Bytes bytes, std::string message, int typeId) {
    return {name, std::move(bytes), Stage::RefusedByReading, std::move(message), typeId, nullptr};
}
inline BadInput accepted(const char* name, Bytes bytes, int typeId, Check check) {
    return {name, std::move(bytes), Stage::Accepted, "", typeId, std::move(check)};
}

// Exactly the row's outcome, in both formats.
inline void expectItsOutcome(const BadInput& c) {
    expectOutcome(c.bytes.get(), c.typeId, c.stage, c.message, c.check);
}

// Whatever the outcome, once it is dropped nothing it allocated is left.
inline void expectNothingLeftAllocated(const BadInput& c) { expectNothingLeft(c.bytes.get(), c.typeId); }

// Names the cases of a table after their rows.
using bsontest::ByName;

}  // namespace qvrobust
