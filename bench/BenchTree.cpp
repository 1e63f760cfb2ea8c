// Whole performance trees: an instruction (CAlgoPerformDataCommand) holding
// T tasks, each with its account and S instrument records, plus one
// instruction-level instrument record per instrument. Written and read in
// both formats at three sizes; the write and read rows are per record in the
// tree (ops_per_iter). Copying and assigning share the nested records, so
// they are per tree.
//
// The records of a tree are not alike (an instrument record of a task has 25
// members, one of the instruction 15, an account 6) and the mix changes with
// the shape: the smallest tree is almost half instruction-level records, the
// larger ones almost all task-level ones. So the cost per record of a tree is
// compared with its floor, the same records each in a document of its own
// (the root and the tasks with no maps and no account): read one by one and
// kept until the end, as the tree keeps them (floor), or each released at
// once (floor 2); written one by one, each into its own document. A tree that
// grows linearly keeps the same ratio to its floor at every size.

#include "BenchSupport.h"

#include <qvcore/CAccountInfo.h>
#include <qvcore/CAlgoCmdStockInfo.h>
#include <qvcore/CAlgoPerformDataCommand.h>
#include <qvcore/CAlgoPerformDataTask.h>
#include <qvcore/CAlgoTaskStockInfo.h>
#include <qvcore/TypeManager.h>

#include <bson/BSONObj.h>

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <string>
#include <utility>
#include <vector>

namespace qvbench {

void fail(const std::string& what);

namespace {

using namespace qvcore;

struct Tree {
    boost::shared_ptr<CAlgoPerformDataCommand> root;
    int records;  // every record in the tree, the root and the accounts included
};

Tree makeTree(int tasks, int stocks) {
    Tree t{boost::make_shared<CAlgoPerformDataCommand>(), 1};
    CAlgoPerformDataCommand& cmd = *t.root;
    cmd.m_nCmdID = 7001;
    for (int i = 0; i < tasks; ++i) {
        auto task = boost::make_shared<CAlgoPerformDataTask>();
        task->m_accountInfo = boost::make_shared<CAccountInfo>();
        task->m_accountInfo->m_strAccountID = "88" + std::to_string(100000 + i);
        task->m_accountInfo->m_strBrokerID = "GTJA";
        task->m_nCmdID = cmd.m_nCmdID;
        task->m_nTaskID = i + 1;
        task->m_nGroupID = 3;
        task->m_eOrderType = ORDER_TYPE_ALGO;
        t.records += 2;
        for (int j = 0; j < stocks; ++j) {
            auto s = boost::make_shared<CAlgoTaskStockInfo>();
            s->m_nGroupID = 3;
            s->m_strAccountID = task->m_accountInfo->m_strAccountID;
            s->m_strExchangeId = j % 2 ? "SZ" : "SH";
            s->m_strInstrumentId = std::to_string(600000 + j);
            s->m_strSide = "1";
            s->m_nTaskID = task->m_nTaskID;
            s->m_nCmdID = cmd.m_nCmdID;
            s->m_dAveragePrice = 10.25 + j;
            s->m_dDealAveragePrice = 10.262 + j;
            s->m_nDealAmount = 1000 * (j + 1);
            s->m_dDealMoney = s->m_nDealAmount * s->m_dDealAveragePrice;
            s->m_nOrderAmount = 2000 * (j + 1);
            s->m_strStrategyName = "VWAP";
            s->m_strTradingDay = "20261231";
            s->m_dArrivalPrice = 10.24 + j;
            s->m_eOrderType = ORDER_TYPE_ALGO;
            task->m_dTaskTotalMoney += s->m_dDealMoney;
            task->m_dTaskTotalAmount += s->m_nDealAmount;
            task->m_mAlgoTaskStockInfos[s->getKey()] = s;
            ++t.records;
        }
        cmd.m_dCmdTotalMoney += task->m_dTaskTotalMoney;
        cmd.m_dCmdTotalAmount += task->m_dTaskTotalAmount;
        cmd.m_mAlgoTaskPerformDatas[task->getKey()] = task;
    }
    for (int j = 0; j < stocks; ++j) {
        auto c = boost::make_shared<CAlgoCmdStockInfo>();
        c->m_strAccountID = "8800123";
        c->m_strExchangeId = j % 2 ? "SZ" : "SH";
        c->m_strInstrumentId = std::to_string(600000 + j);
        c->m_strSide = "1";
        c->m_nCmdID = cmd.m_nCmdID;
        c->m_nDealAmount = 1000 * (j + 1) * tasks;
        cmd.m_mAlgoCmdStockInfos[c->getKey()] = c;
        ++t.records;
    }
    return t;
}

EBsonFormat formatOf(int v) { return v == 1 ? BSON_V1 : BSON_V2; }

// One tree of each size, made once.
template <int Tasks, int Stocks>
const Tree& tree() {
    static const Tree t = makeTree(Tasks, Stocks);
    return t;
}

// Every record of a tree on its own: nested records as they are, the root
// and the tasks copied without their maps and account.
std::vector<boost::shared_ptr<IData>> piecesOf(const Tree& t) {
    std::vector<boost::shared_ptr<IData>> out;
    auto root = boost::make_shared<CAlgoPerformDataCommand>(*t.root);
    root->m_mAlgoTaskPerformDatas.clear();
    root->m_mAlgoCmdStockInfos.clear();
    out.push_back(root);
    for (const auto& task : t.root->m_mAlgoTaskPerformDatas) {
        auto bare = boost::make_shared<CAlgoPerformDataTask>(*task.second);
        bare->m_mAlgoTaskStockInfos.clear();
        bare->m_accountInfo.reset();
        out.push_back(bare);
        out.push_back(task.second->m_accountInfo);
        for (const auto& s : task.second->m_mAlgoTaskStockInfos) out.push_back(s.second);
    }
    for (const auto& c : t.root->m_mAlgoCmdStockInfos) out.push_back(c.second);
    if (static_cast<int>(out.size()) != t.records) fail("the pieces of a tree are not its records");
    return out;
}

// The pieces' own documents with their type ids, in one format.
using PieceDocs = std::vector<std::pair<int, bson::BSONObj>>;

template <int Tasks, int Stocks, int V>
const PieceDocs& pieceDocs() {
    static const PieceDocs docs = [] {
        PieceDocs d;
        for (const auto& r : piecesOf(tree<Tasks, Stocks>()))
            d.emplace_back(r->getStructDes().m_nTypeId, r->toBSON(formatOf(V)));
        return d;
    }();
    return docs;
}

// The tree read back writes the same bytes: the rows below measure real work.
void checkRoundTrip(const Tree& t, EBsonFormat f) {
    const std::string bytes = bytesOf(t.root->toBSON(f));
    const bson::BSONObj obj(bytes.data(), bytes.size());
    const boost::shared_ptr<IData> back =
        TypeManager::instance()->createFromBson(CAlgoPerformDataCommand::TYPE_ID, obj, f);
    expectSameBytes("tree round trip", bytes, "the tree written", bytesOf(back->toBSON(f)), "the tree read back");
}

template <int Tasks, int Stocks, int V>
void BM_treeWrite(benchmark::State& state) {
    const Tree& t = tree<Tasks, Stocks>();
    checkRoundTrip(t, formatOf(V));
    for (auto _ : state) {
        bson::BSONObj d = t.root->toBSON(formatOf(V));
        benchmark::DoNotOptimize(d.objdata());
    }
    state.counters["ops_per_iter"] = t.records;
}

template <int Tasks, int Stocks, int V>
void BM_treeRead(benchmark::State& state) {
    const Tree& t = tree<Tasks, Stocks>();
    checkRoundTrip(t, formatOf(V));
    const bson::BSONObj obj = t.root->toBSON(formatOf(V));
    TypeManager* tm = TypeManager::instance();
    for (auto _ : state) {
        boost::shared_ptr<IData> r = tm->createFromBson(CAlgoPerformDataCommand::TYPE_ID, obj, formatOf(V));
        benchmark::DoNotOptimize(r.get());
    }
    state.counters["ops_per_iter"] = t.records;
}

template <int Tasks, int Stocks, int V>
void BM_piecesWrite(benchmark::State& state) {
    const std::vector<boost::shared_ptr<IData>> pieces = piecesOf(tree<Tasks, Stocks>());
    for (auto _ : state) {
        for (const auto& r : pieces) {
            bson::BSONObj d = r->toBSON(formatOf(V));
            benchmark::DoNotOptimize(d.objdata());
        }
    }
    state.counters["ops_per_iter"] = static_cast<double>(pieces.size());
}

// Kept: every record read stays alive until the iteration's end, as a tree's
// records do until the tree is released.
template <int Tasks, int Stocks, int V, bool Kept>
void BM_piecesRead(benchmark::State& state) {
    const PieceDocs& docs = pieceDocs<Tasks, Stocks, V>();
    TypeManager* tm = TypeManager::instance();
    std::vector<boost::shared_ptr<IData>> kept;
    kept.reserve(docs.size());
    for (auto _ : state) {
        for (const auto& d : docs) {
            boost::shared_ptr<IData> r = tm->createFromBson(d.first, d.second, formatOf(V));
            benchmark::DoNotOptimize(r.get());
            if (Kept) kept.push_back(std::move(r));
        }
        kept.clear();
    }
    state.counters["ops_per_iter"] = static_cast<double>(docs.size());
}

template <int Tasks, int Stocks>
void BM_treeCopy(benchmark::State& state) {
    const Tree& t = tree<Tasks, Stocks>();
    for (auto _ : state) {
        boost::shared_ptr<IData> c = t.root->copy();
        benchmark::DoNotOptimize(c.get());
    }
}

template <int Tasks, int Stocks>
void BM_treeAssign(benchmark::State& state) {
    const Tree& t = tree<Tasks, Stocks>();
    CAlgoPerformDataCommand target;
    for (auto _ : state) {
        target = *t.root;
        benchmark::DoNotOptimize(&target);
        benchmark::ClobberMemory();
    }
}

#define QVB_TREE(T, S, N, label)                                                                              \
    BENCHMARK(BM_treeWrite<T, S, 1>)->Name("tree" N "_write_v1/lib:" label ", per record");                      \
    BENCHMARK(BM_piecesWrite<T, S, 1>)->Name("tree" N "_write_v1/floor:its records, each toBSON alone");          \
    BENCHMARK(BM_treeWrite<T, S, 2>)->Name("tree" N "_write_v2/lib:" label ", per record");                      \
    BENCHMARK(BM_piecesWrite<T, S, 2>)->Name("tree" N "_write_v2/floor:its records, each toBSON alone");          \
    BENCHMARK(BM_treeRead<T, S, 1>)->Name("tree" N "_read_v1/lib:" label ", per record");                        \
    BENCHMARK(BM_piecesRead<T, S, 1, true>)->Name("tree" N "_read_v1/floor:its records read alone, kept");        \
    BENCHMARK(BM_piecesRead<T, S, 1, false>)->Name("tree" N "_read_v1/floor2:its records read alone, released"); \
    BENCHMARK(BM_treeRead<T, S, 2>)->Name("tree" N "_read_v2/lib:" label ", per record");                        \
    BENCHMARK(BM_piecesRead<T, S, 2, true>)->Name("tree" N "_read_v2/floor:its records read alone, kept");        \
    BENCHMARK(BM_piecesRead<T, S, 2, false>)->Name("tree" N "_read_v2/floor2:its records read alone, released"); \
    BENCHMARK(BM_treeCopy<T, S>)->Name("tree" N "_copy/lib:" label ", copy() of the root (nested records shared)"); \
    BENCHMARK(BM_treeAssign<T, S>)->Name("tree" N "_assign/lib:" label ", operator= (nested records shared)");

QVB_TREE(1, 10, "23", "1 task x 10 stocks (23 records)")
QVB_TREE(10, 100, "1121", "10 tasks x 100 stocks (1121 records)")
QVB_TREE(100, 100, "10301", "100 tasks x 100 stocks (10301 records)")

}  // namespace
}  // namespace qvbench
