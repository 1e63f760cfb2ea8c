#include <qvcore/IData.h>
#include <qvcore/StructDes.h>

#include <bson/bson.h>

#include <boost/core/demangle.hpp>

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace qvcore {

namespace {

std::string typeNameOf(const IData& d) { return boost::core::demangle(typeid(d).name()); }

// A format-v2 key: the decimal position of a member, nothing else.
bool parsePosition(const char* key, std::size_t& pos) {
    if (*key < '0' || *key > '9') return false;
    std::size_t v = 0;
    for (const char* p = key; *p; ++p) {
        if (*p < '0' || *p > '9' || v > 100000) return false;
        v = v * 10 + static_cast<std::size_t>(*p - '0');
    }
    pos = v;
    return true;
}

bool isVectorOfEnum(const std::string& t) { return t.compare(0, 22, "std::vector< qvcore::E") == 0; }

}  // namespace

IData::IData() {}
IData::IData(const IData& other) : boost::enable_shared_from_this<IData>(), m_strInfo(other.m_strInfo) {}
IData::~IData() {}

const StructDes& IData::registeredDes(const char* what) const {
    const StructDes& d = getStructDes();
    if (d.empty())
        throw FrameworkError(std::string("cannot ") + what + " a " + typeNameOf(*this) +
                             ": its type is not registered (call regist_QVAlgoStructs first)");
    return d;
}

const StructDes& IData::sameTypeDes(const IData* other, const char* what) const {
    if (!other) throw FrameworkError(std::string("cannot ") + what + " a " + typeNameOf(*this) + " with a null record");
    if (typeid(*this) != typeid(*other))
        throw FrameworkError(std::string("cannot ") + what + " a " + typeNameOf(*this) + " with a " +
                             typeNameOf(*other));
    return registeredDes(what);
}

void IData::assign(const IData* other) {
    const StructDes& d = sameTypeDes(other, "assign");
    if (other == this) return;
    for (const FieldDes* f : d.fields()) f->m_pParser->assignField(this, other);
    m_strInfo = other->m_strInfo;
}

bool IData::isEqual(const IData* other) const {
    const StructDes& d = sameTypeDes(other, "compare");
    for (const FieldDes* f : d.fields())
        if (!f->m_pParser->isFieldEqual(this, other)) return false;
    return true;
}

int IData::getOffset(int fieldId) const { return registeredDes("look into").getFieldDes(fieldId).m_nOffset; }

// Members are found by the offset their descriptor holds, counted from the
// start of the most-derived object, once the type text says what is there.
const void* IData::memberAt(int fieldId, const char* wanted, bool (*accepts)(const std::string&, int)) const {
    const FieldDes& f = registeredDes("read").getFieldDes(fieldId);
    if (!accepts(f.m_strTypeName, f.m_eType))
        throw FrameworkError("field " + std::to_string(fieldId) + " (" + f.m_strName + ") of " +
                             getStructDes().m_strName + " is " + f.m_strTypeName + ", not " + wanted);
    return static_cast<const char*>(dynamic_cast<const void*>(this)) + f.m_nOffset;
}

bool IData::getBool(int id) const {
    return *static_cast<const bool*>(memberAt(id, "bool", [](const std::string& t, int) { return t == "bool"; }));
}

int IData::getInt(int id) const {
    const void* p = memberAt(id, "int", [](const std::string& t, int code) { return t == "int" || code == EQV_ENUM; });
    // An enumeration member is a 32-bit int too: the library's member kinds
    // refuse any other underlying type.
    static_assert(sizeof(int) == 4, "members are read as 32-bit integers");
    int v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

double IData::getDouble(int id) const {
    return *static_cast<const double*>(
        memberAt(id, "double", [](const std::string& t, int) { return t == "double"; }));
}

std::string IData::getString(int id) const {
    return *static_cast<const std::string*>(
        memberAt(id, "std::string", [](const std::string& t, int) { return t == "std::string"; }));
}

std::vector<bool> IData::getVBool(int id) const {
    return *static_cast<const std::vector<bool>*>(
        memberAt(id, "std::vector< bool >", [](const std::string& t, int) { return t == "std::vector< bool >"; }));
}

std::vector<int> IData::getVInt(int id) const {
    // A vector of enumeration values has the layout of a vector of int.
    return *static_cast<const std::vector<int>*>(memberAt(id, "std::vector< int >", [](const std::string& t, int) {
        return t == "std::vector< int >" || isVectorOfEnum(t);
    }));
}

std::vector<double> IData::getVDouble(int id) const {
    return *static_cast<const std::vector<double>*>(memberAt(
        id, "std::vector< double >", [](const std::string& t, int) { return t == "std::vector< double >"; }));
}

std::vector<std::string> IData::getVString(int id) const {
    return *static_cast<const std::vector<std::string>*>(
        memberAt(id, "std::vector< std::string >",
                 [](const std::string& t, int) { return t == "std::vector< std::string >"; }));
}

std::string IData::getKey() const {
    std::ostringstream os;
    toStream(os);
    return os.str();
}

std::string IData::toString() const { return registeredDes("print").m_strName + " " + toBSON(BSON_V1).jsonString(); }

void IData::bsonValueFromObj_v1(bson::BSONObjIterator& it) {
    const StructDes& d = registeredDes("read");
    std::size_t next = 0;
    while (it.more()) {
        bson::BSONElement e = it.next();
        if (const FieldDes* f = d.fieldByName(e.fieldName(), next)) f->m_pParser->fieldFromBson(this, e);
    }
}

void IData::bsonValueFromObj_v2(bson::BSONObjIterator& it) {
    const StructDes& d = registeredDes("read");
    while (it.more()) {
        bson::BSONElement e = it.next();
        std::size_t pos;
        if (!parsePosition(e.fieldName(), pos)) continue;
        if (const FieldDes* f = d.fieldAt(pos)) f->m_pParser->fieldFromBson(this, e);
    }
}

void IData::bsonValueFromObj(bson::BSONObj obj) {
    const StructDes& d = registeredDes("read");
    std::size_t next = 0;
    bson::BSONObjIterator it(obj);
    while (it.more()) {
        bson::BSONElement e = it.next();
        std::size_t pos;
        const FieldDes* f = parsePosition(e.fieldName(), pos) ? d.fieldAt(pos) : d.fieldByName(e.fieldName(), next);
        if (f) f->m_pParser->fieldFromBson(this, e);
    }
}

void IData::appendElements(bson::BSONObjBuilder& b) const {
    for (const FieldDes* f : registeredDes("write").fields()) f->m_pParser->appendField(b, this);
}

void IData::appendElements_v2(bson::BSONObjBuilder& b) const { appendElements_v2(b, false); }

void IData::appendElements_v2(bson::BSONObjBuilder& b, bool force) const {
    for (const FieldDes* f : registeredDes("write").fields()) f->m_pParser->appendField_v2(b, this, force);
}

void IData::appendElementsWithNoTypeIdWithBson(bson::BSONObjBuilder& b) const { appendElements(b); }

void IData::toBsonWithBson(bson::BSONObjBuilder& b) const {
    b.append("typeId", registeredDes("write").m_nTypeId);
    appendElements(b);
}

bson::BSONObj IData::toBSON(EBsonFormat format, bool writeAll) const {
    if (format != BSON_V1 && format != BSON_V2)
        throw FrameworkError("unknown BSON format " + std::to_string(static_cast<int>(format)));
    const StructDes& d = registeredDes("write");
    const int slot = format == BSON_V1 ? 0 : 1;
    // Start at the size of the last document: a doubling builder would
    // otherwise grow (and copy) two or three times for a full record.
    bson::BSONObjBuilder b(d.sizeHint(slot) > 0 ? d.sizeHint(slot) + 64 : 512);
    if (format == BSON_V1)
        appendElements(b);
    else
        appendElements_v2(b, writeAll);
    bson::BSONObj obj = b.obj();
    d.noteSize(slot, obj.objsize());
    return obj;
}

}  // namespace qvcore
