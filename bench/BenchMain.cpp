// The benchmark runner: registers the library's records, then runs every
// benchmark that Google Benchmark's command line selects.

#include "BenchSupport.h"
#include "Floors.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/VarnelStructs.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace qvbench {

void fail(const std::string& what) {
    std::fprintf(stderr, "qv_bench: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The host's order: the sibling records first, since the trees hold accounts.
void registerRecords() {
    qvcore::regist_VarnelStructs();
    qvcore::regist_QVAlgoStructs();
}

void expectSameBytes(const char* what, const std::string& expected, const char* expectedName,
                     const std::string& actual, const char* actualName) {
    if (expected == actual) return;
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    char where[160];
    std::snprintf(where, sizeof where, " (%zu vs %zu bytes, first difference at offset %zu)", expected.size(),
                  actual.size(), at);
    fail(std::string(what) + ": " + actualName + " does not write the bytes of " + expectedName + where +
         "; the comparison would be meaningless");
}

void expectSameMembers(const char* what, const PlainOrder& expected, const qvcore::CSingleOrder& actual) {
    if (!sameMembers(expected, actual)) fail(std::string(what) + ": the record read does not hold the order written");
}

void expectSameMembers(const char* what, const PlainOrder& expected, const PlainOrder& actual) {
    qvcore::CSingleOrder r;
    toRecord(actual, r);
    if (!sameMembers(expected, r)) fail(std::string(what) + ": the floor read does not give the order written");
}

const PlainOrder& fullOrder() {
    static const PlainOrder o = sampleOrder();
    return o;
}

const PlainOrder& twoChangedOrder() {
    static const PlainOrder o = [] {
        PlainOrder p;
        p.m_strSymbol = "600519";
        p.m_nOrderQty = 120000;
        return p;
    }();
    return o;
}

}  // namespace qvbench

int main(int argc, char** argv) {
    qvbench::registerRecords();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
