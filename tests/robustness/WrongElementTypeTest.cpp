// Every member of every registered record type handed an element of a type
// it does not expect, down the host's road (BSONObj, then
// TypeManager::createFromBson) in both formats. The reading is lenient:
// numbers take what the element gives (a Double truncated, an Int64's low 32
// bits, 0 from anything else), flags are true only from a Bool, strings,
// containers and record pointers keep what they held; no other member
// changes, and what was read writes and reads back the same.
//
// The document is a sample record of the type followed by the odd element
// under the member's key: the later element is the one that counts.

#include "LiveAllocations.h"
#include "RecordSamples.h"
#include "RegisteredTypes.h"

#include <qvcore/FieldDes.h>
#include <qvcore/StructDes.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace std::string_literals;
using qvcore::BSON_V1;
using qvcore::BSON_V2;
using qvcore::EBsonFormat;
using qvcore::FieldDes;
using qvcore::IData;
using qvcore::TypeManager;

namespace {

std::string le32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string le64(std::int64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string f64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string doc(const std::string& body) { return le32(static_cast<std::int32_t>(body.size() + 5)) + body + "\0"s; }
std::string bytesOf(const bson::BSONObj& o) { return std::string(o.objdata(), static_cast<std::size_t>(o.objsize())); }
std::string bodyOf(const bson::BSONObj& o) { return bytesOf(o).substr(4, static_cast<std::size_t>(o.objsize()) - 5); }

// An element of one BSON type and what each scalar kind reads from it.
struct Odd {
    const char* name;
    char type;
    std::string value;
    int asInt;
    double asDouble;  // NaN: a NaN
    bool asBool;
};

const std::vector<Odd>& odds() {
    static const std::vector<Odd> v = {
        {"Double 2.9", 0x01, f64(2.9), 2, 2.9, false},
        {"Double -2.9", 0x01, f64(-2.9), -2, -2.9, false},
        {"Double NaN", 0x01, f64(std::nan("")), INT_MIN, std::nan(""), false},
        {"Double 1e300", 0x01, f64(1e300), INT_MIN, 1e300, false},
        {"String \"12\"", 0x02, le32(3) + "12\0"s, 0, 0.0, false},
        {"Empty object", 0x03, doc(""), 0, 0.0, false},
        {"Object", 0x03, doc("\x10" "x\0"s + le32(1)), 0, 0.0, false},
        {"Empty array", 0x04, doc(""), 0, 0.0, false},
        {"Array", 0x04, doc("\x02" "0\0"s + le32(2) + "a\0"s + "\x10" "1\0"s + le32(7)), 0, 0.0, false},
        {"Binary", 0x05, le32(2) + "\0\x01\x02"s, 0, 0.0, false},
        {"Bool true", 0x08, "\x01"s, 0, 0.0, true},
        {"Bool byte 2", 0x08, "\x02"s, 0, 0.0, true},
        {"Bool false", 0x08, "\x00"s, 0, 0.0, false},
        {"Date", 0x09, le64(1704159000123LL), 0, 0.0, false},
        {"Null", 0x0A, "", 0, 0.0, false},
        {"Int32 7", 0x10, le32(7), 7, 7.0, false},
        {"Int64 2^32 + 1", 0x12, le64((1LL << 32) + 1), 1, 4294967297.0, false},
        {"Int64 -1", 0x12, le64(-1), -1, -1.0, false},
    };
    return v;
}

// The member kinds as the reading rules group them.
enum class Reads { String, Number, Bool, FromArray, FromObject };

Reads readsOf(const FieldDes& f) {
    switch (f.m_eType) {
    case qvcore::EQV_STRING: return Reads::String;
    case qvcore::EQV_INT:
    case qvcore::EQV_ENUM:
    case qvcore::EQV_DOUBLE: return Reads::Number;
    case qvcore::EQV_BOOL: return Reads::Bool;
    default:
        // Containers come from an Array, a record pointer from an Object.
        return f.m_strTypeName.compare(0, 5, "std::") == 0 ? Reads::FromArray : Reads::FromObject;
    }
}

// The element type a member is meant to be read from, when it has one.
bool isItsOwnType(Reads r, char type) {
    return (r == Reads::String && type == 0x02) || (r == Reads::FromArray && type == 0x04) ||
           (r == Reads::FromObject && type == 0x03);
}

// One member alone, as v1 writes it: nested records by their contents.
std::string memberBytes(const FieldDes& f, const IData& r) {
    bson::BSONObjBuilder b;
    f.m_pParser->appendField(b, &r);
    return bytesOf(b.obj());
}

class WrongElementType : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { qvrobust::registerRecordTypes(); }
};

TEST_P(WrongElementType, IsReadLenientlyAndChangesNothingElse) {
    TypeManager* tm = TypeManager::instance();
    const int typeId = GetParam();
    const qvcore::StructDes& des = tm->getStructDes(typeId);
    const boost::shared_ptr<IData> sample = qvrobust::sampleRecord(typeId, 1);
    int checked = 0;
    for (EBsonFormat format : {BSON_V1, BSON_V2}) {
        SCOPED_TRACE(format == BSON_V1 ? "format v1" : "format v2");
        const std::string sampleBody = bodyOf(sample->toBSON(format, true));
        int pos = 0;
        for (const FieldDes* f : des.fields()) {
            const std::string key = format == BSON_V1 ? f->m_strName : std::to_string(pos);
            ++pos;
            const Reads reads = readsOf(*f);
            for (const Odd& odd : odds()) {
                if (isItsOwnType(reads, odd.type)) continue;
                SCOPED_TRACE(f->m_strName + " given " + odd.name);
                const std::string bytes = doc(sampleBody + std::string(1, odd.type) + key + "\0"s + odd.value);
                boost::shared_ptr<IData> r;
                try {
                    r = tm->createFromBson(typeId, bson::BSONObj(bytes.data(), bytes.size()), format);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "refused: " << e.what();
                    continue;
                }
                ++checked;
                switch (reads) {
                case Reads::Number:
                    if (f->m_eType == qvcore::EQV_DOUBLE) {
                        const double d = r->getDouble(f->m_nId);
                        if (std::isnan(odd.asDouble)) {
                            EXPECT_TRUE(std::isnan(d)) << d;
                        } else {
                            EXPECT_EQ(d, odd.asDouble);
                        }
                    } else {
                        EXPECT_EQ(r->getInt(f->m_nId), odd.asInt);
                    }
                    break;
                case Reads::Bool: EXPECT_EQ(r->getBool(f->m_nId), odd.asBool); break;
                default: EXPECT_EQ(memberBytes(*f, *r), memberBytes(*f, *sample)) << "the member changed"; break;
                }
                for (const FieldDes* other : des.fields()) {
                    if (other != f) {
                        EXPECT_EQ(memberBytes(*other, *r), memberBytes(*other, *sample)) << other->m_strName;
                    }
                }
                // What was read is a record like any other.
                const bson::BSONObj again = r->toBSON(BSON_V2, true);
                const boost::shared_ptr<IData> back = tm->createFromBson(typeId, again, BSON_V2);
                EXPECT_TRUE(back->toBSON(BSON_V2, true).binaryEqual(again));
                EXPECT_EQ(back->getKey(), r->getKey());
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// Every odd document of a type, in both formats, read and dropped.
void readEveryOddDocument(int typeId) {
    TypeManager* tm = TypeManager::instance();
    const boost::shared_ptr<IData> sample = qvrobust::sampleRecord(typeId, 1);
    for (EBsonFormat format : {BSON_V1, BSON_V2}) {
        const std::string sampleBody = bodyOf(sample->toBSON(format, true));
        int pos = 0;
        for (const FieldDes* f : tm->getStructDes(typeId).fields()) {
            const std::string key = format == BSON_V1 ? f->m_strName : std::to_string(pos);
            ++pos;
            for (const Odd& odd : odds()) {
                if (isItsOwnType(readsOf(*f), odd.type)) continue;
                const std::string bytes = doc(sampleBody + std::string(1, odd.type) + key + "\0"s + odd.value);
                (void)tm->createFromBson(typeId, bson::BSONObj(bytes.data(), bytes.size()), format);
            }
        }
    }
}

TEST_P(WrongElementType, LeavesNothingAllocated) {
    readEveryOddDocument(GetParam());  // first use may set up lasting state
    const long before = qvrobust::liveAllocations();
    readEveryOddDocument(GetParam());
    EXPECT_EQ(qvrobust::liveAllocations(), before);
}

// A String element is what a string member reads, whatever it held.
TEST_P(WrongElementType, StringMembersTakeTheText) {
    TypeManager* tm = TypeManager::instance();
    const int typeId = GetParam();
    const boost::shared_ptr<IData> sample = qvrobust::sampleRecord(typeId, 2);
    const std::string body = bodyOf(sample->toBSON(BSON_V1));
    for (const FieldDes* f : tm->getStructDes(typeId).fields()) {
        if (readsOf(*f) != Reads::String) continue;
        SCOPED_TRACE(f->m_strName);
        const std::string bytes = doc(body + "\x02"s + f->m_strName + "\0"s + le32(6) + "ab\0cd\0"s);
        const boost::shared_ptr<IData> r = tm->createFromBson(typeId, bson::BSONObj(bytes.data(), bytes.size()), BSON_V1);
        EXPECT_EQ(r->getString(f->m_nId), "ab");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, WrongElementType, ::testing::ValuesIn(qvrobust::recordTypeIds()),
                         [](const ::testing::TestParamInfo<int>& info) { return qvrobust::recordTypeName(info.param); });

}  // namespace
