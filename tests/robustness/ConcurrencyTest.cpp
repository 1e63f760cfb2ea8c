// Records of every registered type used from eight threads at once, after
// registration on one thread as a host does it: read from BSON, written in
// v1, forced v2 and v2, read back, keyed, shown as text, copied, compared and
// assigned, some records and documents shared between the threads and only read.
// Every result must be what one thread alone got. Built under
// ThreadSanitizer it shows any data race in these paths.

#include "RecordSamples.h"
#include "RegisteredTypes.h"
#include "Together.h"

#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qvcore::BSON_V1;
using qvcore::BSON_V2;
using qvcore::IData;
using qvcore::TypeManager;

namespace {

const int kThreads = 8;
const int kIterations = 200;
const int kVariants = 3;

std::string bytesOf(const bson::BSONObj& o) { return std::string(o.objdata(), static_cast<std::size_t>(o.objsize())); }

struct Form {
    qvcore::EBsonFormat format;
    bool force;
};
const Form kForms[] = {{BSON_V1, false}, {BSON_V2, true}, {BSON_V2, false}};

// What one thread alone gets for one sample; the shared members are read
// by every thread at once.
struct Reference {
    int typeId;
    std::string name;
    bson::BSONObj document;  // format v1
    std::string written[3];  // in the order of kForms
    std::string key;
    std::string json;
    std::string display;  // the record's toString
    bool equalsItsCopy;
    // Nested records compare by identity: one read from the same document
    // again shares none of them with the shared record.
    bool equalsAFreshRead;
    boost::shared_ptr<const IData> shared;
};

std::vector<Reference> references() {
    std::vector<Reference> refs;
    for (int typeId : qvrobust::recordTypeIds()) {
        for (int variant = 0; variant < kVariants; ++variant) {
            Reference r;
            r.typeId = typeId;
            r.name = TypeManager::instance()->getStructDes(typeId).m_strName;
            r.document = qvrobust::sampleDocument(typeId, variant);
            const boost::shared_ptr<IData> record =
                TypeManager::instance()->createFromBson(typeId, r.document, BSON_V1);
            for (int f = 0; f < 3; ++f) r.written[f] = bytesOf(record->toBSON(kForms[f].format, kForms[f].force));
            r.key = record->getKey();
            r.json = r.document.jsonString();
            r.display = record->toString();
            r.equalsItsCopy = record->isEqual(record->copy().get());
            r.equalsAFreshRead =
                record->isEqual(TypeManager::instance()->createFromBson(typeId, r.document, BSON_V1).get());
            r.shared = record;
            refs.push_back(r);
        }
    }
    return refs;
}

using qvrobust::Failures;

void useRecords(const std::vector<Reference>& refs, int thread, Failures& failures) {
    TypeManager* tm = TypeManager::instance();
    for (int it = 0; it < kIterations; ++it) {
        for (std::size_t k = 0; k < refs.size(); ++k) {
            // Threads start at different samples so different code meets.
            const Reference& r = refs[(k + static_cast<std::size_t>(thread)) % refs.size()];
            auto expect = [&](bool ok, const char* what) {
                if (!ok) failures.add(r.name + ": " + what);
            };
            expect(tm->isRegistered(r.typeId) && tm->getStructDes(r.typeId).m_strName == r.name, "descriptor");

            const bson::BSONObj doc = r.document;  // a copy sharing the buffer of every thread
            const boost::shared_ptr<IData> record = tm->createFromBson(r.typeId, doc, BSON_V1);
            for (int f = 0; f < 3; ++f) {
                const std::string bytes = bytesOf(record->toBSON(kForms[f].format, kForms[f].force));
                expect(bytes == r.written[f], "written bytes");
                const bson::BSONObj obj(bytes.data(), bytes.size());
                const boost::shared_ptr<IData> back = tm->createFromBson(r.typeId, obj, kForms[f].format);
                expect(bytesOf(back->toBSON(kForms[f].format, kForms[f].force)) == bytes, "read back and written again");
            }
            expect(record->getKey() == r.key, "key");
            expect(doc.jsonString() == r.json, "JSON text");
            expect(record->toString() == r.display, "display text");

            const boost::shared_ptr<IData> copy = record->copy();
            expect(bytesOf(copy->toBSON(BSON_V1)) == r.written[0], "copy");
            expect(record->isEqual(copy.get()) == r.equalsItsCopy, "comparison with the copy");

            const boost::shared_ptr<IData> target = tm->createDefault(r.typeId);
            target->assign(record.get());
            expect(bytesOf(target->toBSON(BSON_V1)) == r.written[0], "assignment");
            expect(target->getKey() == r.key, "key after assignment");

            // One record read by every thread at once.
            expect(bytesOf(r.shared->toBSON(BSON_V2, true)) == r.written[1], "shared record written");
            expect(r.shared->getKey() == r.key, "shared record key");
            expect(r.shared->isEqual(record.get()) == r.equalsAFreshRead, "shared record compared");
            target->assign(r.shared.get());
            expect(bytesOf(target->toBSON(BSON_V2)) == r.written[2], "assignment from the shared record");
        }
    }
}

TEST(Concurrency, EveryRegisteredTypeFromEightThreads) {
    qvrobust::registerRecordTypes();
    const std::vector<Reference> refs = references();
    ASSERT_EQ(refs.size(), qvrobust::recordTypeIds().size() * kVariants);

    Failures failures;
    qvrobust::runTogether(kThreads, failures, [&](int t) { useRecords(refs, t, failures); });
    EXPECT_EQ(failures.count(), 0) << "first: " << failures.first();
}

// The samples differ from the defaults, or the test above would prove little.
TEST(Concurrency, SamplesAreNotDefaults) {
    qvrobust::registerRecordTypes();
    for (int typeId : qvrobust::recordTypeIds()) {
        const boost::shared_ptr<IData> dflt = TypeManager::instance()->createDefault(typeId);
        for (int variant = 0; variant < kVariants; ++variant) {
            const boost::shared_ptr<IData> sample = qvrobust::sampleRecord(typeId, variant);
            EXPECT_NE(bytesOf(sample->toBSON(BSON_V1)), bytesOf(dflt->toBSON(BSON_V1)))
                << typeId << " variant " << variant;
            EXPECT_FALSE(sample->isEqual(dflt.get())) << typeId << " variant " << variant;
        }
    }
}

}  // namespace
