// The layer checks outside bytes in one pass of its own; libbson's walk is
// the judge that pass was made to match. Here both see the documents the
// fuzz build starts from (fuzz/make_seeds.cpp: every registered record type,
// its default record and three samples, in v1, forced v2 and v2), documents
// of every BSON type, and everything one byte, one cut or a few random
// bytes away from them; they must accept and refuse the same documents and
// leave the same bytes in those they accept.

#include "tests/bson/JudgesAgree.h"
#include "tests/bson/LibbsonUtil.h"
#include "tests/robustness/RecordSamples.h"
#include "tests/robustness/RegisteredTypes.h"

#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using bsontest::framed;
using bsontest::judgesDisagree;
using namespace std::string_literals;

namespace {

std::string bytesOf(const bson::BSONObj& o) { return std::string(o.objdata(), static_cast<std::size_t>(o.objsize())); }

std::string le32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string doc(const std::string& body) { return le32(static_cast<std::int32_t>(body.size() + 5)) + body + "\0"s; }
std::string el(char type, const std::string& key, const std::string& value) {
    return std::string(1, type) + key + "\0"s + value;
}
std::string str(const std::string& s) { return le32(static_cast<std::int32_t>(s.size() + 1)) + s + "\0"s; }

std::string withLength(std::string bytes) {
    const std::int32_t n = static_cast<std::int32_t>(bytes.size());
    std::memcpy(&bytes[0], &n, 4);
    return bytes;
}

struct Seed {
    std::string name;
    std::string bytes;
};

// As make_seeds writes them, without the fuzz input's header.
std::vector<Seed> recordSeeds() {
    qvrobust::registerRecordTypes();
    std::vector<Seed> seeds;
    for (int typeId : qvrobust::recordTypeIds()) {
        const std::string name = qvcore::TypeManager::instance()->getStructDes(typeId).m_strName;
        std::vector<boost::shared_ptr<qvcore::IData>> records = {qvcore::TypeManager::instance()->createDefault(typeId)};
        for (int variant = 0; variant < 3; ++variant) records.push_back(qvrobust::sampleRecord(typeId, variant));
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::string stem = name + "_" + (i == 0 ? std::string("default") : std::to_string(i - 1));
            seeds.push_back({stem + "_v1", bytesOf(records[i]->toBSON(qvcore::BSON_V1))});
            seeds.push_back({stem + "_v2all", bytesOf(records[i]->toBSON(qvcore::BSON_V2, true))});
            seeds.push_back({stem + "_v2", bytesOf(records[i]->toBSON(qvcore::BSON_V2))});
        }
    }
    return seeds;
}

// Every type, nested in a document, an array and a scope; the rarer
// layouts libbson looks at closely (binary subtype 2, code with scope).
std::vector<Seed> typeSeeds() {
    const std::string all = bsontest::everyType();
    const std::string binaryOld = el(0x05, "b2", le32(7) + "\x02"s + le32(3) + "abc");
    const std::string scope = doc(el(0x08, "y", "\x01"s) + el(0x03, "o", all));
    const std::string code = str("x+y");
    const std::string cws = el(0x0f, "c", le32(static_cast<std::int32_t>(4 + code.size() + scope.size())) + code + scope);
    return {
        {"everyType", all},
        {"nested", doc(el(0x03, "o", all) + el(0x04, "a", doc(el(0x03, "0", all) + el(0x02, "1", str("s")))))},
        {"binarySubtype2", doc(binaryOld + el(0x10, "i", le32(1)))},
        {"codeWithScope", doc(cws + el(0x08, "b", "\x02"s))},
        {"regexAtEnd", doc(el(0x0b, "r", "^a\0i\0"s))},
        {"dbPointer", doc(el(0x0c, "p", str("db.c") + std::string(12, '\x07')))},
        {"empty", doc("")},
    };
}

std::vector<Seed> allSeeds() {
    std::vector<Seed> seeds = recordSeeds();
    for (Seed& s : typeSeeds()) seeds.push_back(std::move(s));
    return seeds;
}

// Disagreements are reported with the seed and what was done to it; a few
// are enough to go on.
class Judges {
public:
    void check(const std::string& seed, const std::string& change, const std::string& bytes) {
        if (!framed(bytes)) return;
        ++m_checked;
        const std::string why = judgesDisagree(bytes);
        if (why.empty()) return;
        if (++m_failures <= 5) ADD_FAILURE() << seed << ", " << change << ": " << why;
    }
    int checked() const { return m_checked; }

private:
    int m_checked = 0;
    int m_failures = 0;
};

TEST(OnePassCheck, SeedsAreAcceptedByBothJudges) {
    for (const Seed& s : allSeeds()) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(framed(s.bytes));
        EXPECT_EQ(judgesDisagree(s.bytes), "");
        std::string copy = s.bytes;
        EXPECT_TRUE(bson::detail::acceptsInOnePass(&copy[0], copy.size()));
    }
}

TEST(OnePassCheck, AgreesOnEveryByteReplaced) {
    Judges judges;
    for (const Seed& s : allSeeds()) {
        for (std::size_t i = 0; i < s.bytes.size(); ++i) {
            const unsigned char orig = static_cast<unsigned char>(s.bytes[i]);
            for (unsigned v : {0x00u, 0x01u, 0x02u, 0x05u, 0x7fu, 0xffu, orig + 1u, orig - 1u, orig ^ 0x40u}) {
                std::string m = s.bytes;
                m[i] = static_cast<char>(v);
                if (m != s.bytes) judges.check(s.name, "byte " + std::to_string(i) + " = " + std::to_string(v & 0xff), m);
            }
        }
    }
    EXPECT_GT(judges.checked(), 100000);
}

// Cut anywhere, with the length field and the last byte made to fit:
// documents nested inside now overrun their parent.
TEST(OnePassCheck, AgreesOnEveryCut) {
    Judges judges;
    for (const Seed& s : allSeeds()) {
        for (std::size_t len = 5; len < s.bytes.size(); ++len) {
            std::string m = withLength(s.bytes.substr(0, len));
            m[len - 1] = '\0';
            judges.check(s.name, "cut at " + std::to_string(len), m);
        }
    }
    EXPECT_GT(judges.checked(), 10000);
}

// Lengths inside the document are where the two could part: every int32
// that lies at an element's value is set to the values around its limits.
TEST(OnePassCheck, AgreesOnEveryLengthNudged) {
    Judges judges;
    for (const Seed& s : allSeeds()) {
        for (std::size_t i = 0; i + 4 <= s.bytes.size(); ++i) {
            std::int32_t orig;
            std::memcpy(&orig, s.bytes.data() + i, 4);
            if (orig < 0 || orig > static_cast<std::int32_t>(s.bytes.size())) continue;  // not a length
            for (std::int32_t delta : {-5, -2, -1, 1, 2, 5}) {
                std::string m = s.bytes;
                const std::int32_t v = orig + delta;
                std::memcpy(&m[i], &v, 4);
                judges.check(s.name, "int32 at " + std::to_string(i) + " = " + std::to_string(v), m);
            }
        }
    }
    EXPECT_GT(judges.checked(), 10000);
}

TEST(OnePassCheck, AgreesOnRandomDamage) {
    const std::vector<Seed> seeds = allSeeds();
    std::mt19937 rng(20240116);
    std::uniform_int_distribution<std::size_t> pick(0, seeds.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> count(1, 6);
    Judges judges;
    for (int round = 0; round < 40000; ++round) {
        const Seed& s = seeds[pick(rng)];
        std::string m = s.bytes;
        std::uniform_int_distribution<std::size_t> pos(0, m.size() - 1);
        for (int k = count(rng); k > 0; --k) m[pos(rng)] = static_cast<char>(byte(rng));
        m = withLength(m);
        m.back() = '\0';
        judges.check(s.name, "round " + std::to_string(round), m);
    }
    EXPECT_EQ(judges.checked(), 40000);
}

}  // namespace
