/*
 * Builds a document by walking a record type's descriptor: appendRecord visits the fields in
 * order, appendMember picks a value by field kind, and the two call each other for nested records.
 * Values come only from the variant, the field's position and the descriptor, so the same
 * arguments give the same document. The types must be registered first, since descriptors,
 * defaults and name lookups all come from TypeManager.
 */
#include "RecordSamples.h"

#include "RegisteredTypes.h"

#include <qvcore/EQV_DATA_TYPE.h>
#include <qvcore/FieldDes.h>
#include <qvcore/StructDes.h>
#include <qvcore/TypeManager.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qvrobust {

namespace {

using qvcore::FieldDes;
using qvcore::TypeManager;

// Values of the kind a host sees, some of them GBK text (descriptions and
// names come from Chinese brokers).
const char* const kStrings[] = {
    "FIX.4.2",    "QVALGO01", "CSC-SH",   "D",          "20240102-09:30:00.123", "310000012345",
    "600519.SH",  "XSHG",     "1",        "VWAP",       "\xB2\xDF\xC2\xD4\xB2\xCE\xCA\xFD",  // 策略参数
    "StartTime=09:30:00;EndTime=14:57:00;MaxPct=0.2", "\xD6\xD0\xD0\xC5\xD6\xA4\xC8\xAF",    // 中信证券
    "",           "CNY",      "8=FIX.4.2\x01" "9=178\x01" "35=D\x01", "acc:310000012345"};
const int kStringCount = static_cast<int>(sizeof kStrings / sizeof kStrings[0]);

// Records at depths 0 to 2 write their nested records; one at depth 3 omits those members, which
// ends the recursion for types that contain themselves.
const int kMaxNesting = 3;

int registeredTypeNamed(const std::string& name) {
    for (int id : recordTypeIds())
        if (TypeManager::instance()->getStructDes(id).m_strName == name) return id;
    // A record's shared-pointer typedef, XPtr, names X.
    const std::string suffix = "Ptr";
    // The strict size test keeps a bare "Ptr" from recursing with an empty name.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return registeredTypeNamed(name.substr(0, name.size() - suffix.size()));
    return -1;
}

// The record class a container's type text names last: "std::vector< qvcore::X >",
// "std::map< std::string, boost::shared_ptr< qvcore::X > >",
// "std::map< std::string, qvcore::XPtr >".
int elementTypeOf(const FieldDes& f) {
    if (f.m_nRefTypeId >= 0) return f.m_nRefTypeId;
    const std::string& t = f.m_strTypeName;
    // The last match matters: in a map's text the value type follows the key type.
    const std::size_t at = t.rfind("qvcore::");
    if (at == std::string::npos) return -1;
    const std::size_t begin = at + 8;
    std::size_t end = begin;
    while (end < t.size() && (std::isalnum(static_cast<unsigned char>(t[end])) || t[end] == '_')) ++end;
    // "std::map< std::string, qvcore::XPtr >" yields "XPtr", since the scan stops at the space,
    // and the lookup then resolves it to X.
    return registeredTypeNamed(t.substr(begin, end - begin));
}

// Enumeration values from the descriptor's value list ("0,1,2"), else small ones.
int enumValue(const FieldDes& f, int n) {
    std::vector<int> values;
    const char* p = f.m_strValueList.c_str();
    while (*p) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // No digits were consumed, so stop here with the values read so far; going on would loop
        // forever.
        if (end == p) break;
        values.push_back(static_cast<int>(v));
        p = *end == ',' ? end + 1 : end;
    }
    // With "0,1,2" and n = 8, 8 % 3 = 2 picks the value 2; with no list the result is 1 + 2 = 3.
    return values.empty() ? 1 + n % 3 : values[static_cast<std::size_t>(n) % values.size()];
}

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

void appendRecord(bson::BSONObjBuilder& b, int typeId, int variant, int depth);

void appendMember(bson::BSONObjBuilder& b, const FieldDes& f, const qvcore::IData& dflt, int pos, int variant,
                  int depth) {
    const char* key = f.m_strName.c_str();
    // Seven shares no factor with the 17 strings, so neighbouring variants give a member different
    // strings: position 5 in variant 2 has n = 19, index 2, "CSC-SH".
    const int n = variant * 7 + pos;
    switch (f.m_eType) {
    case qvcore::EQV_BOOL:
        // Negating the default is the one way a bool can differ from it, so variants all agree
        // here.
        b.append(key, !dflt.getBool(f.m_nId));
        break;
    case qvcore::EQV_INT:
        // Position 4 gets 104 in variant 0 and 204 in variant 1.
        b.append(key, 100 * (variant + 1) + pos);
        break;
    case qvcore::EQV_ENUM:
        b.append(key, enumValue(f, n));
        break;
    case qvcore::EQV_DOUBLE:
        b.append(key, 10.25 + 0.5 * variant + pos);
        break;
    case qvcore::EQV_STRING:
        b.append(key, std::string(kStrings[n % kStringCount]));
        break;
    case qvcore::EQV_VECTOR_STRING: {
        bson::BSONArrayBuilder arr(b.subarrayStart(key));
        for (int i = 0; i < 3; ++i) arr.append(std::string(kStrings[(n + i) % kStringCount]));
        arr.done();
        break;
    }
    case qvcore::EQV_VECTOR_DOUBLE: {
        bson::BSONArrayBuilder arr(b.subarrayStart(key));
        // Multiples of an eighth are exact in binary, so no rounding enters the samples.
        for (int i = 0; i < 3; ++i) arr.append(0.125 * (n + i));
        arr.done();
        break;
    }
    case qvcore::EQV_VECTOR_RECORD: {
        const int element = elementTypeOf(f);
        // Leaving before subarrayStart omits the member entirely instead of writing an empty
        // array.
        if (element < 0 || depth >= kMaxNesting) break;
        bson::BSONArrayBuilder arr(b.subarrayStart(key));
        for (int i = 0; i < 2; ++i) {
            bson::BSONObjBuilder sub(arr.subobjStart());
            appendRecord(sub, element, variant + i, depth + 1);
            // The nested builder writes into its parent's buffer, so it must be finished before
            // the parent appends again.
            sub.done();
        }
        arr.done();
        break;
    }
    case qvcore::EQV_COMPOUND: {
        const std::string& t = f.m_strTypeName;
        if (startsWith(t, "std::vector<")) {  // enumeration values
            bson::BSONArrayBuilder arr(b.subarrayStart(key));
            for (int i = 0; i < 2; ++i) arr.append(enumValue(f, n + i));
            arr.done();
            break;
        }
        const int element = elementTypeOf(f);
        if (element < 0 || depth >= kMaxNesting) break;
        if (startsWith(t, "std::map<")) {  // key, record, key, record, ...
            bson::BSONArrayBuilder arr(b.subarrayStart(key));
            for (int i = 0; i < 2; ++i) {
                // The variant is part of the key, and i keeps the two keys distinct: variant 1
                // gives "leg1" and "leg2".
                arr.append(std::string("leg") + std::to_string(variant + i));
                bson::BSONObjBuilder sub(arr.subobjStart());
                appendRecord(sub, element, variant + i, depth + 1);
                sub.done();
            }
            arr.done();
        } else {  // one shared record
            bson::BSONObjBuilder sub(b.subobjStart(key));
            appendRecord(sub, element, variant, depth + 1);
            sub.done();
        }
        break;
    }
    default:
        break;  // a kind this generator does not know yet: left at its default
    }
}

void appendRecord(bson::BSONObjBuilder& b, int typeId, int variant, int depth) {
    const qvcore::StructDes& des = TypeManager::instance()->getStructDes(typeId);
    const boost::shared_ptr<qvcore::IData> dflt = TypeManager::instance()->createDefault(typeId);
    int pos = 0;
    // pos advances even for members that get left out, so a field's values depend on its place in
    // the descriptor.
    for (const FieldDes* f : des.fields()) appendMember(b, *f, *dflt, pos++, variant, depth);
}

}  // namespace

bson::BSONObj sampleDocument(int typeId, int variant) {
    bson::BSONObjBuilder b;
    appendRecord(b, typeId, variant, 0);
    return b.obj();
}

boost::shared_ptr<qvcore::IData> sampleRecord(int typeId, int variant) {
    // Must be read as v1, because appendMember keys each member by name.
    return TypeManager::instance()->createFromBson(typeId, sampleDocument(typeId, variant), qvcore::BSON_V1);
}

}  // namespace qvrobust
