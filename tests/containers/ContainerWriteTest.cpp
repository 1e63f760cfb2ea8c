// Writing the non-scalar members in format v1 and v2, byte for byte.

#include "ContainerTestSupport.h"

#include <cstring>

namespace qvtest {
namespace {

// CAccountInfo "A1" with 2.5 available, laid out by hand in both formats.
CAccountInfoPtr accountA1() {
    CAccountInfoPtr a = boost::make_shared<CAccountInfo>();
    a->m_strAccountID = "A1";
    a->m_dAvailableFund = 2.5;
    return a;
}
const std::string kAccountA1V1 = strEl("m_strAccountID", "A1") + strEl("m_strAccountName", "") +
                                 strEl("m_strBrokerID", "") + intEl("m_nAccountType", 0) +
                                 dblEl("m_dAvailableFund", 2.5) + boolEl("m_bEnabled", true);
const std::string kAccountA1V2 = strEl("0", "A1") + dblEl("4", 2.5);

TEST_F(containers, EmptyMembersAreEmptyDocumentsInV1AndLeftOutInV2) {
    const CTestContainers r;
    // A null pointer is an empty Object, an empty container an empty Array.
    const std::string v1 = objEl("m_accountInfo", "") + arrEl("m_mOrders", "") + arrEl("m_vSymbols", "") +
                           arrEl("m_vWeights", "") + arrEl("m_vSides", "") + arrEl("m_vParams", "");
    EXPECT_EQ(hex(bytesOf(r.toBSON(BSON_V1))), hex(doc(v1)));
    EXPECT_EQ(hex(bytesOf(r.toBSON(BSON_V2))), hex(doc("")));
    const std::string forced =
        objEl("0", "") + arrEl("1", "") + arrEl("2", "") + arrEl("3", "") + arrEl("4", "") + arrEl("5", "");
    EXPECT_EQ(hex(bytesOf(r.toBSON(BSON_V2, true))), hex(doc(forced)));

    // The null pointer alone, to the byte: 03 key 00 05 00 00 00 00.
    EXPECT_EQ(written<CTestContainers_m_accountInfo>(r, BSON_V1), "\x03m_accountInfo\0\x05\0\0\0\0"s);
    EXPECT_EQ(written<CTestContainers_m_accountInfo>(r, BSON_V2, true), "\x03" "0\0\x05\0\0\0\0"s);
    EXPECT_EQ(written<CTestContainers_m_accountInfo>(r, BSON_V2), "");
}

struct WriteCase {
    std::string name;
    void (*fill)(CTestContainers&);
    std::string (*write)(const CTestContainers&, EBsonFormat, bool);
    // The member's element in v1 and in v2 (then the v2 document's only
    // element). Functions, since nested v1 bodies need registered types.
    std::string (*v1)();
    std::string (*v2)();
};

class ContainerWrite : public ContainerTestWithParam<WriteCase> {};

TEST_P(ContainerWrite, MemberIsLaidOutByteForByte) {
    const WriteCase& c = GetParam();
    CTestContainers r;
    c.fill(r);
    EXPECT_EQ(hex(c.write(r, BSON_V1, false)), hex(c.v1()));
    EXPECT_EQ(hex(c.write(r, BSON_V2, false)), hex(c.v2()));
    EXPECT_EQ(hex(c.write(r, BSON_V2, true)), hex(c.v2()));  // forcing changes nothing once set
    EXPECT_EQ(hex(bytesOf(r.toBSON(BSON_V2))), hex(doc(c.v2())));
}

const std::string kANulB("a\0b", 3);

CAlgorithmsParamNode paramP2() {
    CAlgorithmsParamNode p = param("p2");
    p.m_dMax = 3.0;
    return p;
}

// Nested v1 bodies of orders and parameters come from the records' own v1
// writer, which the scalar tests cover; v2 bodies are spelled out.
const WriteCase kWriteCases[] = {
    {"Pointer", [](CTestContainers& r) { r.m_accountInfo = accountA1(); }, &written<CTestContainers_m_accountInfo>,
     [] { return objEl("m_accountInfo", kAccountA1V1); }, [] { return objEl("0", kAccountA1V2); }},
    // Byte-wise key order "a" < "a\0b" < "b"; the NUL key written whole; null as {}.
    {"MapInKeyOrder",
     [](CTestContainers& r) {
         r.m_mOrders["b"] = order("B");
         r.m_mOrders[kANulB] = CSingleOrderMap::mapped_type();
         r.m_mOrders["a"] = order("A");
     },
     &written<CTestContainers_m_mOrders>,
     [] {
         return arrEl("m_mOrders", strEl("0", "a") + objEl("1", v1Body(*order("A"))) + strEl("2", kANulB) +
                                       objEl("3", "") + strEl("4", "b") + objEl("5", v1Body(*order("B"))));
     },
     [] {
         return arrEl("1", strEl("0", "a") + objEl("1", strEl("4", "A")) + strEl("2", kANulB) + objEl("3", "") +
                               strEl("4", "b") + objEl("5", strEl("4", "B")));
     }},
    {"Strings", [](CTestContainers& r) { r.m_vSymbols = {"x", kANulB, ""}; }, &written<CTestContainers_m_vSymbols>,
     [] { return arrEl("m_vSymbols", strEl("0", "x") + strEl("1", kANulB) + strEl("2", "")); },
     [] { return arrEl("2", strEl("0", "x") + strEl("1", kANulB) + strEl("2", "")); }},
    {"Doubles", [](CTestContainers& r) { r.m_vWeights = {1.5, -2.0, 0.0}; }, &written<CTestContainers_m_vWeights>,
     [] { return arrEl("m_vWeights", dblEl("0", 1.5) + dblEl("1", -2.0) + dblEl("2", 0.0)); },
     [] { return arrEl("3", dblEl("0", 1.5) + dblEl("1", -2.0) + dblEl("2", 0.0)); }},
    {"Enums", [](CTestContainers& r) { r.m_vSides = {TEST_SELL, TEST_BUY, static_cast<ETestSide>(-7)}; },
     &written<CTestContainers_m_vSides>,
     [] { return arrEl("m_vSides", intEl("0", 2) + intEl("1", 1) + intEl("2", -7)); },
     [] { return arrEl("4", intEl("0", 2) + intEl("1", 1) + intEl("2", -7)); }},
    // A record at its defaults is {} in v2 but whole in v1.
    {"Records", [](CTestContainers& r) { r.m_vParams = {param("p1"), paramP2(), CAlgorithmsParamNode()}; },
     &written<CTestContainers_m_vParams>,
     [] {
         return arrEl("m_vParams", objEl("0", v1Body(param("p1"))) + objEl("1", v1Body(paramP2())) +
                                       objEl("2", v1Body(CAlgorithmsParamNode())));
     },
     [] {
         return arrEl("5", objEl("0", strEl("0", "p1")) + objEl("1", strEl("0", "p2") + dblEl("5", 3.0)) +
                               objEl("2", ""));
     }},
};

INSTANTIATE_TEST_SUITE_P(containers, ContainerWrite, ::testing::ValuesIn(kWriteCases), ByName());

TEST_F(containers, ElementWritersAppendOneObjectEach) {
    const CAccountInfoPtr a = accountA1();
    const CAccountInfoPtr none;
    bson::BSONArrayBuilder arr;
    appendRecordElement(arr, *a);
    appendRecordElement_v2(arr, *a);
    appendRecordPtrElement(arr, a);
    appendRecordPtrElement_v2(arr, a);
    appendRecordPtrElement(arr, none);
    appendRecordPtrElement_v2(arr, none);
    const std::string expected = objEl("0", kAccountA1V1) + objEl("1", kAccountA1V2) + objEl("2", kAccountA1V1) +
                                 objEl("3", kAccountA1V2) + objEl("4", "") + objEl("5", "");
    EXPECT_EQ(hex(bytesOf(arr.arr())), hex(doc(expected)));
}

// Each level writes its members in the format of the outermost writer.
TEST_F(containers, NestedRecordsFollowTheirHolderDownEveryLevel) {
    CTestContainers inner;
    inner.m_accountInfo = accountA1();
    inner.m_vSymbols = {"s"};
    const std::vector<CTestContainers> outer(1, inner);

    bson::BSONObjBuilder v2;
    appendRecordVector_v2(v2, "k", outer);
    EXPECT_EQ(hex(bytesOf(v2.obj())),
              hex(doc(arrEl("k", objEl("0", objEl("0", kAccountA1V2) + arrEl("2", strEl("0", "s")))))));

    bson::BSONObjBuilder v1;
    appendRecordVector(v1, "k", outer);
    const std::string innerV1 = objEl("m_accountInfo", kAccountA1V1) + arrEl("m_mOrders", "") +
                                arrEl("m_vSymbols", strEl("0", "s")) + arrEl("m_vWeights", "") +
                                arrEl("m_vSides", "") + arrEl("m_vParams", "");
    EXPECT_EQ(hex(bytesOf(v1.obj())), hex(doc(arrEl("k", objEl("0", innerV1)))));
}

// An unregistered nested record cannot be written; the error reaches the caller.
TEST_F(containers, WritingAnUnregisteredNestedRecordThrows) {
    struct Unregistered : CAccountInfo {
        const StructDes& getStructDes() const override {
            static const StructDes none;
            return none;
        }
    };
    const boost::shared_ptr<Unregistered> p = boost::make_shared<Unregistered>();
    bson::BSONObjBuilder b;
    EXPECT_THROW(appendRecordPtr(b, "k", p), FrameworkError);
}

}  // namespace
}  // namespace qvtest
