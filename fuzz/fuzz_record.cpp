// Any bytes, read as a record the way the host reads one: BSONObj over the
// bytes, then TypeManager::createFromBson. The layer's one-pass check of
// the bytes must first decide as libbson's walk does. What is accepted must
// then behave: each form it is written in reads back into a record that
// writes the very same bytes again, and the record's key, copy, comparison
// and assignment run. Bytes are compared, not records: a NaN member never
// equals itself.
//
// One change is the format's own: a null record pointer (or null map value)
// is written as an empty document, which reads back as a default record. In
// v2 (nested records are never forced) that record is written as an empty
// document again; in v1 it is written with all its members, its own null
// pointers among them, which the next round turns into default records in
// turn. So v1 may change once per level of records holding records, and
// must then stay as it is.

#include "FuzzInput.h"

#include "tests/bson/JudgesAgree.h"

#include <qvcore/FrameworkError.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <cstdio>
#include <cstring>

using qvcore::IData;

namespace {

struct Form {
    qvcore::EBsonFormat format;
    bool force;
    const char* name;
    bool exact;  // the first write already reads back to the same bytes
};
const Form kForms[] = {
    {qvcore::BSON_V1, false, "v1", false},
    {qvcore::BSON_V2, true, "v2 (every member)", true},
    {qvcore::BSON_V2, false, "v2", true},
};

[[noreturn]] void finding(int typeId, const char* form, const char* what) {
    std::fprintf(stderr, "fuzz_record: type %d, %s: %s\n", typeId, form, what);
    __builtin_trap();
}

// A record read from a document near the size limit can need more room than
// the document had (v1 keys are member names, v2 keys positions): the
// builder refusing to go past the limit is the right outcome then.
bool overSizeLimit(const bson::BSONException& e) { return std::strstr(e.what(), "-byte limit") != nullptr; }

// false: the record does not fit in one document in this form.
bool write(const IData& r, const Form& f, std::string& out) {
    try {
        out = qvfuzz::bytesOf(r.toBSON(f.format, f.force));
        return true;
    } catch (const bson::BSONException& e) {
        if (overSizeLimit(e)) return false;
        std::fprintf(stderr, "%s\n", e.what());
        finding(r.getStructDes().m_nTypeId, f.name, "writing threw");
    }
}

boost::shared_ptr<IData> readBack(int typeId, const std::string& bytes, const Form& f) {
    try {
        const bson::BSONObj obj(bytes.data(), bytes.size());
        boost::shared_ptr<IData> r = qvcore::TypeManager::instance()->createFromBson(typeId, obj, f.format);
        if (!r) finding(typeId, f.name, "createFromBson gave no record for our own document");
        return r;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        finding(typeId, f.name, "our own document does not read back");
    }
}

void exerciseOperations(int typeId, const IData& r) {
    const std::string key = r.getKey();
    const boost::shared_ptr<IData> c = r.copy();
    if (!c) finding(typeId, "copy", "copy() gave no record");
    if (c->getKey() != key) finding(typeId, "copy", "the copy has another key");
    (void)r.isEqual(c.get());
    boost::shared_ptr<IData> target = qvcore::TypeManager::instance()->createDefault(typeId);
    target->assign(&r);
    if (target->getKey() != key) finding(typeId, "assign", "the assigned record has another key");
    (void)target->isEqual(&r);
    target->assign(target.get());  // self-assignment leaves it alone
    if (target->getKey() != key) finding(typeId, "assign", "self-assignment changed the key");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvrobust::registerRecordTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < qvfuzz::kHeaderSize) return 0;
    const int typeId = qvfuzz::typeIdAt(data[0]);
    const qvcore::EBsonFormat format = qvfuzz::formatOf(data[1]);

    // The layer's one-pass check must decide as libbson's walk does.
    const std::string bytes(reinterpret_cast<const char*>(data) + qvfuzz::kHeaderSize, size - qvfuzz::kHeaderSize);
    if (bsontest::framed(bytes)) {
        const std::string why = bsontest::judgesDisagree(bytes);
        if (!why.empty()) {
            std::fprintf(stderr, "%s\n", why.c_str());
            finding(typeId, "check", "the one-pass check and libbson disagree");
        }
    }

    bson::BSONObj obj;
    try {
        obj = bson::BSONObj(reinterpret_cast<const char*>(data) + qvfuzz::kHeaderSize, size - qvfuzz::kHeaderSize);
    } catch (const bson::BSONException&) {
        return 0;
    }
    boost::shared_ptr<IData> record;
    try {
        record = qvcore::TypeManager::instance()->createFromBson(typeId, obj, format);
    } catch (const bson::BSONException&) {
        return 0;
    } catch (const qvcore::FrameworkError&) {
        return 0;
    }
    if (!record) finding(typeId, "read", "createFromBson gave no record");
    if (record->getStructDes().m_nTypeId != typeId) finding(typeId, "read", "a record of another type");

    (void)record->toString();
    exerciseOperations(typeId, *record);

    for (const Form& f : kForms) {
        std::string first;
        if (!write(*record, f, first)) continue;
        const boost::shared_ptr<IData> again = readBack(typeId, first, f);
        std::string second;
        if (!write(*again, f, second)) finding(typeId, f.name, "what was read back no longer fits");
        if (first == second) continue;
        if (f.exact) finding(typeId, f.name, "writing what was read back gives other bytes");
        // Null pointers become default records one level per round; records
        // nest fewer levels deep than there are record types.
        std::size_t rounds = qvrobust::recordTypeIds().size();
        for (std::string last = second;; --rounds) {
            if (rounds == 0) finding(typeId, f.name, "writing what was read back gives other bytes");
            std::string next;
            if (!write(*readBack(typeId, last, f), f, next) || next == last) break;
            last = next;
        }
    }
    return 0;
}
