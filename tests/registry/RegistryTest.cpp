// regist_QVAlgoStructs: the descriptors it builds and the road of a record
// from BSON through the TypeManager and back.

#include "records/CSingleOrderFields.h"
#include "registry/DescriptorSupport.h"
#include "registry/TypeCreator.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/TypeManager.h>
#include <qvcore/VarnelStructs.h>

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <iconv.h>
#include <stdexcept>

using namespace qvcore;

namespace {

// The buffer cannot run short: a GBK character takes at most two bytes and a UTF-8 one at least
// one. "FIX版本" is 9 bytes in, so 22 are reserved, 7 are written and 15 stay in dstLeft, which
// leaves a result of 7.
std::string utf8ToGbk(const std::string& in) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // iconv_open reports failure as -1 cast to iconv_t, not as a null pointer.
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no GBK converter");
    std::string out(in.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    char* dst = &out[0];
    std::size_t srcLeft = in.size(), dstLeft = out.size();
    std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Closed before rc is examined, so the throw below does not leak the descriptor.
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error("not convertible to GBK: " + in);
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(Registration, FillsTheDescriptorOnceAndReturnsZero) {
    EXPECT_EQ(regist_QVAlgoStructs(), 0);
    EXPECT_EQ(regist_QVAlgoStructs(), 0);  // would throw inside if it registered again
    const StructDes& d = CSingleOrder().getStructDes();
    EXPECT_EQ(d.m_nTypeId, 20301);
    EXPECT_EQ(d.m_nParentTypeId, -1);
    EXPECT_EQ(d.m_strName, "CSingleOrder");
    // An assertion, because begin() and rbegin() of an empty map must not be dereferenced.
    ASSERT_EQ(d.m_mFields.size(), 26u);
    // A field id is the type id times 100 plus position plus one: position 0 gives 2030101,
    // position 25 gives 2030126.
    EXPECT_EQ(d.m_mFields.begin()->first, 2030101);
    EXPECT_EQ(d.m_mFields.rbegin()->first, 2030126);
    EXPECT_EQ(&TypeManager::instance()->getStructDes(20301) != &d, true);  // the manager keeps its own copy
    EXPECT_EQ(TypeManager::instance()->getStructDes(20301).m_mFields.size(), 26u);
}

TEST(Registration, EveryFieldDescriptorHoldsItsTableRow) {
    regist_QVAlgoStructs();
    const StructDes& d = CSingleOrder::s_desc;
    // Serves twice: as the base for measuring member offsets and as the record the accessors write
    // from.
    const CSingleOrder local;
// Expanded once for each row of the table included below, in its own braces so that f and b can be
// declared again. Weight, attribute, value list and flags are compared with fixed values rather
// than with the row's arguments, so a field built with any others fails here. The accessor is
// called with true because the record holds only defaults, which format v2 otherwise leaves out,
// and a key is needed to compare. That key is copied into a std::string while the temporary
// document still exists.
#define QV_FIELD(pos, member, type, kind, code, text, dflt, weight, values, flags, desc)              \
    {                                                                                                 \
        SCOPED_TRACE(#member);                                                                        \
        const FieldDes& f = d.getFieldDes(CSingleOrder::ITEM_##member);                               \
        EXPECT_EQ(f.m_nId, 20301 * 100 + (pos) + 1);                                                  \
        EXPECT_EQ(f.m_eType, (code));                                                                 \
        EXPECT_EQ(f.m_strDesc, utf8ToGbk(desc));                                                      \
        EXPECT_EQ(f.m_dWeight, 2.0);                                                                  \
        EXPECT_EQ(f.m_nAttr, 0);                                                                      \
        EXPECT_EQ(f.m_nRefTypeId, -1);                                                                \
        EXPECT_EQ(f.m_strValueList, "");                                                              \
        EXPECT_EQ(f.m_strTypeName, text);                                                             \
        EXPECT_TRUE(f.m_mFlags.empty());                                                              \
        EXPECT_TRUE(f.m_mIntLists.empty());                                                           \
        EXPECT_EQ(f.m_strName, #member);                                                              \
        EXPECT_EQ(f.m_nOffset, detail::memberOffset(local, &CSingleOrder::member));                   \
        EXPECT_FALSE(f.m_bFlag);                                                                      \
        /* the accessor writes under index key pos */                                                 \
        bson::BSONObjBuilder b;                                                                       \
        f.m_pParser->appendField_v2(b, &local, true);                                                 \
        EXPECT_EQ(std::string(b.obj().begin().next().fieldName()), std::to_string(pos));              \
    }
#include <qvcore/tables/CSingleOrder.def>
}

TEST(Registration, DescriptionsAreGbkBytes) {
    // The expected bytes are spelled out here, so this check does not depend on utf8ToGbk as the
    // table test does.
    regist_QVAlgoStructs();
    // "证券代码" and "FIX版本" in code page 936.
    EXPECT_EQ(CSingleOrder::s_desc.getFieldDes(CSingleOrder::ITEM_m_strSymbol).m_strDesc,
              "\xD6\xA4\xC8\xAF\xB4\xFA\xC2\xEB");
    // ASCII letters stay single bytes in GBK; the two Chinese characters take two bytes each.
    EXPECT_EQ(CSingleOrder::s_desc.getFieldDes(CSingleOrder::ITEM_m_strBegin).m_strDesc, "FIX\xB0\xE6\xB1\xBE");
}

TEST(Registration, FlagMapsHoldTheirKeysMappedToTrue) {
    FieldDes::FlagMap m = detail::flagMap({1, 6, 11});
    EXPECT_EQ(m, (FieldDes::FlagMap{{1, true}, {6, true}, {11, true}}));
    EXPECT_TRUE(detail::flagMap({}).empty());
}

TEST(Creators, DefaultRecordIsSolelyOwnedAndEqualsAFreshOne) {
    regist_QVAlgoStructs();
    boost::shared_ptr<IData> r = TypeManager::instance()->createDefault(20301);
    ASSERT_TRUE(dynamic_cast<CSingleOrder*>(r.get()));
    // A count of one shows that the manager keeps no reference to what it creates; the weak
    // pointer then confirms that the record dies with its last owner.
    EXPECT_EQ(r.use_count(), 1);
    EXPECT_TRUE(static_cast<CSingleOrder&>(*r) == CSingleOrder());
    boost::weak_ptr<IData> w = r;
    r.reset();
    EXPECT_TRUE(w.expired());
}

// Members not set here keep their defaults, so a round trip covers both filled and untouched
// members.
CSingleOrder sampleOrder() {
    CSingleOrder o;
    o.m_strSenderCompID = "QV01";
    o.m_strSymbol = "600000";
    o.m_strSide = "1";
    o.m_nOrderQty = 1000;
    o.m_dPrice = 10.25;
    o.m_strStrategyName = "TWAP";
    return o;
}

class RoadOfARecord : public ::testing::TestWithParam<EBsonFormat> {
protected:
    // Tests can be filtered or reordered, so each case registers for itself; repeated calls do
    // nothing further.
    void SetUp() override { regist_QVAlgoStructs(); }
};

TEST_P(RoadOfARecord, BsonToRecordToKeyCopyAndBack) {
    CSingleOrder o = sampleOrder();
    // Bytes as they arrive from outside.
    bson::BSONObj built = o.toBSON(GetParam());
    // Rebuilt from pointer and size, so the document enters as raw bytes and not as the builder's
    // own object.
    bson::BSONObj received(built.objdata(), static_cast<std::size_t>(built.objsize()));

    boost::shared_ptr<IData> r = TypeManager::instance()->createFromBson(20301, received, GetParam());
    ASSERT_TRUE(dynamic_cast<CSingleOrder*>(r.get()));
    // The key begins with the sender and ends with the strategy name of sampleOrder.
    EXPECT_EQ(r->getKey(), "QV01________TWAP");
    boost::shared_ptr<IData> c = r->copy();
    EXPECT_TRUE(c->isEqual(r.get()));
    EXPECT_TRUE(static_cast<CSingleOrder&>(*r) == o);
    // Stricter than comparing members: element order, types and keys must also come out the same.
    EXPECT_TRUE(r->toBSON(GetParam()).binaryEqual(built));
}

INSTANTIATE_TEST_SUITE_P(Formats, RoadOfARecord, ::testing::Values(BSON_V1, BSON_V2));

TEST(Road, FormatTwoLeavesOutDefaultsAndSkipsUnknownKeys) {
    regist_QVAlgoStructs();
    // Positions run from 0 to 25, so "99" is out of range and "x" is no number; both are passed
    // over without an error.
    bson::BSONObj v2 = bson::fromjson(R"({"8": "600000", "14": 300, "99": "past the end", "x": 1})");
    boost::shared_ptr<IData> r = TypeManager::instance()->createFromBson(20301, v2, BSON_V2);
    const CSingleOrder& o = static_cast<const CSingleOrder&>(*r);
    EXPECT_EQ(o.m_strSymbol, "600000");
    EXPECT_EQ(o.m_nOrderQty, 300);
    // DBL_MAX and INT_MAX are the defaults of numeric members, so they show that no element
    // reached these two.
    EXPECT_EQ(o.m_dPrice, DBL_MAX);
    EXPECT_EQ(o.m_nTImeInForce, INT_MAX);

    bson::BSONObj v1 = bson::fromjson(
        R"({"unknown": 1, "m_strSymbol": "000001", "m_dPrice": 9.5, "14": 7, "m_nOrderQty": 200, "m_strSymbol": "dup"})");
    // Reassigning r gives up the first record, so o must not be read from here on.
    r = TypeManager::instance()->createFromBson(20301, v1, BSON_V1);
    const CSingleOrder& p = static_cast<const CSingleOrder&>(*r);
    EXPECT_EQ(p.m_strSymbol, "dup");  // the last of two equal keys wins
    EXPECT_EQ(p.m_dPrice, 9.5);
    EXPECT_EQ(p.m_nOrderQty, 200);
}

TEST(Road, NestedReadingTakesEitherKeyForm) {
    regist_QVAlgoStructs();
    CSingleOrder o;
    // bsonValueFromObj takes no format argument, so one document may mix names and positions: "14"
    // fills m_nOrderQty and "16" fills m_dPrice.
    o.bsonValueFromObj(bson::fromjson(R"({"m_strSymbol": "600000", "14": 5, "16": 1.5})"));
    EXPECT_EQ(o.m_strSymbol, "600000");
    EXPECT_EQ(o.m_nOrderQty, 5);
    EXPECT_EQ(o.m_dPrice, 1.5);
}

TEST(Road, ErrorsAreClearExceptions) {
    regist_QVAlgoStructs();
    TypeManager* tm = TypeManager::instance();
    for (int id : {20312, 0, -1})
        EXPECT_THROW(tm->createFromBson(id, bson::BSONObj(), BSON_V1), FrameworkError) << id;
    EXPECT_THROW(tm->createDefault(20314), FrameworkError);
    EXPECT_THROW(tm->getStructDes(20316), FrameworkError);
    // Written as try and catch because the message is checked too; FAIL() ends the test if nothing
    // is thrown.
    try {
        tm->createDefault(20312);
        FAIL();
    } catch (const FrameworkError& e) {
        EXPECT_STREQ(e.what(), "unknown type id 20312");
    }

    // The temporary document lives until the end of this statement, long enough for its first 20
    // bytes to be copied. Their length field still states the full size, which no longer matches
    // the 20 bytes given.
    std::string bytes(CSingleOrder().toBSON(BSON_V1).objdata(), 20);
    EXPECT_THROW(bson::BSONObj(bytes.data(), bytes.size()), bson::BSONException);  // truncated
}

TEST(TypeManagerRegistry, ASecondRegistrationOfATypeIdIsRefused) {
    regist_QVAlgoStructs();
    // A valid creator, so the repeated type id is the only ground for refusal.
    boost::shared_ptr<IDataCreator> creator(new TypeCreator<CSingleOrder>());
    try {
        TypeManager::instance()->registerType(CSingleOrder::s_desc, creator);
        FAIL();
    } catch (const FrameworkError& e) {
        EXPECT_STREQ(e.what(), "type id 20301 (CSingleOrder) is already registered");
    }
    // The refused call must leave the first registration intact.
    EXPECT_EQ(TypeManager::instance()->getStructDes(20301).m_mFields.size(), 26u);
}

}  // namespace
