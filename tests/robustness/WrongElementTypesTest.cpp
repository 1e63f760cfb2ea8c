// Every registered record type, member by member, handed an element of a
// type the member's reader does not take, in both formats: after a sample
// document that filled every member, the odd element comes last under the
// member's key. The document is still read: the member takes 0, 0.0 or
// false (numbers and flags) or stays as the sample left it (strings,
// records and containers); every other member keeps the sample's value; and
// nothing read is left allocated. Types come from Records.def and the
// registry, so a record added later is covered here unchanged.

#include "LiveAllocations.h"
#include "RecordSamples.h"
#include "RegisteredTypes.h"

#include <qvcore/EQV_DATA_TYPE.h>
#include <qvcore/FieldDes.h>
#include <qvcore/StructDes.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qvcore::BSON_V1;
using qvcore::BSON_V2;
using qvcore::EBsonFormat;
using qvcore::FieldDes;
using qvcore::IData;
using qvcore::TypeManager;

namespace {

enum class Wrong { String, Int32, Int64, Double, Bool, Null, Object, Array };

const char* wrongName(Wrong w) {
    switch (w) {
    case Wrong::String: return "String";
    case Wrong::Int32: return "Int32";
    case Wrong::Int64: return "Int64";
    case Wrong::Double: return "Double";
    case Wrong::Bool: return "Bool";
    case Wrong::Null: return "Null";
    case Wrong::Object: return "Object";
    case Wrong::Array: return "Array";
    }
    return "?";
}

void appendWrong(bson::BSONObjBuilder& b, const char* key, Wrong w) {
    switch (w) {
    case Wrong::String: b.append(key, std::string("1")); break;
    case Wrong::Int32: b.append(key, 1); break;
    case Wrong::Int64: b.append(key, static_cast<long long>(1)); break;
    case Wrong::Double: b.append(key, 1.5); break;
    case Wrong::Bool: b.append(key, true); break;
    case Wrong::Null: b.appendNull(key); break;
    case Wrong::Object: b.append(key, bson::BSONObj()); break;
    case Wrong::Array: b.appendArray(key, bson::BSONObj()); break;
    }
}

// What a member of each kind does with an element it does not take.
enum class Outcome { Zero, Unchanged };

struct KindRule {
    Outcome outcome;
    std::vector<Wrong> wrong;
};

KindRule ruleFor(qvcore::EQV_DATA_TYPE code) {
    using W = Wrong;
    switch (code) {
    case qvcore::EQV_BOOL:
        return {Outcome::Zero, {W::String, W::Int32, W::Int64, W::Double, W::Null, W::Object, W::Array}};
    case qvcore::EQV_INT:
    case qvcore::EQV_ENUM:
    case qvcore::EQV_DOUBLE:
        return {Outcome::Zero, {W::String, W::Bool, W::Null, W::Object, W::Array}};
    case qvcore::EQV_STRING:
        return {Outcome::Unchanged, {W::Int32, W::Int64, W::Double, W::Bool, W::Null, W::Object, W::Array}};
    case qvcore::EQV_VECTOR_DOUBLE:
    case qvcore::EQV_VECTOR_STRING:
    case qvcore::EQV_VECTOR_RECORD:
        return {Outcome::Unchanged, {W::String, W::Int32, W::Int64, W::Double, W::Bool, W::Null, W::Object}};
    default:  // a record pointer reads an Object, a map or vector an Array: neither is wrong for all
        return {Outcome::Unchanged, {W::String, W::Int32, W::Int64, W::Double, W::Bool, W::Null}};
    }
}

std::string bytesOf(const bson::BSONObj& o) { return std::string(o.objdata(), static_cast<std::size_t>(o.objsize())); }

// The member as format v1 writes it: comparable across records, nested
// ones included (those compare by identity).
std::string written(const FieldDes& f, const IData& r) {
    bson::BSONObjBuilder b;
    f.m_pParser->appendField(b, &r);
    return bytesOf(b.obj());
}

bool isZero(const FieldDes& f, const IData& r) {
    switch (f.m_eType) {
    case qvcore::EQV_BOOL: return !r.getBool(f.m_nId);
    case qvcore::EQV_DOUBLE: return r.getDouble(f.m_nId) == 0.0;
    default: return r.getInt(f.m_nId) == 0;
    }
}

struct TypeCase {
    int typeId;
    std::string name;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

std::vector<TypeCase> registeredTypes() {
    qvrobust::registerRecordTypes();
    std::vector<TypeCase> out;
    for (int id : qvrobust::recordTypeIds()) out.push_back({id, TypeManager::instance()->getStructDes(id).m_strName});
    return out;
}

class WrongElementTypes : public ::testing::TestWithParam<TypeCase> {};

// Reads every member's odd elements once; returns the number of failures.
int readAll(int typeId, bool report) {
    const qvcore::StructDes& des = TypeManager::instance()->getStructDes(typeId);
    const bson::BSONObj samples[] = {qvrobust::sampleDocument(typeId, 0),
                                     qvrobust::sampleRecord(typeId, 0)->toBSON(BSON_V2, true)};
    const EBsonFormat formats[] = {BSON_V1, BSON_V2};
    int failures = 0;
    for (int k = 0; k < 2; ++k) {
        const boost::shared_ptr<IData> sample = TypeManager::instance()->createFromBson(typeId, samples[k], formats[k]);
        int pos = 0;
        for (const FieldDes* f : des.fields()) {
            const std::string key = formats[k] == BSON_V1 ? f->m_strName : std::to_string(pos);
            ++pos;
            const KindRule rule = ruleFor(f->m_eType);
            for (Wrong w : rule.wrong) {
                bson::BSONObjBuilder b;
                for (bson::BSONObjIterator it(samples[k]); it.more();) b.append(it.next());
                appendWrong(b, key.c_str(), w);
                const std::string bytes = bytesOf(b.obj());
                const boost::shared_ptr<IData> r = TypeManager::instance()->createFromBson(
                    typeId, bson::BSONObj(bytes.data(), bytes.size()), formats[k]);

                std::string problem;
                if (rule.outcome == Outcome::Zero ? !isZero(*f, *r) : written(*f, *r) != written(*f, *sample))
                    problem = rule.outcome == Outcome::Zero ? "not 0, 0.0 or false" : "changed";
                for (const FieldDes* other : des.fields())
                    if (problem.empty() && other != f && written(*other, *r) != written(*other, *sample))
                        problem = other->m_strName + " changed too";
                if (problem.empty()) continue;
                ++failures;
                if (report)
                    ADD_FAILURE() << f->m_strName << " (code " << f->m_eType << ") given " << wrongName(w)
                                  << " under \"" << key << "\": " << problem;
            }
        }
    }
    return failures;
}

TEST_P(WrongElementTypes, AreReadLenientlyMemberByMember) {
    EXPECT_EQ(readAll(GetParam().typeId, true), 0);
}

TEST_P(WrongElementTypes, LeaveNothingAllocated) {
    (void)readAll(GetParam().typeId, false);  // first use may set up lasting state
    const long before = qvrobust::liveAllocations();
    (void)readAll(GetParam().typeId, false);
    EXPECT_EQ(qvrobust::liveAllocations(), before);
}

INSTANTIATE_TEST_SUITE_P(RegisteredTypes, WrongElementTypes, ::testing::ValuesIn(registeredTypes()),
                         [](const ::testing::TestParamInfo<TypeCase>& info) { return info.param.name; });

}  // namespace
