#pragma once

// The road a document takes in the host: bson::BSONObj over the bytes, then
// TypeManager::createFromBson in one format. Each stage either passes or
// refuses with a BSONException; the suites of this directory check which.

#include <qvcore/IData.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include "LiveAllocations.h"

#include <boost/shared_ptr.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qvrobust {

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
    boost::shared_ptr<qvcore::IData> record;
};

// Anything other than a BSONException escapes and fails the test.
inline Outcome road(const std::string& bytes, int typeId, qvcore::EBsonFormat format) {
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
        out.record = qvcore::TypeManager::instance()->createFromBson(typeId, obj, format);
    } catch (const bson::BSONException& e) {
        out.stage = Stage::RefusedByReading;
        out.message = e.what();
    }
    return out;
}

// What a row checks on the record read.
using Check = std::function<void(const qvcore::IData&)>;

// A check on the concrete record class.
template <class R, class F>
Check as(F f) {
    return [f](const qvcore::IData& d) {
        const R* r = dynamic_cast<const R*>(&d);
        ASSERT_NE(r, nullptr) << "a record of another class";
        f(*r);
    };
}

const qvcore::EBsonFormat kRoadFormats[] = {qvcore::BSON_V1, qvcore::BSON_V2};

inline const char* formatName(qvcore::EBsonFormat f) { return f == qvcore::BSON_V1 ? "format v1" : "format v2"; }

// In both formats the document has exactly this outcome: accepted into a
// record of the type that passes check, or refused at `stage` with a
// message that holds `message` and no record.
inline void expectOutcome(const std::string& bytes, int typeId, Stage stage, const std::string& message,
                          const Check& check) {
    for (qvcore::EBsonFormat format : kRoadFormats) {
        SCOPED_TRACE(formatName(format));
        const Outcome out = road(bytes, typeId, format);
        ASSERT_STREQ(stageName(out.stage), stageName(stage)) << out.message;
        if (stage == Stage::Accepted) {
            ASSERT_TRUE(out.record);
            EXPECT_EQ(out.record->getStructDes().m_nTypeId, typeId);
            check(*out.record);
        } else {
            EXPECT_THAT(out.message, ::testing::HasSubstr(message));
            EXPECT_FALSE(out.record) << "a record came back from a refused document";
        }
    }
}

// Whatever the outcome, once it is dropped nothing it allocated is left:
// a refused read frees the record it had started.
inline void expectNothingLeft(const std::string& bytes, int typeId) {
    for (qvcore::EBsonFormat format : kRoadFormats) {
        (void)road(bytes, typeId, format);  // first use may set up lasting state
        const long before = liveAllocations();
        (void)road(bytes, typeId, format);
        EXPECT_EQ(liveAllocations(), before) << formatName(format);
    }
}

}  // namespace qvrobust
