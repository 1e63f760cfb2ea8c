// The JSON display of every registered record type (IData::toString, what
// a host logs and shows): the class name, then the record's format-v1
// document as one line of JSON naming every member. Where its strings are
// UTF-8 the text reads back into the very same document; GBK text passes
// through as bytes, and the JSON reader then refuses it rather than guess.

#include "RecordSamples.h"
#include "RegisteredTypes.h"

#include <qvcore/FieldDes.h>
#include <qvcore/StructDes.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qvcore::BSON_V1;
using qvcore::IData;
using qvcore::TypeManager;

namespace {

bool isUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (more < 0 || s.size() - i <= static_cast<std::size_t>(more)) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) >> 6) != 2) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

class JsonDisplay : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { qvrobust::registerRecordTypes(); }
};

TEST_P(JsonDisplay, NamesTheClassAndEveryMemberOnOneLine) {
    const int typeId = GetParam();
    const qvcore::StructDes& des = TypeManager::instance()->getStructDes(typeId);
    std::vector<boost::shared_ptr<IData>> records = {TypeManager::instance()->createDefault(typeId)};
    for (int variant = 0; variant < 3; ++variant) records.push_back(qvrobust::sampleRecord(typeId, variant));
    int readBack = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i == 0 ? std::string("default record") : "sample " + std::to_string(i - 1));
        const bson::BSONObj v1 = records[i]->toBSON(BSON_V1);
        const std::string json = v1.jsonString();
        const std::string shown = records[i]->toString();
        EXPECT_EQ(shown, des.m_strName + " " + json);
        for (char c : shown) {
            ASSERT_GE(static_cast<unsigned char>(c), 0x20u) << "a control character in " << shown;
        }
        for (const qvcore::FieldDes* f : des.fields()) {
            EXPECT_NE(json.find("\"" + f->m_strName + "\" : "), std::string::npos) << f->m_strName;
        }
        if (isUtf8(json)) {
            EXPECT_TRUE(bson::fromjson(json).binaryEqual(v1)) << json;
            ++readBack;
        } else {
            EXPECT_THROW(bson::fromjson(json), bson::BSONException);
        }
    }
    EXPECT_GT(readBack, 0) << "not even the default record reads back";
}

INSTANTIATE_TEST_SUITE_P(EveryType, JsonDisplay, ::testing::ValuesIn(qvrobust::recordTypeIds()),
                         [](const ::testing::TestParamInfo<int>& info) { return qvrobust::recordTypeName(info.param); });

}  // namespace
