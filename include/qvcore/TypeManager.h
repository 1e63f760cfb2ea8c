#pragma once

#include <qvcore/IData.h>
#include <qvcore/IDataCreator.h>
#include <qvcore/StructDes.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <shared_mutex>

namespace qvcore {

// The registry of record types: a descriptor and a creator per type id.
// Registering is meant to happen once, before records are used from several
// threads; lookups only read and are safe from any thread.
class QV_RECBASE_API TypeManager {
public:
    static TypeManager* instance();

    // Keeps a copy of the descriptor and a reference to the creator.
    // Throws FrameworkError when the type id is already registered: a second
    // registration would silently change what existing documents mean.
    void registerType(const StructDes& des, boost::shared_ptr<IDataCreator> creator);

    bool isRegistered(int typeId) const;
    // Throws FrameworkError for an unknown type id.
    const StructDes& getStructDes(int typeId) const;

    // A record of the type, filled from a document in the given format, or
    // default-constructed. Throws FrameworkError for an unknown type id and
    // passes on what reading the document throws (no record is returned then).
    boost::shared_ptr<IData> createFromBson(int typeId, const bson::BSONObj& obj, EBsonFormat format) const;
    boost::shared_ptr<IData> createDefault(int typeId) const;

private:
    TypeManager() = default;
    struct Entry {
        StructDes des;
        boost::shared_ptr<IDataCreator> creator;
    };
    const Entry& entry(int typeId) const;

    mutable std::shared_mutex m_mutex;
    std::map<int, Entry> m_types;
};

}  // namespace qvcore
