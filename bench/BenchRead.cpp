// Reading a CSingleOrder from BSON: building one through the TypeManager
// from a format-v1 and a format-v2 document (all 26 members present), filling
// an existing record, and the checked import of outside bytes (BSONObj(data,
// len)). The floor of each reads the same bytes with libbson's iterator into
// a plain struct of the same 26 members, by name (v1) or position (v2).
//
// Before timing, every benchmark checks that what it reads is the order that
// was written, for the library and the floor alike.

#include "BenchSupport.h"
#include "Floors.h"

#include <qvcore/CSingleOrder.h>
#include <qvcore/TypeManager.h>

#include <bson/BSONObjIterator.h>

#include <benchmark/benchmark.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace qvbench {
namespace {

using qvcore::BSON_V1;
using qvcore::BSON_V2;
using qvcore::CSingleOrder;
using qvcore::EBsonFormat;
using qvcore::TypeManager;

// The documents the host would receive: the full order in v1, and in v2
// written with every member (forced), so both carry the same 26 elements.
const bson::BSONObj& document(EBsonFormat f) {
    static const bson::BSONObj v1 = sampleRecord().toBSON(BSON_V1);
    static const bson::BSONObj v2 = sampleRecord().toBSON(BSON_V2, true);
    return f == BSON_V1 ? v1 : v2;
}

const std::uint8_t* rawOf(const bson::BSONObj& o) { return reinterpret_cast<const std::uint8_t*>(o.objdata()); }
std::size_t lenOf(const bson::BSONObj& o) { return static_cast<std::size_t>(o.objsize()); }

// The floor: by hand over the checked bytes, as the library reads them.
void handRead(EBsonFormat f, const bson::BSONObj& d, PlainOrder& o) {
    if (f == BSON_V1)
        handReadV1(d.objdata(), lenOf(d), o);
    else
        handReadV2(d.objdata(), lenOf(d), o);
}

bool libbsonRead(EBsonFormat f, const bson::BSONObj& d, PlainOrder& o) {
    return f == BSON_V1 ? libbsonReadV1(rawOf(d), lenOf(d), o) : libbsonReadV2(rawOf(d), lenOf(d), o);
}

void checkReads(EBsonFormat f) {
    const char* what = f == BSON_V1 ? "read v1" : "read v2";
    const bson::BSONObj& d = document(f);
    if (d.nFields() != kOrderMembers) fail(std::string(what) + ": the document does not hold 26 members");
    boost::shared_ptr<qvcore::IData> r = TypeManager::instance()->createFromBson(CSingleOrder::TYPE_ID, d, f);
    const CSingleOrder* order = dynamic_cast<const CSingleOrder*>(r.get());
    if (!order) fail(std::string(what) + ": createFromBson did not make a CSingleOrder");
    expectSameMembers(what, fullOrder(), *order);
    PlainOrder p;
    handRead(f, d, p);
    expectSameMembers(what, fullOrder(), p);
    PlainOrder q;
    if (!libbsonRead(f, d, q)) fail(std::string(what) + ": libbson refused the document");
    expectSameMembers(what, fullOrder(), q);
}

// ---- a new record per document

template <EBsonFormat F>
void BM_createFromBson(benchmark::State& state) {
    checkReads(F);
    const bson::BSONObj& d = document(F);
    const TypeManager* tm = TypeManager::instance();
    for (auto _ : state) {
        boost::shared_ptr<qvcore::IData> r = tm->createFromBson(CSingleOrder::TYPE_ID, d, F);
        benchmark::DoNotOptimize(r.get());
        benchmark::ClobberMemory();
    }
}

// The floors give what createFromBson gives: a new object owned by a
// boost::shared_ptr (two allocations), filled from the document.
template <EBsonFormat F, bool Libbson>
void BM_readNewStruct(benchmark::State& state) {
    checkReads(F);
    const bson::BSONObj& d = document(F);
    for (auto _ : state) {
        boost::shared_ptr<PlainOrder> p(new PlainOrder);
        if (Libbson)
            libbsonRead(F, d, *p);
        else
            handRead(F, d, *p);
        benchmark::DoNotOptimize(p.get());
        benchmark::ClobberMemory();
    }
}

// Same, on the stack: the work that cannot be avoided (the strings that do
// not fit their inline buffer still allocate).
template <EBsonFormat F>
void BM_readStackStruct(benchmark::State& state) {
    checkReads(F);
    const bson::BSONObj& d = document(F);
    for (auto _ : state) {
        PlainOrder p;
        handRead(F, d, p);
        benchmark::DoNotOptimize(&p);
        benchmark::ClobberMemory();
    }
}

// ---- into an existing record (its strings keep their capacity)

template <EBsonFormat F>
void BM_fillRecord(benchmark::State& state) {
    checkReads(F);
    const bson::BSONObj& d = document(F);
    CSingleOrder r;
    for (auto _ : state) {
        bson::BSONObjIterator it(d);
        if (F == BSON_V1)
            r.bsonValueFromObj_v1(it);
        else
            r.bsonValueFromObj_v2(it);
        benchmark::DoNotOptimize(&r);
        benchmark::ClobberMemory();
    }
    expectSameMembers("fill", fullOrder(), r);
}

template <EBsonFormat F, bool Libbson>
void BM_fillStruct(benchmark::State& state) {
    checkReads(F);
    const bson::BSONObj& d = document(F);
    PlainOrder p;
    for (auto _ : state) {
        if (Libbson)
            libbsonRead(F, d, p);
        else
            handRead(F, d, p);
        benchmark::DoNotOptimize(&p);
        benchmark::ClobberMemory();
    }
    expectSameMembers("fill", fullOrder(), p);
}

// ---- the checked import of outside bytes

template <EBsonFormat F>
void BM_importChecked(benchmark::State& state) {
    const std::string bytes = bytesOf(document(F));
    for (auto _ : state) {
        bson::BSONObj o(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(o.objdata());
        benchmark::ClobberMemory();
    }
}

template <EBsonFormat F>
void BM_floorCopyCheck(benchmark::State& state) {
    const std::string bytes = bytesOf(document(F));
    std::string probe;
    if (!handCopyAndCheck(bytes.data(), bytes.size(), probe)) fail("import: the hand-written check refused the document");
    for (auto _ : state) {
        std::string copy;
        bool ok = handCopyAndCheck(bytes.data(), bytes.size(), copy);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

template <EBsonFormat F>
void BM_floorCopyValidate(benchmark::State& state) {
    const std::string bytes = bytesOf(document(F));
    std::string probe;
    if (!libbsonCopyAndValidate(bytes.data(), bytes.size(), probe)) fail("import: bson_validate refused the document");
    for (auto _ : state) {
        std::string copy;
        bool ok = libbsonCopyAndValidate(bytes.data(), bytes.size(), copy);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

// Outside bytes all the way to a record, as the host takes them in.
template <EBsonFormat F>
void BM_importAndCreate(benchmark::State& state) {
    checkReads(F);
    const std::string bytes = bytesOf(document(F));
    const TypeManager* tm = TypeManager::instance();
    for (auto _ : state) {
        bson::BSONObj o(bytes.data(), bytes.size());
        boost::shared_ptr<qvcore::IData> r = tm->createFromBson(CSingleOrder::TYPE_ID, o, F);
        benchmark::DoNotOptimize(r.get());
        benchmark::ClobberMemory();
    }
}

template <EBsonFormat F>
void BM_floorCheckAndRead(benchmark::State& state) {
    checkReads(F);
    const std::string bytes = bytesOf(document(F));
    for (auto _ : state) {
        std::string copy;
        bool ok = handCopyAndCheck(bytes.data(), bytes.size(), copy);
        boost::shared_ptr<PlainOrder> p(new PlainOrder);
        if (F == BSON_V1)
            handReadV1(copy.data(), copy.size(), *p);
        else
            handReadV2(copy.data(), copy.size(), *p);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(p.get());
        benchmark::ClobberMemory();
    }
}

template <EBsonFormat F>
void BM_floorValidateAndRead(benchmark::State& state) {
    checkReads(F);
    const std::string bytes = bytesOf(document(F));
    for (auto _ : state) {
        std::string copy;
        bool ok = libbsonCopyAndValidate(bytes.data(), bytes.size(), copy);
        boost::shared_ptr<PlainOrder> p(new PlainOrder);
        if (F == BSON_V1)
            ok &= libbsonReadV1(reinterpret_cast<const std::uint8_t*>(copy.data()), copy.size(), *p);
        else
            ok &= libbsonReadV2(reinterpret_cast<const std::uint8_t*>(copy.data()), copy.size(), *p);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(p.get());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_createFromBson<BSON_V1>)->Name("create_v1/lib:TypeManager::createFromBson(v1)");
BENCHMARK(BM_readNewStruct<BSON_V1, false>)->Name("create_v1/floor:by hand by name, new struct");
BENCHMARK(BM_readNewStruct<BSON_V1, true>)->Name("create_v1/libbson:bson_iter by name, new struct");
BENCHMARK(BM_readStackStruct<BSON_V1>)->Name("create_v1/ref:by hand by name, stack struct");

BENCHMARK(BM_createFromBson<BSON_V2>)->Name("create_v2/lib:TypeManager::createFromBson(v2)");
BENCHMARK(BM_readNewStruct<BSON_V2, false>)->Name("create_v2/floor:by hand by position, new struct");
BENCHMARK(BM_readNewStruct<BSON_V2, true>)->Name("create_v2/libbson:bson_iter by position, new struct");
BENCHMARK(BM_readStackStruct<BSON_V2>)->Name("create_v2/ref:by hand by position, stack struct");

BENCHMARK(BM_fillRecord<BSON_V1>)->Name("fill_v1/lib:bsonValueFromObj_v1, existing record");
BENCHMARK(BM_fillStruct<BSON_V1, false>)->Name("fill_v1/floor:by hand by name, existing struct");
BENCHMARK(BM_fillStruct<BSON_V1, true>)->Name("fill_v1/libbson:bson_iter by name, existing struct");

BENCHMARK(BM_fillRecord<BSON_V2>)->Name("fill_v2/lib:bsonValueFromObj_v2, existing record");
BENCHMARK(BM_fillStruct<BSON_V2, false>)->Name("fill_v2/floor:by hand by position, existing struct");
BENCHMARK(BM_fillStruct<BSON_V2, true>)->Name("fill_v2/libbson:bson_iter by position, existing struct");

BENCHMARK(BM_importChecked<BSON_V1>)->Name("import_v1/lib:BSONObj(data, len)");
BENCHMARK(BM_floorCopyCheck<BSON_V1>)->Name("import_v1/floor:copy + checked walk by hand");
BENCHMARK(BM_floorCopyValidate<BSON_V1>)->Name("import_v1/libbson:copy + bson_validate");

BENCHMARK(BM_importAndCreate<BSON_V1>)->Name("import_create_v1/lib:BSONObj(data, len) + createFromBson");
BENCHMARK(BM_floorCheckAndRead<BSON_V1>)->Name("import_create_v1/floor:copy + checked walk + read by hand, new struct");
BENCHMARK(BM_floorValidateAndRead<BSON_V1>)->Name("import_create_v1/libbson:copy + bson_validate + bson_iter, new struct");

}  // namespace
}  // namespace qvbench
