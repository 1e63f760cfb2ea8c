// Whole performance trees: an instruction (CAlgoPerformDataCommand) holding
// T tasks, each with its account and S instrument records, plus one
// instruction-level instrument record per instrument. Written and read in
// both formats at three sizes; the write and read rows are per record in the
// tree (ops_per_iter), so a cost that grows linearly shows as a flat row.
// Copying and assigning share the nested records, so they are per tree.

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

// One tree of each size, made once.
template <int Tasks, int Stocks>
const Tree& tree() {
    static const Tree t = makeTree(Tasks, Stocks);
    return t;
}

EBsonFormat formatOf(int v) { return v == 1 ? BSON_V1 : BSON_V2; }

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

#define QVB_TREE(T, S, label)                                                                              \
    BENCHMARK(BM_treeWrite<T, S, 1>)->Name("tree_write_v1/lib:" label ", per record");                      \
    BENCHMARK(BM_treeWrite<T, S, 2>)->Name("tree_write_v2/lib:" label ", per record");                      \
    BENCHMARK(BM_treeRead<T, S, 1>)->Name("tree_read_v1/lib:" label ", per record");                        \
    BENCHMARK(BM_treeRead<T, S, 2>)->Name("tree_read_v2/lib:" label ", per record");                        \
    BENCHMARK(BM_treeCopy<T, S>)->Name("tree_copy/lib:" label ", copy() of the root (nested records shared)"); \
    BENCHMARK(BM_treeAssign<T, S>)->Name("tree_assign/lib:" label ", operator= (nested records shared)");

QVB_TREE(1, 10, "1 task x 10 stocks (23 records)")
QVB_TREE(10, 100, "10 tasks x 100 stocks (1121 records)")
QVB_TREE(100, 100, "100 tasks x 100 stocks (10301 records)")

}  // namespace
}  // namespace qvbench
