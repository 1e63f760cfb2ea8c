// The widest flat record, CAccountPerformData (41 members, mostly doubles),
// written and read in both formats beside encoders and readers written for
// it alone: the plain struct and its straight-line code are expanded from
// the record's member table, so every key is a literal and nothing is looked
// up. Before timing, the library and the floor are checked to agree.

#include "BenchSupport.h"
#include "RawElements.h"

#include <qvcore/CAccountPerformData.h>
#include <qvcore/TypeManager.h>

#include <bson/BSONObj.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace qvbench {

void fail(const std::string& what);

namespace {

using qvcore::BSON_V1;
using qvcore::BSON_V2;
using qvcore::CAccountPerformData;

// Two steps, so that an argument that is itself a macro is expanded before # turns it into text.
// Position 7 becomes the key "7".
#define QVB_STR_(x) #x
#define QVB_STR(x) QVB_STR_(x)

// The record's members as a plain struct.
struct PlainWide {
// decltype takes the type from the record but not an initializer, so plain numbers in a new
// PlainWide hold no set value until sampleWide or handRead fills them. QV_FIELD is defined anew
// before each include of the table.
#define QV_FIELD(pos, member, type, ...) decltype(CAccountPerformData::member) member;
#include <qvcore/tables/CAccountPerformData.def>
};

using namespace raw;

inline char* begin(std::string& buf, std::size_t size) {
    // Grows but does not shrink, so buf may stay longer than the document in it. Callers must go
    // by the size the writer returns, not by buf.size().
    if (buf.size() < size) buf.resize(size);
    return raw::begin(&buf[0], size);
}

// v1 keys by member name, forced v2 by position.
std::size_t handWriteV1(const PlainWide& o, std::string& buf) {
    // Five bytes are there even with no elements: the int32 length in front and the closing zero
    // byte. The length comes first in BSON, so the sizes are summed before anything is written.
    std::size_t size = 5;
#define QV_FIELD(pos, member, ...) size += sizeOf(#member, o.member);
#include <qvcore/tables/CAccountPerformData.def>
    char* p = begin(buf, size);
// Must go over the same members with the same keys as the size pass, or the closing zero lands
// away from byte size - 1.
#define QV_FIELD(pos, member, ...) p = put(p, #member, o.member);
#include <qvcore/tables/CAccountPerformData.def>
    *p = '\0';
    return size;
}

std::size_t handWriteV2All(const PlainWide& o, std::string& buf) {
    std::size_t size = 5;
// Differs from handWriteV1 in the key text alone; the values and their order are the same.
#define QV_FIELD(pos, member, ...) size += sizeOf(QVB_STR(pos), o.member);
#include <qvcore/tables/CAccountPerformData.def>
    char* p = begin(buf, size);
#define QV_FIELD(pos, member, ...) p = put(p, QVB_STR(pos), o.member);
#include <qvcore/tables/CAccountPerformData.def>
    *p = '\0';
    return size;
}

void handRead(const char* data, PlainWide& o) {
    // Skips the length field. The reader is given neither keys nor an end, so the document must
    // hold each member of the table, in table order and with its own type. That is why it can read
    // both v1 and forced v2.
    const char* p = data + 4;
#define QV_FIELD(pos, member, ...) p = get(p, o.member);
#include <qvcore/tables/CAccountPerformData.def>
    // Nothing else uses the final position, so this keeps the compiler from dropping work that
    // leads to it.
    benchmark::DoNotOptimize(p);
}

// Every member away from its default, each a different value.
PlainWide sampleWide() {
    PlainWide o;
    int n = 0;
// setSample is looked up where the table is expanded, so the lambda may follow the macro. Members
// count from 1: a double in third place gets 1000.25 * 3 + 0.125 = 3000.875, a string there
// "acct-23757", an integer 93.
#define QV_FIELD(pos, member, ...) setSample(o.member, ++n);
    auto setSample = [](auto& v, int i) {
        using V = typename std::decay<decltype(v)>::type;
        // With if constexpr the branches for other types are not instantiated, so assigning a
        // string need not compile for a double.
        if constexpr (std::is_same<V, std::string>::value)
            v = "acct-" + std::to_string(i * 7919);
        else if constexpr (std::is_same<V, double>::value)
            v = 1000.25 * i + 0.125;
        else
            v = static_cast<V>(i * 31);
    };
#include <qvcore/tables/CAccountPerformData.def>
    return o;
}

CAccountPerformData toRecord(const PlainWide& o) {
    CAccountPerformData r;
#define QV_FIELD(pos, member, ...) r.member = o.member;
#include <qvcore/tables/CAccountPerformData.def>
    return r;
}

bool sameMembers(const PlainWide& a, const CAccountPerformData& r) {
    bool same = true;
// Doubles are compared exactly, without a tolerance, because a round trip has to give back the
// same value.
#define QV_FIELD(pos, member, ...) same = same && a.member == r.member;
#include <qvcore/tables/CAccountPerformData.def>
    return same;
}

const PlainWide& wide() {
    // Built once, on first use; the reference stays valid while the benchmarks run.
    static const PlainWide o = sampleWide();
    return o;
}

std::string libraryBytes(bool v1) {
    const CAccountPerformData r = toRecord(wide());
    return bytesOf(v1 ? r.toBSON(BSON_V1) : r.toBSON(BSON_V2, true));
}

void checkAgree(bool v1) {
    std::string buf;
    // buf backs both reads below, so it must stay alive and unchanged until the end of the
    // function.
    const std::size_t n = v1 ? handWriteV1(wide(), buf) : handWriteV2All(wide(), buf);
    expectSameBytes(v1 ? "wide v1" : "wide v2 forced", libraryBytes(v1), "the library", buf.substr(0, n),
                    "the hand-written floor");
    PlainWide back;
    handRead(buf.data(), back);
    if (!sameMembers(back, toRecord(wide()))) fail("wide: the hand reader does not give the record written");
    const bson::BSONObj obj(buf.data(), n);
    const boost::shared_ptr<qvcore::IData> r =
        qvcore::TypeManager::instance()->createFromBson(CAccountPerformData::TYPE_ID, obj, v1 ? BSON_V1 : BSON_V2);
    if (!sameMembers(wide(), static_cast<const CAccountPerformData&>(*r)))
        fail("wide: the library does not read the record written");
}

template <bool V1>
void BM_wideToBSON(benchmark::State& state) {
    checkAgree(V1);
    const CAccountPerformData r = toRecord(wide());
    for (auto _ : state) {
        // The document is made and destroyed within the iteration, so the time includes releasing
        // it.
        bson::BSONObj d = V1 ? r.toBSON(BSON_V1) : r.toBSON(BSON_V2, true);
        benchmark::DoNotOptimize(d.objdata());
    }
}

template <bool V1>
void BM_wideHandWrite(benchmark::State& state) {
    checkAgree(V1);
    // Starts empty, since checkAgree used its own buffer. The first iteration grows it and later
    // ones write into the same memory.
    std::string buf;
    for (auto _ : state) {
        const std::size_t n = V1 ? handWriteV1(wide(), buf) : handWriteV2All(wide(), buf);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
}

template <bool V1>
void BM_wideCreate(benchmark::State& state) {
    checkAgree(V1);
    // Declared before obj so that it outlives it.
    const std::string bytes = libraryBytes(V1);
    const bson::BSONObj obj(bytes.data(), bytes.size());
    qvcore::TypeManager* tm = qvcore::TypeManager::instance();
    for (auto _ : state) {
        boost::shared_ptr<qvcore::IData> r = tm->createFromBson(CAccountPerformData::TYPE_ID, obj, V1 ? BSON_V1 : BSON_V2);
        benchmark::DoNotOptimize(r.get());
    }
}

// The floor reads into a fresh struct, as createFromBson makes a fresh record.
void BM_wideHandRead(benchmark::State& state) {
    checkAgree(true);
    const std::string bytes = libraryBytes(true);
    for (auto _ : state) {
        // Constructing and destroying the struct's strings is part of the time.
        PlainWide o;
        handRead(bytes.data(), o);
        benchmark::DoNotOptimize(&o);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_wideToBSON<true>)->Name("wide_write_v1/lib:CAccountPerformData toBSON(BSON_V1)");
BENCHMARK(BM_wideHandWrite<true>)->Name("wide_write_v1/floor:hand-written for the record, reused buffer");
BENCHMARK(BM_wideToBSON<false>)->Name("wide_write_v2_forced/lib:CAccountPerformData toBSON(BSON_V2, true)");
BENCHMARK(BM_wideHandWrite<false>)->Name("wide_write_v2_forced/floor:hand-written for the record, reused buffer");
BENCHMARK(BM_wideCreate<true>)->Name("wide_read_v1/lib:createFromBson(20315, v1)");
BENCHMARK(BM_wideHandRead)->Name("wide_read_v1/floor:hand reader in member order, fresh struct");
BENCHMARK(BM_wideCreate<false>)->Name("wide_read_v2/lib:createFromBson(20315, v2)");
BENCHMARK(BM_wideHandRead)->Name("wide_read_v2/floor:hand reader in member order, fresh struct");

}  // namespace
}  // namespace qvbench
