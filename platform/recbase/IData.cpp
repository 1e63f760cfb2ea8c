#include <qvcore/IData.h>
#include <qvcore/ScalarCodec.h>
#include <qvcore/StructDes.h>

#include <bson/bson.h>

#include <boost/core/demangle.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace qvcore {

namespace {

std::string typeNameOf(const IData& d) { return boost::core::demangle(typeid(d).name()); }

bool isVectorOfEnum(const std::string& t) { return t.compare(0, 22, "std::vector< qvcore::E") == 0; }

// ---- the plan's own road for scalar members

// The plan serves records of exactly its class: its offsets hold for no other.
bool planCovers(const RecordPlan& p, const IData& r) { return p.recordType() && typeid(r) == *p.recordType(); }

template <class T>
const T& memberOf(const IData* r, std::ptrdiff_t offset) {
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(r) + offset);
}

// What the member's accessor calls equal, against the accessor's default record.
bool atDefault(const MemberPlan& m, const IData* r) {
    switch (m.kind) {
    case FIELD_STRING: return memberOf<std::string>(r, m.offset) == memberOf<std::string>(m.defaultRecord, m.offset);
    case FIELD_INT32: return memberOf<int>(r, m.offset) == memberOf<int>(m.defaultRecord, m.offset);
    case FIELD_DOUBLE:
        return scalar::doublesEqual(memberOf<double>(r, m.offset), memberOf<double>(m.defaultRecord, m.offset));
    case FIELD_BOOL: return memberOf<bool>(r, m.offset) == memberOf<bool>(m.defaultRecord, m.offset);
    case FIELD_OTHER: break;
    }
    return false;
}

std::size_t valueSize(const MemberPlan& m, const IData* r) {
    switch (m.kind) {
    case FIELD_STRING: return 5 + memberOf<std::string>(r, m.offset).size();
    case FIELD_INT32: return 4;
    case FIELD_DOUBLE: return 8;
    case FIELD_BOOL: return 1;
    case FIELD_OTHER: break;
    }
    return 0;
}

// Which members format v2 writes when not forced: one bit each, decided once
// while the document is sized.
class WriteMask {
public:
    explicit WriteMask(std::size_t members) : m_words{} {
        if (members > kInline * 64) m_heap.assign((members + 63) / 64, 0);
    }
    void set(std::size_t i) { words()[i / 64] |= std::uint64_t(1) << (i % 64); }
    bool test(std::size_t i) const { return (words()[i / 64] >> (i % 64)) & 1; }

private:
    static const std::size_t kInline = 4;
    std::uint64_t* words() { return m_heap.empty() ? m_words : m_heap.data(); }
    const std::uint64_t* words() const { return m_heap.empty() ? m_words : m_heap.data(); }
    std::uint64_t m_words[kInline];
    std::vector<std::uint64_t> m_heap;
};

// Bytes of the elements the plan writes itself (members at their default
// left out unless `all`); for v2 not forced, marks the members to write.
std::size_t measure(const RecordPlan& p, const IData* r, bool v1, bool all, WriteMask& mask) {
    if (v1 || all) {
        std::size_t size = p.fixedSize(v1 ? 0 : 1);
        for (std::ptrdiff_t offset : p.stringOffsets()) size += memberOf<std::string>(r, offset).size();
        return size;
    }
    std::size_t size = 0;
    const std::vector<MemberPlan>& members = p.members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberPlan& m = members[i];
        if (m.kind == FIELD_OTHER || atDefault(m, r)) continue;
        mask.set(i);
        size += 1 + m.indexKeySize + valueSize(m, r);
    }
    return size;
}

// A scalar member under a key (bson::KeyView or bson::ShortKey).
template <class Key>
inline void writeScalar(bson::ElementAppender& out, Key key, const MemberPlan& m, const IData* r) {
    switch (m.kind) {
    case FIELD_STRING: {
        const std::string& v = memberOf<std::string>(r, m.offset);
        out.appendString(key, v.data(), v.size());
        break;
    }
    case FIELD_INT32: out.appendInt32(key, memberOf<int>(r, m.offset)); break;
    case FIELD_DOUBLE: out.appendDouble(key, memberOf<double>(r, m.offset)); break;
    case FIELD_BOOL: out.appendBool(key, memberOf<bool>(r, m.offset)); break;
    case FIELD_OTHER: break;
    }
}

// Each member exactly as its accessor's appendField (v1) or appendField_v2
// writes it; the members the plan does not know through their accessor.
template <bool V1>
void writeMembers(const RecordPlan& p, bson::BSONObjBuilder& b, const IData* r, bool force, const WriteMask& mask) {
    // Locals, not the vector: the bytes written may alias anything, so the
    // vector's bounds would be read again after every element.
    const MemberPlan* const first = p.members().data();
    const MemberPlan* const last = first + p.members().size();
    const char* const keys = p.keys();
    // Not the parameter: its address goes to appendField_v2, so it would be
    // read again after every element.
    const bool all = force;
    bson::ElementAppender out(b);
    for (const MemberPlan* m = first; m != last; ++m) {
        if (m->kind == FIELD_OTHER) {
            out.flush();
            if (V1)
                m->parser->appendField(b, r);
            else
                m->parser->appendField_v2(b, r, force);
            out.reload();
        } else if (V1) {
            writeScalar(out, bson::KeyView{keys + m->nameAt, m->nameSize}, *m, r);
        } else if (all || mask.test(static_cast<std::size_t>(m - first))) {
            if (m->shortIndex)
                writeScalar(out, m->shortIndexKey, *m, r);
            else
                writeScalar(out, bson::KeyView{keys + m->indexKeyAt, m->indexKeySize}, *m, r);
        }
    }
}

void writePlanned(const RecordPlan& p, bson::BSONObjBuilder& b, const IData* r, bool v1, bool force,
                  const WriteMask& mask) {
    if (v1)
        writeMembers<true>(p, b, r, force, mask);
    else
        writeMembers<false>(p, b, r, force, mask);
}

const std::size_t kMaxDocument = static_cast<std::size_t>(bson::BSONObjMaxSize);

template <class T>
T& memberOf(IData* r, std::ptrdiff_t offset) {
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(r) + offset);
}

// The member from the element exactly as its accessor's fieldFromBson reads it.
inline void readPlanned(const MemberPlan& m, IData* r, const bson::BSONElement& e) {
    if (e.eoo()) return;
    switch (m.kind) {
    case FIELD_STRING:
        if (e.type() == bson::String) scalar::readText(e, memberOf<std::string>(r, m.offset));
        break;
    case FIELD_INT32: memberOf<int>(r, m.offset) = scalar::readInt32(e); break;
    case FIELD_DOUBLE: memberOf<double>(r, m.offset) = scalar::readDouble(e); break;
    case FIELD_BOOL: memberOf<bool>(r, m.offset) = scalar::readBool(e); break;
    case FIELD_OTHER: m.parser->fieldFromBson(r, e); break;
    }
}

// A format-v2 key of known length: the decimal position of a member.
inline bool parsePosition(const char* key, std::size_t size, std::size_t& pos) {
    if (size == 0 || size > 6) return false;
    std::size_t v = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (key[i] < '0' || key[i] > '9') return false;
        v = v * 10 + static_cast<std::size_t>(key[i] - '0');
    }
    pos = v;
    return true;
}

// Into a builder the caller holds: room for the elements and the EOO its
// done() adds is made at once. Past the size limit nothing is reserved, so
// the append that crosses it throws, as it would element by element.
void appendPlanned(const RecordPlan& p, bson::BSONObjBuilder& b, const IData* r, bool v1, bool force) {
    WriteMask mask(p.members().size());
    const std::size_t size = measure(p, r, v1, force, mask) + 1;
    bson::BufBuilder& buf = b.bb();
    if (size <= kMaxDocument - static_cast<std::size_t>(buf.len())) buf.reserve(size);
    writePlanned(p, b, r, v1, force, mask);
}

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

// Each element to the member its key names: a member name (v1), a position
// (v2) or either (a nested record, which comes in its holder's format).
// Through the plan when it serves this record, else through the accessors.
template <bool Names, bool Positions>
void readElements(IData* r, const StructDes& d, bson::BSONObjIterator& it) {
    const RecordPlan& p = d.plan();
    const bool planned = planCovers(p, *r);
    const MemberPlan* const members = p.members().data();
    const std::size_t count = d.fieldCount();
    std::size_t next = 0;
    while (it.more()) {
        const bson::BSONElement e = it.next();
        const char* key = e.fieldName();
        const std::size_t size = static_cast<std::size_t>(e.fieldNameSize() - 1);
        std::size_t pos = StructDes::npos;
        if (Positions && parsePosition(key, size, pos)) {
            if (pos >= count) continue;
        } else if (Names) {
            pos = d.positionByName(key, size, next);
            if (pos == StructDes::npos) continue;
        } else {
            continue;
        }
        if (planned)
            readPlanned(members[pos], r, e);
        else
            d.fields()[pos]->m_pParser->fieldFromBson(r, e);
    }
}

void IData::bsonValueFromObj_v1(bson::BSONObjIterator& it) {
    readElements<true, false>(this, registeredDes("read"), it);
}

void IData::bsonValueFromObj_v2(bson::BSONObjIterator& it) {
    readElements<false, true>(this, registeredDes("read"), it);
}

void IData::bsonValueFromObj(bson::BSONObj obj) {
    const StructDes& d = registeredDes("read");
    bson::BSONObjIterator it(obj);
    readElements<true, true>(this, d, it);
}

void IData::appendElements(bson::BSONObjBuilder& b) const {
    const StructDes& d = registeredDes("write");
    if (planCovers(d.plan(), *this)) return appendPlanned(d.plan(), b, this, true, true);
    for (const FieldDes* f : d.fields()) f->m_pParser->appendField(b, this);
}

void IData::appendElements_v2(bson::BSONObjBuilder& b) const { appendElements_v2(b, false); }

void IData::appendElements_v2(bson::BSONObjBuilder& b, bool force) const {
    const StructDes& d = registeredDes("write");
    if (planCovers(d.plan(), *this)) return appendPlanned(d.plan(), b, this, false, force);
    for (const FieldDes* f : d.fields()) f->m_pParser->appendField_v2(b, this, force);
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
    const RecordPlan& p = d.plan();
    if (planCovers(p, *this)) {
        // Sized before it is written: a record of scalars only is one
        // allocation of exactly its size. Other members add what the
        // type's last document suggests.
        const bool v1 = format == BSON_V1;
        WriteMask mask(p.members().size());
        std::size_t size = 4 + measure(p, this, v1, writeAll, mask) + 1;
        if (!p.allScalar()) size = std::max(size, static_cast<std::size_t>(d.sizeHint(slot)) + 64);
        bson::BSONObjBuilder b(static_cast<int>(std::min(size, kMaxDocument)));
        writePlanned(p, b, this, v1, writeAll, mask);
        if (p.allScalar()) return b.obj();  // straight into the caller's object
        bson::BSONObj obj = b.obj();
        d.noteSize(slot, obj.objsize());
        return obj;
    }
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
