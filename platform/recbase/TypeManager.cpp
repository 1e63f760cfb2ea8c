/*
 * Keeps the process-wide table from type id to description and creator, and builds records through
 * it. Registration takes the lock exclusively, lookups share it. Descriptions and creators are
 * both fetched through entry(), which throws for an unknown id.
 */
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <mutex>

namespace qvcore {

TypeManager* TypeManager::instance() {
    static TypeManager manager;
    return &manager;
}

void TypeManager::registerType(const StructDes& des, boost::shared_ptr<IDataCreator> creator) {
    if (!creator) throw FrameworkError("cannot register type " + std::to_string(des.m_nTypeId) + " without a creator");
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    // A repeated id throws and leaves the first entry in place.
    if (!m_types.emplace(des.m_nTypeId, Entry{des, creator}).second)
        throw FrameworkError("type id " + std::to_string(des.m_nTypeId) + " (" + des.m_strName +
                             ") is already registered");
}

bool TypeManager::isRegistered(int typeId) const {
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    return m_types.count(typeId) != 0;
}

// Entries are never removed, so a reference stays valid after the lock.
const TypeManager::Entry& TypeManager::entry(int typeId) const {
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    auto it = m_types.find(typeId);
    if (it == m_types.end()) throw FrameworkError("unknown type id " + std::to_string(typeId));
    return it->second;
}

const StructDes& TypeManager::getStructDes(int typeId) const { return entry(typeId).des; }

boost::shared_ptr<IData> TypeManager::createFromBson(int typeId, const bson::BSONObj& obj, EBsonFormat format) const {
    if (format != BSON_V1 && format != BSON_V2)
        throw FrameworkError("unknown BSON format " + std::to_string(static_cast<int>(format)));
    // The lock is already released when the creator runs, so a creator may look up or create
    // nested types without this thread locking the mutex twice.
    const Entry& e = entry(typeId);
    bson::BSONObjIterator it(obj);
    return format == BSON_V1 ? e.creator->createFromBson_v1(it) : e.creator->createFromBson_v2(it);
}

boost::shared_ptr<IData> TypeManager::createDefault(int typeId) const { return entry(typeId).creator->createDefault(); }

}  // namespace qvcore
