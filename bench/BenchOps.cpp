// The other record operations on a full CSingleOrder: its key text
// (toStream, getKey, genKey), copy(), operator== and operator=, each beside
// the same job on the plain struct.

#include "BenchSupport.h"
#include "Floors.h"

#include <qvcore/CSingleOrder.h>

#include <benchmark/benchmark.h>

#include <boost/shared_ptr.hpp>

#include <sstream>

namespace qvbench {
namespace {

using qvcore::CSingleOrder;

void checkKey() {
    const CSingleOrder r = sampleRecord();
    const std::string expected = plainKey(fullOrder());
    if (r.getKey() != expected) fail("key: getKey gives \"" + r.getKey() + "\", the floor \"" + expected + "\"");
    if (CSingleOrder::genKey(r.m_strSenderCompID, r.m_strMarginTradeType, r.m_strStrategyName) != expected)
        fail("key: genKey does not give the text of getKey");
    if (plainStreamKey(fullOrder()) != expected) fail("key: the stream floor does not give the text of getKey");
}

// ---- key text

void BM_getKey(benchmark::State& state) {
    checkKey();
    const CSingleOrder r = sampleRecord();
    for (auto _ : state) {
        std::string k = r.getKey();
        benchmark::DoNotOptimize(k.data());
        benchmark::ClobberMemory();
    }
}

void BM_genKey(benchmark::State& state) {
    checkKey();
    const CSingleOrder r = sampleRecord();
    for (auto _ : state) {
        std::string k = CSingleOrder::genKey(r.m_strSenderCompID, r.m_strMarginTradeType, r.m_strStrategyName);
        benchmark::DoNotOptimize(k.data());
        benchmark::ClobberMemory();
    }
}

// toStream into one stream kept across iterations (emptied each time), so
// the stream's construction is left out.
void BM_toStreamReused(benchmark::State& state) {
    checkKey();
    const CSingleOrder r = sampleRecord();
    std::ostringstream os;
    for (auto _ : state) {
        os.str(std::string());
        r.toStream(os);
        benchmark::DoNotOptimize(&os);
        benchmark::ClobberMemory();
    }
}

void BM_plainKey(benchmark::State& state) {
    checkKey();
    const PlainOrder o = fullOrder();
    for (auto _ : state) {
        std::string k = plainKey(o);
        benchmark::DoNotOptimize(k.data());
        benchmark::ClobberMemory();
    }
}

void BM_plainStreamKey(benchmark::State& state) {
    checkKey();
    const PlainOrder o = fullOrder();
    for (auto _ : state) {
        std::string k = plainStreamKey(o);
        benchmark::DoNotOptimize(k.data());
        benchmark::ClobberMemory();
    }
}

// ---- copy()

void BM_copy(benchmark::State& state) {
    const CSingleOrder r = sampleRecord();
    {
        boost::shared_ptr<qvcore::IData> c = r.copy();
        const CSingleOrder* o = dynamic_cast<const CSingleOrder*>(c.get());
        if (!o) fail("copy: copy() did not make a CSingleOrder");
        expectSameMembers("copy", fullOrder(), *o);
    }
    for (auto _ : state) {
        boost::shared_ptr<qvcore::IData> c = r.copy();
        benchmark::DoNotOptimize(c.get());
        benchmark::ClobberMemory();
    }
}

// What copy() gives: a new object owned by a boost::shared_ptr.
void BM_plainCopy(benchmark::State& state) {
    const PlainOrder o = fullOrder();
    for (auto _ : state) {
        boost::shared_ptr<PlainOrder> c(new PlainOrder(o));
        benchmark::DoNotOptimize(c.get());
        benchmark::ClobberMemory();
    }
}

// ---- operator== on two equal records: every member is compared

void BM_equal(benchmark::State& state) {
    const CSingleOrder a = sampleRecord();
    const CSingleOrder b = sampleRecord();
    if (!(a == b)) fail("equal: two copies of the order compare unequal");
    for (auto _ : state) {
        bool eq = a == b;
        benchmark::DoNotOptimize(eq);
        benchmark::ClobberMemory();
    }
}

void BM_plainEqual(benchmark::State& state) {
    const PlainOrder a = fullOrder();
    const PlainOrder b = fullOrder();
    if (!plainEqual(a, b)) fail("equal: two copies of the plain order compare unequal");
    for (auto _ : state) {
        bool eq = plainEqual(a, b);
        benchmark::DoNotOptimize(eq);
        benchmark::ClobberMemory();
    }
}

// ---- operator= into a record of the same shape (strings keep their capacity)

void BM_assign(benchmark::State& state) {
    const CSingleOrder src = sampleRecord();
    CSingleOrder dst = sampleRecord();
    for (auto _ : state) {
        dst = src;
        benchmark::DoNotOptimize(&dst);
        benchmark::ClobberMemory();
    }
    expectSameMembers("assign", fullOrder(), dst);
}

void BM_plainAssign(benchmark::State& state) {
    const PlainOrder src = fullOrder();
    PlainOrder dst = fullOrder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&src);
        dst = src;
        benchmark::DoNotOptimize(&dst);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_getKey)->Name("key/lib:getKey()");
BENCHMARK(BM_genKey)->Name("key/lib:CSingleOrder::genKey(3 strings)");
BENCHMARK(BM_toStreamReused)->Name("key/lib:toStream, reused ostringstream");
BENCHMARK(BM_plainKey)->Name("key/floor:std::string append");
BENCHMARK(BM_plainStreamKey)->Name("key/floor2:fresh std::ostringstream, str()");

BENCHMARK(BM_copy)->Name("copy/lib:copy()");
BENCHMARK(BM_plainCopy)->Name("copy/floor:shared_ptr(new struct(copy))");

BENCHMARK(BM_equal)->Name("equal/lib:operator==");
BENCHMARK(BM_plainEqual)->Name("equal/floor:member-wise ==");

BENCHMARK(BM_assign)->Name("assign/lib:operator=");
BENCHMARK(BM_plainAssign)->Name("assign/floor:struct copy-assignment");

}  // namespace
}  // namespace qvbench
