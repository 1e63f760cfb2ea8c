// One performance tree read by eight threads at once after registration, as
// a desk's screens do: a command whose tasks share an account and stock
// records, which an account view holds too. The threads only read the tree
// (writing it out, keying, walking its maps, copying it, comparing,
// assigning from it); copies bump the shared records' counts from every
// thread. Every result must be what one thread alone got; built under
// ThreadSanitizer the test shows any data race on these paths.

#include "RecordSamples.h"
#include "RegisteredTypes.h"
#include "Together.h"

#include "tests/bson/BsonTestUtil.h"

#include <qvcore/EQV_DATA_TYPE.h>
#include <qvcore/FieldDes.h>
#include <qvcore/QVAlgoStructs.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

using namespace qvcore;
using bsontest::bytesOf;
using qvrobust::Failures;

namespace {

const int kThreads = 8;
const int kIterations = 300;

struct Tree {
    boost::shared_ptr<const CAlgoPerformDataCommand> command;
    boost::shared_ptr<const CAccountAlgoPerformData> view;
};

CAlgoTaskStockInfoPtr stock(const std::string& instrument, int taskID) {
    CAlgoTaskStockInfoPtr s = boost::make_shared<CAlgoTaskStockInfo>();
    s->m_strAccountID = "8800123";
    s->m_strInstrumentId = instrument;
    s->m_nTaskID = taskID;
    s->m_dDealMoney = 1725.5 * taskID;
    return s;
}

Tree makeTree() {
    CAccountInfoPtr account = boost::make_shared<CAccountInfo>();
    account->m_strAccountID = "8800123";
    account->m_strBrokerID = "GTJA";
    const CAlgoTaskStockInfoPtr sh = stock("600519", 1), sz = stock("000001", 2);

    boost::shared_ptr<CAlgoPerformDataCommand> c = boost::make_shared<CAlgoPerformDataCommand>();
    c->m_nCmdID = 7;
    for (int n = 1; n <= 3; ++n) {
        CAlgoPerformDataTaskPtr t = boost::make_shared<CAlgoPerformDataTask>();
        t->m_accountInfo = account;
        t->m_nCmdID = 7;
        t->m_nTaskID = n;
        t->m_mAlgoTaskStockInfos["600519.SH"] = sh;
        t->m_mAlgoTaskStockInfos["000001.SZ"] = sz;
        t->m_mAlgoTaskStockInfos["none"];
        c->m_mAlgoTaskPerformDatas["task-" + std::to_string(n)] = t;
    }
    c->m_mAlgoTaskPerformDatas["none"];
    CAlgoCmdStockInfoPtr cs = boost::make_shared<CAlgoCmdStockInfo>();
    cs->m_strInstrumentId = "600519";
    cs->m_nCmdID = 7;
    c->m_mAlgoCmdStockInfos["600519.SH"] = cs;

    boost::shared_ptr<CAccountAlgoPerformData> v = boost::make_shared<CAccountAlgoPerformData>();
    v->m_strAccKey = "acc:8800123";
    v->m_mGroupOrderPerformDatas["600519.SH"] = sh;
    v->m_mGroupOrderPerformDatas["000001.SZ"] = sz;
    return {c, v};
}

const struct {
    EBsonFormat format;
    bool force;
} kForms[] = {{BSON_V1, false}, {BSON_V2, true}, {BSON_V2, false}};

// Every key text in the tree, walking its maps.
std::string keysOf(const CAlgoPerformDataCommand& c) {
    std::string out = c.getKey();
    for (const auto& t : c.m_mAlgoTaskPerformDatas) {
        out += "|" + t.first + "=" + (t.second ? t.second->getKey() : "null");
        if (!t.second) continue;
        for (const auto& s : t.second->m_mAlgoTaskStockInfos)
            out += "|" + s.first + "=" + (s.second ? s.second->getKey() : "null");
    }
    for (const auto& s : c.m_mAlgoCmdStockInfos) out += "|" + s.first + "=" + s.second->getKey();
    return out;
}

// What one thread alone gets.
struct Reference {
    std::string written[3];  // the command, in the order of kForms
    std::string view;        // the account view in v2
    std::string keys;
    std::string shown;       // the command's JSON display
    bson::BSONObj document;  // the command in v1, read by every thread
    std::string readBack;    // that document read and written in v2
};

Reference referenceOf(const Tree& tree) {
    Reference r;
    for (int f = 0; f < 3; ++f) r.written[f] = bytesOf(tree.command->toBSON(kForms[f].format, kForms[f].force));
    r.view = bytesOf(tree.view->toBSON(BSON_V2));
    r.keys = keysOf(*tree.command);
    r.shown = tree.command->toString();
    r.document = tree.command->toBSON(BSON_V1);
    r.readBack = bytesOf(TypeManager::instance()
                             ->createFromBson(CAlgoPerformDataCommand::TYPE_ID, r.document, BSON_V1)
                             ->toBSON(BSON_V2));
    return r;
}

void readTree(const Tree& tree, const Reference& ref, Failures& failures) {
    auto expect = [&](bool ok, const char* what) {
        if (!ok) failures.add(what);
    };
    const CAlgoPerformDataCommand& c = *tree.command;
    for (int it = 0; it < kIterations; ++it) {
        for (int f = 0; f < 3; ++f)
            expect(bytesOf(c.toBSON(kForms[f].format, kForms[f].force)) == ref.written[f], "written bytes");
        expect(bytesOf(tree.view->toBSON(BSON_V2)) == ref.view, "account view written");
        expect(keysOf(c) == ref.keys, "key texts");
        expect(c.toString() == ref.shown, "JSON display");

        // Copies share every nested record with the tree.
        const boost::shared_ptr<IData> clone = c.copy();
        expect(bytesOf(clone->toBSON(BSON_V1)) == ref.written[0], "copy");
        expect(!c.isEqual(clone.get()), "comparison with the copy");
        const CAlgoPerformDataCommand& copy = static_cast<const CAlgoPerformDataCommand&>(*clone);
        expect(copy.m_mAlgoTaskPerformDatas.at("task-1") == c.m_mAlgoTaskPerformDatas.at("task-1"), "shared task");
        const CAlgoPerformDataTask task(*c.m_mAlgoTaskPerformDatas.at("task-2"));
        expect(task.m_accountInfo == c.m_mAlgoTaskPerformDatas.at("task-3")->m_accountInfo, "shared account");
        CAccountAlgoPerformData view;
        view = *tree.view;
        expect(view.m_mGroupOrderPerformDatas.at("600519.SH") == tree.view->m_mGroupOrderPerformDatas.at("600519.SH"),
               "shared stock record");

        CAlgoPerformDataCommand target;
        target.assign(&c);
        expect(bytesOf(target.toBSON(BSON_V2)) == ref.written[2], "assignment");

        const bson::BSONObj doc = ref.document;  // shares the buffer every thread reads
        const boost::shared_ptr<IData> back =
            TypeManager::instance()->createFromBson(CAlgoPerformDataCommand::TYPE_ID, doc, BSON_V1);
        expect(bytesOf(back->toBSON(BSON_V2)) == ref.readBack, "read back");
    }
}

TEST(TreeConcurrency, EightThreadsReadOneSharedTree) {
    qvrobust::registerRecordTypes();
    const Tree tree = makeTree();
    const Reference ref = referenceOf(tree);
    const long sharedCount = tree.view->m_mGroupOrderPerformDatas.at("600519.SH").use_count();

    Failures failures;
    qvrobust::runTogether(kThreads, failures, [&](int) { readTree(tree, ref, failures); });
    EXPECT_EQ(failures.count(), 0) << "first: " << failures.first();

    // Unchanged, and every copy let go of the shared records.
    EXPECT_EQ(bytesOf(tree.command->toBSON(BSON_V1)), ref.written[0]);
    EXPECT_EQ(tree.view->m_mGroupOrderPerformDatas.at("600519.SH").use_count(), sharedCount);
}

// The samples that the concurrency test of every type and the fuzz seeds
// are made of fill every nested record and container a type has, or the
// trees would go there empty.
TEST(TreeConcurrency, SamplesFillEveryNestedMember) {
    qvrobust::registerRecordTypes();
    for (int typeId : qvrobust::recordTypeIds()) {
        const bson::BSONObj v2 = qvrobust::sampleRecord(typeId, 0)->toBSON(BSON_V2);
        int pos = 0;
        for (const FieldDes* f : TypeManager::instance()->getStructDes(typeId).fields()) {
            const std::string key = std::to_string(pos++);
            if (f->m_eType != EQV_COMPOUND && f->m_eType != EQV_VECTOR_STRING && f->m_eType != EQV_VECTOR_DOUBLE &&
                f->m_eType != EQV_VECTOR_RECORD)
                continue;
            // v2 writes a pointer when set and a container when not empty.
            EXPECT_FALSE(v2.getField(key).eoo()) << f->m_strName << " of type " << typeId;
        }
    }
}

}  // namespace
