// Odd and malformed trees on the host's road: a command's maps of tasks and
// stock records, a task's account and stock records, an account view's
// stock records. Every row has one outcome in both formats (the top-level
// members stand under both their names and their positions; nested records
// take either key form): refused with a BSONException naming the problem,
// or read into exactly the tree the row checks. Nothing is left allocated.

#include "HostRoad.h"
#include "RegisteredTypes.h"

#include "tests/bson/BsonTestUtil.h"

#include <qvcore/QVAlgoStructs.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace bsontest;
using namespace qvcore;
using qvrobust::as;
using qvrobust::Check;
using qvrobust::Stage;

namespace {

const char kString = 0x02, kObject = 0x03, kArray = 0x04, kInt = 0x10, kNull = 0x0A;

std::string strEl(const std::string& key, const std::string& s) { return el(kString, key, strval(s)); }
std::string intEl(const std::string& key, int v) { return el(kInt, key, le32(v)); }
std::string objEl(const std::string& key, const std::string& body) { return el(kObject, key, doc(body)); }
std::string arrEl(const std::string& key, const std::string& body) { return el(kArray, key, doc(body)); }

// An array element still waiting for its key.
typedef std::function<std::string(const std::string& key)> Item;

// The body of an array: the items under "0", "1", ...
std::string items(const std::vector<Item>& list) {
    std::string body;
    for (std::size_t n = 0; n < list.size(); ++n) body += list[n](std::to_string(n));
    return body;
}
Item text(const std::string& v) {
    return [v](const std::string& k) { return strEl(k, v); };
}
Item record(const std::string& body) {
    return [body](const std::string& k) { return objEl(k, body); };
}
Item number(int v) {
    return [v](const std::string& k) { return intEl(k, v); };
}
Item array(const std::string& body) {
    return [body](const std::string& k) { return arrEl(k, body); };
}
Item nullValue() {
    return [](const std::string& k) { return el(kNull, k, ""); };
}

// A top-level member under its name (v1) and its position (v2).
std::string both(char type, const std::string& name, int pos, const std::string& body) {
    return el(type, name, doc(body)) + el(type, std::to_string(pos), doc(body));
}
std::string tasks(const std::string& body) { return both(kArray, "m_mAlgoTaskPerformDatas", 4, body); }
std::string cmdStocks(const std::string& body) { return both(kArray, "m_mAlgoCmdStockInfos", 5, body); }
std::string taskStocks(const std::string& body) { return both(kArray, "m_mAlgoTaskStockInfos", 8, body); }
std::string account(const std::string& body) { return both(kObject, "m_accountInfo", 0, body); }
std::string viewStocks(const std::string& body) { return both(kArray, "m_mGroupOrderPerformDatas", 15, body); }

std::string taskNumbered(int n) { return intEl("m_nTaskID", n); }

// body nested `levels` documents deep under "d".
std::string nested(int levels, const std::string& body) {
    std::string inner = body;
    for (int n = 0; n < levels; ++n) inner = objEl("d", inner);
    return inner;
}

// ---- what the rows check

// The command's tasks by key, with each task's number (-1 for a null pointer).
std::map<std::string, int> taskNumbers(const CAlgoPerformDataCommand& c) {
    std::map<std::string, int> out;
    for (const auto& kv : c.m_mAlgoTaskPerformDatas) out[kv.first] = kv.second ? kv.second->m_nTaskID : -1;
    return out;
}

Check commandTasks(std::map<std::string, int> expected) {
    return as<CAlgoPerformDataCommand>(
        [expected](const CAlgoPerformDataCommand& c) { EXPECT_EQ(taskNumbers(c), expected); });
}

struct TreeInput {
    const char* name;
    std::string (*bytes)();
    int typeId;
    Stage stage;
    std::string message;  // a part of the BSONException's message, when refused
    Check check;
};

void PrintTo(const TreeInput& c, std::ostream* os) { *os << c.name; }

TreeInput accepted(const char* name, std::string (*bytes)(), int typeId, Check check) {
    return {name, bytes, typeId, Stage::Accepted, "", std::move(check)};
}
TreeInput refused(const char* name, std::string (*bytes)(), int typeId, Stage stage, std::string message) {
    return {name, bytes, typeId, stage, std::move(message), nullptr};
}

const int kCommand = CAlgoPerformDataCommand::TYPE_ID;
const int kTask = CAlgoPerformDataTask::TYPE_ID;
const int kView = CAccountAlgoPerformData::TYPE_ID;

std::vector<TreeInput> treeInputs() {
    return {
        // -- the whole depth: command, task, account and stock records
        accepted(
            "FullDepth",
            [] {
                const std::string task =
                    objEl("m_accountInfo", strEl("m_strAccountID", "8800123")) + taskNumbered(2) +
                    arrEl("m_mAlgoTaskStockInfos",
                          items({text("600519.SH"), record(strEl("m_strInstrumentId", "600519"))}));
                return doc(intEl("m_nCmdID", 7) + intEl("0", 7) + tasks(items({text("t"), record(task)})) +
                           cmdStocks(items({text("600519.SH"), record(intEl("m_nOrderAmount", 300))})));
            },
            kCommand, as<CAlgoPerformDataCommand>([](const CAlgoPerformDataCommand& c) {
                EXPECT_EQ(c.m_nCmdID, 7);
                ASSERT_EQ(c.m_mAlgoTaskPerformDatas.count("t"), 1u);
                const CAlgoPerformDataTaskPtr& t = c.m_mAlgoTaskPerformDatas.at("t");
                ASSERT_TRUE(t && t->m_accountInfo);
                EXPECT_EQ(t->m_nTaskID, 2);
                EXPECT_EQ(t->m_accountInfo->m_strAccountID, "8800123");
                ASSERT_EQ(t->m_mAlgoTaskStockInfos.count("600519.SH"), 1u);
                EXPECT_EQ(t->m_mAlgoTaskStockInfos.at("600519.SH")->m_strInstrumentId, "600519");
                ASSERT_EQ(c.m_mAlgoCmdStockInfos.count("600519.SH"), 1u);
                EXPECT_EQ(c.m_mAlgoCmdStockInfos.at("600519.SH")->m_nOrderAmount, 300);
            })),
        // Deep nesting below a stock record, under a member that ignores
        // objects and under a key no member has: skipped, the rest read.
        accepted(
            "DeepButIgnoredBelowAStockRecord",
            [] {
                const std::string stock = el(kObject, "m_strSide", doc(nested(150, intEl("x", 1)))) +
                                          objEl("no_such_member", nested(150, "")) +
                                          strEl("m_strInstrumentId", "600519");
                const std::string task = arrEl("m_mAlgoTaskStockInfos", items({text("k"), record(stock)}));
                return doc(tasks(items({text("t"), record(task)})));
            },
            kCommand, as<CAlgoPerformDataCommand>([](const CAlgoPerformDataCommand& c) {
                ASSERT_EQ(c.m_mAlgoTaskPerformDatas.count("t"), 1u);
                const CAlgoTaskStockInfoMap& m = c.m_mAlgoTaskPerformDatas.at("t")->m_mAlgoTaskStockInfos;
                ASSERT_EQ(m.count("k"), 1u);
                EXPECT_EQ(m.at("k")->m_strSide, "");
                EXPECT_EQ(m.at("k")->m_strInstrumentId, "600519");
            })),
        // Past the depth the BSON layer walks, a tree is refused whole.
        refused(
            "NestedPastTheLayersLimit",
            [] {
                const std::string task = arrEl("m_mAlgoTaskStockInfos", items({text("k"), record(nested(200, ""))}));
                return doc(tasks(items({text("t"), record(task)})));
            },
            kCommand, Stage::RefusedByLayer, "nests deeper than 200 levels"),

        // -- map arrays that are not pairs of key and document
        accepted(
            "OddLengthLeavesTheLastKeyOut",
            [] {
                return doc(tasks(items({text("t1"), record(taskNumbered(1)), text("t2")})));
            },
            kCommand, commandTasks({{"t1", 1}})),
        accepted(
            "AKeyAlone", [] { return doc(tasks(items({text("t1")}))); }, kCommand, commandTasks({})),
        // Anything but a document is a null entry: a number, a text, an
        // array (not a document), a BSON null.
        accepted(
            "ValuesThatAreNotDocuments",
            [] {
                return doc(
                    tasks(items({text("int"), number(5), text("text"), text("x"), text("array"), array(taskNumbered(9)),
                                 text("null"), nullValue(), text("doc"), record(taskNumbered(4))})));
            },
            kCommand, commandTasks({{"int", -1}, {"text", -1}, {"array", -1}, {"null", -1}, {"doc", 4}})),
        accepted(
            "SameKeyTwiceKeepsTheFirst",
            [] {
                return doc(tasks(items({text("t"), record(taskNumbered(1)), text("t"), record(taskNumbered(2))})));
            },
            kCommand, commandTasks({{"t", 1}})),
        // The same member twice: the second array adds to the map, and a key
        // the first one brought keeps its entry.
        accepted(
            "SameMemberTwiceAddsToTheMap",
            [] {
                return doc(tasks(items({text("a"), record(taskNumbered(1))})) +
                           tasks(items({text("a"), record(taskNumbered(2)), text("b"), record(taskNumbered(3))})));
            },
            kCommand, commandTasks({{"a", 1}, {"b", 3}})),
        // A key that is not a String keeps the one before ("" at first).
        accepted(
            "KeysThatAreNotStrings",
            [] {
                return doc(tasks(items({number(7), record(taskNumbered(1)), text("x"), record(taskNumbered(2)),
                                        number(5), record(taskNumbered(3))})));
            },
            kCommand, commandTasks({{"", 1}, {"x", 2}})),
        // A gap at a value position is a null entry for the key before it.
        accepted(
            "ArrayWithAGap", [] { return doc(tasks(strEl("0", "k") + objEl("3", taskNumbered(1)))); }, kCommand,
            commandTasks({{"k", -1}})),
        accepted(
            "KeyWithAnEmbeddedNulIsCutThere",
            [] {
                return doc(tasks(items({text("a\0b"s), record(taskNumbered(1))})));
            },
            kCommand, commandTasks({{"a", 1}})),
        accepted(
            "MapGivenADocumentStaysEmpty",
            [] {
                return doc(both(kObject, "m_mAlgoTaskPerformDatas", 4, items({text("t"), record(taskNumbered(1))})));
            },
            kCommand, commandTasks({})),

        // -- the task's account and stock records
        accepted(
            "AccountGivenAnArrayStaysNull",
            [] { return doc(both(kArray, "m_accountInfo", 0, items({record(strEl("m_strAccountID", "x"))}))); }, kTask,
            as<CAlgoPerformDataTask>([](const CAlgoPerformDataTask& t) { EXPECT_FALSE(t.m_accountInfo); })),
        accepted(
            "AccountGivenATextStaysNull", [] { return doc(strEl("m_accountInfo", "8800123") + strEl("0", "8800123")); },
            kTask, as<CAlgoPerformDataTask>([](const CAlgoPerformDataTask& t) { EXPECT_FALSE(t.m_accountInfo); })),
        accepted(
            "EmptyAccountDocumentIsADefaultAccount", [] { return doc(account("")); }, kTask,
            as<CAlgoPerformDataTask>([](const CAlgoPerformDataTask& t) {
                ASSERT_TRUE(t.m_accountInfo);
                EXPECT_EQ(t.m_accountInfo->getKey(), "____");
                EXPECT_EQ(t.getKey(), "________2147483647____2147483647____2147483647____-1");
            })),
        accepted(
            "TaskStockMapOddAndRepeated",
            [] {
                return doc(taskStocks(items({text("k"), record(strEl("m_strSide", "1")), text("k"),
                                             record(strEl("m_strSide", "2")), text("odd")})));
            },
            kTask, as<CAlgoPerformDataTask>([](const CAlgoPerformDataTask& t) {
                ASSERT_EQ(t.m_mAlgoTaskStockInfos.size(), 1u);
                EXPECT_EQ(t.m_mAlgoTaskStockInfos.at("k")->m_strSide, "1");
            })),
        accepted(
            "AccountViewStockMap",
            [] {
                return doc(viewStocks(
                    items({text("n"), number(1), text("g"), record(strEl("m_strSide", "1")), text("g"), record("")})));
            },
            kView, as<CAccountAlgoPerformData>([](const CAccountAlgoPerformData& v) {
                ASSERT_EQ(v.m_mGroupOrderPerformDatas.size(), 2u);
                EXPECT_FALSE(v.m_mGroupOrderPerformDatas.at("n"));
                ASSERT_TRUE(v.m_mGroupOrderPerformDatas.at("g"));
                EXPECT_EQ(v.m_mGroupOrderPerformDatas.at("g")->m_strSide, "1");
            })),

        // -- a nested record that cannot be read stops the whole read
        refused(
            "NestedMapWithAHugeIndex",
            [] {
                const std::string bad =
                    arrEl("m_mAlgoTaskStockInfos", strEl("0", "k") + objEl("1", "") + strEl("1000000", "x"));
                return doc(tasks(items({text("a"), record(taskNumbered(1)), text("b"), record(bad)})));
            },
            kCommand, Stage::RefusedByReading, "an index of 1000000 or more"),
    };
}

class TreeBadInput : public ::testing::TestWithParam<TreeInput> {
protected:
    static void SetUpTestSuite() { qvrobust::registerRecordTypes(); }
};

TEST_P(TreeBadInput, GivesExactlyItsOutcome) {
    const TreeInput& c = GetParam();
    qvrobust::expectOutcome(c.bytes(), c.typeId, c.stage, c.message, c.check);
}

TEST_P(TreeBadInput, LeavesNothingAllocated) {
    const TreeInput& c = GetParam();
    qvrobust::expectNothingLeft(c.bytes(), c.typeId);
}

INSTANTIATE_TEST_SUITE_P(Trees, TreeBadInput, ::testing::ValuesIn(treeInputs()), ByName());

}  // namespace
