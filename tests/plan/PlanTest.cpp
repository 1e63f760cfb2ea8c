// Writing and reading through the plan a descriptor carries must give what
// the members' own accessors give, byte for byte: appendElements and
// appendElements_v2 (forced and not) and toBSON against a loop over
// appendField / appendField_v2, for every registered record type, its
// default record, its sample records and records holding edge values.

#include "tests/robustness/RecordSamples.h"
#include "tests/robustness/RegisteredTypes.h"

#include <qvcore/CSingleOrder.h>
#include <qvcore/FieldDes.h>
#include <qvcore/RecordPlan.h>
#include <qvcore/StructDes.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

using qvcore::BSON_V1;
using qvcore::BSON_V2;
using qvcore::FieldDes;
using qvcore::IData;
using qvcore::MemberPlan;
using qvcore::StructDes;
using qvcore::TypeManager;
using namespace std::string_literals;

namespace {

std::string bytesOf(const bson::BSONObj& o) { return std::string(o.objdata(), static_cast<std::size_t>(o.objsize())); }

std::string hexAround(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(at);
}

// The accessors alone: what the framework did before it had a plan.
std::string throughAccessors(const IData& r, bool v1, bool force) {
    bson::BSONObjBuilder b;
    for (const FieldDes* f : r.getStructDes().fields()) {
        if (v1)
            f->m_pParser->appendField(b, &r);
        else
            f->m_pParser->appendField_v2(b, &r, force);
    }
    return bytesOf(b.obj());
}

std::string throughAppendElements(const IData& r, bool v1, bool force) {
    bson::BSONObjBuilder b;
    if (v1)
        r.appendElements(b);
    else
        r.appendElements_v2(b, force);
    return bytesOf(b.obj());
}

struct Form {
    const char* name;
    bool v1;
    bool force;
};
const Form kForms[] = {{"v1", true, false}, {"v2 forced", false, true}, {"v2", false, false}};

void expectSameBytes(const IData& r, const std::string& what) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(what + ", " + f.name);
        const std::string expected = throughAccessors(r, f.v1, f.force);
        const std::string appended = throughAppendElements(r, f.v1, f.force);
        EXPECT_EQ(appended, expected) << "appendElements: " << hexAround(appended, expected);
        const std::string whole = bytesOf(r.toBSON(f.v1 ? BSON_V1 : BSON_V2, f.force));
        EXPECT_EQ(whole, expected) << "toBSON: " << hexAround(whole, expected);
    }
}

bool isScalarCode(int code) {
    return code == qvcore::EQV_BOOL || code == qvcore::EQV_INT || code == qvcore::EQV_DOUBLE ||
           code == qvcore::EQV_STRING || code == qvcore::EQV_ENUM;
}

// A member found by its descriptor's offset, counted from the most-derived object.
template <class T>
T& memberAt(IData& r, const FieldDes& f) {
    return *reinterpret_cast<T*>(static_cast<char*>(dynamic_cast<void*>(&r)) + f.m_nOffset);
}

// Values where the two roads could part: embedded NULs, empty and long text,
// NaN, infinities, -0.0, a double 1e-9 off its default, the extreme ints.
void setEdgeValues(IData& r, int variant) {
    static const std::string kTexts[] = {""s, "a\0b"s, std::string(300, 'x'), "\xD6\xD0"s, "\0"s};
    static const int kInts[] = {0, -1, INT_MIN, INT_MAX, 7};
    static const double kDoubles[] = {std::numeric_limits<double>::quiet_NaN(), 1e-9, -0.0, DBL_MAX,
                                      -std::numeric_limits<double>::infinity()};
    int n = variant;
    for (const FieldDes* f : r.getStructDes().fields()) {
        const int i = n++ % 5;
        switch (f->m_eType) {
        case qvcore::EQV_STRING: memberAt<std::string>(r, *f) = kTexts[i]; break;
        case qvcore::EQV_INT:
        case qvcore::EQV_ENUM: memberAt<int>(r, *f) = kInts[i]; break;
        case qvcore::EQV_DOUBLE: memberAt<double>(r, *f) = kDoubles[i]; break;
        case qvcore::EQV_BOOL: memberAt<bool>(r, *f) = (i % 2) == 1; break;
        default: break;
        }
    }
}

class PlannedWrite : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { qvrobust::registerRecordTypes(); }
};

std::string typeName(const ::testing::TestParamInfo<int>& info) {
    qvrobust::registerRecordTypes();
    return TypeManager::instance()->getStructDes(info.param).m_strName;
}

// Otherwise the comparisons below would pass without the plan being used.
TEST_P(PlannedWrite, EveryScalarMemberIsInThePlan) {
    const StructDes& des = TypeManager::instance()->getStructDes(GetParam());
    const boost::shared_ptr<IData> r = TypeManager::instance()->createDefault(GetParam());
    const std::vector<MemberPlan>& plan = r->getStructDes().plan().members();
    ASSERT_EQ(plan.size(), des.fields().size());
    bool anyScalar = false;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const FieldDes& f = *des.fields()[i];
        SCOPED_TRACE(f.m_strName);
        EXPECT_EQ(plan[i].kind != qvcore::FIELD_OTHER, isScalarCode(f.m_eType));
        EXPECT_EQ(plan[i].parser, f.m_pParser.get());
        anyScalar = anyScalar || isScalarCode(f.m_eType);
    }
    if (anyScalar) {
        ASSERT_NE(r->getStructDes().plan().recordType(), nullptr);
        EXPECT_TRUE(*r->getStructDes().plan().recordType() == typeid(*r));
    }
}

TEST_P(PlannedWrite, DefaultRecordWritesWhatItsAccessorsWrite) {
    expectSameBytes(*TypeManager::instance()->createDefault(GetParam()), "default record");
}

TEST_P(PlannedWrite, SampleRecordsWriteWhatTheirAccessorsWrite) {
    for (int variant = 0; variant < 3; ++variant)
        expectSameBytes(*qvrobust::sampleRecord(GetParam(), variant), "sample " + std::to_string(variant));
}

TEST_P(PlannedWrite, EdgeValuesWriteWhatTheirAccessorsWrite) {
    for (int variant = 0; variant < 5; ++variant) {
        boost::shared_ptr<IData> r = qvrobust::sampleRecord(GetParam(), variant % 3);
        setEdgeValues(*r, variant);
        expectSameBytes(*r, "edge values " + std::to_string(variant));
    }
}

// Into a builder that already holds elements, and twice into one builder:
// the plan sizes what it adds, not the document.
TEST_P(PlannedWrite, AppendsBehindOtherElements) {
    const boost::shared_ptr<IData> r = qvrobust::sampleRecord(GetParam(), 1);
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        bson::BSONObjBuilder expected(16);
        bson::BSONObjBuilder actual(16);
        for (bson::BSONObjBuilder* b : {&expected, &actual}) b->append("before", std::string(40, 'b'));
        for (int i = 0; i < 2; ++i) {
            for (const FieldDes* fd : r->getStructDes().fields()) {
                if (f.v1)
                    fd->m_pParser->appendField(expected, r.get());
                else
                    fd->m_pParser->appendField_v2(expected, r.get(), f.force);
            }
            if (f.v1)
                r->appendElements(actual);
            else
                r->appendElements_v2(actual, f.force);
        }
        for (bson::BSONObjBuilder* b : {&expected, &actual}) b->append("after", 1);
        EXPECT_EQ(bytesOf(actual.obj()), bytesOf(expected.obj()));
    }
}

INSTANTIATE_TEST_SUITE_P(RegisteredTypes, PlannedWrite, ::testing::ValuesIn(qvrobust::recordTypeIds()), typeName);

// ---- reading

// The accessors alone: each element to the member its key names.
void readThroughAccessors(IData& r, const bson::BSONObj& doc, bool v1) {
    const StructDes& des = r.getStructDes();
    for (bson::BSONObjIterator it(doc); it.more();) {
        const bson::BSONElement e = it.next();
        for (std::size_t i = 0; i < des.fields().size(); ++i) {
            const FieldDes& f = *des.fields()[i];
            if (v1 ? f.m_strName == e.fieldName() : std::to_string(i) == e.fieldName()) {
                f.m_pParser->fieldFromBson(&r, e);
                break;
            }
        }
    }
}

// A document holding, under every member's key, an element of one BSON
// type after another: what each kind makes of every type.
bson::BSONObj everyTypeUnderEveryKey(const StructDes& des, bool v1, int round) {
    bson::BSONObjBuilder b;
    for (std::size_t i = 0; i < des.fields().size(); ++i) {
        const std::string key = v1 ? des.fields()[i]->m_strName : std::to_string(i);
        switch ((i + static_cast<std::size_t>(round)) % 9) {
        case 0: b.append(key.c_str(), "text\0after a NUL"s); break;
        case 1: b.append(key.c_str(), -7); break;
        case 2: b.append(key.c_str(), (1LL << 32) + 5); break;
        case 3: b.append(key.c_str(), -2.9); break;
        case 4: b.append(key.c_str(), 3e10); break;  // beyond int32
        case 5: b.append(key.c_str(), true); break;
        case 6: b.appendNull(key.c_str()); break;
        case 7: b.append(key.c_str(), std::numeric_limits<double>::quiet_NaN()); break;
        default: b.append(key.c_str(), bson::BSONObj()); break;
        }
    }
    return b.obj();
}

class PlannedRead : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { qvrobust::registerRecordTypes(); }
};

void expectSameRead(int typeId, const bson::BSONObj& doc, bool v1, const std::string& what) {
    SCOPED_TRACE(what + (v1 ? ", v1" : ", v2"));
    const boost::shared_ptr<IData> planned = TypeManager::instance()->createDefault(typeId);
    const boost::shared_ptr<IData> accessed = TypeManager::instance()->createDefault(typeId);
    bson::BSONObjIterator it(doc);
    if (v1)
        planned->bsonValueFromObj_v1(it);
    else
        planned->bsonValueFromObj_v2(it);
    readThroughAccessors(*accessed, doc, v1);
    EXPECT_EQ(throughAccessors(*planned, false, true), throughAccessors(*accessed, false, true));
    // A nested record reads either key form.
    const boost::shared_ptr<IData> nested = TypeManager::instance()->createDefault(typeId);
    nested->bsonValueFromObj(doc);
    EXPECT_EQ(throughAccessors(*nested, false, true), throughAccessors(*accessed, false, true));
}

TEST_P(PlannedRead, SampleDocumentsReadAsThroughTheAccessors) {
    for (int variant = 0; variant < 3; ++variant) {
        const boost::shared_ptr<IData> r = qvrobust::sampleRecord(GetParam(), variant);
        expectSameRead(GetParam(), r->toBSON(BSON_V1), true, "sample " + std::to_string(variant));
        expectSameRead(GetParam(), r->toBSON(BSON_V2, true), false, "sample " + std::to_string(variant));
    }
}

TEST_P(PlannedRead, EveryElementTypeReadsAsThroughTheAccessors) {
    const StructDes& des = TypeManager::instance()->getStructDes(GetParam());
    for (int round = 0; round < 9; ++round) {
        expectSameRead(GetParam(), everyTypeUnderEveryKey(des, true, round), true, "round " + std::to_string(round));
        expectSameRead(GetParam(), everyTypeUnderEveryKey(des, false, round), false, "round " + std::to_string(round));
    }
}

INSTANTIATE_TEST_SUITE_P(RegisteredTypes, PlannedRead, ::testing::ValuesIn(qvrobust::recordTypeIds()), typeName);

// ---- records the plan must not serve

// A class derived from a record class is not the class the plan was made
// for: it goes through the accessors, with the same result.
class DerivedOrder : public qvcore::CSingleOrder {
public:
    std::string m_strExtra = "not written";
};

TEST(PlannedWriteSoundness, DerivedRecordGoesThroughTheAccessors) {
    qvrobust::registerRecordTypes();
    DerivedOrder d;
    d.m_strSymbol = "600519.SH";
    d.m_nOrderQty = 100;
    ASSERT_FALSE(*d.getStructDes().plan().recordType() == typeid(d));
    qvcore::CSingleOrder plain;
    plain.m_strSymbol = "600519.SH";
    plain.m_nOrderQty = 100;
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(throughAppendElements(d, f.v1, f.force), throughAccessors(d, f.v1, f.force));
        EXPECT_EQ(throughAppendElements(d, f.v1, f.force), throughAppendElements(plain, f.v1, f.force));
    }
}

// A descriptor put together from the members of two record classes: the
// plan keeps to the class of its first scalar member and leaves the others
// to their accessors.
TEST(PlannedWriteSoundness, MembersOfAnotherClassStayWithTheirAccessors) {
    qvrobust::registerRecordTypes();
    const StructDes& order = qvcore::CSingleOrder::s_desc;
    const StructDes& other = TypeManager::instance()->getStructDes(qvrobust::recordTypeIds()[1]);
    std::map<int, FieldDes> mixed;
    mixed.insert(std::make_pair(1, *order.fields()[0]));
    mixed.insert(std::make_pair(2, *other.fields()[0]));
    const StructDes des(99999, -1, "Mixed", mixed);
    const std::vector<MemberPlan>& plan = des.plan().members();
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_TRUE(*des.plan().recordType() == typeid(qvcore::CSingleOrder));
    EXPECT_NE(plan[0].kind, qvcore::FIELD_OTHER);
    EXPECT_EQ(plan[1].kind, qvcore::FIELD_OTHER);
    EXPECT_FALSE(des.plan().allScalar());
}

}  // namespace
