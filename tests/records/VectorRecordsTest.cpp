// The two records made of vectors, CAlgorithmHelp and CAlgoGroupTradeParam:
// descriptors, defaults and keys, both BSON formats against bytes laid out
// here by hand, reading, comparison and copies.
//
// Compiled with -fexec-charset=GBK: the descriptions below are GBK, as the
// descriptors hold them.

#include "Registration.h"
#include "records/CAlgoGroupTradeParamFields.h"
#include "records/CAlgorithmHelpFields.h"
#include "tests/bson/BsonTestUtil.h"

#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace qvcore {
// Failure messages show a parameter by its members rather than its bytes.
static void PrintTo(const CAlgorithmsParamNode& n, std::ostream* os) {
    *os << "{" << n.m_strName << ", " << n.m_strDisplayName << ", " << n.m_strType << ", " << n.m_strDefault << ", "
        << n.m_dMin << ", " << n.m_dMax << ", " << n.m_bRequired << "}";
}
}  // namespace qvcore

namespace {

using namespace bsontest;
using namespace qvcore;

// Fixture shared by every suite below. The plain TEST_F cases use it directly and the
// parameterised suites reach it through VectorRecordsWithParam, so all of them run with the record
// types registered.
class VectorRecords : public ::testing::Test {
protected:
    // Runs before each test, so registerAll() is called many times in one process and has to
    // tolerate repetition. The lookups by type id through TypeManager, 20309 and 20310, rely on it
    // having run.
    void SetUp() override { qvtest::registerAll(); }
};

// Joins the registering fixture to a parameter. WithParamInterface does not itself derive from
// ::testing::Test, so the combined class has a single Test base.
template <class P>
class VectorRecordsWithParam : public VectorRecords, public ::testing::WithParamInterface<P> {};

// ---- sample values, with their bytes spelled out --------------------------

// A parameter of the sibling library, its members in its own order.
struct Param {
    // Declaration order is the position order of format v2: name is "0", displayName "1", type
    // "2", dflt "3", min "4", max "5" and required "6".
    std::string name, displayName, type, dflt;
    double min, max;
    bool required;
    // Neither paramV1 nor paramV2 writes this text, so it is lost on the way through BSON. Only
    // copies carry it, and infoTexts is the way to check it.
    std::string info;
};

// In v2 this one writes "0" to "3" and "6": min and max are at their defaults and drop out. kShare
// is the counterpart, writing "0" to "5" and dropping required. Between them every position is
// written at least once and both numbers are also seen omitted.
const Param kStart{"StartTime", "Start time", "time", "09:30:00", 0.0, DBL_MAX, true, "from the help file"};
const Param kShare{"MaxPct", "Largest share", "double", "0.2", 0.05, 1.0, false, ""};
const Param kBlank{"", "", "", "", 0.0, DBL_MAX, false, ""};  // every member at its default

// Builds the real parameter from the sample, so the record under test and the expected bytes start
// from the same values and cannot drift apart.
CAlgorithmsParamNode node(const Param& p) {
    CAlgorithmsParamNode n;
    n.m_strName = p.name;
    n.m_strDisplayName = p.displayName;
    n.m_strType = p.type;
    n.m_strDefault = p.dflt;
    n.m_dMin = p.min;
    n.m_dMax = p.max;
    n.m_bRequired = p.required;
    n.m_strInfo = p.info;
    return n;
}

// A parameter as format v1 writes it: every member by name.
std::string paramV1(const Param& p) {
    return strEl("m_strName", p.name) + strEl("m_strDisplayName", p.displayName) + strEl("m_strType", p.type) +
           strEl("m_strDefault", p.dflt) + dblEl("m_dMin", p.min) + dblEl("m_dMax", p.max) +
           boolEl("m_bRequired", p.required);
}

// ... and as format v2 does: by position, members off their default only.
std::string paramV2(const Param& p) {
    // The element names are fixed positions, not a running count. For kStart the result jumps from
    // "3" to "6"; for kBlank nothing is added and the body stays empty.
    std::string s;
    if (!p.name.empty()) s += strEl("0", p.name);
    if (!p.displayName.empty()) s += strEl("1", p.displayName);
    if (!p.type.empty()) s += strEl("2", p.type);
    if (!p.dflt.empty()) s += strEl("3", p.dflt);
    if (p.min != 0.0) s += dblEl("4", p.min);
    if (p.max != DBL_MAX) s += dblEl("5", p.max);
    if (p.required) s += boolEl("6", true);
    return s;
}

// Fills all five vectors and puts default-looking content inside them: an empty string at the end
// of m_algorithm and kBlank at the end of m_customParamsNode. Such elements must still be written,
// because v2 drops members at their default but never elements of a vector.
CAlgorithmHelp filledHelp() {
    CAlgorithmHelp h;
    h.m_algorithm = {"Follows the day's volume curve", ""};
    h.m_customParams = {"StartTime: when to begin"};
    h.m_note = {"Not before the open", "Not after 14:57", "Cancels at the close"};
    h.m_algorithmNode = {node(kStart)};
    h.m_customParamsNode = {node(kStart), node(kShare), node(kBlank)};
    return h;
}

// Positions inside an array are names as well, "0", "1" and so on, in both formats. Only the names
// of members differ between v1 and v2.
std::string filledHelpV1() {
    return arrEl("m_algorithm", strEl("0", "Follows the day's volume curve") + strEl("1", "")) +
           arrEl("m_customParams", strEl("0", "StartTime: when to begin")) +
           arrEl("m_note", strEl("0", "Not before the open") + strEl("1", "Not after 14:57") +
                               strEl("2", "Cancels at the close")) +
           arrEl("m_algorithmNode", objEl("0", paramV1(kStart))) +
           arrEl("m_customParamsNode",
                 objEl("0", paramV1(kStart)) + objEl("1", paramV1(kShare)) + objEl("2", paramV1(kBlank)));
}

// Every member is set, so forced or not v2 is the same.
std::string filledHelpV2() {
    // The last parameter, kBlank, has an empty v2 body but still appears as an empty object under
    // "2". Dropping it would shorten the vector by one on reading.
    return arrEl("0", strEl("0", "Follows the day's volume curve") + strEl("1", "")) +
           arrEl("1", strEl("0", "StartTime: when to begin")) +
           arrEl("2", strEl("0", "Not before the open") + strEl("1", "Not after 14:57") +
                          strEl("2", "Cancels at the close")) +
           arrEl("3", objEl("0", paramV2(kStart))) +
           arrEl("4", objEl("0", paramV2(kStart)) + objEl("1", paramV2(kShare)) + objEl("2", paramV2(kBlank)));
}

// These two build enumeration values from plain ints, so the sample records and the hand-written
// bytes show the same numbers.
EOperationType operation(int v) { return static_cast<EOperationType>(v); }
EPriceType priceType(int v) { return static_cast<EPriceType>(v); }

// Sets all 13 members to something other than their defaults, so v2 has an element for each
// position from "0" to "12". A member left at its default here would make the forced and unforced
// v2 bytes differ and break FilledRecordIsWrittenByteForByte.
CAlgoGroupTradeParam filledGroupTrade() {
    CAlgoGroupTradeParam g;
    g.m_strAccountID = "310000012345";
    g.m_strMarket = {"SH", "SZ"};
    g.m_strInstrument = {"600519", "000001"};
    g.m_strOrderType = "VWAP";
    g.m_nVolume = {100.0, 200.5};
    g.m_dPrice = 1725.5;
    g.m_nValidTimeStart = 93000;
    g.m_nValidTimeEnd = 145700;
    g.m_dMaxPartRate = 0.2;
    g.m_dMinAmountPerOrder = 5000.0;
    g.m_eOperationType = {operation(0), operation(1), operation(7)};  // 7: no enumerator, kept as it is
    g.m_ePriceType = {priceType(1), priceType(0), priceType(-1)};
    g.m_nOrderNum = 2;
    return g;
}

// The enumeration vectors are expected as int elements holding the raw value, so 7 and -1 go out
// unchanged. Members must be listed in declaration order, since the comparison is on whole
// documents.
std::string filledGroupTradeV1() {
    return strEl("m_strAccountID", "310000012345") + arrEl("m_strMarket", strEl("0", "SH") + strEl("1", "SZ")) +
           arrEl("m_strInstrument", strEl("0", "600519") + strEl("1", "000001")) + strEl("m_strOrderType", "VWAP") +
           arrEl("m_nVolume", dblEl("0", 100.0) + dblEl("1", 200.5)) + dblEl("m_dPrice", 1725.5) +
           intEl("m_nValidTimeStart", 93000) + intEl("m_nValidTimeEnd", 145700) + dblEl("m_dMaxPartRate", 0.2) +
           dblEl("m_dMinAmountPerOrder", 5000.0) +
           arrEl("m_eOperationType", intEl("0", 0) + intEl("1", 1) + intEl("2", 7)) +
           arrEl("m_ePriceType", intEl("0", 1) + intEl("1", 0) + intEl("2", -1)) + intEl("m_nOrderNum", 2);
}

// Positions are plain decimal text without padding, so the member after "9" is "10". The elements
// follow declaration order, not the alphabetical order of their names.
std::string filledGroupTradeV2() {
    return strEl("0", "310000012345") + arrEl("1", strEl("0", "SH") + strEl("1", "SZ")) +
           arrEl("2", strEl("0", "600519") + strEl("1", "000001")) + strEl("3", "VWAP") +
           arrEl("4", dblEl("0", 100.0) + dblEl("1", 200.5)) + dblEl("5", 1725.5) + intEl("6", 93000) +
           intEl("7", 145700) + dblEl("8", 0.2) + dblEl("9", 5000.0) +
           arrEl("10", intEl("0", 0) + intEl("1", 1) + intEl("2", 7)) +
           arrEl("11", intEl("0", 1) + intEl("1", 0) + intEl("2", -1)) + intEl("12", 2);
}

// Every member of a and b, one by one (records by value compare by content).
void expectSameMembers(const CAlgorithmHelp& a, const CAlgorithmHelp& b) {
// Each QV_FIELD entry of the included table turns into one EXPECT_EQ, and a failure names the
// member. A member added to the table is therefore checked with no change here. The records' own
// == cannot serve for this: a record with a filled vector does not even equal itself, as
// VectorMemberEquality shows.
#define QV_FIELD(pos, member, ...) EXPECT_EQ(a.member, b.member) << #member;
#include <qvcore/tables/CAlgorithmHelp.def>
}
void expectSameMembers(const CAlgoGroupTradeParam& a, const CAlgoGroupTradeParam& b) {
#define QV_FIELD(pos, member, ...) EXPECT_EQ(a.member, b.member) << #member;
#include <qvcore/tables/CAlgoGroupTradeParam.def>
}

// The info text of every parameter, in order; records compare without it.
std::vector<std::string> infoTexts(const std::vector<CAlgorithmsParamNode>& v) {
    std::vector<std::string> out;
    for (const CAlgorithmsParamNode& n : v) out.push_back(n.m_strInfo);
    return out;
}

// Reads a document into r through the framework's reader of one format.
template <class R>
R readInto(R r, EBsonFormat format, const std::string& body) {
    // The document needs a name of its own: the iterator only points into its buffer, so a
    // temporary would be gone before the reader ran.
    const bson::BSONObj obj = docOf(body);
    bson::BSONObjIterator it(obj);
    if (format == BSON_V1)
        r.bsonValueFromObj_v1(it);
    else
        r.bsonValueFromObj_v2(it);
    // r came in by value, so the caller's starting record is untouched and can be used again for
    // the other format. Whatever the document does not mention keeps the value it had in that
    // starting record.
    return r;
}

// ---- descriptors -----------------------------------------------------------

struct DescriptorRow {
    // The type id times 100 plus the position plus one. For m_note, position 2 of type 20309:
    // 2030900 + 3 = 2030903.
    int fieldId;
    const char* member;
    // Numeric value of the field's m_eType. Both enumeration vectors share 7 and both parameter
    // vectors share 14, so the code alone does not tell the element type; typeText does.
    int code;
    const char* typeText;
    const char* description;
};

// One record class with everything its descriptor must say. The rows stand in position order,
// because the test matches rows[i] with fields()[i].
struct DescriptorCase {
    const char* name;
    int typeId;
    const StructDes* desc;  // the class's s_desc
    std::vector<DescriptorRow> rows;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as DescriptorCase.
void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

// Only the address of each s_desc is taken here, so it does not matter whether the descriptor
// itself has been initialised yet when this table is built. Its content is first read inside the
// test.
const DescriptorCase kDescriptorCases[] = {
    {"CAlgorithmHelp",
     20309,
     &CAlgorithmHelp::s_desc,
     {
         {2030901, "m_algorithm", 12, "std::vector< std::string >", "策略说明"},
         {2030902, "m_customParams", 12, "std::vector< std::string >", "参数说明"},
         {2030903, "m_note", 12, "std::vector< std::string >", "注意事项"},
         {2030904, "m_algorithmNode", 14, "std::vector< qvcore::CAlgorithmsParamNode >", "策略说明"},
         {2030905, "m_customParamsNode", 14, "std::vector< qvcore::CAlgorithmsParamNode >", "参数说明"},
     }},
    {"CAlgoGroupTradeParam",
     20310,
     &CAlgoGroupTradeParam::s_desc,
     {
         {2031001, "m_strAccountID", 5, "std::string", "资金账号"},
         {2031002, "m_strMarket", 12, "std::vector< std::string >", "证券市场"},
         {2031003, "m_strInstrument", 12, "std::vector< std::string >", "证券代码"},
         {2031004, "m_strOrderType", 5, "std::string", "算法名称"},
         {2031005, "m_nVolume", 11, "std::vector< double >", "下单量"},
         {2031006, "m_dPrice", 4, "double", "价钱"},
         {2031007, "m_nValidTimeStart", 2, "int", "有效开始时间"},
         {2031008, "m_nValidTimeEnd", 2, "int", "有效结束时间"},
         {2031009, "m_dMaxPartRate", 4, "double", "量比比例"},
         {2031010, "m_dMinAmountPerOrder", 4, "double", "委托最小金额"},
         {2031011, "m_eOperationType", 7, "std::vector< qvcore::EOperationType >", "操作类型"},
         {2031012, "m_ePriceType", 7, "std::vector< qvcore::EPriceType >", "报价方式"},
         {2031013, "m_nOrderNum", 2, "int", "股票只数"},
     }},
};

class VectorRecordDescriptor : public VectorRecordsWithParam<DescriptorCase> {};

// Checks the descriptor from three sides: reached through a record, through TypeManager and
// through the class's static member. It then goes through the fields, comparing each with its row
// and letting the field's accessor write into a document.
TEST_P(VectorRecordDescriptor, DescribesEveryMember) {
    const DescriptorCase& c = GetParam();
    const boost::shared_ptr<IData> record = TypeManager::instance()->createDefault(c.typeId);
    const StructDes& d = record->getStructDes();
    // Compares addresses, not content: a record must hand out the class's own descriptor and not a
    // copy of it.
    EXPECT_EQ(&d, c.desc);
    EXPECT_EQ(TypeManager::instance()->getStructDes(c.typeId).m_strName, c.name);
    EXPECT_EQ(d.m_nTypeId, c.typeId);
    EXPECT_EQ(d.m_nParentTypeId, -1);
    EXPECT_EQ(d.m_strName, c.name);
    // ASSERT rather than EXPECT, because the loop below indexes fields() by row number and would
    // run past the end if there were fewer fields than rows.
    ASSERT_EQ(d.fieldCount(), c.rows.size());
    ASSERT_EQ(d.m_mFields.size(), c.rows.size());
    // Starting at 0 with a strict comparison also requires the first member to lie beyond the
    // start of the object, where the IData part comes first. An offset left at 0 fails at once.
    int lastOffset = 0;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const DescriptorRow& row = c.rows[i];
        SCOPED_TRACE(row.member);
        const FieldDes& f = *d.fields()[i];
        EXPECT_EQ(f.m_nId, row.fieldId);
        EXPECT_EQ(static_cast<int>(f.m_eType), row.code);
        EXPECT_EQ(f.m_strDesc, row.description);
        EXPECT_EQ(f.m_dWeight, 1.0);
        EXPECT_EQ(f.m_nAttr, 0);
        EXPECT_EQ(f.m_nRefTypeId, -1);
        EXPECT_EQ(f.m_strValueList, "");
        EXPECT_EQ(f.m_strTypeName, row.typeText);
        EXPECT_TRUE(f.m_mFlags.empty());
        EXPECT_TRUE(f.m_mIntLists.empty());
        EXPECT_EQ(f.m_strName, row.member);
        EXPECT_FALSE(f.m_bFlag);
        EXPECT_GT(f.m_nOffset, lastOffset) << "members out of declaration order";
        lastOffset = f.m_nOffset;
        // The accessor writes under the member name (v1) and the position (v2).
        bson::BSONObjBuilder v1, v2;
        // The third argument of appendField_v2 forces writing. The record is a default one, so
        // without it v2 would write nothing and there would be no element name to look at. Each
        // builder is fresh, so its first element is the one just written.
        f.m_pParser->appendField(v1, record.get());
        f.m_pParser->appendField_v2(v2, record.get(), true);
        // obj() returns a temporary that owns the bytes, and fieldName() points into them. The
        // name must be compared or copied within the same expression, as both checks do.
        EXPECT_STREQ(v1.obj().begin().next().fieldName(), row.member);
        EXPECT_EQ(std::string(v2.obj().begin().next().fieldName()), std::to_string(i));
    }
}

// The name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(VectorRecords, VectorRecordDescriptor, ::testing::ValuesIn(kDescriptorCases),
                         [](const ::testing::TestParamInfo<DescriptorCase>& info) { return std::string(info.param.name); });

// Ties the ITEM_ constants to the same ids as the descriptor rows, and m_strIndexKey to the v2
// position. For example, id 2031012 ends in 12, so its index key is "11".
TEST_F(VectorRecords, ItemConstantsAreTheFieldIds) {
    EXPECT_EQ(CAlgorithmHelp::ITEM_m_algorithm, 2030901);
    EXPECT_EQ(CAlgorithmHelp::ITEM_m_customParams, 2030902);
    EXPECT_EQ(CAlgorithmHelp::ITEM_m_note, 2030903);
    EXPECT_EQ(CAlgorithmHelp::ITEM_m_algorithmNode, 2030904);
    EXPECT_EQ(CAlgorithmHelp::ITEM_m_customParamsNode, 2030905);
    EXPECT_EQ(CAlgoGroupTradeParam::ITEM_m_strAccountID, 2031001);
    EXPECT_EQ(CAlgoGroupTradeParam::ITEM_m_nVolume, 2031005);
    EXPECT_EQ(CAlgoGroupTradeParam::ITEM_m_eOperationType, 2031011);
    EXPECT_EQ(CAlgoGroupTradeParam::ITEM_m_ePriceType, 2031012);
    EXPECT_EQ(CAlgoGroupTradeParam::ITEM_m_nOrderNum, 2031013);
    EXPECT_EQ(CAlgorithmHelp_m_customParamsNode().m_strIndexKey, "4");
    EXPECT_EQ(CAlgoGroupTradeParam_m_ePriceType().m_strIndexKey, "11");
}

// The framework's getters find the vectors through the descriptor's offsets
// and type texts; enumeration values come out as ints.
TEST_F(VectorRecords, VectorsAreReadableByFieldId) {
    // const on purpose of use: the getters are reached on a read-only record, and each id is
    // paired with the getter that fits its type text.
    const CAlgoGroupTradeParam g = filledGroupTrade();
    EXPECT_EQ(g.getString(2031001), "310000012345");
    EXPECT_EQ(g.getVString(2031002), (std::vector<std::string>{"SH", "SZ"}));
    EXPECT_EQ(g.getVString(2031003), (std::vector<std::string>{"600519", "000001"}));
    EXPECT_EQ(g.getVDouble(2031005), (std::vector<double>{100.0, 200.5}));
    EXPECT_EQ(g.getDouble(2031009), 0.2);
    EXPECT_EQ(g.getVInt(2031011), (std::vector<int>{0, 1, 7}));
    EXPECT_EQ(g.getVInt(2031012), (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(g.getInt(2031013), 2);
    const CAlgorithmHelp h = filledHelp();
    EXPECT_EQ(h.getVString(2030901), (std::vector<std::string>{"Follows the day's volume curve", ""}));
    EXPECT_EQ(h.getVString(2030903).size(), 3u);
    // The expected offset is measured on the live object as the distance in bytes from its start
    // to the member, independently of how the descriptor worked it out.
    EXPECT_EQ(h.getOffset(2030904), static_cast<int>(reinterpret_cast<const char*>(&h.m_algorithmNode) -
                                                     reinterpret_cast<const char*>(&h)));
    EXPECT_EQ(h.getOffset(2030905), static_cast<int>(reinterpret_cast<const char*>(&h.m_customParamsNode) -
                                                     reinterpret_cast<const char*>(&h)));
    EXPECT_THROW(h.getVString(2030904), FrameworkError);  // records, not strings
}

// ---- defaults and keys -----------------------------------------------------

TEST_F(VectorRecords, DefaultsAreEmptyVectorsAndLargestNumbers) {
    // Built directly rather than through TypeManager, so this checks what the constructors
    // themselves leave behind.
    const CAlgorithmHelp h;
    EXPECT_TRUE(h.m_algorithm.empty());
    EXPECT_TRUE(h.m_customParams.empty());
    EXPECT_TRUE(h.m_note.empty());
    EXPECT_TRUE(h.m_algorithmNode.empty());
    EXPECT_TRUE(h.m_customParamsNode.empty());

    const CAlgoGroupTradeParam g;
    EXPECT_EQ(g.m_strAccountID, "");
    EXPECT_TRUE(g.m_strMarket.empty());
    EXPECT_TRUE(g.m_strInstrument.empty());
    EXPECT_EQ(g.m_strOrderType, "");
    EXPECT_TRUE(g.m_nVolume.empty());
    // The largest double, DBL_MAX, and further down the largest int, INT_MAX. With these as
    // defaults, a price or count of 0 is off its default, so v2 writes it instead of leaving it
    // out.
    EXPECT_EQ(g.m_dPrice, 1.7976931348623157e308);
    EXPECT_EQ(g.m_nValidTimeStart, 2147483647);
    EXPECT_EQ(g.m_nValidTimeEnd, 2147483647);
    EXPECT_EQ(g.m_dMaxPartRate, 1.7976931348623157e308);
    EXPECT_EQ(g.m_dMinAmountPerOrder, 1.7976931348623157e308);
    EXPECT_TRUE(g.m_eOperationType.empty());
    EXPECT_TRUE(g.m_ePriceType.empty());
    EXPECT_EQ(g.m_nOrderNum, 2147483647);
}

// This record has no key members. toStream must leave text already in the stream alone, add
// nothing and return the same stream; toLogStream likewise adds nothing. A default record and a
// filled one are both tried, so content cannot leak into the key.
TEST_F(VectorRecords, HelpHasTheEmptyKeyWhateverItHolds) {
    EXPECT_EQ(CAlgorithmHelp::genKey(), "");
    for (const CAlgorithmHelp& h : {CAlgorithmHelp(), filledHelp()}) {
        std::ostringstream os;
        os << "before";
        EXPECT_EQ(&h.toStream(os), &os);
        EXPECT_EQ(os.str(), "before");
        EXPECT_EQ(h.getKey(), "");
        std::ostringstream log;
        EXPECT_EQ(&h.toLogStream(log), &log);
        EXPECT_EQ(log.str(), "");
    }
}

// The key is m_nOrderNum as decimal text, sign included, with no special case for the default: an
// unset record has the key "2147483647". Two group trades with the same number of stocks share a
// key, whatever their accounts or instruments.
TEST_F(VectorRecords, GroupTradeIsKeyedByTheNumberOfStocksAlone) {
    EXPECT_EQ(CAlgoGroupTradeParam().getKey(), "2147483647");
    EXPECT_EQ(CAlgoGroupTradeParam::genKey(2147483647), "2147483647");
    EXPECT_EQ(CAlgoGroupTradeParam::genKey(12), "12");
    EXPECT_EQ(CAlgoGroupTradeParam::genKey(-3), "-3");
    EXPECT_EQ(CAlgoGroupTradeParam::genKey(0), "0");

    CAlgoGroupTradeParam g = filledGroupTrade();  // other members set too
    EXPECT_EQ(g.getKey(), "2");
    g.m_nOrderNum = -40;
    std::ostringstream os;
    os << "k=";
    EXPECT_EQ(&g.toStream(os), &os);
    EXPECT_EQ(os.str(), "k=-40");
    // Integers follow the stream's formatting.
    std::ostringstream hexStream;
    hexStream << std::hex;
    g.m_nOrderNum = 255;
    g.toStream(hexStream);
    EXPECT_EQ(hexStream.str(), "ff");
}

// ---- writing ---------------------------------------------------------------

TEST_F(VectorRecords, DefaultGroupTradeWritesEveryMemberInV1AndNothingInV2) {
    // Three ways of writing one untouched record: v1 writes all 13 members, v2 none, and forced v2
    // all 13 again under their positions. Empty vectors go out as empty arrays, not as missing
    // elements.
    const CAlgoGroupTradeParam g;
    const std::string v1 = strEl("m_strAccountID", "") + arrEl("m_strMarket", "") + arrEl("m_strInstrument", "") +
                           strEl("m_strOrderType", "") + arrEl("m_nVolume", "") +
                           dblEl("m_dPrice", 1.7976931348623157e308) + intEl("m_nValidTimeStart", 2147483647) +
                           intEl("m_nValidTimeEnd", 2147483647) + dblEl("m_dMaxPartRate", 1.7976931348623157e308) +
                           dblEl("m_dMinAmountPerOrder", 1.7976931348623157e308) + arrEl("m_eOperationType", "") +
                           arrEl("m_ePriceType", "") + intEl("m_nOrderNum", 2147483647);
    EXPECT_EQ(hex(bytesOf(g.toBSON(BSON_V1))), hex(doc(v1)));
    // The smallest BSON document: a four-byte little-endian length of 5, counting itself, and the
    // closing zero byte.
    EXPECT_EQ(hex(bytesOf(g.toBSON(BSON_V2))), "05 00 00 00 00");
    const std::string forced = strEl("0", "") + arrEl("1", "") + arrEl("2", "") + strEl("3", "") + arrEl("4", "") +
                               dblEl("5", 1.7976931348623157e308) + intEl("6", 2147483647) +
                               intEl("7", 2147483647) + dblEl("8", 1.7976931348623157e308) +
                               dblEl("9", 1.7976931348623157e308) + arrEl("10", "") + arrEl("11", "") +
                               intEl("12", 2147483647);
    EXPECT_EQ(hex(bytesOf(g.toBSON(BSON_V2, true))), hex(doc(forced)));
}

TEST_F(VectorRecords, DefaultHelpWritesFiveEmptyArraysInV1AndNothingInV2) {
    const CAlgorithmHelp h;
    // 04 "m_algorithm" 00 05 00 00 00 00, and so on.
    const std::string v1 = arrEl("m_algorithm", "") + arrEl("m_customParams", "") + arrEl("m_note", "") +
                           arrEl("m_algorithmNode", "") + arrEl("m_customParamsNode", "");
    EXPECT_EQ(hex(bytesOf(h.toBSON(BSON_V1))), hex(doc(v1)));
    EXPECT_EQ(hex(bytesOf(h.toBSON(BSON_V2))), "05 00 00 00 00");
    EXPECT_EQ(hex(bytesOf(h.toBSON(BSON_V2, true))),
              hex(doc(arrEl("0", "") + arrEl("1", "") + arrEl("2", "") + arrEl("3", "") + arrEl("4", ""))));
}

TEST_F(VectorRecords, VolumesAloneAreOneV2ElementOfTwoDoubles) {
    // The lengths count themselves and the closing zero. Each double takes 1 type byte, 2 name
    // bytes and 8 value bytes, so the array is 4 + 2 * 11 + 1 = 27, or 0x1b. The document is 4 + 1
    // + 2 + 27 + 1 = 35, or 0x23. The literals are split after \x04 and \x01 because a following
    // digit would be taken into the hex escape, and the s suffix keeps the embedded zero bytes.
    CAlgoGroupTradeParam g;
    g.m_nVolume = {100, 200};
    // 04 "4" 00, then an array of two Double elements "0" and "1".
    const std::string expected = "\x23\0\0\0"s
                                 "\x04" "4\0"s
                                 "\x1b\0\0\0"s
                                 "\x01" "0\0"s + f64(100.0) +
                                 "\x01" "1\0"s + f64(200.0) +
                                 "\0"s
                                 "\0"s;
    EXPECT_EQ(hex(bytesOf(g.toBSON(BSON_V2))), hex(expected));
    // Pins the helper itself: 100.0 is 0x4059000000000000, stored with its lowest byte first.
    // Otherwise an error in f64 could hide on the expected side.
    EXPECT_EQ(f64(100.0), "\0\0\0\0\0\0\x59\x40"s);
}

TEST_F(VectorRecords, OneEmptyStringIsAnArrayWithOneEmptyString) {
    // A vector holding one empty string is not an empty vector, so it is off its default and v2
    // must write it. The array length 0x0d is 4 for itself, 8 for the string element (type, two
    // name bytes, length, zero) and 1 for the end.
    CAlgorithmHelp h;
    h.m_note = {""};
    // 04 "2" 00 | 0d 00 00 00 | 02 "0" 00 01 00 00 00 00 | 00
    EXPECT_EQ(hex(bytesOf(h.toBSON(BSON_V2))), hex(doc("\x04" "2\0\x0d\0\0\0\x02" "0\0\x01\0\0\0\0\0"s)));
    // The accessor used on its own, without toBSON, gives the same element under the member name.
    bson::BSONObjBuilder b;
    CAlgorithmHelp_m_note().appendField(b, &h);
    EXPECT_EQ(hex(bodyOf(b.obj())), hex(arrEl("m_note", strEl("0", ""))));

    CAlgoGroupTradeParam g;
    g.m_strMarket = {""};
    EXPECT_EQ(hex(bytesOf(g.toBSON(BSON_V2))), hex(doc(arrEl("1", strEl("0", "")))));
}

struct WholeRecordCase {
    const char* name;
    // A function rather than a finished record: it is called inside the test body, so the record
    // is created after SetUp has registered the types and each test gets a fresh one.
    boost::shared_ptr<IData> (*record)();
    std::string (*v1)();
    std::string (*v2)();
};

void PrintTo(const WholeRecordCase& c, std::ostream* os) { *os << c.name; }

const WholeRecordCase kWholeRecords[] = {
    {"CAlgorithmHelp", [] { return boost::shared_ptr<IData>(new CAlgorithmHelp(filledHelp())); }, filledHelpV1,
     filledHelpV2},
    {"CAlgoGroupTradeParam", [] { return boost::shared_ptr<IData>(new CAlgoGroupTradeParam(filledGroupTrade())); },
     filledGroupTradeV1, filledGroupTradeV2},
};

class VectorRecordBytes : public VectorRecordsWithParam<WholeRecordCase> {};

// Parameters go out in the format of the record that holds them.
TEST_P(VectorRecordBytes, FilledRecordIsWrittenByteForByte) {
    const WholeRecordCase& c = GetParam();
    const boost::shared_ptr<IData> r = c.record();
    EXPECT_EQ(hex(bytesOf(r->toBSON(BSON_V1))), hex(doc(c.v1())));
    EXPECT_EQ(hex(bytesOf(r->toBSON(BSON_V2))), hex(doc(c.v2())));
    // Forcing applies to the record's own members, which are all set here, and does not reach the
    // parameters inside it. kStart still leaves out its min and max, otherwise these bytes would
    // differ from the unforced ones.
    EXPECT_EQ(hex(bytesOf(r->toBSON(BSON_V2, true))), hex(doc(c.v2())));
}

// Read from the bytes above, by the framework's readers and by the host's road.
TEST_P(VectorRecordBytes, BytesReadBackIntoTheSameRecord) {
    // Each format is read along two paths, createFromBson and the reader called on a default
    // record, and both must give the sample. The info text is not in the bytes, so a parameter
    // read back lacks it; the comparison still holds because parameters compare without it.
    const WholeRecordCase& c = GetParam();
    const boost::shared_ptr<IData> r = c.record();
    const std::pair<EBsonFormat, std::string> forms[] = {{BSON_V1, c.v1()}, {BSON_V2, c.v2()}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.first == BSON_V1 ? "format v1" : "format v2");
        const boost::shared_ptr<IData> back =
            TypeManager::instance()->createFromBson(r->getStructDes().m_nTypeId, docOf(form.second), form.first);
        if (auto* h = dynamic_cast<CAlgorithmHelp*>(back.get())) {
            expectSameMembers(*h, filledHelp());
            expectSameMembers(readInto(CAlgorithmHelp(), form.first, form.second), filledHelp());
        } else {
            auto* g = dynamic_cast<CAlgoGroupTradeParam*>(back.get());
            // Also stops the test when createFromBson returned nothing: a dynamic_cast of a null
            // pointer is null, so that case ends up in this branch.
            ASSERT_NE(g, nullptr);
            expectSameMembers(*g, filledGroupTrade());
            expectSameMembers(readInto(CAlgoGroupTradeParam(), form.first, form.second), filledGroupTrade());
        }
        // Writing the record again in the format it was read from must reproduce the input
        // exactly, unlisted enumeration values such as 7 included.
        EXPECT_EQ(hex(bytesOf(back->toBSON(form.first))), hex(doc(form.second)));
    }
}

INSTANTIATE_TEST_SUITE_P(VectorRecords, VectorRecordBytes, ::testing::ValuesIn(kWholeRecords),
                         [](const ::testing::TestParamInfo<WholeRecordCase>& info) { return std::string(info.param.name); });

// ---- reading ---------------------------------------------------------------

TEST_F(VectorRecords, EnumerationValuesAreReadAsIntMembersAre) {
    // A double loses its fraction toward zero, so 2.7 becomes 2 and -2.9 becomes -2. A string
    // becomes 0 but still takes up its position, which keeps later elements where they were.
    const std::string items = intEl("0", 1) + dblEl("1", 2.7) + strEl("2", "x");
    for (EBsonFormat format : {BSON_V1, BSON_V2}) {
        SCOPED_TRACE(format == BSON_V1 ? "format v1" : "format v2");
        const bool v1 = format == BSON_V1;
        const CAlgoGroupTradeParam g = readInto(CAlgoGroupTradeParam(), format,
                                                arrEl(v1 ? "m_eOperationType" : "10", items) +
                                                    arrEl(v1 ? "m_ePriceType" : "11", items + dblEl("3", -2.9)));
        EXPECT_EQ(g.m_eOperationType, (std::vector<EOperationType>{operation(1), operation(2), operation(0)}));
        EXPECT_EQ(g.m_ePriceType, (std::vector<EPriceType>{priceType(1), priceType(2), priceType(0), priceType(-2)}));
    }
}

// Each Object is read into the parameter already at its position, which is
// not reset first; any other element leaves that parameter as it is; new
// positions start as default parameters.
TEST_F(VectorRecords, ParametersAreReadIntoThoseAlreadyThere) {
    // The name of an array element decides its position, not its place in the sequence. "0"
    // updates one member of kStart, "1" is no object and leaves kShare alone, the absent "2"
    // leaves kBlank alone, and "3" extends the vector from three parameters to four.
    CAlgorithmHelp start;
    start.m_customParamsNode = {node(kStart), node(kShare), node(kBlank)};
    for (EBsonFormat format : {BSON_V1, BSON_V2}) {
        SCOPED_TRACE(format == BSON_V1 ? "format v1" : "format v2");
        const bool v1 = format == BSON_V1;
        const std::string items = objEl("0", strEl(v1 ? "m_strDisplayName" : "1", "Begins at")) +
                                  strEl("1", "not a document") +  // "2" is missing
                                  objEl("3", strEl(v1 ? "m_strName" : "0", "EndTime"));
        const CAlgorithmHelp h = readInto(start, format, arrEl(v1 ? "m_customParamsNode" : "4", items));
        // Only the display name differs from kStart. The name, type, default and required flag
        // must survive, because the document does not mention them.
        Param begins = kStart;
        begins.displayName = "Begins at";
        Param end = kBlank;
        end.name = "EndTime";
        EXPECT_EQ(h.m_customParamsNode,
                  (std::vector<CAlgorithmsParamNode>{node(begins), node(kShare), node(kBlank), node(end)}));
        // The info text is never in a document, so finding it at position 0 proves that the
        // existing parameter was updated and not replaced by a new one.
        EXPECT_EQ(infoTexts(h.m_customParamsNode),
                  (std::vector<std::string>{"from the help file", "", "", ""}));

        // A shorter array drops the parameters past its end.
        const CAlgorithmHelp shorter =
            readInto(start, format, arrEl(v1 ? "m_customParamsNode" : "4", intEl("0", 5)));
        // The array has one element, so the vector ends with one parameter. That element is an
        // int, so it counts towards the length but changes nothing, and kStart stays as it was.
        EXPECT_EQ(shorter.m_customParamsNode, std::vector<CAlgorithmsParamNode>{node(kStart)});
    }
}

// ---- comparison ------------------------------------------------------------

struct VectorMemberCase {
    const char* name;
    int typeId;
    int fieldId;
    // Run on two separate records, which then hold equal but unshared content in this one member.
    void (*fill)(IData&);  // the same content every time
};

void PrintTo(const VectorMemberCase& c, std::ostream* os) { *os << c.name; }

// The casts go to references, so pairing a fill function with the wrong type id throws
// std::bad_cast instead of writing to the wrong object.
CAlgorithmHelp& help(IData& r) { return dynamic_cast<CAlgorithmHelp&>(r); }
CAlgoGroupTradeParam& groupTrade(IData& r) { return dynamic_cast<CAlgoGroupTradeParam&>(r); }

// Content that looks like a default counts as much as any other.
const VectorMemberCase kVectorMembers[] = {
    {"m_algorithm", 20309, 2030901, [](IData& r) { help(r).m_algorithm = {""}; }},
    {"m_customParams", 20309, 2030902, [](IData& r) { help(r).m_customParams = {"a", "b"}; }},
    {"m_note", 20309, 2030903, [](IData& r) { help(r).m_note = {"note"}; }},
    {"m_algorithmNode", 20309, 2030904, [](IData& r) { help(r).m_algorithmNode.resize(1); }},
    {"m_customParamsNode", 20309, 2030905, [](IData& r) { help(r).m_customParamsNode = {node(kShare)}; }},
    {"m_strMarket", 20310, 2031002, [](IData& r) { groupTrade(r).m_strMarket = {"SH"}; }},
    {"m_strInstrument", 20310, 2031003, [](IData& r) { groupTrade(r).m_strInstrument = {"600519", "000001"}; }},
    {"m_nVolume", 20310, 2031005, [](IData& r) { groupTrade(r).m_nVolume = {0.0}; }},
    {"m_eOperationType", 20310, 2031011, [](IData& r) { groupTrade(r).m_eOperationType = {operation(0)}; }},
    {"m_ePriceType", 20310, 2031012, [](IData& r) { groupTrade(r).m_ePriceType = {priceType(3)}; }},
};

class VectorMemberEquality : public VectorRecordsWithParam<VectorMemberCase> {};

// Pins how the framework compares vector members: two empty ones are equal, while filled ones are
// unequal even with the same content. It holds for a twin, for a copy and for the record against
// itself. Code that needs to know whether two filled records match has to compare the members, as
// expectSameMembers does.
TEST_P(VectorMemberEquality, SameNonEmptyVectorsAreUnequalOnThatMemberAlone) {
    const VectorMemberCase& c = GetParam();
    TypeManager* tm = TypeManager::instance();
    const boost::shared_ptr<IData> a = tm->createDefault(c.typeId), b = tm->createDefault(c.typeId);
    c.fill(*a);
    c.fill(*b);
    const boost::shared_ptr<IData> copy = a->copy();
    for (const FieldDes* f : tm->getStructDes(c.typeId).fields()) {
        SCOPED_TRACE(f->m_strName);
        // True for the member under test only. All others are still at their defaults on both
        // sides and must compare equal, so one filled vector cannot affect its neighbours.
        const bool filled = f->m_nId == c.fieldId;
        EXPECT_EQ(f->m_pParser->isFieldEqual(a.get(), b.get()), !filled);
        EXPECT_EQ(f->m_pParser->isFieldEqual(a.get(), copy.get()), !filled);
        EXPECT_EQ(f->m_pParser->isFieldEqual(a.get(), a.get()), !filled);
    }
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(a.get()));
    // v2 leaves out what equals the default, so this member alone is written.
    const bson::BSONObj v2 = a->toBSON(BSON_V2);
    // ASSERT, because the next line takes the first element and relies on it being the only one.
    ASSERT_EQ(v2.nFields(), 1);
    // Position from field id: for 2031011, 2031011 % 100 is 11, minus 1 is 10, so the element is
    // named "10".
    EXPECT_EQ(std::string(v2.begin().next().fieldName()), std::to_string(c.fieldId % 100 - 1));
}

INSTANTIATE_TEST_SUITE_P(VectorRecords, VectorMemberEquality, ::testing::ValuesIn(kVectorMembers),
                         [](const ::testing::TestParamInfo<VectorMemberCase>& info) {
                             return std::string(info.param.name);
                         });

// The other half of the rule above: with every vector empty, isFieldEqual, isEqual and == all
// agree that the records are equal.
TEST_F(VectorRecords, TwoDefaultRecordsAreEqualOnEveryMember) {
    TypeManager* tm = TypeManager::instance();
    for (int typeId : {20309, 20310}) {
        const boost::shared_ptr<IData> a = tm->createDefault(typeId), b = tm->createDefault(typeId);
        for (const FieldDes* f : tm->getStructDes(typeId).fields())
            EXPECT_TRUE(f->m_pParser->isFieldEqual(a.get(), b.get())) << f->m_strName;
        EXPECT_TRUE(a->isEqual(b.get()));
    }
    EXPECT_TRUE(CAlgorithmHelp() == CAlgorithmHelp());
    EXPECT_TRUE(CAlgoGroupTradeParam() == CAlgoGroupTradeParam());
    // Scalars alone keep a group trade equal to its copy.
    CAlgoGroupTradeParam g;
    // All vectors stay empty here. Filling any of them would make the record differ from its copy.
    g.m_strAccountID = "310000012345";
    g.m_dPrice = 10.5;
    g.m_nOrderNum = 3;
    EXPECT_TRUE(g == CAlgoGroupTradeParam(g));
}

// ---- copies ----------------------------------------------------------------

// Different content, longer vectors: a copy into it must replace it all.
CAlgorithmHelp otherHelp() {
    CAlgorithmHelp h;
    h.m_algorithm = {"old", "old", "old"};
    // Shorter than the three notes of filledHelp, and m_customParams is left empty, so an
    // assignment has to grow some vectors as well as shrink others.
    h.m_note = {"old"};
    h.m_algorithmNode = {node(kShare), node(kShare), node(kShare)};
    h.m_customParamsNode = {node(kShare), node(kShare), node(kShare), node(kShare)};
    return h;
}
// The same idea for the group trade: some vectors are too long, some are empty, and m_nOrderNum is
// 99, so a copy that skipped it would show the key "99" instead of "2".
CAlgoGroupTradeParam otherGroupTrade() {
    CAlgoGroupTradeParam g;
    g.m_strMarket = {"old", "old", "old"};
    g.m_nVolume = {1, 2, 3, 4};
    g.m_eOperationType = {operation(4), operation(4), operation(4), operation(4)};
    g.m_nOrderNum = 99;
    return g;
}
// The argument is ignored and only its type selects the overload, which lets the templates below
// ask for a differing record of type R. Both must stay above those templates: argument-dependent
// lookup at instantiation would not search this unnamed namespace.
CAlgorithmHelp other(const CAlgorithmHelp&) { return otherHelp(); }
CAlgoGroupTradeParam other(const CAlgoGroupTradeParam&) { return otherGroupTrade(); }

// The four ways a record is copied.
template <class R>
boost::shared_ptr<R> byCopyConstructor(const R& source) {
    return boost::make_shared<R>(source);
}
template <class R>
boost::shared_ptr<R> byClone(const R& source) {
    // copy() hands back an IData pointer. If it made an object of another class, the cast gives
    // null and forEachCopy stops at its ASSERT_TRUE.
    return boost::dynamic_pointer_cast<R>(source.copy());
}
template <class R>
boost::shared_ptr<R> byAssignment(const R& source) {
    // The target starts with other content, so a member the assignment missed keeps its old value
    // and shows up in the comparison.
    boost::shared_ptr<R> target = boost::make_shared<R>(other(source));
    *target = source;
    return target;
}
template <class R>
boost::shared_ptr<R> byAssigningEachField(const R& source) {
    boost::shared_ptr<R> target = boost::make_shared<R>(other(source));
    // Copies through the descriptor alone, target first and source second. A member without a
    // field entry would keep the target's old value.
    for (const FieldDes* f : source.getStructDes().fields()) f->m_pParser->assignField(target.get(), &source);
    return target;
}

// A name for the failure trace and the function that makes the copy. The result is always a new
// object of the same class R.
template <class R>
struct CopyWay {
    const char* name;
    boost::shared_ptr<R> (*copy)(const R&);
};
template <class R>
std::vector<CopyWay<R> > copyWays() {
    return {{"copy constructor", &byCopyConstructor<R>},
            {"copy()", &byClone<R>},
            {"operator=", &byAssignment<R>},
            {"assignField", &byAssigningEachField<R>}};
}

// Copies filled() each way, checks the copy, then lets `change` alter the
// source and the copy and check that neither reaches the other.
template <class R, class Change>
void forEachCopy(R (*filled)(), Change change) {
    for (const CopyWay<R>& way : copyWays<R>()) {
        SCOPED_TRACE(way.name);
        // Built anew for every way of copying, because change alters the source and the next round
        // needs it intact.
        R source = filled();
        const boost::shared_ptr<R> copy = way.copy(source);
        ASSERT_TRUE(copy);
        // Compared with a fresh sample rather than with source, so a copy operation that damaged
        // its source could not pass unnoticed by matching it.
        expectSameMembers(*copy, filled());
        change(source, *copy);
    }
}

TEST_F(VectorRecords, HelpCopiesOwnTheirVectorsAndParameters) {
    forEachCopy(filledHelp, [](CAlgorithmHelp& source, CAlgorithmHelp& copy) {
        // Each parameter is a copy of its own, info text included.
        EXPECT_EQ(infoTexts(copy.m_algorithmNode), std::vector<std::string>{"from the help file"});
        EXPECT_EQ(infoTexts(copy.m_customParamsNode), (std::vector<std::string>{"from the help file", "", ""}));
        // Different addresses show that the vector elements are separate objects, not one buffer
        // seen from both records.
        EXPECT_NE(&copy.m_customParamsNode[0], &source.m_customParamsNode[0]);

        // Covers the kinds of change that could leak: an element replaced, a vector shortened, a
        // member inside a parameter altered and a vector extended. The copy must still match the
        // untouched sample.
        source.m_algorithm[0] = "changed";
        source.m_note.pop_back();
        source.m_algorithmNode[0].m_strName = "changed";
        source.m_customParamsNode[1].m_dMax = 7.0;
        source.m_customParamsNode.push_back(node(kStart));
        expectSameMembers(copy, filledHelp());
        // The opposite direction: changes to the copy must not reach the source. The info text is
        // checked directly, since comparing the parameters would not notice it.
        copy.m_customParams[0] = "changed too";
        copy.m_customParamsNode[2].m_strInfo = "changed too";
        EXPECT_EQ(source.m_customParams[0], "StartTime: when to begin");
        EXPECT_EQ(source.m_customParamsNode[2].m_strInfo, "");
    });
}

TEST_F(VectorRecords, GroupTradeCopiesShareNothing) {
    forEachCopy(filledGroupTrade, [](CAlgoGroupTradeParam& source, CAlgoGroupTradeParam& copy) {
        // For the two ways that assign into an existing record this also shows that the old count
        // of 99 was replaced.
        EXPECT_EQ(copy.getKey(), "2");
        source.m_strMarket[0] = "changed";
        source.m_strInstrument.push_back("changed");
        source.m_nVolume[1] = -1.0;
        source.m_eOperationType.clear();
        source.m_ePriceType[0] = priceType(9);
        expectSameMembers(copy, filledGroupTrade());
        copy.m_nVolume.push_back(300.0);
        // The source shows its own change, -1.0, but not the 300.0 appended to the copy.
        EXPECT_EQ(source.m_nVolume, (std::vector<double>{100.0, -1.0}));
    });
}

}  // namespace
