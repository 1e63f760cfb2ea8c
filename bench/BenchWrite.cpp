// Writing a CSingleOrder to BSON: format v1 and forced v2 with all 26
// members set, non-forced v2 with two members changed, and v1 of a small and
// a full order by turns. Each library operation runs beside a hand-written
// encoder into a reused buffer (the floor), the same encoder into a new
// block of the document's size (the second floor: what a new document
// costs at least) and libbson's bson_append_* into a reused bson_t.
//
// Before timing, every benchmark checks that the library, the floor and
// libbson write the very same bytes, and stops the run if they do not.

#include "BenchSupport.h"
#include "Floors.h"

#include <qvcore/CSingleOrder.h>

#include <bson/BSONObjBuilder.h>

#include <bson.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace qvbench {
namespace {

using qvcore::BSON_V1;
using qvcore::BSON_V2;
using qvcore::CSingleOrder;

enum Form { V1, V2_FORCED, V2_CHANGED };

const char* formName(Form f) { return f == V1 ? "v1" : f == V2_FORCED ? "v2 forced" : "v2 two changed"; }

const PlainOrder& orderFor(Form f) { return f == V2_CHANGED ? twoChangedOrder() : fullOrder(); }

CSingleOrder recordFor(Form f) {
    CSingleOrder r;
    toRecord(orderFor(f), r);
    return r;
}

std::string libraryBytes(const CSingleOrder& r, Form f) {
    return bytesOf(f == V1 ? r.toBSON(BSON_V1) : r.toBSON(BSON_V2, f == V2_FORCED));
}

std::string appendedBytes(const CSingleOrder& r, Form f) {
    bson::BSONObjBuilder b;
    if (f == V1)
        r.appendElements(b);
    else
        r.appendElements_v2(b, f == V2_FORCED);
    return bytesOf(b.obj());
}

std::size_t handWrite(Form f, const PlainOrder& o, std::string& buf) {
    return f == V1 ? handWriteV1(o, buf) : f == V2_FORCED ? handWriteV2All(o, buf) : handWriteV2Changed(o, buf);
}

void libbsonWrite(Form f, const PlainOrder& o, bson_t* b) {
    if (f == V1)
        libbsonWriteV1(o, b);
    else if (f == V2_FORCED)
        libbsonWriteV2All(o, b);
    else
        libbsonWriteV2Changed(o, b);
}

// The library (toBSON and appendElements), the floor and libbson agree.
void checkSameBytes(Form f) {
    const CSingleOrder r = recordFor(f);
    const std::string lib = libraryBytes(r, f);
    expectSameBytes(formName(f), lib, "toBSON", appendedBytes(r, f), "appendElements");

    std::string buf;
    const std::size_t n = handWrite(f, orderFor(f), buf);
    expectSameBytes(formName(f), lib, "the library", buf.substr(0, n), "the hand-written floor");

    bson_t b;
    bson_init(&b);
    libbsonWrite(f, orderFor(f), &b);
    const std::string viaLibbson(reinterpret_cast<const char*>(bson_get_data(&b)), b.len);
    bson_destroy(&b);
    expectSameBytes(formName(f), lib, "the library", viaLibbson, "libbson");
}

// ---- the library

template <Form F>
void BM_toBSON(benchmark::State& state) {
    checkSameBytes(F);
    const CSingleOrder r = recordFor(F);
    for (auto _ : state) {
        bson::BSONObj d = F == V1 ? r.toBSON(BSON_V1) : r.toBSON(BSON_V2, F == V2_FORCED);
        benchmark::DoNotOptimize(d.objdata());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(libraryBytes(r, F).size()));
}

// appendElements into a builder of the given initial size (512 is the
// builder's default), finished with done(); no BSONObj is made.
template <Form F, int InitSize>
void BM_appendElements(benchmark::State& state) {
    checkSameBytes(F);
    const CSingleOrder r = recordFor(F);
    for (auto _ : state) {
        bson::BSONObjBuilder b(InitSize);
        if (F == V1)
            r.appendElements(b);
        else
            r.appendElements_v2(b, F == V2_FORCED);
        b.done();
        benchmark::DoNotOptimize(b.bb().buf());
        benchmark::ClobberMemory();
    }
}

// ---- the floor: by hand into a reused buffer, no allocation in the loop

template <Form F>
void BM_hand(benchmark::State& state) {
    checkSameBytes(F);
    const PlainOrder o = orderFor(F);
    std::string buf;
    buf.reserve(4096);
    handWrite(F, o, buf);
    for (auto _ : state) {
        std::size_t n = handWrite(F, o, buf);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
}

// ---- the second floor: the same, into a new block of exactly the
// document's size, freed again, as each new document needs

char* handWriteNew(Form f, const PlainOrder& o, std::size_t& size) {
    return f == V1 ? handWriteV1New(o, size) : f == V2_FORCED ? handWriteV2AllNew(o, size) : handWriteV2ChangedNew(o, size);
}

template <Form F>
void BM_handNew(benchmark::State& state) {
    checkSameBytes(F);
    const PlainOrder o = orderFor(F);
    {
        std::size_t n = 0;
        char* block = handWriteNew(F, o, n);
        expectSameBytes(formName(F), libraryBytes(recordFor(F), F), "the library", std::string(block, n),
                        "the hand-written floor into a new block");
        std::free(block);
    }
    for (auto _ : state) {
        std::size_t n = 0;
        char* block = handWriteNew(F, o, n);
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
        std::free(block);
    }
}

// ---- libbson: bson_reinit keeps the heap buffer of the last document

template <Form F>
void BM_libbsonReinit(benchmark::State& state) {
    checkSameBytes(F);
    const PlainOrder o = orderFor(F);
    bson_t* b = bson_new();
    libbsonWrite(F, o, b);
    for (auto _ : state) {
        bson_reinit(b);
        libbsonWrite(F, o, b);
        benchmark::DoNotOptimize(bson_get_data(b));
        benchmark::ClobberMemory();
    }
    bson_destroy(b);
}

// libbson with a fresh stack bson_t per document: it starts in its 120-byte
// inline buffer and goes to the heap, as a builder per document does.
template <Form F>
void BM_libbsonStack(benchmark::State& state) {
    checkSameBytes(F);
    const PlainOrder o = orderFor(F);
    for (auto _ : state) {
        bson_t b;
        bson_init(&b);
        libbsonWrite(F, o, &b);
        benchmark::DoNotOptimize(bson_get_data(&b));
        benchmark::ClobberMemory();
        bson_destroy(&b);
    }
}

// ---- a small and a large record by turns, so that no size remembered
// from the last document fits the next one; times are per document

const PlainOrder& alternate(int i) { return i == 0 ? twoChangedOrder() : fullOrder(); }

void checkAlternating() {
    for (int i = 0; i < 2; ++i) {
        CSingleOrder r;
        toRecord(alternate(i), r);
        std::string buf;
        const std::size_t n = handWriteV1(alternate(i), buf);
        expectSameBytes("v1 alternating", bytesOf(r.toBSON(BSON_V1)), "toBSON", buf.substr(0, n),
                        "the hand-written floor");
    }
}

void BM_toBSONAlternating(benchmark::State& state) {
    checkAlternating();
    CSingleOrder r[2];
    for (int i = 0; i < 2; ++i) toRecord(alternate(i), r[i]);
    for (auto _ : state) {
        for (const CSingleOrder& each : r) {
            bson::BSONObj d = each.toBSON(BSON_V1);
            benchmark::DoNotOptimize(d.objdata());
        }
    }
    state.counters["ops_per_iter"] = 2;
}

void BM_appendElementsAlternating(benchmark::State& state) {
    checkAlternating();
    CSingleOrder r[2];
    for (int i = 0; i < 2; ++i) toRecord(alternate(i), r[i]);
    for (auto _ : state) {
        for (const CSingleOrder& each : r) {
            bson::BSONObjBuilder b;
            each.appendElements(b);
            bson::BSONObj d = b.obj();
            benchmark::DoNotOptimize(d.objdata());
        }
    }
    state.counters["ops_per_iter"] = 2;
}

void BM_handAlternating(benchmark::State& state) {
    checkAlternating();
    const PlainOrder o[2] = {alternate(0), alternate(1)};
    std::string buf;
    buf.reserve(4096);
    for (auto _ : state) {
        for (const PlainOrder& each : o) {
            std::size_t n = handWriteV1(each, buf);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(buf.data());
            benchmark::ClobberMemory();
        }
    }
    state.counters["ops_per_iter"] = 2;
}

void BM_handNewAlternating(benchmark::State& state) {
    checkAlternating();
    const PlainOrder o[2] = {alternate(0), alternate(1)};
    for (auto _ : state) {
        for (const PlainOrder& each : o) {
            std::size_t n = 0;
            char* block = handWriteV1New(each, n);
            benchmark::DoNotOptimize(block);
            benchmark::ClobberMemory();
            std::free(block);
        }
    }
    state.counters["ops_per_iter"] = 2;
}

BENCHMARK(BM_toBSON<V1>)->Name("write_v1/lib:toBSON(BSON_V1)");
BENCHMARK(BM_appendElements<V1, 512>)->Name("write_v1/lib:appendElements");
BENCHMARK(BM_appendElements<V1, 2048>)->Name("write_v1/lib:appendElements, builder(2048)");
BENCHMARK(BM_hand<V1>)->Name("write_v1/floor:hand-written, reused buffer");
BENCHMARK(BM_handNew<V1>)->Name("write_v1/floor2:hand-written, new block");
BENCHMARK(BM_libbsonReinit<V1>)->Name("write_v1/libbson:bson_append_*, bson_reinit");
BENCHMARK(BM_libbsonStack<V1>)->Name("write_v1/ref:bson_append_*, stack bson_init");

BENCHMARK(BM_toBSON<V2_FORCED>)->Name("write_v2_forced/lib:toBSON(BSON_V2, true)");
BENCHMARK(BM_appendElements<V2_FORCED, 512>)->Name("write_v2_forced/lib:appendElements_v2(b, true)");
BENCHMARK(BM_hand<V2_FORCED>)->Name("write_v2_forced/floor:hand-written, reused buffer");
BENCHMARK(BM_handNew<V2_FORCED>)->Name("write_v2_forced/floor2:hand-written, new block");
BENCHMARK(BM_libbsonReinit<V2_FORCED>)->Name("write_v2_forced/libbson:bson_append_*, bson_reinit");
BENCHMARK(BM_libbsonStack<V2_FORCED>)->Name("write_v2_forced/ref:bson_append_*, stack bson_init");

BENCHMARK(BM_toBSON<V2_CHANGED>)->Name("write_v2_two_changed/lib:toBSON(BSON_V2)");
BENCHMARK(BM_appendElements<V2_CHANGED, 512>)->Name("write_v2_two_changed/lib:appendElements_v2(b)");
BENCHMARK(BM_hand<V2_CHANGED>)->Name("write_v2_two_changed/floor:hand-written, reused buffer");
BENCHMARK(BM_handNew<V2_CHANGED>)->Name("write_v2_two_changed/floor2:hand-written, new block");
BENCHMARK(BM_libbsonReinit<V2_CHANGED>)->Name("write_v2_two_changed/libbson:bson_append_*, bson_reinit");
BENCHMARK(BM_libbsonStack<V2_CHANGED>)->Name("write_v2_two_changed/ref:bson_append_*, stack bson_init");

BENCHMARK(BM_toBSONAlternating)->Name("write_v1_alternating/lib:toBSON(BSON_V1), small and full order by turns");
BENCHMARK(BM_appendElementsAlternating)->Name("write_v1_alternating/lib:appendElements into a default builder, obj()");
BENCHMARK(BM_handAlternating)->Name("write_v1_alternating/floor:hand-written, reused buffer");
BENCHMARK(BM_handNewAlternating)->Name("write_v1_alternating/floor2:hand-written, new block");

}  // namespace
}  // namespace qvbench
