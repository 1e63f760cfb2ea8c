// What the container kinds mean beyond single reads and writes: descriptors,
// equality, sharing on copy and assignment, whole-record round trips and
// reads that fail half way.

#include "ContainerTestSupport.h"

#include <qvcore/TypeManager.h>

#include <vector>

namespace qvtest {
namespace {

const std::string kANulB("a\0b", 3);

// ---- descriptors -----------------------------------------------------------

TEST_F(containers, DescriptorsCarryTheKindsCodesAndReferencedType) {
    const StructDes& d = TypeManager::instance()->getStructDes(CTestContainers::TYPE_ID);
    struct Row {
        int fieldId;
        EQV_DATA_TYPE code;
        int refTypeId;
    };
    const Row rows[] = {
        {CTestContainers::ITEM_m_accountInfo, EQV_COMPOUND, CAccountInfo::TYPE_ID},
        {CTestContainers::ITEM_m_mOrders, EQV_COMPOUND, -1},
        {CTestContainers::ITEM_m_vSymbols, EQV_VECTOR_STRING, -1},
        {CTestContainers::ITEM_m_vWeights, EQV_VECTOR_DOUBLE, -1},
        {CTestContainers::ITEM_m_vSides, EQV_COMPOUND, -1},
        {CTestContainers::ITEM_m_vParams, EQV_VECTOR_RECORD, -1},
    };
    for (const Row& row : rows) {
        const FieldDes& f = d.getFieldDes(row.fieldId);
        EXPECT_EQ(f.m_eType, row.code) << f.m_strName;
        EXPECT_EQ(f.m_nRefTypeId, row.refTypeId) << f.m_strName;
    }

    // The vectors are reachable by field id through the base.
    CTestContainers r;
    r.m_vSymbols = {"a"};
    r.m_vWeights = {1.5};
    r.m_vSides = {TEST_SELL};
    EXPECT_EQ(r.getVString(CTestContainers::ITEM_m_vSymbols), std::vector<std::string>{"a"});
    EXPECT_EQ(r.getVDouble(CTestContainers::ITEM_m_vWeights), std::vector<double>{1.5});
    EXPECT_EQ(r.getVInt(CTestContainers::ITEM_m_vSides), std::vector<int>{2});
}

// ---- equality --------------------------------------------------------------

struct EqualityCase {
    std::string name;
    void (*fill)(CTestContainers&);
    bool equalToItsCopy;  // a pointer is shared by the copy, a container never equals another
};

class Equality : public ContainerTestWithParam<EqualityCase> {};

TEST_P(Equality, OnlyEmptyContainersAndTheSameRecordAreEqual) {
    const EqualityCase& c = GetParam();
    CTestContainers a, b;
    EXPECT_TRUE(a == b);  // null pointers and empty containers

    c.fill(a);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(b == a);
    const CTestContainers copy(a);
    EXPECT_EQ(a == copy, c.equalToItsCopy);
    EXPECT_EQ(a == a, c.equalToItsCopy);
    // v2 leaves out exactly what equals the default, so a filled member is always written.
    EXPECT_FALSE(a.toBSON(BSON_V2).isEmpty());
}

const EqualityCase kEqualityCases[] = {
    {"Pointer", [](CTestContainers& r) { r.m_accountInfo = boost::make_shared<CAccountInfo>(); }, true},
    {"Map", [](CTestContainers& r) { r.m_mOrders["k"]; }, false},
    {"Strings", [](CTestContainers& r) { r.m_vSymbols = {""}; }, false},
    {"Doubles", [](CTestContainers& r) { r.m_vWeights = {0.0}; }, false},
    {"Enums", [](CTestContainers& r) { r.m_vSides = {TEST_BUY}; }, false},
    {"Records", [](CTestContainers& r) { r.m_vParams.resize(1); }, false},
};

INSTANTIATE_TEST_SUITE_P(containers, Equality, ::testing::ValuesIn(kEqualityCases), ByName());

TEST_F(containers, PointersCompareByIdentityNotContents) {
    CTestContainers a, b;
    a.m_accountInfo = boost::make_shared<CAccountInfo>();
    b.m_accountInfo = boost::make_shared<CAccountInfo>();
    EXPECT_FALSE(a == b);  // two default records, but two of them
    b.m_accountInfo = a.m_accountInfo;
    EXPECT_TRUE(a == b);
    b.m_accountInfo->m_strAccountID = "changed";
    EXPECT_TRUE(a == b);
}

// ---- copying and assigning -------------------------------------------------

struct CopyCase {
    std::string name;
    // Makes b from a; assignments start from a b that holds other values.
    boost::shared_ptr<CTestContainers> (*make)(const CTestContainers& a);
};

boost::shared_ptr<CTestContainers> preFilled() {
    boost::shared_ptr<CTestContainers> b = boost::make_shared<CTestContainers>();
    b->m_accountInfo = boost::make_shared<CAccountInfo>();
    b->m_mOrders["old"] = order("OLD");
    b->m_vSymbols = {"o1", "o2", "o3"};
    b->m_vWeights = {9.0, 9.0, 9.0};
    b->m_vSides = {TEST_SELL, TEST_SELL};
    b->m_vParams = {param("o1"), param("o2")};
    return b;
}

const CopyCase kCopyCases[] = {
    {"CopyConstruction", [](const CTestContainers& a) { return boost::make_shared<CTestContainers>(a); }},
    {"Clone", [](const CTestContainers& a) { return boost::static_pointer_cast<CTestContainers>(a.copy()); }},
    {"OperatorAssign",
     [](const CTestContainers& a) {
         boost::shared_ptr<CTestContainers> b = preFilled();
         *b = a;
         return b;
     }},
    {"BaseAssign",
     [](const CTestContainers& a) {
         boost::shared_ptr<CTestContainers> b = preFilled();
         b->assign(&a);
         return b;
     }},
};

class Copying : public ContainerTestWithParam<CopyCase> {};

TEST_P(Copying, PointersAndMapValuesAreSharedVectorsCopied) {
    CTestContainers a;
    a.m_accountInfo = boost::make_shared<CAccountInfo>();
    a.m_mOrders["k"] = order("K");
    a.m_mOrders["n"];
    a.m_vSymbols = {"s"};
    a.m_vWeights = {0.5};
    a.m_vSides = {TEST_BUY};
    a.m_vParams = {param("p")};

    const boost::shared_ptr<CTestContainers> b = GetParam().make(a);

    EXPECT_EQ(b->m_accountInfo, a.m_accountInfo);
    EXPECT_EQ(a.m_accountInfo.use_count(), 2);
    EXPECT_EQ(namesOf(b->m_mOrders), (OrderNames{{"k", "K"}, {"n", "<null>"}}));  // nothing of b's own is left
    EXPECT_EQ(b->m_mOrders["k"], a.m_mOrders["k"]);
    EXPECT_EQ(b->m_vSymbols, a.m_vSymbols);
    EXPECT_EQ(b->m_vWeights, a.m_vWeights);
    EXPECT_EQ(b->m_vSides, a.m_vSides);
    ASSERT_EQ(b->m_vParams.size(), 1u);
    EXPECT_EQ(b->m_vParams[0], param("p"));

    // Changes to shared records show through both; the containers themselves are separate.
    a.m_accountInfo->m_strAccountName = "via a";
    a.m_mOrders["k"]->m_strSymbol = "via a";
    a.m_mOrders["added"] = order("X");
    a.m_vSymbols[0] = "changed";
    a.m_vParams[0].m_strName = "changed";
    EXPECT_EQ(b->m_accountInfo->m_strAccountName, "via a");
    EXPECT_EQ(b->m_mOrders["k"]->m_strSymbol, "via a");
    EXPECT_EQ(b->m_mOrders.count("added"), 0u);
    EXPECT_EQ(b->m_vSymbols[0], "s");
    EXPECT_EQ(b->m_vParams[0].m_strName, "p");
}

INSTANTIATE_TEST_SUITE_P(containers, Copying, ::testing::ValuesIn(kCopyCases), ByName());

// ---- whole-record round trips ------------------------------------------------

struct FormatCase {
    std::string name;
    EBsonFormat format;
    bool writeAll;
};

class RoundTrip : public ContainerTestWithParam<FormatCase> {};

boost::shared_ptr<CTestContainers> readBack(const bson::BSONObj& o, EBsonFormat format) {
    return boost::dynamic_pointer_cast<CTestContainers>(
        TypeManager::instance()->createFromBson(CTestContainers::TYPE_ID, o, format));
}

TEST_P(RoundTrip, EveryMemberComesBackAsWritten) {
    const FormatCase& c = GetParam();
    CTestContainers a;
    a.m_accountInfo = boost::make_shared<CAccountInfo>();
    a.m_accountInfo->m_strAccountID = "acc";
    a.m_accountInfo->m_bEnabled = false;
    a.m_mOrders["b"] = order("B");
    a.m_mOrders["a"] = order("A");
    a.m_mOrders["a"]->m_nOrderQty = 100;
    a.m_vSymbols = {"600000", ""};
    a.m_vWeights = {0.25, -1e300};
    a.m_vSides = {TEST_SELL, TEST_BUY};
    a.m_vParams = {param("p1", "P1"), CAlgorithmsParamNode()};

    const bson::BSONObj written = a.toBSON(c.format, c.writeAll);
    const boost::shared_ptr<CTestContainers> b = readBack(written, c.format);
    ASSERT_TRUE(b);
    EXPECT_EQ(hex(bytesOf(b->toBSON(c.format, c.writeAll))), hex(bytesOf(written)));

    // New records, with the same contents.
    ASSERT_TRUE(b->m_accountInfo);
    EXPECT_NE(b->m_accountInfo, a.m_accountInfo);
    EXPECT_EQ(*b->m_accountInfo, *a.m_accountInfo);
    EXPECT_EQ(namesOf(b->m_mOrders), namesOf(a.m_mOrders));
    EXPECT_EQ(*b->m_mOrders["a"], *a.m_mOrders["a"]);
    EXPECT_EQ(b->m_vSymbols, a.m_vSymbols);
    EXPECT_EQ(b->m_vWeights, a.m_vWeights);
    EXPECT_EQ(b->m_vSides, a.m_vSides);
    ASSERT_EQ(b->m_vParams.size(), 2u);
    EXPECT_EQ(b->m_vParams[0], a.m_vParams[0]);
    EXPECT_EQ(b->m_vParams[1], a.m_vParams[1]);
}

// What does not survive a round trip: a null map value comes back as a
// default record, embedded NULs cut the text they are in.
TEST_P(RoundTrip, NullValuesBecomeRecordsAndNulsCutText) {
    const FormatCase& c = GetParam();
    CTestContainers a;
    a.m_mOrders["n"];
    a.m_mOrders[kANulB] = order("A");
    a.m_vSymbols = {"x\0y"s, "z"};

    const boost::shared_ptr<CTestContainers> b = readBack(a.toBSON(c.format, c.writeAll), c.format);
    ASSERT_TRUE(b);
    EXPECT_EQ(namesOf(b->m_mOrders), (OrderNames{{"a", "A"}, {"n", ""}}));
    ASSERT_TRUE(b->m_mOrders["n"]);
    EXPECT_EQ(bytesOf(b->m_mOrders["n"]->toBSON(BSON_V1)), bytesOf(CSingleOrder().toBSON(BSON_V1)));
    EXPECT_EQ(b->m_vSymbols, (std::vector<std::string>{"x", "z"}));
}

const FormatCase kFormats[] = {
    {"V1", BSON_V1, false},
    {"V2", BSON_V2, false},
    {"V2WriteAll", BSON_V2, true},
};

INSTANTIATE_TEST_SUITE_P(containers, RoundTrip, ::testing::ValuesIn(kFormats), ByName());

// ---- reads that fail half way ----------------------------------------------

// Nested records of the test record's own type can hold containers, so a
// nested read can really fail: a map inside whose array has a huge index.
typedef boost::shared_ptr<CTestContainers> NestedPtr;

std::string nestedOk(const std::string& symbol) { return arrEl("m_vSymbols", strEl("0", symbol)); }
std::string nestedFailing(const std::string& symbol) {
    return nestedOk(symbol) + arrEl("m_mOrders", strEl("0", "k") + objEl("1", "") + strEl("1000000", "x"));
}

// The element of {"k": ...} for the generic readers.
struct OneElement {
    explicit OneElement(const std::string& element) : obj(docOf(element)), e(obj.getField("k")) {}
    bson::BSONObj obj;
    bson::BSONElement e;
};

TEST_F(containers, FailingPointerReadLeavesTheNewRecordAsFarAsItGot) {
    const NestedPtr old = boost::make_shared<CTestContainers>();
    old->m_vSymbols = {"old"};
    NestedPtr p = old;
    const OneElement in(objEl("k", nestedFailing("new")));
    EXPECT_THROW(readRecordPtr(in.e, p), bson::BSONException);
    ASSERT_TRUE(p);
    EXPECT_NE(p, old);
    EXPECT_EQ(p->m_vSymbols, std::vector<std::string>{"new"});
    EXPECT_TRUE(p->m_mOrders.empty());
    EXPECT_EQ(old->m_vSymbols, std::vector<std::string>{"old"});
}

TEST_F(containers, FailingMapReadKeepsTheEntriesBeforeTheFailure) {
    std::map<std::string, NestedPtr> m;
    m["pre"] = boost::make_shared<CTestContainers>();
    const OneElement in(arrEl("k", strEl("0", "a") + objEl("1", nestedOk("a")) + strEl("2", "b") +
                                       objEl("3", nestedFailing("b")) + strEl("4", "c") + objEl("5", nestedOk("c"))));
    EXPECT_THROW(readRecordPtrMap(in.e, m), bson::BSONException);
    ASSERT_EQ(m.size(), 2u);
    ASSERT_TRUE(m["a"]);
    EXPECT_EQ(m["a"]->m_vSymbols, std::vector<std::string>{"a"});
    EXPECT_EQ(m.count("b"), 0u);
    EXPECT_EQ(m.count("pre"), 1u);
}

TEST_F(containers, FailingRecordVectorReadStopsAtTheFailingPosition) {
    std::vector<CTestContainers> v(1);
    v[0].m_vWeights = {1.0};
    const OneElement in(arrEl("k", objEl("0", nestedOk("a")) + objEl("1", nestedFailing("b")) +
                                       objEl("2", nestedOk("c"))));
    EXPECT_THROW(readRecordVector(in.e, v), bson::BSONException);
    ASSERT_EQ(v.size(), 3u);  // resized before reading
    EXPECT_EQ(v[0].m_vSymbols, std::vector<std::string>{"a"});
    EXPECT_EQ(v[0].m_vWeights, std::vector<double>{1.0});
    EXPECT_EQ(v[1].m_vSymbols, std::vector<std::string>{"b"});
    EXPECT_TRUE(v[2].m_vSymbols.empty());
}

TEST_F(containers, MapValueReaderGivesNullForNonObjects) {
    NestedPtr p = boost::make_shared<CTestContainers>();
    const OneElement notAnObject(strEl("k", "x"));
    readRecordPtrElement(notAnObject.e, p);
    EXPECT_FALSE(p);

    const OneElement object(objEl("k", nestedOk("s")));
    readRecordPtrElement(object.e, p);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_vSymbols, std::vector<std::string>{"s"});
}

}  // namespace
}  // namespace qvtest
