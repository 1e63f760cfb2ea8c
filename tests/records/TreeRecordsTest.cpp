// The performance tree: a command holds its tasks and its stock records by
// key, a task its account and its stock records, an account view its stock
// records. Members, keys, descriptors, the tree's BSON in both formats
// against documents spelled out here, reading it back, and what copies share.

#include "Registration.h"

#include "tests/bson/BsonTestUtil.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/TypeManager.h>
#include <qvcore/VarnelStructs.h>

#include <bson/bson.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

using namespace qvcore;
using namespace bsontest;

namespace {

// ---- declarations --------------------------------------------------------

// The key builders take exactly these arguments, by value.
static_assert(std::is_same<decltype(&CAlgoPerformDataTask::genKey),
                           std::string (*)(boost::shared_ptr<CAccountInfo>, int, int, int, EOrderType)>::value,
              "CAlgoPerformDataTask::genKey");
// Taking the address of a static member function gives an ordinary function pointer, so this also
// pins genKey as static: as a non-static member its type would be a pointer to member and the
// comparison would fail.
static_assert(std::is_same<decltype(&CAlgoPerformDataCommand::genKey), std::string (*)(int)>::value,
              "CAlgoPerformDataCommand::genKey");
// The account arrives here as ready key text, where the task's builder takes the account record
// itself and lets it write its own part.
static_assert(std::is_same<decltype(&CAccountAlgoPerformData::genKey), std::string (*)(std::string, EOrderType)>::value,
              "CAccountAlgoPerformData::genKey");

// The declared type governs, not the name's prefix.
static_assert(std::is_same<decltype(CAlgoPerformDataTask::m_dTaskTotalAmount), int>::value, "an int");
// An int total is written to BSON as Int32. The documents below spell it 100, not 100.0, and a
// double member would change the type byte and the width of the element.
static_assert(std::is_same<decltype(CAlgoPerformDataCommand::m_dCmdTotalAmount), int>::value, "an int");
static_assert(std::is_same<decltype(CAccountAlgoPerformData::m_nBrokerType), EQVBrokerType>::value, "an enumeration");
static_assert(std::is_same<decltype(CAlgoPerformDataTask::m_eOrderType), EOrderType>::value, "an enumeration");
// The account is held by shared pointer, so it can be null, and copies of a task point at the same
// account. Both cases are tested below.
static_assert(std::is_same<decltype(CAlgoPerformDataTask::m_accountInfo), boost::shared_ptr<CAccountInfo> >::value,
              "a shared account");
// std::map keeps its keys sorted by std::string's comparison. The byte order of the expected
// documents rests on that, so another container type would change what is written.
static_assert(std::is_same<decltype(CAlgoPerformDataTask::m_mAlgoTaskStockInfos),
                           std::map<std::string, boost::shared_ptr<CAlgoTaskStockInfo> > >::value,
              "task stock records by key");
static_assert(std::is_same<decltype(CAlgoPerformDataCommand::m_mAlgoTaskPerformDatas),
                           std::map<std::string, boost::shared_ptr<CAlgoPerformDataTask> > >::value,
              "tasks by key");
static_assert(std::is_same<decltype(CAlgoPerformDataCommand::m_mAlgoCmdStockInfos),
                           std::map<std::string, boost::shared_ptr<CAlgoCmdStockInfo> > >::value,
              "command stock records by key");
static_assert(std::is_same<decltype(CAccountAlgoPerformData::m_mGroupOrderPerformDatas),
                           std::map<std::string, boost::shared_ptr<CAlgoTaskStockInfo> > >::value,
              "task stock records by key");
// The typedef names matter beyond convenience: the descriptors' type texts checked below are
// spelled with them, for instance "std::map< std::string, qvcore::CAlgoTaskStockInfoPtr >".
static_assert(std::is_same<CAlgoPerformDataTaskPtr, boost::shared_ptr<CAlgoPerformDataTask> >::value, "typedef");
static_assert(std::is_same<CAlgoCmdStockInfoPtr, boost::shared_ptr<CAlgoCmdStockInfo> >::value, "typedef");
static_assert(std::is_same<CAlgoTaskStockInfoPtr, boost::shared_ptr<CAlgoTaskStockInfo> >::value, "typedef");

// A field id is the type id times 100 plus the member's place counted from 1: 20307 * 100 + 9 =
// 2030709 for the task's stock map. The v2 key of the same member is its place counted from 0,
// here "8". Inserting a member in the middle would therefore shift both the ids and the v2 keys of
// those after it.
TEST(TreeRecords, TypeIdsAndFieldIds) {
    EXPECT_EQ(CAlgoPerformDataTask::TYPE_ID, 20307);
    EXPECT_EQ(CAlgoPerformDataCommand::TYPE_ID, 20308);
    EXPECT_EQ(CAccountAlgoPerformData::TYPE_ID, 20313);
    EXPECT_EQ(CAlgoPerformDataTask::ITEM_m_accountInfo, 2030701);
    EXPECT_EQ(CAlgoPerformDataTask::ITEM_m_dTaskTotalAmount, 2030706);
    EXPECT_EQ(CAlgoPerformDataTask::ITEM_m_mAlgoTaskStockInfos, 2030709);
    EXPECT_EQ(CAlgoPerformDataTask::ITEM_m_eOrderType, 2030710);
    EXPECT_EQ(CAlgoPerformDataCommand::ITEM_m_nCmdID, 2030801);
    EXPECT_EQ(CAlgoPerformDataCommand::ITEM_m_mAlgoTaskPerformDatas, 2030805);
    EXPECT_EQ(CAlgoPerformDataCommand::ITEM_m_mAlgoCmdStockInfos, 2030806);
    EXPECT_EQ(CAccountAlgoPerformData::ITEM_m_strProductName, 2031301);
    EXPECT_EQ(CAccountAlgoPerformData::ITEM_m_nBrokerType, 2031303);
    EXPECT_EQ(CAccountAlgoPerformData::ITEM_m_mGroupOrderPerformDatas, 2031316);
    EXPECT_EQ(CAccountAlgoPerformData::ITEM_m_bSave, 2031317);
}

// These values decide what v2 leaves out, since a member equal to its default is not written
// there. Changing a default changes the v2 documents, and also what a reader takes an absent key
// to mean.
TEST(TreeRecords, Defaults) {
    const CAlgoPerformDataTask t;
    EXPECT_FALSE(t.m_accountInfo);
    EXPECT_EQ(t.m_nCmdID, INT_MAX);
    EXPECT_EQ(t.m_nTaskID, INT_MAX);
    EXPECT_EQ(t.m_nGroupID, INT_MAX);
    EXPECT_EQ(t.m_dTaskTotalMoney, 0.0);
    EXPECT_EQ(t.m_dTaskTotalAmount, 0);
    EXPECT_EQ(t.m_dSlippage, 0.0);
    // True is the default, so it is the false status that shows up in v2: task-10 writes key "7"
    // and task-2 does not.
    EXPECT_TRUE(t.m_bTaskStatus);
    EXPECT_TRUE(t.m_mAlgoTaskStockInfos.empty());
    // The default order type is -1, which makes 0 an ordinary value that v2 has to write, as
    // task-10 does with key "9".
    EXPECT_EQ(static_cast<int>(t.m_eOrderType), -1);

    const CAlgoPerformDataCommand c;
    EXPECT_EQ(c.m_nCmdID, INT_MAX);
    EXPECT_EQ(c.m_dCmdTotalMoney, 0.0);
    EXPECT_EQ(c.m_dCmdTotalAmount, 0);
    EXPECT_EQ(c.m_dSlippage, 0.0);
    EXPECT_TRUE(c.m_mAlgoTaskPerformDatas.empty());
    EXPECT_TRUE(c.m_mAlgoCmdStockInfos.empty());

    const CAccountAlgoPerformData a;
    EXPECT_EQ(a.m_strProductName, "");
    EXPECT_EQ(a.m_strAccountID, "");
    // The account view starts at broker type 1, not at 0 or -1, so in v2 a view of type 1 carries
    // no broker element at all.
    EXPECT_EQ(static_cast<int>(a.m_nBrokerType), 1);
    EXPECT_EQ(a.m_strAccKey, "");
    EXPECT_EQ(a.m_nProductID, INT_MAX);
    EXPECT_EQ(a.m_strTradingDay, "");
    EXPECT_EQ(a.m_nDealAmount, 0);
    // These seven figures start at exactly 0.0. A nonzero default in one of them would make the
    // empty v2 document of a default view read back as another value than before.
    for (double d : {a.m_dDealMoney, a.m_dSlippage, a.m_dSlippageMoney, a.m_dArrivalSlippage, a.m_dArrivalSlippageMoney,
                     a.m_dSlippageSum, a.m_dArrivalSlippageSum})
        EXPECT_EQ(d, 0.0);
    EXPECT_EQ(static_cast<int>(a.m_eOrderType), -1);
    EXPECT_TRUE(a.m_mGroupOrderPerformDatas.empty());
    EXPECT_FALSE(a.m_bSave);
}

// ---- key texts -------------------------------------------------------------

// An account whose key text is the single letter A.
class LetterAccount : public CAccountInfo {
public:
    // The override answers with one letter that no account member holds. It can turn up in a
    // task's key only if the key is built through this virtual call, not by reading the account's
    // members. The stream is returned so that the caller can go on writing to it.
    std::ostringstream& toStream(std::ostringstream& os) const override {
        os << 'A';
        return os;
    }
};

// A null account contributes no text, but the separator after it is still written. The key
// therefore opens with "____", followed by the three numbers at INT_MAX (2147483647) and the order
// type -1.
TEST(TreeKeys, DefaultTaskBeginsWithTheSeparator) {
    EXPECT_EQ(CAlgoPerformDataTask().getKey(), "____2147483647____2147483647____2147483647____-1");
    // The static builder must accept a null account pointer and give the same text as the record
    // does.
    EXPECT_EQ(CAlgoPerformDataTask::genKey(CAccountInfoPtr(), INT_MAX, INT_MAX, INT_MAX, static_cast<EOrderType>(-1)),
              "____2147483647____2147483647____2147483647____-1");
}

TEST(TreeKeys, TaskKeyStartsWithTheAccountsOwnKey) {
    CAlgoPerformDataTask t;
    t.m_accountInfo = boost::make_shared<LetterAccount>();
    t.m_nCmdID = 1;
    t.m_nTaskID = 2;
    t.m_nGroupID = 3;
    t.m_eOrderType = static_cast<EOrderType>(0);
    // The parts are account, command, task, group and order type, joined by four underscores. The
    // distinct values 1, 2, 3 and 0 would expose two parts that had changed places.
    EXPECT_EQ(t.getKey(), "A____1____2____3____0");
    // genKey and getKey have to agree to the character, since a key built from loose values is
    // useful for a lookup only if it equals the one a record gives for itself.
    EXPECT_EQ(CAlgoPerformDataTask::genKey(t.m_accountInfo, 1, 2, 3, static_cast<EOrderType>(0)),
              "A____1____2____3____0");
    EXPECT_EQ(CAlgoPerformDataTask::genKey(CAccountInfoPtr(), 1, 2, 3, static_cast<EOrderType>(0)),
              "____1____2____3____0");

    // The account writes into the same stream, after what it already holds.
    CAccountInfoPtr real = boost::make_shared<CAccountInfo>();
    // The account's key puts the broker before the account number, although the account number
    // comes first in its BSON. It uses the same four underscores inside, so the number of parts in
    // a task key depends on the account: "A" gives one leading part, "GTJA____8800123" two. Don't
    // split a task key by counting separators from the left.
    real->m_strBrokerID = "GTJA";
    real->m_strAccountID = "8800123";
    t.m_accountInfo = real;
    // A negative number keeps its sign directly after the separator, giving "____-5".
    t.m_nCmdID = -5;
    std::ostringstream os;
    os << "before:";
    // Comparing addresses shows that toStream hands back the very stream it was given, which is
    // what lets calls be chained. The text "before:" must still be in front afterwards.
    EXPECT_EQ(&t.toStream(os), &os);
    EXPECT_EQ(os.str(), "before:GTJA____8800123____-5____2____3____0");
    EXPECT_EQ(CAlgoPerformDataTask::genKey(real, -5, 2, 3, static_cast<EOrderType>(0)),
              "GTJA____8800123____-5____2____3____0");

    // Figures, status and the stock records are not in the key.
    t.m_dTaskTotalMoney = 1.0;
    t.m_dTaskTotalAmount = 5;
    t.m_bTaskStatus = false;
    // The bare operator[] is there for its side effect: it inserts a null stock record under "k".
    // Building the key must neither include the map nor trip over the null in it.
    t.m_mAlgoTaskStockInfos["k"];
    EXPECT_EQ(t.getKey(), "GTJA____8800123____-5____2____3____0");
}

// With a single part there is no separator, so the key is the plain decimal text of the command
// number. Totals such as the 9 set below leave it unchanged.
TEST(TreeKeys, CommandKeyIsItsNumber) {
    EXPECT_EQ(CAlgoPerformDataCommand().getKey(), "2147483647");
    EXPECT_EQ(CAlgoPerformDataCommand::genKey(-3), "-3");
    CAlgoPerformDataCommand c;
    c.m_nCmdID = 42;
    c.m_dCmdTotalAmount = 9;
    EXPECT_EQ(c.getKey(), "42");
}

TEST(TreeKeys, AccountViewKeyIsAccountKeyAndOrderType) {
    const std::string dflt = CAccountAlgoPerformData().getKey();
    EXPECT_EQ(dflt, "____-1");
    // Four underscores and "-1" make six characters. The size is checked separately because a
    // wrong number of underscores is hard to see in a failure message.
    EXPECT_EQ(dflt.size(), 6u);
    EXPECT_EQ(CAccountAlgoPerformData::genKey("", static_cast<EOrderType>(3)), "____3");
    // The account key is copied in as it stands, colon included. Nothing is escaped, so an account
    // key that itself contained "____" would blur where the order type begins.
    EXPECT_EQ(CAccountAlgoPerformData::genKey("acc:8800123", static_cast<EOrderType>(-2)), "acc:8800123____-2");

    // Two records with the same account key and order type share the key,
    // whatever else they hold.
    CAccountAlgoPerformData a, b;
    // The view's key uses the m_strAccKey text, not its separate account id or broker type.
    // Filling only those two would leave the key starting with the bare separator.
    a.m_strAccKey = b.m_strAccKey = "acc:8800123";
    a.m_eOrderType = b.m_eOrderType = static_cast<EOrderType>(1);
    a.m_strTradingDay = "20240102";
    b.m_dDealMoney = 5.0;
    b.m_mGroupOrderPerformDatas["g"];
    EXPECT_EQ(a.getKey(), "acc:8800123____1");
    EXPECT_EQ(b.getKey(), a.getKey());
    EXPECT_EQ(CAccountAlgoPerformData::genKey(a.m_strAccKey, a.m_eOrderType), a.getKey());
}

// ---- descriptors -----------------------------------------------------------

TEST(TreeDescriptors, PointerAndMapsAreCompoundAndTheAccountNamesItsType) {
    // The lookups by type number below need the record types registered first. The call is made in
    // the test itself, so the test also works when it runs alone or in another order.
    qvtest::registerAll();
    // One expected descriptor. The member called second is compared with m_nRefTypeId, where -1
    // means that no type is referred to.
    struct Row {
        int typeId;
        int fieldId;
        EQV_DATA_TYPE code;
        int second;
        const char* typeText;
        double weight;
        const char* desc;
    };
    // A selection of members, chosen so that each kind of field occurs. Only the account pointer
    // refers to another type by number (504); the maps have -1, and their element type appears in
    // the type text alone. Weights go with the code here: 4.0 for int, 2.0 for double, 1.0 for
    // enumerations and compounds. The descriptions are given as escaped bytes, so the comparison
    // doesn't depend on the encoding in which this source is read.
    const Row rows[] = {
        {20307, 2030701, EQV_COMPOUND, 504, "qvcore::CAccountInfoPtr", 1.0, ""},
        {20307, 2030706, EQV_INT, -1, "int", 4.0, "\xC8\xCE\xCE\xF1\xB3\xC9\xBD\xBB\xD7\xDC\xC1\xBF"},  // 任务成交总量
        {20307, 2030709, EQV_COMPOUND, -1, "std::map< std::string, qvcore::CAlgoTaskStockInfoPtr >", 1.0, "ID"},
        {20307, 2030710, EQV_ENUM, -1, "qvcore::EOrderType", 1.0, "\xBD\xBB\xD2\xD7\xC0\xE0\xD0\xCD"},  // 交易类型
        {20308, 2030803, EQV_INT, -1, "int", 4.0, "\xB3\xC9\xBD\xBB\xD7\xDC\xC1\xBF"},                  // 成交总量
        {20308, 2030805, EQV_COMPOUND, -1, "std::map< std::string, qvcore::CAlgoPerformDataTaskPtr >", 1.0, "ID"},
        {20308, 2030806, EQV_COMPOUND, -1, "std::map< std::string, qvcore::CAlgoCmdStockInfoPtr >", 1.0, "ID"},
        {20313, 2031303, EQV_ENUM, -1, "qvcore::EQVBrokerType", 1.0, "\xD5\xCB\xBA\xC5\xC0\xE0\xD0\xCD"},  // 账号类型
        {20313, 2031309, EQV_DOUBLE, -1, "double", 2.0, "\xBB\xAC\xB5\xE3"},                               // 滑点
        {20313, 2031316, EQV_COMPOUND, -1, "std::map< std::string, qvcore::CAlgoTaskStockInfoPtr >", 1.0, ""},
    };
    for (const Row& r : rows) {
        const FieldDes& f = TypeManager::instance()->getStructDes(r.typeId).getFieldDes(r.fieldId);
        // Adds the field's name to the message of a failed check in this pass. Without it a
        // failure would only show the two values and not which of the rows they belong to.
        SCOPED_TRACE(f.m_strName);
        EXPECT_EQ(f.m_eType, r.code);
        EXPECT_EQ(f.m_nAttr, 0);
        EXPECT_EQ(f.m_nRefTypeId, r.second);
        EXPECT_EQ(f.m_strTypeName, r.typeText);
        EXPECT_EQ(f.m_dWeight, r.weight);
        EXPECT_EQ(f.m_strDesc, r.desc);
        EXPECT_FALSE(f.m_bFlag);
    }
    // The temporary record is destroyed at the end of this statement while the reference is used
    // further on. That relies on the descriptor belonging to the class and not to the record.
    const StructDes& task = CAlgoPerformDataTask().getStructDes();
    EXPECT_EQ(task.m_strName, "CAlgoPerformDataTask");
    EXPECT_EQ(task.m_nParentTypeId, -1);
    // The counts 10, 6 and 17 come back in the BSON tests as the number of elements in a v1 or a
    // forced v2 document. A new member has to be added in both places.
    EXPECT_EQ(task.fieldCount(), 10u);
    EXPECT_EQ(CAlgoPerformDataCommand().getStructDes().fieldCount(), 6u);
    EXPECT_EQ(CAccountAlgoPerformData().getStructDes().fieldCount(), 17u);
    // Only the trading day carries a flag, and only some members the long value list.
    const StructDes& acc = CAccountAlgoPerformData::s_desc;
    // The whole flag map is compared, so an additional flag on the trading day would fail here as
    // well as an absent one.
    EXPECT_EQ(acc.getFieldDes(2031306).m_mFlags, (FieldDes::FlagMap{{11, true}}));
    // The list has the numbers 0 to 14 without a gap. It covers the default 1 and the 5 that a
    // later test stores.
    EXPECT_EQ(acc.getFieldDes(2031303).m_strValueList, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    EXPECT_EQ(acc.getFieldDes(2031305).m_strValueList, "");
    EXPECT_EQ(acc.getFieldDes(2031316).m_strValueList, "");
}

// ---- the tree in BSON ------------------------------------------------------
//
// Command 7 holds task "task-2" (an account, stock records "600519.SH" and
// "000001.SZ") and task "task-10" (no account, no stock records), and one
// command stock record "600519.SH". Keys go in byte-wise order, so
// "task-10" before "task-2" and "000001.SZ" before "600519.SH".

CAccountInfoPtr account() {
    // A new record on every call. The equality test near the end depends on this: two calls give
    // accounts with the same content but different pointers, and task equality tells them apart.
    CAccountInfoPtr a = boost::make_shared<CAccountInfo>();
    a->m_strAccountID = "8800123";
    a->m_strBrokerID = "GTJA";
    a->m_dAvailableFund = 1e6;
    return a;
}

// Twelve of the 25 members are set, each to a value other than its default, so v2 has exactly
// twelve elements for this record. A stock status of false counts among them because the default
// is true.
CAlgoTaskStockInfoPtr stockSH() {
    CAlgoTaskStockInfoPtr s = boost::make_shared<CAlgoTaskStockInfo>();
    s->m_nGroupID = 3;
    s->m_strAccountID = "8800123";
    s->m_strExchangeId = "SH";
    s->m_strInstrumentId = "600519";
    s->m_strSide = "1";
    s->m_nTaskID = 2;
    s->m_nCmdID = 7;
    s->m_nDealAmount = 100;
    s->m_dDealMoney = 172550.0;
    s->m_bStockStatus = false;
    s->m_dArrivalPrice = 1725.5;
    s->m_eOrderType = static_cast<EOrderType>(1);
    return s;
}

CAlgoTaskStockInfoPtr stockSZ() {
    CAlgoTaskStockInfoPtr s = boost::make_shared<CAlgoTaskStockInfo>();
    s->m_strExchangeId = "SZ";
    s->m_strInstrumentId = "000001";
    s->m_dSlippage = 0.5;
    // Zero is not the default of the arrival price; DBL_MAX is. Setting 0.0 therefore produces an
    // element in v2, {"21": 0.0}, where a slippage of 0.0 would produce none.
    s->m_dArrivalPrice = 0.0;
    return s;
}

CAlgoCmdStockInfoPtr cmdStock() {
    CAlgoCmdStockInfoPtr s = boost::make_shared<CAlgoCmdStockInfo>();
    s->m_strAccountID = "8800123";
    s->m_strExchangeId = "SH";
    s->m_strInstrumentId = "600519";
    s->m_strSide = "1";
    s->m_nCmdID = 7;
    s->m_nDealAmount = 100;
    s->m_dDealMoney = 172550.0;
    s->m_nOrderAmount = 300;
    // On this record the broker type is a plain number, as the assignment from an int shows,
    // whereas the account view holds an enumeration.
    s->m_nBrokerType = 1;
    return s;
}

// The status is left at its default, true, so that v1 writes it and v2 skips key "7". The other
// nine members are all set.
CAlgoPerformDataTaskPtr task2() {
    CAlgoPerformDataTaskPtr t = boost::make_shared<CAlgoPerformDataTask>();
    t->m_accountInfo = account();
    t->m_nCmdID = 7;
    t->m_nTaskID = 2;
    t->m_nGroupID = 3;
    t->m_dTaskTotalMoney = 172550.0;
    t->m_dTaskTotalAmount = 100;
    t->m_dSlippage = 0.25;
    // SH goes in before SZ, the reverse of the sorted order. The documents must still list
    // "000001.SZ" first, which shows that their order comes from the map's keys and not from
    // insertion.
    t->m_mAlgoTaskStockInfos["600519.SH"] = stockSH();
    t->m_mAlgoTaskStockInfos["000001.SZ"] = stockSZ();
    t->m_eOrderType = static_cast<EOrderType>(1);
    return t;
}

// The sparse counterpart of task2: the account stays null and the stock map empty. Its status
// false and order type 0 both differ from the defaults, so v2 has to write them although they look
// like zero values.
CAlgoPerformDataTaskPtr task10() {
    CAlgoPerformDataTaskPtr t = boost::make_shared<CAlgoPerformDataTask>();
    t->m_nCmdID = 7;
    t->m_nTaskID = 10;
    t->m_nGroupID = 3;
    t->m_bTaskStatus = false;
    t->m_eOrderType = static_cast<EOrderType>(0);
    return t;
}

// Builds a whole new tree on each call, with no record in common with an earlier one. A test can
// change its tree freely without disturbing the source or the expectations of another.
boost::shared_ptr<CAlgoPerformDataCommand> command() {
    boost::shared_ptr<CAlgoPerformDataCommand> c = boost::make_shared<CAlgoPerformDataCommand>();
    c->m_nCmdID = 7;
    c->m_dCmdTotalMoney = 172550.0;
    c->m_dCmdTotalAmount = 100;
    c->m_dSlippage = 0.25;
    // Compared byte by byte, "task-2" and "task-10" first differ after the dash, where '1' sorts
    // before '2'. The numeric order 2, 10 plays no part.
    c->m_mAlgoTaskPerformDatas["task-2"] = task2();
    c->m_mAlgoTaskPerformDatas["task-10"] = task10();
    c->m_mAlgoCmdStockInfos["600519.SH"] = cmdStock();
    return c;
}

// The documents, spelled out member by member.

// One element's value, of the BSON type its C++ type names: int Int32,
// double Double, bool Bool, text String, a document Object; Value::array
// makes an Array.
class Value {
public:
    // The constructors are implicit, so that documents can be written as nested braces. The
    // literal's type then picks the BSON type: 0 becomes an Int32 and 0.0 a Double, and mixing
    // them up in an expected document makes the byte comparison fail.
    Value(int v) : m_put([v](bson::BSONObjBuilder& b, const char* k) { b.append(k, v); }) {}
    Value(double v) : m_put([v](bson::BSONObjBuilder& b, const char* k) { b.append(k, v); }) {}
    Value(bool v) : m_put([v](bson::BSONObjBuilder& b, const char* k) { b.append(k, v); }) {}
    // This overload is needed for string literals. Without it a literal would convert to bool, a
    // built-in conversion that is preferred to the one through std::string, and "SH" would be
    // written as true. Only the pointer is captured, so the text has to outlive the Value, as
    // literals do.
    Value(const char* v) : m_put([v](bson::BSONObjBuilder& b, const char* k) { b.append(k, v); }) {}
    // The text is captured by copy here, so a string that lives only as long as the call, or a
    // member of a local struct, can be passed.
    Value(const std::string& v) : m_put([v](bson::BSONObjBuilder& b, const char* k) { b.append(k, v); }) {}
    Value(const bson::BSONObj& v) : m_put([v](bson::BSONObjBuilder& b, const char* k) { b.append(k, v); }) {}
    // Arrays and documents are both held as BSONObj, so a constructor could not tell them apart.
    // The Value is therefore started with a dummy 0 and its writer replaced by one that calls
    // appendArray, which marks the element as Array (type byte 04) instead of Object (03).
    static Value array(const bson::BSONObj& a) {
        Value v(0);
        v.m_put = [a](bson::BSONObjBuilder& b, const char* k) { b.appendArray(k, a); };
        return v;
    }
    // The key is supplied only when the element is written, so a Value carries no name of its own.
    void put(bson::BSONObjBuilder& b, const char* key) const { m_put(b, key); }

private:
    // std::function hides the different lambda types behind one copyable member. Copying is
    // required, because a vector built from a braced list copies its elements out of it.
    std::function<void(bson::BSONObjBuilder&, const char*)> m_put;
};

// A vector of pairs, not a map: the elements keep the order in which they are spelled, and that
// order is part of the bytes being compared.
typedef std::vector<std::pair<const char*, Value> > Elements;

// Elements are appended exactly as listed, with no sorting and no check for duplicate keys. An
// empty list gives the five-byte empty document.
bson::BSONObj docOf(const Elements& elements) {
    bson::BSONObjBuilder b;
    for (const auto& e : elements) e.second.put(b, e.first);
    return b.obj();
}

// A map's array: key, document, key, document, ...
typedef std::vector<std::pair<std::string, bson::BSONObj> > Pairs;
// Each entry takes two array positions: entry i has its key at 2i and its document at 2i + 1, so
// two entries fill "0" to "3". Nothing is sorted here; the caller must list the entries in
// byte-wise key order, as the records' maps will write them.
bson::BSONObj mapArray(const Pairs& entries) {
    bson::BSONArrayBuilder arr;
    for (const auto& e : entries) {
        arr.append(e.first);
        arr.append(e.second);
    }
    return arr.arr();
}
Value pairs(const Pairs& entries) { return Value::array(mapArray(entries)); }

// Stands for a null pointer wherever one is written, be it the account member in v1 or a map value
// in either format.
const bson::BSONObj kEmpty = docOf({});

// Account() sets three of these six members. The name, the type and the enabled flag show their
// defaults, which v1 writes all the same.
bson::BSONObj accountV1() {
    return docOf({{"m_strAccountID", "8800123"},
                  {"m_strAccountName", ""},
                  {"m_strBrokerID", "GTJA"},
                  {"m_nAccountType", 0},
                  {"m_dAvailableFund", 1e6},
                  {"m_bEnabled", true}});
}
// The keys are the members' places counted from 0. Places 1, 3 and 5 are left out because those
// members hold their defaults, and the remaining keys are not renumbered.
bson::BSONObj accountV2() { return docOf({{"0", "8800123"}, {"2", "GTJA"}, {"4", 1e6}}); }
// What a default account writes: an empty document read back.
bson::BSONObj defaultAccountV1() {
    return docOf({{"m_strAccountID", ""},
                  {"m_strAccountName", ""},
                  {"m_strBrokerID", ""},
                  {"m_nAccountType", 0},
                  {"m_dAvailableFund", 0.0},
                  {"m_bEnabled", true}});
}

// A task stock record in v1: all 25 members in declaration order.
struct TaskStockV1 {
    // The initial values repeat the defaults of the record class and have to follow them if they
    // change. Most are empty or zero; the exceptions are the three ids at INT_MAX, the status
    // true, the arrival price DBL_MAX and the order type -1.
    int groupID = INT_MAX;
    std::string accountID, exchangeId, instrumentId, side;
    int taskID = INT_MAX, cmdID = INT_MAX;
    double averagePrice = 0.0, dealAveragePrice = 0.0;
    int dealAmount = 0;
    double dealMoney = 0.0, slippage = 0.0, turnover = 0.0;
    int marketDealAmount = 0;
    bool stockStatus = true;
    int orderAmount = 0;
    std::string strategyName, tradingDay, validTimeStart, validTimeEnd;
    double slippageMoney = 0.0, arrivalPrice = DBL_MAX, arrivalSlippage = 0.0, arrivalSlippageMoney = 0.0;
    int orderType = -1;

    bson::BSONObj obj() const {
        // Names, order and value types all enter the byte comparison. The order type is held as an
        // int here, because the record writes its enumeration as an Int32.
        return docOf({{"m_nGroupID", groupID},
                      {"m_strAccountID", accountID},
                      {"m_strExchangeId", exchangeId},
                      {"m_strInstrumentId", instrumentId},
                      {"m_strSide", side},
                      {"m_nTaskID", taskID},
                      {"m_nCmdID", cmdID},
                      {"m_dAveragePrice", averagePrice},
                      {"m_dDealAveragePrice", dealAveragePrice},
                      {"m_nDealAmount", dealAmount},
                      {"m_dDealMoney", dealMoney},
                      {"m_dSlippage", slippage},
                      {"m_dTurnover", turnover},
                      {"m_nMarketDealAmount", marketDealAmount},
                      {"m_bStockStatus", stockStatus},
                      {"m_nOrderAmount", orderAmount},
                      {"m_strStrategyName", strategyName},
                      {"m_strTradingDay", tradingDay},
                      {"m_strValidTimeStart", validTimeStart},
                      {"m_strValidTimeEnd", validTimeEnd},
                      {"m_dSlippageMoney", slippageMoney},
                      {"m_dArrivalPrice", arrivalPrice},
                      {"m_dArrivalSlippage", arrivalSlippage},
                      {"m_dArrivalSlippageMoney", arrivalSlippageMoney},
                      {"m_eOrderType", orderType}});
    }
};

// Repeats the values of stockSH by hand instead of asking the record for them, so that an error in
// the record's own writing cannot find its way into the expectation.
bson::BSONObj stockSHV1() {
    TaskStockV1 s;
    s.groupID = 3;
    s.accountID = "8800123";
    s.exchangeId = "SH";
    s.instrumentId = "600519";
    s.side = "1";
    s.taskID = 2;
    s.cmdID = 7;
    s.dealAmount = 100;
    s.dealMoney = 172550.0;
    s.stockStatus = false;
    s.arrivalPrice = 1725.5;
    s.orderType = 1;
    return s.obj();
}
bson::BSONObj stockSHV2() {
    // Keys jump where members keep their defaults. The deal amount is the tenth member and has key
    // "9"; the two prices before it, places 7 and 8, are 0.0 and absent.
    return docOf({{"0", 3},
                  {"1", "8800123"},
                  {"2", "SH"},
                  {"3", "600519"},
                  {"4", "1"},
                  {"5", 2},
                  {"6", 7},
                  {"9", 100},
                  {"10", 172550.0},
                  {"14", false},
                  {"21", 1725.5},
                  {"24", 1}});
}

bson::BSONObj stockSZV1() {
    TaskStockV1 s;
    s.exchangeId = "SZ";
    s.instrumentId = "000001";
    s.slippage = 0.5;
    s.arrivalPrice = 0.0;
    return s.obj();
}
// The four members set in stockSZ and nothing more. The ids left at INT_MAX are defaults and so
// don't appear.
bson::BSONObj stockSZV2() { return docOf({{"2", "SZ"}, {"3", "000001"}, {"11", 0.5}, {"21", 0.0}}); }

bson::BSONObj cmdStockV1() {
    return docOf({{"m_strAccountID", "8800123"},
                  {"m_strExchangeId", "SH"},
                  {"m_strInstrumentId", "600519"},
                  {"m_strSide", "1"},
                  {"m_nCmdID", 7},
                  {"m_dAveragePrice", 0.0},
                  {"m_dDealAveragePrice", 0.0},
                  {"m_nDealAmount", 100},
                  {"m_dDealMoney", 172550.0},
                  {"m_dSlippage", 0.0},
                  {"m_dTurnover", 0.0},
                  {"m_nMarketDealAmount", 0},
                  {"m_bStockStatus", true},
                  {"m_nOrderAmount", 300},
                  {"m_nBrokerType", 1}});
}
bson::BSONObj cmdStockV2() {
    // Broker type 1 is written here as "14", unlike in the account view, where 1 is the default
    // and is left out. Defaults belong to the record class, not to the member's name.
    return docOf({{"0", "8800123"},
                  {"1", "SH"},
                  {"2", "600519"},
                  {"3", "1"},
                  {"4", 7},
                  {"7", 100},
                  {"8", 172550.0},
                  {"13", 300},
                  {"14", 1}});
}

bson::BSONObj task2V1() {
    // The nested account and stock records are given in the same format as the task around them,
    // and the stock map is in sorted order, SZ first.
    return docOf({{"m_accountInfo", accountV1()},
                  {"m_nCmdID", 7},
                  {"m_nTaskID", 2},
                  {"m_nGroupID", 3},
                  {"m_dTaskTotalMoney", 172550.0},
                  {"m_dTaskTotalAmount", 100},
                  {"m_dSlippage", 0.25},
                  {"m_bTaskStatus", true},
                  {"m_mAlgoTaskStockInfos", pairs({{"000001.SZ", stockSZV1()}, {"600519.SH", stockSHV1()}})},
                  {"m_eOrderType", 1}});
}
bson::BSONObj task2V2() {
    // Key "7", the status, is absent because true is its default. The nested documents are reduced
    // to their changed members in the same way.
    return docOf({{"0", accountV2()},
                  {"1", 7},
                  {"2", 2},
                  {"3", 3},
                  {"4", 172550.0},
                  {"5", 100},
                  {"6", 0.25},
                  {"8", pairs({{"000001.SZ", stockSZV2()}, {"600519.SH", stockSHV2()}})},
                  {"9", 1}});
}

// The null account is an empty document in v1 and left out in v2, the
// empty stock map an empty array in v1 and left out in v2. Read back, the
// empty document of v1 is a default account, which v1 then writes whole.
bson::BSONObj task10V1(const bson::BSONObj& accountDoc) {
    return docOf({{"m_accountInfo", accountDoc},
                  {"m_nCmdID", 7},
                  {"m_nTaskID", 10},
                  {"m_nGroupID", 3},
                  {"m_dTaskTotalMoney", 0.0},
                  {"m_dTaskTotalAmount", 0},
                  {"m_dSlippage", 0.0},
                  {"m_bTaskStatus", false},
                  {"m_mAlgoTaskStockInfos", pairs({})},
                  {"m_eOrderType", 0}});
}
// Five of ten members remain. Besides the null account (0) and the empty map (8), the three totals
// at places 4, 5 and 6 are zero and fall away.
bson::BSONObj task10V2() { return docOf({{"1", 7}, {"2", 10}, {"3", 3}, {"7", false}, {"9", 0}}); }

// The command as written (accountRead false), or as written once the null
// account has been read back as a record (accountRead true, v1 only: v2
// leaves the null account out, so it stays null).
bson::BSONObj commandV1(bool accountRead = false) {
    // The default argument serves direct calls only. A call through the function pointer in
    // FormatCase has to pass the flag, since a pointer type carries no default arguments.
    return docOf({{"m_nCmdID", 7},
                  {"m_dCmdTotalMoney", 172550.0},
                  {"m_dCmdTotalAmount", 100},
                  {"m_dSlippage", 0.25},
                  {"m_mAlgoTaskPerformDatas",
                   pairs({{"task-10", task10V1(accountRead ? defaultAccountV1() : kEmpty)}, {"task-2", task2V1()}})},
                  {"m_mAlgoCmdStockInfos", pairs({{"600519.SH", cmdStockV1()}})}});
}
// The unnamed parameter is ignored. It gives both functions the same signature, so that one
// function pointer type can hold either of them.
bson::BSONObj commandV2(bool = false) {
    return docOf({{"0", 7},
                  {"1", 172550.0},
                  {"2", 100},
                  {"3", 0.25},
                  {"4", pairs({{"task-10", task10V2()}, {"task-2", task2V2()}})},
                  {"5", pairs({{"600519.SH", cmdStockV2()}})}});
}

class TreeBson : public ::testing::Test {
protected:
    void SetUp() override { qvtest::registerAll(); }
};

TEST_F(TreeBson, CommandIsWrittenInOneFormatThroughout) {
    const boost::shared_ptr<CAlgoPerformDataCommand> c = command();
    // Comparing bytes is stricter than comparing values: an Int32 100 and a Double 100.0, or the
    // same members in another order, differ here. Hex makes the difference readable when the check
    // fails, and the JSON text is added to show the structure.
    EXPECT_EQ(hex(bytesOf(c->toBSON(BSON_V1))), hex(bytesOf(commandV1()))) << c->toBSON(BSON_V1).jsonString();
    EXPECT_EQ(hex(bytesOf(c->toBSON(BSON_V2))), hex(bytesOf(commandV2()))) << c->toBSON(BSON_V2).jsonString();
    // Forcing concerns the command's own members: all are set, and nested
    // records go out in plain v2.
    EXPECT_EQ(hex(bytesOf(c->toBSON(BSON_V2, true))), hex(bytesOf(commandV2())));
}

// Uses the same expected documents that commandV1 and commandV2 embed, so a record must give the
// same bytes whether it is written alone or inside a command.
TEST_F(TreeBson, ATaskAloneIsWrittenTheSameWay) {
    EXPECT_EQ(hex(bytesOf(task2()->toBSON(BSON_V1))), hex(bytesOf(task2V1())));
    EXPECT_EQ(hex(bytesOf(task2()->toBSON(BSON_V2))), hex(bytesOf(task2V2())));
    EXPECT_EQ(hex(bytesOf(task10()->toBSON(BSON_V1))), hex(bytesOf(task10V1(kEmpty))));
    EXPECT_EQ(hex(bytesOf(task10()->toBSON(BSON_V2))), hex(bytesOf(task10V2())));
}

TEST_F(TreeBson, NullPointersAreEmptyDocumentsToTheByte) {
    CAlgoPerformDataTask t;
    // Inserts a null stock record, so the map is not empty although it holds no record.
    t.m_mAlgoTaskStockInfos["k"];
    // "m_accountInfo": 03 key 00 05 00 00 00 00; the map ["k", {}].
    const std::string nullAccount = "\x03m_accountInfo\0\x05\0\0\0\0"s;
    const std::string map =
        el('\x04', "m_mAlgoTaskStockInfos", doc(el('\x02', "0", strval("k")) + el('\x03', "1", doc(""))));
    const std::string v1 = bytesOf(t.toBSON(BSON_V1));
    // Offset 4 skips the document's length field, so the account must be the very first element.
    // The expected text is 20 bytes long: one for the type, 14 for the name with its terminator
    // and five for the empty document.
    EXPECT_EQ(v1.compare(4, nullAccount.size(), nullAccount), 0) << hex(v1);
    EXPECT_NE(v1.find(map), std::string::npos) << hex(v1);
    // The two nulls are treated differently in v2. The null account member is dropped as a
    // default, while the null inside the map stays as {}, because leaving it out would lose the
    // key "k" as well.
    EXPECT_EQ(hex(bytesOf(t.toBSON(BSON_V2))),
              hex(doc(el('\x04', "8", doc(el('\x02', "0", strval("k")) + el('\x03', "1", doc("")))))));
}

TEST_F(TreeBson, DefaultRecordsWriteNothingInV2UnlessForced) {
    const CAlgoPerformDataTask t;
    const CAlgoPerformDataCommand c;
    const CAccountAlgoPerformData a;
    // The records are reached through pointers to the base, so the virtual toBSON is what runs. An
    // empty v2 document shows that each member was recognised as a default.
    for (const IData* r : {static_cast<const IData*>(&t), static_cast<const IData*>(&c), static_cast<const IData*>(&a)})
        EXPECT_EQ(hex(bytesOf(r->toBSON(BSON_V2))), hex(doc(""))) << r->getStructDes().m_strName;

    // All ten members in order, by type byte: 03 document, 10 Int32, 01 Double, 08 Bool, 04 array.
    // Forced, the null account becomes an empty document and the empty map an empty array. The
    // order type goes out as the Int32 -1.
    const std::string taskForced = el('\x03', "0", doc("")) + el('\x10', "1", le32(INT_MAX)) +
                                   el('\x10', "2", le32(INT_MAX)) + el('\x10', "3", le32(INT_MAX)) +
                                   el('\x01', "4", f64(0.0)) + el('\x10', "5", le32(0)) + el('\x01', "6", f64(0.0)) +
                                   el('\x08', "7", "\x01") + el('\x04', "8", doc("")) + el('\x10', "9", le32(-1));
    EXPECT_EQ(hex(bytesOf(t.toBSON(BSON_V2, true))), hex(doc(taskForced)));
    // The same for the command's six members, ending in its two empty maps.
    const std::string commandForced = el('\x10', "0", le32(INT_MAX)) + el('\x01', "1", f64(0.0)) +
                                      el('\x10', "2", le32(0)) + el('\x01', "3", f64(0.0)) + el('\x04', "4", doc("")) +
                                      el('\x04', "5", doc(""));
    EXPECT_EQ(hex(bytesOf(c.toBSON(BSON_V2, true))), hex(doc(commandForced)));
    // Only the number of elements is checked for the view. It equals the 17 fields of its
    // descriptor.
    EXPECT_EQ(a.toBSON(BSON_V2, true).nFields(), 17);

    // v1 writes every member: the null account as {}, the maps as [].
    const bson::BSONObj v1 = t.toBSON(BSON_V1);
    EXPECT_EQ(v1.nFields(), 10);
    EXPECT_EQ(hex(bytesOf(v1["m_accountInfo"].embeddedObject())), hex(doc("")));
    EXPECT_EQ(hex(bytesOf(c.toBSON(BSON_V1)["m_mAlgoCmdStockInfos"].embeddedObject())), hex(doc("")));
    EXPECT_EQ(hex(bytesOf(a.toBSON(BSON_V1)["m_mGroupOrderPerformDatas"].embeddedObject())), hex(doc("")));
}

TEST_F(TreeBson, AccountViewWritesItsMapUnderItsOwnKeys) {
    CAccountAlgoPerformData a;
    // A value other than the default 1 gives the view a single element, under key "2".
    a.m_nBrokerType = static_cast<EQVBrokerType>(5);
    EXPECT_EQ(hex(bytesOf(a.toBSON(BSON_V2))), hex(doc(el('\x10', "2", le32(5)))));
    // Putting the default back makes the element disappear again: v2 looks at the current value
    // and keeps no record of an assignment having taken place.
    a.m_nBrokerType = static_cast<EQVBrokerType>(1);
    a.m_mGroupOrderPerformDatas["600519.SH"] = stockSH();
    a.m_mGroupOrderPerformDatas["000001.SZ"] = stockSZ();
    // The map is the sixteenth member and so has key "15". Everything else in the view is at its
    // default.
    const bson::BSONObj v2 = docOf({{"15", pairs({{"000001.SZ", stockSZV2()}, {"600519.SH", stockSHV2()}})}});
    EXPECT_EQ(hex(bytesOf(a.toBSON(BSON_V2))), hex(bytesOf(v2)));
    const bson::BSONObj v1 = a.toBSON(BSON_V1);
    // For v1 only the map's array is compared. The other 16 members are not spelled out here.
    EXPECT_EQ(hex(bytesOf(v1["m_mGroupOrderPerformDatas"].embeddedObject())),
              hex(bytesOf(mapArray({{"000001.SZ", stockSZV1()}, {"600519.SH", stockSHV1()}}))));
}

boost::shared_ptr<CAlgoPerformDataCommand> readCommand(const bson::BSONObj& o, EBsonFormat format) {
    // The cast gives a null pointer both when nothing was created and when the record is not a
    // command, so a test should assert the result before looking inside.
    return boost::dynamic_pointer_cast<CAlgoPerformDataCommand>(
        TypeManager::instance()->createFromBson(CAlgoPerformDataCommand::TYPE_ID, o, format));
}

// Every record of the tree by the key texts it holds, with its path.
std::map<std::string, std::string> keysOf(const CAlgoPerformDataCommand& c) {
    // The command itself goes under the empty path. Other paths are put together from the map
    // keys, such as "task task-2 stock 600519.SH", so a record found in the wrong place shows up
    // as a different path.
    std::map<std::string, std::string> out{{"", c.getKey()}};
    for (const auto& t : c.m_mAlgoTaskPerformDatas) {
        // A null is entered as "<null>" and not skipped, so that comparing two trees tells a null
        // record from an absent entry.
        out["task " + t.first] = t.second ? t.second->getKey() : "<null>";
        // A null task has no account and no stock records to visit, and going on would dereference
        // it.
        if (!t.second) continue;
        out["task " + t.first + " account"] = t.second->m_accountInfo ? t.second->m_accountInfo->getKey() : "<null>";
        for (const auto& s : t.second->m_mAlgoTaskStockInfos)
            out["task " + t.first + " stock " + s.first] = s.second ? s.second->getKey() : "<null>";
    }
    for (const auto& s : c.m_mAlgoCmdStockInfos) out["stock " + s.first] = s.second ? s.second->getKey() : "<null>";
    return out;
}

// One row per format. The expected document comes as a function, not as a finished object, because
// it depends on whether the null account has been read back.
struct FormatCase {
    const char* name;
    EBsonFormat format;
    bson::BSONObj (*expected)(bool accountRead);
    // v1 writes the null account as {}, which reads back as a default
    // account; v2 leaves it out, so it stays null.
    bool nullAccountComesBack;
};

class TreeReadBack : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { qvtest::registerAll(); }
};

TEST_P(TreeReadBack, GivesANewTreeThatWritesTheSame) {
    const FormatCase& f = GetParam();
    const boost::shared_ptr<CAlgoPerformDataCommand> source = command();
    // Reading starts from the document spelled out by hand, not from what the source writes.
    // Errors in writing and reading that cancel each other out would otherwise go unnoticed.
    const boost::shared_ptr<CAlgoPerformDataCommand> back = readCommand(f.expected(false), f.format);
    ASSERT_TRUE(back);

    // The same keys everywhere; an account read back from {} is a default
    // one, whose key "____" then leads its task's key.
    std::map<std::string, std::string> keys = keysOf(*source);
    EXPECT_EQ(keys.at("task task-10 account"), "<null>");
    EXPECT_EQ(keys.at("task task-10"), "____7____10____3____0");
    if (f.nullAccountComesBack) {
        keys["task task-10 account"] = "____";
        // Eight underscores: four are the key of the default account, whose broker and account
        // number are both empty, and four are the task's own separator. With a null account there
        // are only the latter four.
        keys["task task-10"] = "________7____10____3____0";
    }
    // Comparing the complete maps catches additional records as well as absent or changed ones.
    EXPECT_EQ(keysOf(*back), keys);
    EXPECT_EQ(keysOf(*back).at("task task-2"), "GTJA____8800123____7____2____3____1");
    // The eight underscores near the end are two separators around an empty text part, which lies
    // between command number 7 and order type 1.
    EXPECT_EQ(keysOf(*back).at("task task-2 stock 600519.SH"), "3____8800123____SH____600519____1____2____7________1");
    EXPECT_EQ(keysOf(*back).at("stock 600519.SH"), "8800123____SH____600519____1____7");

    // Written again: the same bytes, but for an account that is now a record.
    const bson::BSONObj again = f.expected(f.nullAccountComesBack);
    // For v2 the second document equals the first. For v1 the one difference is task-10's account,
    // which has grown from {} to a full default account.
    EXPECT_EQ(hex(bytesOf(back->toBSON(f.format))), hex(bytesOf(again)));
    // Read once more, it stays that way.
    EXPECT_EQ(hex(bytesOf(readCommand(again, f.format)->toBSON(f.format))), hex(bytesOf(again)));

    // Every record is new: nothing is shared with the source.
    const CAlgoPerformDataTaskPtr t2 = back->m_mAlgoTaskPerformDatas.at("task-2");
    ASSERT_TRUE(t2 && t2->m_accountInfo);
    EXPECT_NE(t2, source->m_mAlgoTaskPerformDatas.at("task-2"));
    // The count covers the account's holders, not the task's: t2 and the map share the task, and
    // only that task holds the account. A higher number would mean that the reader kept or shared
    // the record elsewhere.
    EXPECT_EQ(t2->m_accountInfo.use_count(), 1);
    EXPECT_EQ(t2->m_mAlgoTaskStockInfos.size(), 2u);
    const CAlgoPerformDataTaskPtr t10 = back->m_mAlgoTaskPerformDatas.at("task-10");
    ASSERT_TRUE(t10);
    // The one place where the formats lead to different trees: after v1 the pointer is set, after
    // v2 it is null.
    EXPECT_EQ(static_cast<bool>(t10->m_accountInfo), f.nullAccountComesBack);
    EXPECT_TRUE(t10->m_mAlgoTaskStockInfos.empty());
    EXPECT_EQ(t10->m_nTaskID, 10);
    EXPECT_FALSE(t10->m_bTaskStatus);
}

// Read through the creator's own reader of the format, too.
TEST_P(TreeReadBack, TheCreatorReadsTheSameTree) {
    const FormatCase& f = GetParam();
    const boost::shared_ptr<CAlgoPerformDataCommand> back = readCommand(f.expected(false), f.format);
    ASSERT_TRUE(back);
    CAlgoPerformDataCommand viaBase;
    // No format is passed in this call, yet the test runs it with both a v1 and a v2 document. The
    // reader has to cope with names as well as with numbers as keys.
    viaBase.bsonValueFromObj(f.expected(false));
    EXPECT_EQ(hex(bytesOf(viaBase.toBSON(f.format))), hex(bytesOf(back->toBSON(f.format))));
}

// The last value goes with the format: true for v1, where {} is read as a record, and false for
// v2, where the absent key leaves the pointer null.
const FormatCase kFormats[] = {{"V1", BSON_V1, &commandV1, true}, {"V2", BSON_V2, &commandV2, false}};
INSTANTIATE_TEST_SUITE_P(Formats, TreeReadBack, ::testing::ValuesIn(kFormats), ByName());

TEST_F(TreeBson, ANullMapValueIsWrittenAsAnEmptyDocumentAndReadAsADefaultRecord) {
    CAlgoPerformDataCommand c;
    // Reading a map through operator[] with a new key inserts a null pointer. The assertion below
    // confirms that this is the starting state.
    c.m_mAlgoTaskPerformDatas["none"];
    c.m_mAlgoCmdStockInfos["none"];
    ASSERT_FALSE(c.m_mAlgoTaskPerformDatas.at("none"));
    // Only the maps differ from their defaults, so the command number (key "0") and the totals are
    // absent.
    const bson::BSONObj expected = docOf({{"4", pairs({{"none", kEmpty}})}, {"5", pairs({{"none", kEmpty}})}});
    EXPECT_EQ(hex(bytesOf(c.toBSON(BSON_V2))), hex(bytesOf(expected)));
    EXPECT_EQ(c.getKey(), "2147483647");

    const boost::shared_ptr<CAlgoPerformDataCommand> back = readCommand(c.toBSON(BSON_V2), BSON_V2);
    ASSERT_TRUE(back->m_mAlgoTaskPerformDatas.at("none"));
    EXPECT_EQ(back->m_mAlgoTaskPerformDatas.at("none")->getKey(), "____2147483647____2147483647____2147483647____-1");
    ASSERT_TRUE(back->m_mAlgoCmdStockInfos.at("none"));
    // Sixteen underscores are four separators after four empty texts (account, exchange,
    // instrument and side), followed by the default command number.
    EXPECT_EQ(back->m_mAlgoCmdStockInfos.at("none")->getKey(), "________________2147483647");
}

// In v1 a null task becomes a default task on the first read, whose null
// account becomes a default account on the next: one level a round, then
// the document stays as it is. v2 leaves nested defaults out and is stable
// at once.
TEST_F(TreeBson, NullsSettleOneLevelARoundInV1) {
    CAlgoPerformDataCommand c;
    c.m_mAlgoTaskPerformDatas["n"];
    // Round 0 is the document as first written, with {} standing for the null task.
    std::vector<std::string> rounds{bytesOf(c.toBSON(BSON_V1))};
    const auto readAndWrite = [](const std::string& bytes, EBsonFormat format) {
        return bytesOf(readCommand(bson::BSONObj(bytes.data(), bytes.size()), format)->toBSON(format));
    };
    // Each round reads the previous document and writes it again. Round 1 has a default task with
    // {} as its account, round 2 has that account written out in full, and round 3 repeats round 2
    // because no {} is left to fill in.
    for (int n = 0; n < 3; ++n) rounds.push_back(readAndWrite(rounds.back(), BSON_V1));
    EXPECT_NE(rounds[1], rounds[0]);
    EXPECT_NE(rounds[2], rounds[1]);
    EXPECT_EQ(rounds[3], rounds[2]);
    const boost::shared_ptr<CAlgoPerformDataCommand> settled =
        readCommand(bson::BSONObj(rounds[2].data(), rounds[2].size()), BSON_V1);
    // A reference into the map of settled, which has to stay alive for the checks below.
    const CAlgoPerformDataTaskPtr& task = settled->m_mAlgoTaskPerformDatas.at("n");
    ASSERT_TRUE(task && task->m_accountInfo);
    EXPECT_EQ(hex(bytesOf(task->m_accountInfo->toBSON(BSON_V1))), hex(bytesOf(defaultAccountV1())));

    const std::string v2 = bytesOf(c.toBSON(BSON_V2));
    // In v2 the {} under "n" becomes a default task, which writes {} again, so the very first
    // round already reproduces the bytes.
    EXPECT_EQ(hex(readAndWrite(v2, BSON_V2)), hex(v2));
}

TEST_F(TreeBson, JsonDisplayShowsTheWholeTree) {
    CAlgoPerformDataTask t;
    t.m_nCmdID = 7;
    t.m_mAlgoTaskStockInfos["k"];
    // The display is the class name followed by the v1 document as JSON, so defaults and nulls are
    // visible. Doubles keep their decimal point: 0.0 for the money total against 0 for the int
    // amount.
    EXPECT_EQ(t.toString(),
              "CAlgoPerformDataTask { \"m_accountInfo\" : {}, \"m_nCmdID\" : 7, \"m_nTaskID\" : 2147483647, "
              "\"m_nGroupID\" : 2147483647, \"m_dTaskTotalMoney\" : 0.0, \"m_dTaskTotalAmount\" : 0, "
              "\"m_dSlippage\" : 0.0, \"m_bTaskStatus\" : true, \"m_mAlgoTaskStockInfos\" : [ \"k\", {} ], "
              "\"m_eOrderType\" : -1 }");
    // The display of a whole command reads back into the same document.
    const bson::BSONObj v1 = command()->toBSON(BSON_V1);
    // Byte equality after parsing requires the JSON text to preserve the number types. A double
    // shown as 172550 instead of 172550.0 could come back as an integer.
    EXPECT_EQ(hex(bytesOf(bson::fromjson(v1.jsonString()))), hex(bytesOf(v1))) << v1.jsonString();
    const std::string shown = command()->toString();
    // Calling rfind with position 0 tests for a prefix: it can match only at the very beginning.
    EXPECT_EQ(shown.rfind("CAlgoPerformDataCommand { \"m_nCmdID\" : 7, ", 0), 0u) << shown;
    EXPECT_NE(shown.find("\"m_mAlgoTaskPerformDatas\" : [ \"task-10\", { \"m_accountInfo\" : {}, "), std::string::npos)
        << shown;
}

// ---- copying and sharing ---------------------------------------------------

struct CopyCase {
    const char* name;
    // b made from a; assignments start from a b holding entries of its own.
    boost::shared_ptr<CAlgoPerformDataCommand> (*make)(const CAlgoPerformDataCommand& a);
    bool takesInfo;  // the base's info text comes along (not member by member)
};

// The target of the assignments. Its key "old" does not occur in the source, so an assignment that
// merged the maps instead of replacing them would leave entries behind, and the document check
// would fail.
boost::shared_ptr<CAlgoPerformDataCommand> preFilled() {
    boost::shared_ptr<CAlgoPerformDataCommand> b = boost::make_shared<CAlgoPerformDataCommand>();
    b->m_mAlgoTaskPerformDatas["old"] = task10();
    b->m_mAlgoCmdStockInfos["old"] = cmdStock();
    b->m_nCmdID = 99;
    return b;
}

// The lambdas capture nothing, which is what allows them to convert to the plain function pointer
// in CopyCase.
const CopyCase kCopyCases[] = {
    {"CopyConstruction",
     [](const CAlgoPerformDataCommand& a) { return boost::make_shared<CAlgoPerformDataCommand>(a); }, true},
    {"Clone",
     [](const CAlgoPerformDataCommand& a) { return boost::dynamic_pointer_cast<CAlgoPerformDataCommand>(a.copy()); },
     true},
    {"OperatorAssign",
     [](const CAlgoPerformDataCommand& a) {
         boost::shared_ptr<CAlgoPerformDataCommand> b = preFilled();
         *b = a;
         return b;
     },
     true},
    {"AssignThroughTheBase",
     [](const CAlgoPerformDataCommand& a) {
         boost::shared_ptr<CAlgoPerformDataCommand> b = preFilled();
         // Here the source is passed as a pointer, and assign has to establish its type before
         // copying.
         b->assign(&a);
         return b;
     },
     true},
    {"AssignFieldByField",
     [](const CAlgoPerformDataCommand& a) {
         boost::shared_ptr<CAlgoPerformDataCommand> b = preFilled();
         // Goes through the command's six described fields, each copied by its own parser. What
         // has no descriptor, such as the info text, is not touched and stays empty in the target.
         for (const FieldDes* f : CAlgoPerformDataCommand::s_desc.fields()) f->m_pParser->assignField(b.get(), &a);
         return b;
     },
     false},
};

class TreeCopying : public ::testing::TestWithParam<CopyCase> {
protected:
    void SetUp() override { qvtest::registerAll(); }
};

TEST_P(TreeCopying, SharesEveryNestedRecordAndBuildsNewMaps) {
    const boost::shared_ptr<CAlgoPerformDataCommand> a = command();
    // The info text is a member without a BSON element: the document check below passes although
    // it is set. Hence it needs its own check.
    a->m_strInfo = "from the host";
    const boost::shared_ptr<CAlgoPerformDataCommand> b = GetParam().make(*a);
    ASSERT_TRUE(b);
    EXPECT_EQ(hex(bytesOf(b->toBSON(BSON_V1))), hex(bytesOf(commandV1())));  // nothing of b's own is left
    EXPECT_EQ(b->m_strInfo, GetParam().takesInfo ? "from the host" : "");

    // The very same records behind the keys.
    ASSERT_EQ(b->m_mAlgoTaskPerformDatas.size(), 2u);
    ASSERT_EQ(b->m_mAlgoCmdStockInfos.size(), 1u);
    EXPECT_EQ(b->m_mAlgoTaskPerformDatas.at("task-2"), a->m_mAlgoTaskPerformDatas.at("task-2"));
    EXPECT_EQ(b->m_mAlgoTaskPerformDatas.at("task-10"), a->m_mAlgoTaskPerformDatas.at("task-10"));
    EXPECT_EQ(b->m_mAlgoCmdStockInfos.at("600519.SH"), a->m_mAlgoCmdStockInfos.at("600519.SH"));
    // One holder in each of the two maps. A deep copy would leave the count at 1.
    EXPECT_EQ(a->m_mAlgoCmdStockInfos.at("600519.SH").use_count(), 2);

    // A change through a shared record shows on both sides.
    b->m_mAlgoTaskPerformDatas.at("task-2")->m_nTaskID = 20;
    EXPECT_EQ(a->m_mAlgoTaskPerformDatas.at("task-2")->m_nTaskID, 20);
    // The record is reached through b and read back through a. Code that wants an independent copy
    // has to copy the nested records itself.
    b->m_mAlgoCmdStockInfos.at("600519.SH")->m_nDealAmount = 200;
    EXPECT_EQ(a->m_mAlgoCmdStockInfos.at("600519.SH")->m_nDealAmount, 200);

    // The maps themselves are separate.
    b->m_mAlgoTaskPerformDatas.erase("task-10");
    b->m_mAlgoCmdStockInfos["added"] = cmdStock();
    // Puts another pointer into b's map without writing to the record behind the old one. The
    // source therefore still has its task, with the number 20 set through b above.
    b->m_mAlgoTaskPerformDatas["task-2"] = task10();
    EXPECT_EQ(a->m_mAlgoTaskPerformDatas.size(), 2u);
    EXPECT_EQ(a->m_mAlgoTaskPerformDatas.at("task-2")->m_nTaskID, 20);
    EXPECT_EQ(a->m_mAlgoCmdStockInfos.count("added"), 0u);

    // Maps holding records are never equal, so neither are the commands.
    EXPECT_FALSE(*a == *b);
}

INSTANTIATE_TEST_SUITE_P(Ways, TreeCopying, ::testing::ValuesIn(kCopyCases), ByName());

TEST(TreeSharing, ACopiedTaskSharesItsAccountAndStockRecords) {
    qvtest::registerAll();
    const CAlgoPerformDataTaskPtr a = task2();
    // Const protects the copy's pointers, not the records they lead to, which is why the account
    // and a stock record can still be changed through it below.
    const CAlgoPerformDataTask copy(*a);
    ASSERT_EQ(copy.m_accountInfo, a->m_accountInfo);
    copy.m_accountInfo->m_strAccountID = "via the copy";
    EXPECT_EQ(a->m_accountInfo->m_strAccountID, "via the copy");
    // The task's key follows a change in its account at once. An entry filed earlier under the old
    // key text would no longer be found by the new one.
    EXPECT_EQ(a->getKey(), "GTJA____via the copy____7____2____3____1");
    copy.m_mAlgoTaskStockInfos.at("600519.SH")->m_dSlippage = 1.5;
    EXPECT_EQ(a->m_mAlgoTaskStockInfos.at("600519.SH")->m_dSlippage, 1.5);
    EXPECT_NE(&copy.m_mAlgoTaskStockInfos, &a->m_mAlgoTaskStockInfos);
    // Same account pointer and both maps non-empty: equal on the pointer, not on the map.
    EXPECT_FALSE(copy == *a);
    CAlgoPerformDataTask noStocks(*a);
    CAlgoPerformDataTask other(*a);
    // With both maps emptied, equality can be decided by the other members, the account pointer
    // among them.
    noStocks.m_mAlgoTaskStockInfos.clear();
    other.m_mAlgoTaskStockInfos.clear();
    EXPECT_TRUE(noStocks == other);
    other.m_accountInfo = account();  // an equal account, but another record
    // Accounts are compared by pointer and not by content: the two hold the same values, but one
    // was made by a separate call.
    EXPECT_FALSE(noStocks == other);

    // The account view's map likewise.
    CAccountAlgoPerformData view;
    // The view now holds the same stock record as task a, and the clone below becomes a further
    // holder. That is why a change made through the clone is seen in the task.
    view.m_mGroupOrderPerformDatas["g"] = a->m_mAlgoTaskStockInfos.at("000001.SZ");
    const boost::shared_ptr<IData> clone = view.copy();
    // The reference cast throws if the clone is of another type. The result refers to the object
    // owned by clone, which must outlive it.
    CAccountAlgoPerformData& c = dynamic_cast<CAccountAlgoPerformData&>(*clone);
    c.m_mGroupOrderPerformDatas.at("g")->m_strSide = "2";
    EXPECT_EQ(a->m_mAlgoTaskStockInfos.at("000001.SZ")->m_strSide, "2");
    c.m_mGroupOrderPerformDatas.erase("g");
    EXPECT_EQ(view.m_mGroupOrderPerformDatas.size(), 1u);
}

// operator= is IData::assign: what assign refuses, operator= refuses too,
// rather than copying part of another record through a reference to the base.
class DerivedTask : public CAlgoPerformDataTask {};

TEST(TreeSharing, AssignmentGoesThroughTheFramework) {
    qvtest::registerAll();
    CAlgoPerformDataTask t;
    DerivedTask d;
    d.m_nTaskID = 5;
    // A derived record binds to the base reference that operator= takes, so the call compiles. The
    // refusal comes at run time, as an exception from assign.
    EXPECT_THROW(t = d, FrameworkError);
    // The refusal must come before the first member is copied: the target still has its default
    // number and not the 5 of the source.
    EXPECT_EQ(t.m_nTaskID, INT_MAX);
    // Assigning a record to itself changes nothing.
    CAlgoPerformDataTask& self = t;
    t.m_mAlgoTaskStockInfos["k"] = stockSH();
    // An assignment that emptied the target before copying would lose the entry here, since source
    // and target are the same map.
    t = self;
    EXPECT_EQ(t.m_mAlgoTaskStockInfos.size(), 1u);
    // The test's only reference to this stock record is the one in the map, so a count of 1 shows
    // that the assignment left no second holder behind.
    EXPECT_EQ(t.m_mAlgoTaskStockInfos.at("k").use_count(), 1);
}

}  // namespace
