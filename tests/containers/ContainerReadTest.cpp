// Reading the non-scalar members: what each element type does at each
// position, gaps and odd keys, and elements of the wrong type.

#include "ContainerTestSupport.h"

#include <climits>
#include <vector>

namespace qvtest {
namespace {

const std::string kANulB("a\0b", 3);

// The document {key: [body]}: an array whose keys the body spells out.
bson::BSONObj arrayDoc(const std::string& key, const std::string& body) { return docOf(arrEl(key, body)); }

// ---- record pointer ----------------------------------------------------

TEST_F(containers, EmptyDocumentGivesADefaultRecordNotNull) {
    CTestContainers r;
    r.bsonValueFromObj(docOf(objEl("m_accountInfo", "")));
    ASSERT_TRUE(r.m_accountInfo);
    EXPECT_EQ(bytesOf(r.m_accountInfo->toBSON(BSON_V1)), bytesOf(CAccountInfo().toBSON(BSON_V1)));
}

TEST_F(containers, PointerGetsAFreshRecordAndTheOldOneIsLeftAlone) {
    CTestContainers r;
    const CAccountInfoPtr old = boost::make_shared<CAccountInfo>();
    old->m_strAccountID = "X";
    old->m_strAccountName = "old";
    r.m_accountInfo = old;

    // Either key form inside: the nested record takes both.
    for (const std::string& key : {std::string("m_strAccountName"), std::string("1")}) {
        r.m_accountInfo = old;
        r.bsonValueFromObj(docOf(objEl("m_accountInfo", strEl(key, "new"))));
        ASSERT_TRUE(r.m_accountInfo);
        EXPECT_NE(r.m_accountInfo, old) << key;
        EXPECT_EQ(r.m_accountInfo->m_strAccountName, "new") << key;
        EXPECT_EQ(r.m_accountInfo->m_strAccountID, "") << key;  // nothing carried over from the old record
        EXPECT_EQ(old->m_strAccountName, "old") << key;
        EXPECT_EQ(old.use_count(), 1) << key;
    }
}

// ---- map of record pointers ------------------------------------------------

struct MapCase {
    std::string name;
    OrderNames before;  // "<null>" for a null value
    std::string body;   // elements of the array read
    OrderNames after;
};

class MapRead : public ContainerTestWithParam<MapCase> {};

CSingleOrderMap mapOf(const OrderNames& names) {
    CSingleOrderMap m;
    for (const auto& kv : names) m[kv.first] = kv.second == "<null>" ? CSingleOrderMap::mapped_type() : order(kv.second);
    return m;
}

TEST_P(MapRead, PairsAreAddedToWhatTheMapHolds) {
    const MapCase& c = GetParam();
    CTestContainers r;
    r.m_mOrders = mapOf(c.before);
    const CSingleOrderMap before = r.m_mOrders;
    r.bsonValueFromObj(arrayDoc("m_mOrders", c.body));
    EXPECT_EQ(namesOf(r.m_mOrders), c.after);
    // Entries that were there keep their very record.
    for (const auto& kv : before) EXPECT_EQ(r.m_mOrders[kv.first], kv.second) << kv.first;
}

const MapCase kMapCases[] = {
    {"PairsInOrder", {}, strEl("0", "a") + objEl("1", orderDoc("A")) + strEl("2", "b") + objEl("3", orderDoc("B")),
     {{"a", "A"}, {"b", "B"}}},
    {"NonStringKeyKeepsTheKeyBefore", {},
     strEl("0", "x") + objEl("1", orderDoc("A")) + intEl("2", 5) + objEl("3", orderDoc("B")), {{"x", "A"}}},
    {"FirstKeyDefaultsToEmpty", {}, intEl("0", 7) + objEl("1", orderDoc("A")), {{"", "A"}}},
    {"ObjectAsKeyIsNoKey", {}, objEl("0", orderDoc("K")) + objEl("1", orderDoc("A")), {{"", "A"}}},
    {"NonObjectValueIsNull", {}, strEl("0", "k") + strEl("1", "not an object"), {{"k", "<null>"}}},
    {"EmptyValueIsADefaultRecord", {}, strEl("0", "k") + objEl("1", ""), {{"k", ""}}},
    {"ValuesTakeEitherKeyForm", {}, strEl("0", "k") + objEl("1", strEl("4", "V2")), {{"k", "V2"}}},
    {"ExistingKeyIsKept", {{"a", "OLD"}, {"z", "<null>"}},
     strEl("0", "a") + objEl("1", orderDoc("A")) + strEl("2", "z") + objEl("3", orderDoc("Z")) + strEl("4", "c") +
         objEl("5", orderDoc("C")),
     {{"a", "OLD"}, {"c", "C"}, {"z", "<null>"}}},
    {"RepeatedKeyKeepsTheFirst", {}, strEl("0", "a") + objEl("1", orderDoc("A")) + strEl("2", "a") +
                                         objEl("3", orderDoc("B")),
     {{"a", "A"}}},
    {"TrailingKeyAddsNothing", {}, strEl("0", "a") + objEl("1", orderDoc("A")) + strEl("2", "b"), {{"a", "A"}}},
    {"EmptyArrayAddsNothing", {{"a", "A"}}, "", {{"a", "A"}}},
    {"KeyIsCutAtItsNul", {}, strEl("0", kANulB) + objEl("1", orderDoc("A")), {{"a", "A"}}},
    // A gap at a key position keeps the key; at a value position it is a null value.
    {"GapAsKey", {}, strEl("0", "a") + objEl("1", orderDoc("A")) + objEl("3", orderDoc("B")), {{"a", "A"}}},
    {"GapAsValue", {}, strEl("0", "a") + strEl("2", "b") + objEl("3", orderDoc("B")), {{"a", "<null>"}, {"b", "B"}}},
    // Keys that are not decimal numbers are no positions at all.
    {"NonDecimalKeysSkipped", {}, strEl("0", "a") + strEl("x", "zz") + strEl("", "e") + objEl("1", orderDoc("A")),
     {{"a", "A"}}},
    // Positions come from the keys, not from the order of the elements.
    {"PositionsFromKeys", {}, objEl("1", orderDoc("A")) + strEl("0", "a"), {{"a", "A"}}},
};

INSTANTIATE_TEST_SUITE_P(containers, MapRead, ::testing::ValuesIn(kMapCases), ByName());

// ---- vectors ---------------------------------------------------------------

template <class V>
struct VectorCase {
    std::string name;
    V before;
    std::string body;  // elements of the array read
    V after;
};

// Reads {member: [body]} into a record whose member starts as c.before.
template <class V>
void expectVectorRead(V CTestContainers::*member, const char* key, const VectorCase<V>& c) {
    CTestContainers r;
    r.*member = c.before;
    r.bsonValueFromObj(arrayDoc(key, c.body));
    EXPECT_EQ(r.*member, c.after);
}

typedef VectorCase<std::vector<std::string> > StringCase;
class StringVectorRead : public ContainerTestWithParam<StringCase> {};
TEST_P(StringVectorRead, StringsLandAtTheirPositions) {
    expectVectorRead(&CTestContainers::m_vSymbols, "m_vSymbols", GetParam());
}
const StringCase kStringCases[] = {
    {"NonStringKeepsItsPosition", {"a", "b", "c"}, strEl("0", "x") + intEl("1", 1), {"x", "b"}},
    {"Grows", {}, strEl("0", "x") + strEl("1", "y"), {"x", "y"}},
    {"GrowsWithEmptyStrings", {"a"}, intEl("0", 1) + intEl("1", 1), {"a", ""}},
    {"EmptyArrayEmpties", {"a"}, "", {}},
    {"GapKeepsItsPosition", {"a", "b", "c"}, strEl("0", "p") + strEl("2", "q"), {"p", "b", "q"}},
    {"GapGrowsEmpty", {"a"}, strEl("0", "p") + strEl("2", "q"), {"p", "", "q"}},
    {"CutAtNul", {}, strEl("0", kANulB), {"a"}},
    {"NonDecimalKeysSkipped", {"a", "b"}, strEl("0", "x") + strEl("foo", "y") + strEl("1a", "z"), {"x"}},
    {"PositionsFromKeys", {}, strEl("1", "second") + strEl("0", "first"), {"first", "second"}},
};
INSTANTIATE_TEST_SUITE_P(containers, StringVectorRead, ::testing::ValuesIn(kStringCases), ByName());

typedef VectorCase<std::vector<double> > DoubleCase;
class DoubleVectorRead : public ContainerTestWithParam<DoubleCase> {};
TEST_P(DoubleVectorRead, EveryPositionIsReadAsADouble) {
    expectVectorRead(&CTestContainers::m_vWeights, "m_vWeights", GetParam());
}
const DoubleCase kDoubleCases[] = {
    {"NumbersAndOthers", {}, intEl("0", 1) + strEl("1", "s") + dblEl("2", 2.5), {1.0, 0.0, 2.5}},
    {"LongConverts", {9, 9, 9, 9}, longEl("0", 1LL << 40), {1099511627776.0}},
    {"OthersOverwriteWithZero", {7, 7, 7, 7}, boolEl("0", true) + nullEl("1") + objEl("2", "") + arrEl("3", ""),
     {0.0, 0.0, 0.0, 0.0}},
    {"GapIsZero", {7, 7}, dblEl("0", 1.5) + dblEl("2", 2.5), {1.5, 0.0, 2.5}},
    {"EmptyArrayEmpties", {1.0}, "", {}},
};
INSTANTIATE_TEST_SUITE_P(containers, DoubleVectorRead, ::testing::ValuesIn(kDoubleCases), ByName());

typedef VectorCase<std::vector<ETestSide> > EnumCase;
class EnumVectorRead : public ContainerTestWithParam<EnumCase> {};
TEST_P(EnumVectorRead, EveryPositionIsReadAsAnInt) {
    expectVectorRead(&CTestContainers::m_vSides, "m_vSides", GetParam());
}
ETestSide side(int v) { return static_cast<ETestSide>(v); }
const EnumCase kEnumCases[] = {
    {"DoublesTruncate", {}, dblEl("0", 2.9) + dblEl("1", -1.5), {side(2), side(-1)}},
    {"OutOfRangeIsIntMin", {}, dblEl("0", 1e10) + dblEl("1", -2147483649.5), {side(INT_MIN), side(INT_MIN)}},
    {"IntsAsTheyAre", {}, intEl("0", 2) + intEl("1", -7), {TEST_SELL, side(-7)}},
    {"LongKeepsLow32Bits", {}, longEl("0", (1LL << 32) + 2), {TEST_SELL}},
    {"OthersAndGapsAreZero", {TEST_BUY, TEST_BUY, TEST_BUY}, strEl("0", "1") + boolEl("2", true),
     {side(0), side(0), side(0)}},
    {"Shrinks", {TEST_BUY, TEST_SELL}, intEl("0", 2), {TEST_SELL}},
};
INSTANTIATE_TEST_SUITE_P(containers, EnumVectorRead, ::testing::ValuesIn(kEnumCases), ByName());

typedef VectorCase<std::vector<CAlgorithmsParamNode> > RecordCase;
class RecordVectorRead : public ContainerTestWithParam<RecordCase> {};
TEST_P(RecordVectorRead, ObjectsAreReadIntoTheRecordsInPlace) {
    const RecordCase& c = GetParam();
    CTestContainers r;
    r.m_vParams = c.before;
    r.bsonValueFromObj(arrayDoc("m_vParams", c.body));
    // Records compare member by member; compare each for a readable failure.
    ASSERT_EQ(r.m_vParams.size(), c.after.size());
    for (std::size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(r.m_vParams[i], c.after[i]) << "position " << i;
}
const RecordCase kRecordCases[] = {
    // Not reset first: what the document leaves out stays.
    {"MergesIntoExisting", {param("a", "A")}, objEl("0", strEl("m_strDisplayName", "D")), {param("a", "D")}},
    {"NewPositionsStartAtDefault", {param("a")}, objEl("0", "") + objEl("1", strEl("0", "n2")),
     {param("a"), param("n2")}},
    {"NonObjectKeepsItsRecord", {param("a"), param("b"), param("c")}, strEl("0", "x") + arrEl("1", ""),
     {param("a"), param("b")}},
    {"GapKeepsItsRecord", {param("a"), param("b")}, objEl("2", strEl("m_strName", "c")),
     {param("a"), param("b"), param("c")}},
    {"EmptyArrayEmpties", {param("a")}, "", {}},
};
INSTANTIATE_TEST_SUITE_P(containers, RecordVectorRead, ::testing::ValuesIn(kRecordCases), ByName());

// ---- what is not read ------------------------------------------------------

// A record with every member set, and a way to tell it is still exactly that.
struct Filled {
    CTestContainers r;
    CAccountInfoPtr account = boost::make_shared<CAccountInfo>();
    boost::shared_ptr<CSingleOrder> value = order("V");

    Filled() {
        account->m_strAccountID = "acc";
        r.m_accountInfo = account;
        r.m_mOrders["k"] = value;
        r.m_vSymbols = {"s1", "s2"};
        r.m_vWeights = {1.0, 2.0};
        r.m_vSides = {TEST_BUY};
        r.m_vParams = {param("p")};
    }
    void expectUnchanged(const std::string& bytesBefore) const {
        EXPECT_EQ(r.m_accountInfo, account);
        ASSERT_EQ(r.m_mOrders.size(), 1u);
        EXPECT_EQ(r.m_mOrders.at("k"), value);
        EXPECT_EQ(hex(bytesOf(r.toBSON(BSON_V1))), hex(bytesBefore));
    }
};

struct WrongTypeCase {
    std::string name;
    std::string (*element)(const std::string& key);
};

class WrongType : public ContainerTestWithParam<WrongTypeCase> {};

TEST_P(WrongType, LeavesEveryMemberAsItWas) {
    const WrongTypeCase& c = GetParam();
    Filled f;
    const std::string before = bytesOf(f.r.toBSON(BSON_V1));
    std::string body;
    for (const char* key : {"m_accountInfo", "m_mOrders", "m_vSymbols", "m_vWeights", "m_vSides", "m_vParams"})
        body += c.element(key);
    f.r.bsonValueFromObj(docOf(body));
    f.expectUnchanged(before);
}

const WrongTypeCase kWrongTypes[] = {
    {"String", [](const std::string& k) { return strEl(k, "x"); }},
    {"Int", [](const std::string& k) { return intEl(k, 1); }},
    {"Long", [](const std::string& k) { return longEl(k, 1); }},
    {"Double", [](const std::string& k) { return dblEl(k, 1.0); }},
    {"Bool", [](const std::string& k) { return boolEl(k, true); }},
    {"Null", [](const std::string& k) { return nullEl(k); }},
    // The container type of the other side: an Object for a container, an Array for the pointer.
    {"SwappedContainer",
     [](const std::string& k) {
         const std::string inner = strEl("0", "a") + objEl("1", "");
         return k == "m_accountInfo" ? arrEl(k, inner) : objEl(k, inner);
     }},
};

INSTANTIATE_TEST_SUITE_P(containers, WrongType, ::testing::ValuesIn(kWrongTypes), ByName());

// The BSON layer refuses an array index of 1,000,000 or more; the error
// passes through and the member has not been touched.
class HugeIndex : public ContainerTestWithParam<const char*> {};

TEST_P(HugeIndex, ThrowsTheBsonErrorAndLeavesTheMember) {
    Filled f;
    const std::string before = bytesOf(f.r.toBSON(BSON_V1));
    const bson::BSONObj in = arrayDoc(GetParam(), strEl("0", "a") + objEl("1", "") + strEl("1000000", "x"));
    EXPECT_THROW(f.r.bsonValueFromObj(in), bson::BSONException);
    f.expectUnchanged(before);
}

INSTANTIATE_TEST_SUITE_P(containers, HugeIndex,
                         ::testing::Values("m_mOrders", "m_vSymbols", "m_vWeights", "m_vSides", "m_vParams"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace qvtest
