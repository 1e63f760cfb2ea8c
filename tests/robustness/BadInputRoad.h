#pragma once

// Documents a host may be handed, taken the host's way: bson::BSONObj over
// the bytes, then TypeManager::createFromBson in format v1 or v2. A row of a
// bad-input table names the one outcome its document must have in both
// formats: refused by the BSON layer, refused while the record is read (both
// with a BSONException naming the problem, and no record), or read leniently
// into the members the row checks.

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

enum class Stage { Accepted, RefusedByLayer, RefusedByReading };

inline const char* stageName(Stage s) {
    switch (s) {
    case Stage::Accepted: return "accepted";
    case Stage::RefusedByLayer: return "refused by the BSON layer";
    case Stage::RefusedByReading: return "refused while reading the record";
    }
    return "?";
}

struct Outcome {
    Stage stage = Stage::Accepted;
    std::string message;
    boost::shared_ptr<IData> record;
};

// Anything other than a BSONException escapes and fails the test.
inline Outcome road(const std::string& bytes, int typeId, EBsonFormat format) {
    Outcome out;
    bson::BSONObj obj;
    try {
        obj = bson::BSONObj(bytes.data(), bytes.size());
    } catch (const bson::BSONException& e) {
        out.stage = Stage::RefusedByLayer;
        out.message = e.what();
        return out;
    }
    try {
        out.record = TypeManager::instance()->createFromBson(typeId, obj, format);
    } catch (const bson::BSONException& e) {
        out.stage = Stage::RefusedByReading;
        out.message = e.what();
    }
    return out;
}

using Check = std::function<void(const IData&)>;

// A check on the concrete record class.
template <class R, class F>
Check as(F f) {
    return [f](const IData& d) {
        const R* r = dynamic_cast<const R*>(&d);
        ASSERT_NE(r, nullptr) << "a record of another class";
        f(*r);
    };
}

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

inline const qvcore::EBsonFormat kFormats[] = {BSON_V1, BSON_V2};

// Exactly the row's outcome, in both formats.
inline void expectItsOutcome(const BadInput& c) {
    const std::string bytes = c.bytes.get();
    for (EBsonFormat format : kFormats) {
        SCOPED_TRACE(format == BSON_V1 ? "format v1" : "format v2");
        const Outcome out = road(bytes, c.typeId, format);
        ASSERT_STREQ(stageName(out.stage), stageName(c.stage)) << out.message;
        if (c.stage == Stage::Accepted) {
            ASSERT_TRUE(out.record);
            EXPECT_EQ(out.record->getStructDes().m_nTypeId, c.typeId);
            c.check(*out.record);
        } else {
            EXPECT_THAT(out.message, ::testing::HasSubstr(c.message));
            EXPECT_FALSE(out.record) << "a record came back from a refused document";
        }
    }
}

// Whatever the outcome, once it is dropped nothing it allocated is left:
// a refused read frees the record it had started.
inline void expectNothingLeftAllocated(const BadInput& c) {
    const std::string bytes = c.bytes.get();
    for (EBsonFormat format : kFormats) {
        (void)road(bytes, c.typeId, format);  // first use may set up lasting state
        const long before = liveAllocations();
        (void)road(bytes, c.typeId, format);
        EXPECT_EQ(liveAllocations(), before) << (format == BSON_V1 ? "format v1" : "format v2");
    }
}

// Names the cases of a table after their rows.
using bsontest::ByName;

}  // namespace qvrobust
