// The statistics records CAlgoTaskStockInfo, CAlgoCmdStockInfo,
// CAccountPerformData and CStockPerformData: their key texts, what format v2
// leaves out (their defaults are not uniform), the descriptor columns only
// they fill (weights, value lists, flag maps), and m_nBrokerType, an int in
// one record and an enumeration in another.

#include "Registration.h"
#include "records/CAccountPerformDataFields.h"
#include "records/CAlgoCmdStockInfoFields.h"
#include "records/CAlgoTaskStockInfoFields.h"
#include "records/CStockPerformDataFields.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

using namespace qvcore;
using namespace std::string_literals;

namespace {

// ---- bytes

std::string le32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// Copies the eight bytes as they lie in memory, as le32 does with four. The expected bytes
// therefore match BSON's little-endian layout on a little-endian host.
std::string f64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
// Wraps element bytes into a document. The leading length counts itself and the closing NUL, hence
// the 5: a 7-byte element gives a length of 12. The s suffix matters, since a plain "\0" literal
// would append nothing.
std::string doc(const std::string& body) { return le32(static_cast<std::int32_t>(body.size() + 5)) + body + "\0"s; }
// One element: type byte, key, the key's NUL, then the value bytes exactly as given. A string
// value must bring its own length and NUL, as in le32(2) + "B\0"s.
std::string el(char type, const std::string& key, const std::string& value) {
    return std::string(1, type) + key + "\0"s + value;
}
const char kDouble = 0x01, kBool = 0x08, kInt = 0x10, kInt64 = 0x12;
// Five bytes, 05 00 00 00 00. Format v2 yields this when no member is written, so in the v2 table
// it means that the value was left out.
const std::string kEmptyDocument = doc("");

std::string bytesOf(const bson::BSONObj& o) { return std::string(o.objdata(), static_cast<std::size_t>(o.objsize())); }

// Makes a failed byte comparison legible, with pairs such as "05 00 " in place of raw NULs. The
// unsigned char keeps c >> 4 within 0 to 15; a negative char would index in front of digits.
std::string hex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

std::string keyOf(const IData& r) {
    std::ostringstream os;
    r.toStream(os);
    return os.str();
}

// ---- key texts

struct KeyCase {
    // The key is held as a function, so the record is built inside the running test and not while
    // the cases are listed. The name becomes part of the test's name, so it must be unique and
    // free of spaces and punctuation.
    const char* name;
    std::function<std::string()> key;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failure would show the struct as a run of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class StatisticsKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(StatisticsKey, IsTheExpectedText) {
    EXPECT_EQ(GetParam().key(), GetParam().expected);
}

// The key members get values that differ from one another, so two of them swapped in toStream or
// genKey would change the text.
CAlgoTaskStockInfo taskStock() {
    CAlgoTaskStockInfo r;
    r.m_nGroupID = 7;
    r.m_strAccountID = "A";
    r.m_strExchangeId = "X";
    r.m_strInstrumentId = "I";
    r.m_strSide = "S";
    r.m_nTaskID = 12;
    r.m_nCmdID = 3;
    r.m_strTradingDay = "D";
    r.m_eOrderType = static_cast<EOrderType>(0);
    return r;
}

CAlgoCmdStockInfo cmdStock() {
    CAlgoCmdStockInfo r;
    r.m_strAccountID = "A";
    r.m_strExchangeId = "X";
    r.m_strInstrumentId = "I";
    r.m_strSide = "S";
    r.m_nCmdID = 5;
    return r;
}

CStockPerformData stockPerform() {
    CStockPerformData r;
    r.m_strExchangeId = "SH";
    r.m_strInstrumentId = "600000";
    r.m_strInstrumentName = "PFYH";
    r.m_strSide = "B";
    return r;
}

// Key items are joined by four underscores, and an empty item still keeps its separators. The
// default task key is 2147483647, five separators in a row (20 underscores) around four empty
// strings, 2147483647, one separator, 2147483647, two separators and -1.
INSTANTIATE_TEST_SUITE_P(
    Records, StatisticsKey,
    ::testing::Values(
        // 2147483647, four empty strings, 2147483647, 2147483647, an empty
        // trading day, -1: 64 characters.
        KeyCase{"TaskStockDefault", [] { return keyOf(CAlgoTaskStockInfo()); },
                "2147483647____________________2147483647____2147483647________-1"},
        KeyCase{"TaskStockSet", [] { return keyOf(taskStock()); }, "7____A____X____I____S____12____3____D____0"},
        KeyCase{"TaskStockGenKey",
                [] { return CAlgoTaskStockInfo::genKey(7, "A", "X", "I", "S", 12, 3, "D", static_cast<EOrderType>(0)); },
                "7____A____X____I____S____12____3____D____0"},
        KeyCase{"TaskStockNegativeAndUnnamedValues",
                [] {
                    // A negative number keeps its minus sign, and an enumeration goes into the key
                    // as its decimal number, so 77 needs no enumerator.
                    CAlgoTaskStockInfo r = taskStock();
                    r.m_nGroupID = -45;
                    r.m_eOrderType = static_cast<EOrderType>(77);
                    return keyOf(r);
                },
                "-45____A____X____I____S____12____3____D____77"},
        // Four empty strings and their four separators, then 2147483647: 26 characters.
        KeyCase{"CmdStockDefault", [] { return keyOf(CAlgoCmdStockInfo()); }, "________________2147483647"},
        KeyCase{"CmdStockSet", [] { return keyOf(cmdStock()); }, "A____X____I____S____5"},
        KeyCase{"CmdStockGenKey", [] { return CAlgoCmdStockInfo::genKey("A", "X", "I", "S", 5); },
                "A____X____I____S____5"},
        KeyCase{"AccountPerformDefault", [] { return keyOf(CAccountPerformData()); }, ""},
        KeyCase{"AccountPerformGenKeyOfNothing", [] { return CAccountPerformData::genKey(""); }, ""},
        KeyCase{"AccountPerformKeyHoldingTheSeparator",
                [] {
                    // The key is the m_strAccKey text as it stands, with no escaping, so a value
                    // holding four underscores looks like two items. Code must not split a key at
                    // the separator to get the members back. The account ID is set as well and
                    // does not enter the key.
                    CAccountPerformData r;
                    r.m_strAccKey = "acc____01";
                    r.m_strAccountID = "310000012345";
                    return keyOf(r);
                },
                "acc____01"},
        KeyCase{"AccountPerformGenKey", [] { return CAccountPerformData::genKey("acc____01"); }, "acc____01"},
        KeyCase{"StockPerformDefault", [] { return keyOf(CStockPerformData()); }, "________"},
        KeyCase{"StockPerformGenKeyOfNothing", [] { return CStockPerformData::genKey("", "", ""); }, "________"},
        KeyCase{"StockPerformSet", [] { return keyOf(stockPerform()); }, "SH____600000____B"},
        KeyCase{"StockPerformGenKey", [] { return CStockPerformData::genKey("SH", "600000", "B"); },
                "SH____600000____B"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// genKey takes one argument per key item, strings by value.
static_assert(std::is_same<decltype(&CAlgoTaskStockInfo::genKey),
                           std::string (*)(int, std::string, std::string, std::string, std::string, int, int,
                                           std::string, EOrderType)>::value,
              "CAlgoTaskStockInfo::genKey");
// is_same compares the whole pointer type, so a parameter changed to const std::string& stops the
// build. Two string parameters swapped would still compile; the GenKey cases above catch that
// through their distinct values.
static_assert(std::is_same<decltype(&CAlgoCmdStockInfo::genKey),
                           std::string (*)(std::string, std::string, std::string, std::string, int)>::value,
              "CAlgoCmdStockInfo::genKey");
static_assert(std::is_same<decltype(&CAccountPerformData::genKey), std::string (*)(std::string)>::value,
              "CAccountPerformData::genKey");
static_assert(std::is_same<decltype(&CStockPerformData::genKey),
                           std::string (*)(std::string, std::string, std::string)>::value,
              "CStockPerformData::genKey");

// toStream and genKey are two ways to the same text. A key member added to one has to be added to
// the other, in the same place.
TEST(StatisticsKeyText, GenKeyOfTheKeyMembersIsWhatToStreamWrites) {
    const CAlgoTaskStockInfo t = taskStock();
    EXPECT_EQ(CAlgoTaskStockInfo::genKey(t.m_nGroupID, t.m_strAccountID, t.m_strExchangeId, t.m_strInstrumentId,
                                         t.m_strSide, t.m_nTaskID, t.m_nCmdID, t.m_strTradingDay, t.m_eOrderType),
              keyOf(t));
    const CAlgoCmdStockInfo c = cmdStock();
    EXPECT_EQ(CAlgoCmdStockInfo::genKey(c.m_strAccountID, c.m_strExchangeId, c.m_strInstrumentId, c.m_strSide,
                                        c.m_nCmdID),
              keyOf(c));
    CAccountPerformData a;
    a.m_strAccKey = "K1";
    EXPECT_EQ(CAccountPerformData::genKey(a.m_strAccKey), keyOf(a));
    const CStockPerformData s = stockPerform();
    EXPECT_EQ(CStockPerformData::genKey(s.m_strExchangeId, s.m_strInstrumentId, s.m_strSide), keyOf(s));
}

TEST(StatisticsKeyText, DefaultKeysHaveTheirLengths) {
    EXPECT_EQ(keyOf(CAlgoTaskStockInfo()).size(), 64u);
    EXPECT_EQ(keyOf(CAlgoCmdStockInfo()).size(), 26u);
    EXPECT_EQ(keyOf(CAccountPerformData()).size(), 0u);
    EXPECT_EQ(keyOf(CStockPerformData()).size(), 8u);
}

TEST(StatisticsKeyText, IsAppendedToWhatTheStreamHolds) {
    std::ostringstream os;
    os << "[";
    // toStream must append to the stream it was given and return that same stream, so that calls
    // can be chained. The temporary record lives until the end of the full expression, and just
    // the stream's address is compared.
    EXPECT_EQ(&cmdStock().toStream(os), &os);
    os << "]";
    EXPECT_EQ(os.str(), "[A____X____I____S____5]");
}

// The members each key is made of; every other member, set to something
// other than its default, leaves the key as it was.
struct KeyMembers {
    // The names are spelled as in the descriptors. A key member missing from the list fails the
    // comparison for members outside the key; a listed name that the record lacks fails the final
    // count.
    int typeId;
    std::set<std::string> members;
};

class StatisticsKeyMembers : public ::testing::TestWithParam<KeyMembers> {
protected:
    // Runs once before the suite's cases, because the TypeManager is asked for these types by
    // number. Later suites do the same for themselves, so each can be run alone with a filter, and
    // registerAll is called repeatedly in one process.
    static void SetUpTestSuite() { qvtest::registerAll(); }
};

// A document giving one member a value other than its default.
bson::BSONObj changing(const FieldDes& f, const IData& dflt) {
    // The single element is keyed by the member's name, which is what format v1 reads by. The
    // values 42, 4.5 and "changed" have to differ from the defaults, and the ASSERT_FALSE in the
    // test checks that they do.
    bson::BSONObjBuilder b;
    switch (f.m_eType) {
    case EQV_STRING: b.append(f.m_strName.c_str(), "changed"s); break;
    case EQV_INT:
    case EQV_ENUM: b.append(f.m_strName.c_str(), 42); break;
    case EQV_DOUBLE: b.append(f.m_strName.c_str(), 4.5); break;
    // A bool default may be true, as for m_bStockStatus, so the opposite of the default is taken;
    // a fixed true would change nothing there.
    case EQV_BOOL: b.append(f.m_strName.c_str(), !dflt.getBool(f.m_nId)); break;
    // A member of another kind leaves the document empty and fails here, so a new kind in these
    // records needs its own case.
    default: ADD_FAILURE() << f.m_strName << " is not a scalar"; break;
    }
    return b.obj();
}

TEST_P(StatisticsKeyMembers, OnlyTheKeyMembersChangeTheKey) {
    const KeyMembers& k = GetParam();
    TypeManager* tm = TypeManager::instance();
    const boost::shared_ptr<IData> dflt = tm->createDefault(k.typeId);
    std::size_t keyMembersSeen = 0;
    for (const FieldDes* f : tm->getStructDes(k.typeId).fields()) {
        SCOPED_TRACE(f->m_strName);
        const boost::shared_ptr<IData> r = tm->createFromBson(k.typeId, changing(*f, *dflt), BSON_V1);
        // Without this stop, a value that was not read would leave the key equal to the default
        // and pass for a member outside the key.
        ASSERT_FALSE(r->isEqual(dflt.get()));
        const bool inKey = k.members.count(f->m_strName) != 0;
        keyMembersSeen += inKey ? 1 : 0;
        if (inKey) {
            EXPECT_NE(r->getKey(), dflt->getKey());
        } else {
            EXPECT_EQ(r->getKey(), dflt->getKey());
        }
    }
    // Counts the listed names that were met among the fields. For type 20305 it must reach 9; a
    // key member dropped from the record would leave it at 8 although no comparison in the loop
    // had failed.
    EXPECT_EQ(keyMembersSeen, k.members.size()) << "a key member is missing from the record";
}

// 20305 is CAlgoTaskStockInfo, 20306 CAlgoCmdStockInfo, 20315 CAccountPerformData and 20317
// CStockPerformData. The tables below use the same numbers.
INSTANTIATE_TEST_SUITE_P(
    Records, StatisticsKeyMembers,
    ::testing::Values(KeyMembers{20305,
                                 {"m_nGroupID", "m_strAccountID", "m_strExchangeId", "m_strInstrumentId", "m_strSide",
                                  "m_nTaskID", "m_nCmdID", "m_strTradingDay", "m_eOrderType"}},
                      KeyMembers{20306, {"m_strAccountID", "m_strExchangeId", "m_strInstrumentId", "m_strSide", "m_nCmdID"}},
                      KeyMembers{20315, {"m_strAccKey"}},
                      KeyMembers{20317, {"m_strExchangeId", "m_strInstrumentId", "m_strSide"}}));

// ---- format v2: exactly the members that differ from their defaults

struct V2Case {
    const char* name;
    std::function<boost::shared_ptr<IData>()> record;
    std::string bytes;
};

void PrintTo(const V2Case& c, std::ostream* os) { *os << c.name; }

// Returns a maker for a default-constructed R with change applied. R has to be named at the call,
// as in with<Task>, because it cannot be deduced from a lambda passed as a std::function. change
// is captured by value, since the parameter is gone by the time the maker runs.
template <class R>
std::function<boost::shared_ptr<IData>()> with(std::function<void(R&)> change) {
    return [change] {
        boost::shared_ptr<R> r(new R());
        change(*r);
        return boost::shared_ptr<IData>(r);
    };
}

class StatisticsV2 : public ::testing::TestWithParam<V2Case> {
protected:
    static void SetUpTestSuite() { qvtest::registerAll(); }
};

TEST_P(StatisticsV2, WritesExactlyTheseBytes) {
    const boost::shared_ptr<IData> r = GetParam().record();
    const std::string written = bytesOf(r->toBSON(BSON_V2));
    EXPECT_EQ(hex(written), hex(GetParam().bytes));
}

typedef CAlgoTaskStockInfo Task;
typedef CAlgoCmdStockInfo Cmd;
typedef CAccountPerformData Account;
typedef CStockPerformData Stock;

// The element keys are zero-based positions as text, one less than the last two digits of the
// field id: m_dArrivalPrice is 2030522 and has key "21". What is left out depends on the member's
// own default: m_nGroupID starts at INT_MAX, so 0 is written, while m_nDealAmount starts at 0 and
// 1 is written. Doubles have a tolerance of 1e-8, itself excluded: 9.9e-9 is left out and 1e-8 is
// written. Infinity is infinitely far from the largest double, so it is written too.
INSTANTIATE_TEST_SUITE_P(
    Records, StatisticsV2,
    ::testing::Values(
        V2Case{"TaskDefault", with<Task>([](Task&) {}), kEmptyDocument},
        V2Case{"TaskArrivalPriceAtTheLargestDouble", with<Task>([](Task& r) { r.m_dArrivalPrice = DBL_MAX; }),
               kEmptyDocument},
        V2Case{"TaskArrivalPriceZero", with<Task>([](Task& r) { r.m_dArrivalPrice = 0.0; }),
               doc(el(kDouble, "21", f64(0.0)))},
        V2Case{"TaskArrivalPriceInfinite", with<Task>([](Task& r) { r.m_dArrivalPrice = HUGE_VAL; }),
               doc(el(kDouble, "21", f64(HUGE_VAL)))},
        V2Case{"TaskStockStatusTrue", with<Task>([](Task& r) { r.m_bStockStatus = true; }), kEmptyDocument},
        V2Case{"TaskStockStatusFalse", with<Task>([](Task& r) { r.m_bStockStatus = false; }),
               doc(el(kBool, "14", "\x00"s))},
        V2Case{"TaskOrderTypeMinusOne", with<Task>([](Task& r) { r.m_eOrderType = static_cast<EOrderType>(-1); }),
               kEmptyDocument},
        V2Case{"TaskOrderTypeZero", with<Task>([](Task& r) { r.m_eOrderType = static_cast<EOrderType>(0); }),
               doc(el(kInt, "24", le32(0)))},
        V2Case{"TaskGroupAtIntMax", with<Task>([](Task& r) { r.m_nGroupID = INT_MAX; }), kEmptyDocument},
        V2Case{"TaskGroupZero", with<Task>([](Task& r) { r.m_nGroupID = 0; }), doc(el(kInt, "0", le32(0)))},
        V2Case{"TaskDealAmountOne", with<Task>([](Task& r) { r.m_nDealAmount = 1; }), doc(el(kInt, "9", le32(1)))},
        V2Case{"TaskSlippageJustInsideTheTolerance", with<Task>([](Task& r) { r.m_dSlippage = 9.9e-9; }),
               kEmptyDocument},
        V2Case{"TaskSlippageJustInsideBelowZero", with<Task>([](Task& r) { r.m_dSlippage = -9.9e-9; }),
               kEmptyDocument},
        V2Case{"TaskSlippageAtTheTolerance", with<Task>([](Task& r) { r.m_dSlippage = 1e-8; }),
               doc(el(kDouble, "11", f64(1e-8)))},
        V2Case{"TaskStringSetAndBack",
               with<Task>([](Task& r) {
                   // Omission goes by the value at writing time, not by whether the member was
                   // ever assigned.
                   r.m_strStrategyName = "TWAP";
                   r.m_strStrategyName.clear();
               }),
               kEmptyDocument},
        V2Case{"TaskSeveralInPositionOrder",
               with<Task>([](Task& r) {
                   // The assignments touch positions 24, 4 and 21, yet the bytes come out as 4,
                   // 21, 24: the layout follows the members' positions, not the order they were
                   // set in.
                   r.m_eOrderType = static_cast<EOrderType>(1);
                   r.m_strSide = "B";
                   r.m_dArrivalPrice = 10.5;
               }),
               doc(el(0x02, "4", le32(2) + "B\0"s) + el(kDouble, "21", f64(10.5)) + el(kInt, "24", le32(1)))},

        V2Case{"CmdDefault", with<Cmd>([](Cmd&) {}), kEmptyDocument},
        V2Case{"CmdBrokerTypeAtIntMax", with<Cmd>([](Cmd& r) { r.m_nBrokerType = INT_MAX; }), kEmptyDocument},
        V2Case{"CmdBrokerTypeOne", with<Cmd>([](Cmd& r) { r.m_nBrokerType = 1; }), doc(el(kInt, "14", le32(1)))},
        V2Case{"CmdStockStatusFalse", with<Cmd>([](Cmd& r) { r.m_bStockStatus = false; }),
               doc(el(kBool, "12", "\x00"s))},
        V2Case{"CmdTurnoverWithinTheTolerance", with<Cmd>([](Cmd& r) { r.m_dTurnover = 5e-9; }), kEmptyDocument},
        V2Case{"CmdOrderAmount", with<Cmd>([](Cmd& r) { r.m_nOrderAmount = 300; }), doc(el(kInt, "13", le32(300)))},

        V2Case{"AccountDefault", with<Account>([](Account&) {}), kEmptyDocument},
        V2Case{"AccountBrokerTypeOne", with<Account>([](Account& r) { r.m_nBrokerType = static_cast<EQVBrokerType>(1); }),
               kEmptyDocument},
        // The only member changed: one element.
        V2Case{"AccountBrokerTypeZero", with<Account>([](Account& r) { r.m_nBrokerType = static_cast<EQVBrokerType>(0); }),
               doc(el(kInt, "2", le32(0)))},
        V2Case{"AccountProductZero", with<Account>([](Account& r) { r.m_nProductID = 0; }), doc(el(kInt, "3", le32(0)))},
        V2Case{"AccountStockCountZero", with<Account>([](Account& r) { r.m_nStockPerformDatas = 0; }),
               doc(el(kInt, "36", le32(0)))},
        V2Case{"AccountStockCountAtIntMax", with<Account>([](Account& r) { r.m_nStockPerformDatas = INT_MAX; }),
               kEmptyDocument},
        V2Case{"AccountBalanceWithinTheTolerance", with<Account>([](Account& r) { r.m_dBalance = 1e-9; }),
               kEmptyDocument},
        V2Case{"AccountLastMember", with<Account>([](Account& r) { r.m_nOrderAmount = 5; }),
               doc(el(kInt, "40", le32(5)))},

        V2Case{"StockDefault", with<Stock>([](Stock&) {}), kEmptyDocument},
        V2Case{"StockDealMoneyWithinTheTolerance", with<Stock>([](Stock& r) { r.m_dDealMoney = 5e-9; }),
               kEmptyDocument},
        V2Case{"StockInstrumentName", with<Stock>([](Stock& r) { r.m_strInstrumentName = "x"; }),
               doc(el(0x02, "2", le32(2) + "x\0"s))},
        V2Case{"StockLastMember", with<Stock>([](Stock& r) { r.m_nOrderAmount = 3; }), doc(el(kInt, "24", le32(3)))}),
    [](const ::testing::TestParamInfo<V2Case>& info) { return std::string(info.param.name); });

// members is the number of fields the type has. Adding a field means raising it here and in
// ColumnCounts further down, and moving the expected keys of the fields behind it, because v2 keys
// are positions.
struct Count {
    int typeId;
    int members;
};

class StatisticsForced : public ::testing::TestWithParam<Count> {
protected:
    static void SetUpTestSuite() { qvtest::registerAll(); }
};

TEST_P(StatisticsForced, WritesEveryMemberOfADefaultRecordInPositionOrder) {
    const boost::shared_ptr<IData> r = TypeManager::instance()->createDefault(GetParam().typeId);
    // The second argument forces out members that equal their defaults. With it a default record
    // yields keys "0" to "24" for type 20305; without it the document would be empty.
    const bson::BSONObj all = r->toBSON(BSON_V2, true);
    int i = 0;
    for (bson::BSONObjIterator it(all); it.more(); ++i) EXPECT_EQ(it.next().fieldName(), std::to_string(i));
    EXPECT_EQ(i, GetParam().members);
    EXPECT_EQ(r->toBSON(BSON_V1).nFields(), GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(Records, StatisticsForced,
                         ::testing::Values(Count{20305, 25}, Count{20306, 15}, Count{20315, 41}, Count{20317, 25}));

// ---- format v1 writes every member, defaults included

struct V1Element {
    int typeId;
    const char* member;
    bson::BSONType type;
    // One double serves the three element types: it holds a 32-bit int exactly, and the test casts
    // it back to int, or compares it with 0 for a bool.
    double value;  // bools: 1 or 0
};

void PrintTo(const V1Element& e, std::ostream* os) { *os << e.typeId << " " << e.member; }

class StatisticsV1 : public ::testing::TestWithParam<V1Element> {
protected:
    static void SetUpTestSuite() { qvtest::registerAll(); }
};

TEST_P(StatisticsV1, DefaultRecordWritesTheDefault) {
    const V1Element& e = GetParam();
    const bson::BSONObj v1 = TypeManager::instance()->createDefault(e.typeId)->toBSON(BSON_V1);
    const bson::BSONElement got = v1[e.member];
    // Stops before the raw accessors _numberInt and _numberDouble, which read the value bytes
    // without looking at the type. A member name missing from the document gives an EOO element
    // and ends here too.
    ASSERT_EQ(got.type(), e.type);
    switch (e.type) {
    case bson::NumberInt: EXPECT_EQ(got._numberInt(), static_cast<int>(e.value)); break;
    case bson::NumberDouble: EXPECT_EQ(got._numberDouble(), e.value); break;
    case bson::Bool: EXPECT_EQ(got.boolean(), e.value != 0); break;
    default: FAIL();
    }
}

// 1.7976931348623157e308 has the 17 digits that name the largest double exactly, as the comparison
// allows no tolerance. Integer defaults differ within one record: in type 20305 m_nCmdID starts at
// 2147483647 and m_nDealAmount at 0.
INSTANTIATE_TEST_SUITE_P(
    Records, StatisticsV1,
    ::testing::Values(V1Element{20305, "m_nGroupID", bson::NumberInt, 2147483647},
                      V1Element{20305, "m_nTaskID", bson::NumberInt, 2147483647},
                      V1Element{20305, "m_nCmdID", bson::NumberInt, 2147483647},
                      V1Element{20305, "m_nDealAmount", bson::NumberInt, 0},
                      V1Element{20305, "m_dAveragePrice", bson::NumberDouble, 0.0},
                      V1Element{20305, "m_dArrivalPrice", bson::NumberDouble, 1.7976931348623157e308},
                      V1Element{20305, "m_bStockStatus", bson::Bool, 1},
                      V1Element{20305, "m_eOrderType", bson::NumberInt, -1},
                      V1Element{20306, "m_nCmdID", bson::NumberInt, 2147483647},
                      V1Element{20306, "m_nBrokerType", bson::NumberInt, 2147483647},
                      V1Element{20306, "m_nOrderAmount", bson::NumberInt, 0},
                      V1Element{20306, "m_dSlippage", bson::NumberDouble, 0.0},
                      V1Element{20306, "m_bStockStatus", bson::Bool, 1},
                      V1Element{20315, "m_nBrokerType", bson::NumberInt, 1},
                      V1Element{20315, "m_nProductID", bson::NumberInt, 2147483647},
                      V1Element{20315, "m_nStockPerformDatas", bson::NumberInt, 2147483647},
                      V1Element{20315, "m_nTotalAmount", bson::NumberInt, 0},
                      V1Element{20315, "m_dBalance", bson::NumberDouble, 0.0},
                      V1Element{20317, "m_nAlgoTaskInfoDatas", bson::NumberInt, 0},
                      V1Element{20317, "m_dArrSlippageMoney", bson::NumberDouble, 0.0},
                      V1Element{20317, "m_nOrderAmount", bson::NumberInt, 0}));

// ---- through the TypeManager and back, in both formats

class StatisticsRoad : public ::testing::TestWithParam<EBsonFormat> {
protected:
    static void SetUpTestSuite() { qvtest::registerAll(); }
};

// One record per type, with zeros where the default is not zero (m_dArrivalPrice, m_nProductID), a
// false bool whose default is true, negative numbers and an enumeration value without a name.
// Format v2 has to write those zeros, or reading back would leave the defaults in place.
std::vector<boost::shared_ptr<IData>> filledRecords() {
    std::vector<boost::shared_ptr<IData>> out;
    boost::shared_ptr<Task> t(new Task(taskStock()));
    t->m_dArrivalPrice = 0.0;
    t->m_bStockStatus = false;
    t->m_dSlippage = -0.125;
    t->m_strValidTimeEnd = "14:57:00";
    out.push_back(t);
    boost::shared_ptr<Cmd> c(new Cmd(cmdStock()));
    c->m_nBrokerType = -3;
    c->m_dDealMoney = 1e6;
    out.push_back(c);
    boost::shared_ptr<Account> a(new Account());
    a->m_strAccKey = "K";
    a->m_nBrokerType = static_cast<EQVBrokerType>(9);  // no enumerator: kept as it came
    a->m_dTotalArrSlippageSum = 2.5;
    a->m_nProductID = 0;
    out.push_back(a);
    boost::shared_ptr<Stock> s(new Stock(stockPerform()));
    s->m_nAlgoTaskInfoDatas = 4;
    s->m_dBalance = 123456.78;
    out.push_back(s);
    return out;
}

TEST_P(StatisticsRoad, ReadsBackAnEqualRecordWithTheSameKeyAndBytes) {
    for (const boost::shared_ptr<IData>& r : filledRecords()) {
        const int typeId = r->getStructDes().m_nTypeId;
        SCOPED_TRACE(typeId);
        const bson::BSONObj written = r->toBSON(GetParam());
        const bson::BSONObj received(written.objdata(), static_cast<std::size_t>(written.objsize()));
        // The format passed here must be the one used for writing: v1 elements are keyed by member
        // name, v2 elements by position.
        const boost::shared_ptr<IData> back = TypeManager::instance()->createFromBson(typeId, received, GetParam());
        EXPECT_TRUE(back->isEqual(r.get()));
        EXPECT_EQ(back->getKey(), r->getKey());
        // Writing the record that was read must give the same bytes again. That is stricter than
        // comparing doubles within a tolerance: 123456.78 has to survive bit for bit.
        EXPECT_TRUE(back->toBSON(GetParam()).binaryEqual(written));
        EXPECT_TRUE(back->copy()->isEqual(r.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, StatisticsRoad, ::testing::Values(BSON_V1, BSON_V2));

// ---- the JSON display

TEST(StatisticsDisplay, ShowsTheDefaultsAsTheyAre) {
    qvtest::registerAll();
    const std::string task = CAlgoTaskStockInfo().toString();
    // 21 is the length of the prefix: 18 characters of class name, then space, brace, space.
    EXPECT_EQ(task.compare(0, 21, "CAlgoTaskStockInfo { "), 0) << task;
    // The separators belong to the expected texts: ", " follows a member in the middle and " }"
    // closes the last one, so the final entry also fixes m_eOrderType as the last member.
    // Enumerations show as numbers, bools as true or false, and a zero double as 0.0.
    for (const char* part : {"\"m_nGroupID\" : 2147483647, ", "\"m_dAveragePrice\" : 0.0, ",
                             "\"m_bStockStatus\" : true, ", "\"m_dArrivalPrice\" : 1.7976931348623157e+308, ",
                             "\"m_eOrderType\" : -1 }"}) {
        EXPECT_NE(task.find(part), std::string::npos) << part << " in " << task;
    }
    const std::string account = CAccountPerformData().toString();
    EXPECT_NE(account.find("\"m_nBrokerType\" : 1, "), std::string::npos) << account;
    EXPECT_NE(CAlgoCmdStockInfo().toString().find("\"m_nBrokerType\" : 2147483647 }"), std::string::npos);
}

// ---- descriptors: the columns these records fill

const char* const kList13 = "0,1,2,3,4,5,6,7,8,9,10,12,13";
// The lists are compared as text, so order and commas count. kList13 has thirteen entries, 0 to
// 10, 12 and 13, without 11; this one runs from 0 to 14.
const char* const kList15 = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14";

// The expected descriptor of one member. fieldId is typeId * 100 plus the member's one-based
// position: 20305 * 100 + 10 = 2030510 for m_nDealAmount, whose v2 key is "9". Moving a member
// therefore changes its id as well as its key.
struct DescriptorRow {
    int typeId;
    int fieldId;
    const char* member;
    // Compared with m_eType. The rows use 1 for bool, 2 for int, 4 for double, 5 for string and 6
    // for an enumeration.
    int code;
    const char* typeText;
    double weight;
    const char* valueList;
    std::vector<int> flagKeys;  // in map order
    std::string desc;           // GBK
};

void PrintTo(const DescriptorRow& r, std::ostream* os) { *os << r.fieldId << " " << r.member; }

class StatisticsDescriptor : public ::testing::TestWithParam<DescriptorRow> {
protected:
    static void SetUpTestSuite() { qvtest::registerAll(); }
};

TEST_P(StatisticsDescriptor, HoldsTheRowsValues) {
    const DescriptorRow& row = GetParam();
    const StructDes& des = TypeManager::instance()->getStructDes(row.typeId);
    const FieldDes& f = des.getFieldDes(row.fieldId);
    EXPECT_EQ(f.m_nId, row.fieldId);
    EXPECT_EQ(f.m_strName, row.member);
    EXPECT_EQ(f.m_eType, row.code);
    EXPECT_EQ(f.m_strTypeName, row.typeText);
    EXPECT_EQ(f.m_dWeight, row.weight);
    EXPECT_EQ(f.m_strValueList, row.valueList);
    std::vector<int> keys;
    // The rows list flag keys alone, so the mapped values are checked here: a key mapped to false
    // would otherwise look the same as a set one.
    for (const auto& kv : f.m_mFlags) {
        EXPECT_TRUE(kv.second) << kv.first;
        keys.push_back(kv.first);
    }
    EXPECT_EQ(keys, row.flagKeys);
    EXPECT_EQ(hex(f.m_strDesc), hex(row.desc));
    EXPECT_EQ(f.m_strDesc.size(), row.desc.size());
    EXPECT_EQ(f.m_nAttr, 0);
    EXPECT_EQ(f.m_nRefTypeId, -1);
    EXPECT_TRUE(f.m_mIntLists.empty());
    EXPECT_FALSE(f.m_bFlag);
    // The same values in the class's own s_desc.
    const boost::shared_ptr<IData> r = TypeManager::instance()->createDefault(row.typeId);
    // The field was looked up through the TypeManager above and is now looked up through the
    // record itself. Both descriptors have to carry the filled columns, so a change to one of them
    // alone shows up.
    const FieldDes& own = r->getStructDes().getFieldDes(row.fieldId);
    EXPECT_EQ(own.m_strValueList, f.m_strValueList);
    EXPECT_EQ(own.m_mFlags, f.m_mFlags);
    EXPECT_EQ(own.m_dWeight, f.m_dWeight);
}

// A member's name does not settle its columns. m_nOrderAmount has kList13 and weight 1 in type
// 20305, no list in 20306, kList15 with weight 4 and flag 1 in 20315, and kList15 with weight 4
// but no flag in 20317. Check each column before copying a row from one record to another.
INSTANTIATE_TEST_SUITE_P(
    Records, StatisticsDescriptor,
    ::testing::Values(
        // 任务组编号
        DescriptorRow{20305, 2030501, "m_nGroupID", 2, "int", 1.0, kList13, {}, "\xc8\xce\xce\xf1\xd7\xe9\xb1\xe0\xba\xc5"},
        // 成交数量
        DescriptorRow{20305, 2030510, "m_nDealAmount", 2, "int", 1.0, kList13, {1, 6, 11}, "\xb3\xc9\xbd\xbb\xca\xfd\xc1\xbf"},
        // 市场成交金额
        DescriptorRow{20305, 2030513, "m_dTurnover", 4, "double", 4.0, "", {},
                      "\xca\xd0\xb3\xa1\xb3\xc9\xbd\xbb\xbd\xf0\xb6\xee"},
        // 状态
        DescriptorRow{20305, 2030515, "m_bStockStatus", 1, "bool", 1.0, "", {}, "\xd7\xb4\xcc\xac"},
        // 委托数量: a value list here, none in CAlgoCmdStockInfo
        DescriptorRow{20305, 2030516, "m_nOrderAmount", 2, "int", 1.0, kList13, {}, "\xce\xaf\xcd\xd0\xca\xfd\xc1\xbf"},
        // 到达价
        DescriptorRow{20305, 2030522, "m_dArrivalPrice", 4, "double", 4.0, kList13, {}, "\xb5\xbd\xb4\xef\xbc\xdb"},
        // 交易类型
        DescriptorRow{20305, 2030525, "m_eOrderType", 6, "qvcore::EOrderType", 1.0, "", {},
                      "\xbd\xbb\xd2\xd7\xc0\xe0\xd0\xcd"},

        // 资金账号
        DescriptorRow{20306, 2030601, "m_strAccountID", 5, "std::string", 1.0, kList13, {},
                      "\xd7\xca\xbd\xf0\xd5\xcb\xba\xc5"},
        // 成交金额
        DescriptorRow{20306, 2030609, "m_dDealMoney", 4, "double", 4.0, kList13, {1, 6, 11},
                      "\xb3\xc9\xbd\xbb\xbd\xf0\xb6\xee"},
        DescriptorRow{20306, 2030614, "m_nOrderAmount", 2, "int", 1.0, "", {}, "\xce\xaf\xcd\xd0\xca\xfd\xc1\xbf"},
        // 券商,经纪公司类别,经纪公司类别,券商: ASCII commas, 35 bytes
        DescriptorRow{20306, 2030615, "m_nBrokerType", 2, "int", 1.0, "", {},
                      "\xc8\xaf\xc9\xcc,\xbe\xad\xbc\xcd\xb9\xab\xcb\xbe\xc0\xe0\xb1\xf0,"
                      "\xbe\xad\xbc\xcd\xb9\xab\xcb\xbe\xc0\xe0\xb1\xf0,\xc8\xaf\xc9\xcc"},

        // 账号类型
        DescriptorRow{20315, 2031503, "m_nBrokerType", 6, "qvcore::EQVBrokerType", 1.0, kList15, {},
                      "\xd5\xcb\xba\xc5\xc0\xe0\xd0\xcd"},
        // 产品
        DescriptorRow{20315, 2031504, "m_nProductID", 2, "int", 1.0, "", {}, "\xb2\xfa\xc6\xb7"},
        // 算法成交量: weight 2
        DescriptorRow{20315, 2031507, "m_nDealAmountAlgo", 2, "int", 2.0, kList15, {1},
                      "\xcb\xe3\xb7\xa8\xb3\xc9\xbd\xbb\xc1\xbf"},
        // 算法累计成交量: weight 4
        DescriptorRow{20315, 2031519, "m_nTotalAmountAlgo", 2, "int", 4.0, kList15, {},
                      "\xcb\xe3\xb7\xa8\xc0\xdb\xbc\xc6\xb3\xc9\xbd\xbb\xc1\xbf"},
        // 累计普通到达滑点*成交金额
        DescriptorRow{20315, 2031536, "m_dTotalArrSlippageSum", 4, "double", 2.0, "", {},
                      "\xc0\xdb\xbc\xc6\xc6\xd5\xcd\xa8\xb5\xbd\xb4\xef\xbb\xac\xb5\xe3*\xb3\xc9\xbd\xbb\xbd\xf0\xb6\xee"},
        // 合约数量: a flag, no value list
        DescriptorRow{20315, 2031537, "m_nStockPerformDatas", 2, "int", 1.0, "", {1}, "\xba\xcf\xd4\xbc\xca\xfd\xc1\xbf"},
        // 账号总资产
        DescriptorRow{20315, 2031539, "m_dBalance", 4, "double", 4.0, kList15, {1},
                      "\xd5\xcb\xba\xc5\xd7\xdc\xd7\xca\xb2\xfa"},
        // 普通委托量
        DescriptorRow{20315, 2031541, "m_nOrderAmount", 2, "int", 4.0, kList15, {1},
                      "\xc6\xd5\xcd\xa8\xce\xaf\xcd\xd0\xc1\xbf"},

        // 委托方向: no value list here
        DescriptorRow{20317, 2031706, "m_strSide", 5, "std::string", 1.0, "", {}, "\xce\xaf\xcd\xd0\xb7\xbd\xcf\xf2"},
        // 算法成交金额
        DescriptorRow{20317, 2031709, "m_dDealMoneyAlgo", 4, "double", 4.0, kList13, {1, 6, 11},
                      "\xcb\xe3\xb7\xa8\xb3\xc9\xbd\xbb\xbd\xf0\xb6\xee"},
        // 到达滑点金额, twice
        DescriptorRow{20317, 2031717, "m_dArrSlippageMoneyAlgo", 4, "double", 4.0, kList13, {},
                      "\xb5\xbd\xb4\xef\xbb\xac\xb5\xe3\xbd\xf0\xb6\xee"},
        DescriptorRow{20317, 2031718, "m_dArrSlippageMoney", 4, "double", 4.0, kList13, {},
                      "\xb5\xbd\xb4\xef\xbb\xac\xb5\xe3\xbd\xf0\xb6\xee"},
        // 算法滑点*成交金额
        DescriptorRow{20317, 2031719, "m_dSlippageSumAlgo", 4, "double", 2.0, "", {},
                      "\xcb\xe3\xb7\xa8\xbb\xac\xb5\xe3*\xb3\xc9\xbd\xbb\xbd\xf0\xb6\xee"},
        // 普通委托量
        DescriptorRow{20317, 2031725, "m_nOrderAmount", 2, "int", 4.0, kList15, {},
                      "\xc6\xd5\xcd\xa8\xce\xaf\xcd\xd0\xc1\xbf"}));

// How many members of each record carry which value list, flag map and weight.
struct ColumnCounts {
    // Totals over a whole record, which take in the members that have no DescriptorRow. Members
    // without a value list or flags have no counter of their own, while the three weight counts
    // add up to members: 16 + 0 + 9 = 25 for type 20305.
    int typeId;
    int members;
    int list13, list15;
    int flags1_6_11, flags1;
    int weight1, weight2, weight4;
};

void PrintTo(const ColumnCounts& c, std::ostream* os) { *os << c.typeId; }

class StatisticsColumns : public ::testing::TestWithParam<ColumnCounts> {
protected:
    static void SetUpTestSuite() { qvtest::registerAll(); }
};

TEST_P(StatisticsColumns, CountAsTheRecordsDescribeThem) {
    const ColumnCounts& want = GetParam();
    ColumnCounts got{want.typeId, 0, 0, 0, 0, 0, 0, 0, 0};
    const FieldDes::FlagMap f1_6_11{{1, true}, {6, true}, {11, true}}, f1{{1, true}};
    for (const FieldDes* f : TypeManager::instance()->getStructDes(want.typeId).fields()) {
        SCOPED_TRACE(f->m_strName);
        ++got.members;
        // A list that is neither of the two known ones must be empty, or the last branch fails
        // with the member's name from the trace. A new list thus needs its own counter.
        if (f->m_strValueList == kList13)
            ++got.list13;
        else if (f->m_strValueList == kList15)
            ++got.list15;
        else
            EXPECT_EQ(f->m_strValueList, "");
        // Whole maps are compared, so a member with just flags 1 and 6 matches neither pattern and
        // fails the emptiness check.
        if (f->m_mFlags == f1_6_11)
            ++got.flags1_6_11;
        else if (f->m_mFlags == f1)
            ++got.flags1;
        else
            EXPECT_TRUE(f->m_mFlags.empty());
        if (f->m_dWeight == 1.0)
            ++got.weight1;
        else if (f->m_dWeight == 2.0)
            ++got.weight2;
        else if (f->m_dWeight == 4.0)
            ++got.weight4;
        else
            ADD_FAILURE() << "weight " << f->m_dWeight;
    }
    EXPECT_EQ(got.members, want.members);
    EXPECT_EQ(got.list13, want.list13);
    EXPECT_EQ(got.list15, want.list15);
    EXPECT_EQ(got.flags1_6_11, want.flags1_6_11);
    EXPECT_EQ(got.flags1, want.flags1);
    EXPECT_EQ(got.weight1, want.weight1);
    EXPECT_EQ(got.weight2, want.weight2);
    EXPECT_EQ(got.weight4, want.weight4);
}

// Type 20317, read along its row: 25 members, 15 with kList13, 3 with kList15 and so 7 with none;
// 4 carry the flags 1, 6 and 11 and none carries flag 1 alone; the weights add up as 8 + 4 + 13 =
// 25.
INSTANTIATE_TEST_SUITE_P(Records, StatisticsColumns,
                         ::testing::Values(ColumnCounts{20305, 25, 21, 0, 3, 0, 16, 0, 9},
                                           ColumnCounts{20306, 15, 10, 0, 3, 0, 10, 0, 5},
                                           ColumnCounts{20315, 41, 0, 30, 0, 8, 6, 10, 25},
                                           ColumnCounts{20317, 25, 15, 3, 4, 0, 8, 4, 13}));

// ---- the declared type decides, not the name's prefix

static_assert(std::is_same<decltype(CAlgoCmdStockInfo::m_nBrokerType), int>::value, "a plain int here");
static_assert(std::is_same<decltype(CAccountPerformData::m_nBrokerType), EQVBrokerType>::value, "an enumeration here");
static_assert(std::is_same<decltype(CAlgoTaskStockInfo::m_eOrderType), EOrderType>::value, "an enumeration");
static_assert(std::is_same<CAlgoCmdStockInfo_m_nBrokerType::kind, kinds::Int<int> >::value, "int accessor");
static_assert(std::is_same<CAccountPerformData_m_nBrokerType::kind, kinds::Enum<EQVBrokerType> >::value,
              "enumeration accessor");
static_assert(std::is_same<CAlgoTaskStockInfo_m_eOrderType::kind, kinds::Enum<EOrderType> >::value,
              "enumeration accessor");
// Enumerations are written as BSON int32 elements with four value bytes, so an underlying type of
// another width would not match the element.
static_assert(sizeof(EOrderType) == 4 && sizeof(EQVBrokerType) == 4, "held as 32-bit integers");

// No single rule gives these defaults: the int starts at INT_MAX, one enumeration at 1 and the
// other at -1. Format v2 leaves such values out, so a reader with different defaults would end up
// with a different record.
TEST(StatisticsBrokerType, DefaultsDifferByDeclaredType) {
    EXPECT_EQ(CAlgoCmdStockInfo().m_nBrokerType, 2147483647);
    EXPECT_EQ(static_cast<int>(CAccountPerformData().m_nBrokerType), 1);
    EXPECT_EQ(static_cast<int>(CAlgoTaskStockInfo().m_eOrderType), -1);
}

TEST(StatisticsBrokerType, TheDescriptorsAndGettersFollowTheDeclaredType) {
    qvtest::registerAll();
    const FieldDes& plain = CAlgoCmdStockInfo::s_desc.getFieldDes(CAlgoCmdStockInfo::ITEM_m_nBrokerType);
    const FieldDes& enumerated = CAccountPerformData::s_desc.getFieldDes(CAccountPerformData::ITEM_m_nBrokerType);
    EXPECT_EQ(plain.m_eType, EQV_INT);
    EXPECT_EQ(plain.m_strTypeName, "int");
    EXPECT_EQ(enumerated.m_eType, EQV_ENUM);
    EXPECT_EQ(enumerated.m_strTypeName, "qvcore::EQVBrokerType");
    EXPECT_EQ(CAlgoCmdStockInfo::ITEM_m_nBrokerType, 2030615);
    EXPECT_EQ(CAccountPerformData::ITEM_m_nBrokerType, 2031503);
    // getInt takes the full field id and serves enumerations too, returning their number: 2031503
    // gives 1 although the member is an EQVBrokerType.
    EXPECT_EQ(CAlgoCmdStockInfo().getInt(2030615), 2147483647);
    EXPECT_EQ(CAccountPerformData().getInt(2031503), 1);
    EXPECT_EQ(CAlgoTaskStockInfo().getInt(2030525), -1);
}

// Both read through the int kind: a Double truncates, an Int64 keeps its
// low 32 bits, a value outside the enumeration is kept.
struct BrokerRead {
    const char* name;
    // The key can be arbitrary because fieldFromBson is handed the element itself and the test
    // does no lookup by name. One element can thus feed three members with different names.
    std::string element;  // under key "v"
    int value;
};

void PrintTo(const BrokerRead& r, std::ostream* os) { *os << r.name; }

class StatisticsBrokerRead : public ::testing::TestWithParam<BrokerRead> {};

TEST_P(StatisticsBrokerRead, BothMembersReadTheSame) {
    const std::string bytes = doc(GetParam().element);
    const bson::BSONObj obj(bytes.data(), bytes.size());
    const bson::BSONElement e = obj.begin().next();
    // The three members start at INT_MAX, 1 and -1. No row expects one of these values, so an
    // element that was ignored cannot pass as read.
    CAlgoCmdStockInfo c;
    CAlgoCmdStockInfo_m_nBrokerType().fieldFromBson(&c, e);
    EXPECT_EQ(c.m_nBrokerType, GetParam().value);
    CAccountPerformData a;
    CAccountPerformData_m_nBrokerType().fieldFromBson(&a, e);
    EXPECT_EQ(static_cast<int>(a.m_nBrokerType), GetParam().value);
    CAlgoTaskStockInfo t;
    CAlgoTaskStockInfo_m_eOrderType().fieldFromBson(&t, e);
    EXPECT_EQ(static_cast<int>(t.m_eOrderType), GetParam().value);
}

// Int64LowBits puts the low word first: 5 + 1 * 2^32 = 4294967301, of which 5 remains. 1e10 does
// not fit an int and gives INT_MIN, while 2.9 and -2.9 lose their fraction towards zero. A true
// bool gives 0, not 1, since these readers do not take a bool for a number.
INSTANTIATE_TEST_SUITE_P(
    Elements, StatisticsBrokerRead,
    ::testing::Values(BrokerRead{"Int32", el(kInt, "v", le32(3)), 3},
                      BrokerRead{"Int32OutsideTheEnumeration", el(kInt, "v", le32(-77)), -77},
                      BrokerRead{"DoubleTruncated", el(kDouble, "v", f64(2.9)), 2},
                      BrokerRead{"NegativeDoubleTruncated", el(kDouble, "v", f64(-2.9)), -2},
                      BrokerRead{"DoubleOutOfRange", el(kDouble, "v", f64(1e10)), INT_MIN},
                      BrokerRead{"Int64LowBits", el(kInt64, "v", le32(5) + le32(1)), 5},
                      BrokerRead{"Bool", el(kBool, "v", "\x01"s), 0}),
    [](const ::testing::TestParamInfo<BrokerRead>& info) { return std::string(info.param.name); });

}  // namespace
