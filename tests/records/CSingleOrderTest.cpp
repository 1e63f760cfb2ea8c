// CSingleOrder's members in both BSON formats, and its table's agreement with
// the accessors and ITEM_ constants.

#include "Registration.h"
#include "records/CSingleOrderFields.h"

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace qvcore;

namespace {

// One table row as the tests compare it: its ids, the member's byte offset inside CSingleOrder and
// the BSON type expected in format one.
struct Row {
    int pos;
    const char* member;
    int item;
    std::string indexKey;
    int offset;
    bson::BSONType written;
};

// Every row of the member table as the code sees it.
std::vector<Row> rowsFromTable() {
    // Offsets are address differences between a member and the start of this object, so a real
    // instance is needed.
    CSingleOrder r;
    std::vector<Row> rows;
// Code 5 expects a BSON string and code 2 a 32-bit int. Every other code falls through to double.
#define QV_FIELD(pos, member, type, kind, code, ...)                                                           \
    rows.push_back(Row{pos, #member, CSingleOrder::ITEM_##member, CSingleOrder_##member().m_strIndexKey,       \
                       static_cast<int>(reinterpret_cast<char*>(&r.member) - reinterpret_cast<char*>(&r)),   \
                       (code) == 5 ? bson::String : (code) == 2 ? bson::NumberInt : bson::NumberDouble});
#include <qvcore/tables/CSingleOrder.def>
    return rows;
}

TEST(CSingleOrderTable, IndexKeysItemConstantsAndMemberOrderAgree) {
    std::vector<Row> rows = rowsFromTable();
    ASSERT_EQ(rows.size(), 26u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].member);
        EXPECT_EQ(rows[i].pos, static_cast<int>(i));
        // An item id is the type id times 100 plus the one-based position: position 0 gives
        // 2030101, position 25 gives 2030126.
        EXPECT_EQ(rows[i].item, 20301 * 100 + static_cast<int>(i) + 1);
        EXPECT_EQ(rows[i].indexKey, std::to_string(i));
        // Strictly rising offsets show that the class declares its members in table order. Row 0
        // has no predecessor to compare with.
        if (i > 0) {
            EXPECT_GT(rows[i].offset, rows[i - 1].offset) << "declared out of table order";
        }
    }
    EXPECT_EQ(CSingleOrder::ITEM_m_strBegin, 2030101);
    EXPECT_EQ(CSingleOrder::ITEM_m_nTImeInForce, 2030119);
    EXPECT_EQ(CSingleOrder::ITEM_m_strAccKey, 2030126);
}

TEST(CSingleOrderBson, FormatOneWritesAllMembersOfADefaultOrder) {
    qvtest::registerAll();
    bson::BSONObj doc = CSingleOrder().toBSON(BSON_V1);
    std::vector<Row> rows = rowsFromTable();
    ASSERT_EQ(doc.nFields(), 26);
    // The iterator and the rows advance in step, so element order is checked too. The count
    // asserted above keeps next() from running past the end.
    bson::BSONObjIterator it(doc);
    for (const Row& row : rows) {
        bson::BSONElement e = it.next();
        SCOPED_TRACE(row.member);
        EXPECT_STREQ(e.fieldName(), row.member);
        ASSERT_EQ(e.type(), row.written);
        if (row.written == bson::String) {
            // BSON counts the terminating NUL in a string's size, so 1 means empty text.
            EXPECT_EQ(e.valuestrsize(), 1);
        } else if (row.written == bson::NumberInt) {
            EXPECT_EQ(e._numberInt(), INT_MAX);
        } else {
            EXPECT_EQ(e._numberDouble(), DBL_MAX);
        }
    }
}

TEST(CSingleOrderBson, FormatTwoWritesExactlyTheChangedMember) {
    qvtest::registerAll();
    CSingleOrder o;
    // Unforced format two leaves out members still at their default, so an untouched order gives
    // an empty document. Forcing writes all 26.
    EXPECT_TRUE(o.toBSON(BSON_V2).isEmpty());
    EXPECT_EQ(o.toBSON(BSON_V2, true).nFields(), 26);

    o.m_nOrderQty = 100;
    bson::BSONObj doc = o.toBSON(BSON_V2);
    // Thirteen bytes: length 13, type 0x10 (int32), key "14", value 100 (0x64) and the closing
    // zero. The literal is split so that \x10 does not swallow the digits of the key, and the
    // explicit size keeps the embedded NULs.
    EXPECT_EQ(std::string(doc.objdata(), doc.objsize()), std::string("\x0d\0\0\0\x10" "14\0\x64\0\0\0\0", 13));
}

TEST(CSingleOrderBson, ForcedFormatTwoIsKeyedByPosition) {
    qvtest::registerAll();
    bson::BSONObj doc = CSingleOrder().toBSON(BSON_V2, true);
    int i = 0;
    for (bson::BSONObjIterator it(doc); it.more(); ++i) EXPECT_EQ(it.next().fieldName(), std::to_string(i));
    EXPECT_EQ(i, 26);
}

TEST(CSingleOrderBson, RoundTripsInBothFormats) {
    qvtest::registerAll();
    CSingleOrder o;
    o.m_strBegin = "FIX.4.2";
    o.m_strSymbol = "600000";
    o.m_strSide = "1";
    o.m_nOrderQty = 1000;
    o.m_dPrice = 10.25;
    o.m_nTImeInForce = 0;
    o.m_strStrategyParam = std::string("a=1\0b=2", 7);  // kept only up to the NUL
    for (EBsonFormat f : {BSON_V1, BSON_V2}) {
        CSingleOrder back;
        bson::BSONObjIterator it(o.toBSON(f));
        if (f == BSON_V1)
            back.bsonValueFromObj_v1(it);
        else
            back.bsonValueFromObj_v2(it);
        EXPECT_EQ(back.m_strStrategyParam, "a=1");
        // The text after the NUL is lost in both formats, so the full value is put back before the
        // comparison, which then tests the other members.
        back.m_strStrategyParam = o.m_strStrategyParam;
        EXPECT_TRUE(back == o) << "format " << f;
    }
}

}  // namespace
