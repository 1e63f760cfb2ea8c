#pragma once

#include <qvcore/IData.h>
#include <qvcore/IDataCreator.h>

#include <bson/bson.h>

#include <boost/shared_ptr.hpp>

namespace qvcore {

// Makes records of class R for the TypeManager. Each record is owned by the
// returned pointer alone and deleted as an R; if filling it throws, the
// pointer destroys it on the way out.
template <class R>
class TypeCreator final : public IDataCreator {
public:
    TypeCreator() : IDataCreator() {}

    virtual boost::shared_ptr<IData> createFromBson_v1(bson::BSONObjIterator& it) {
        boost::shared_ptr<IData> record(new R());
        record->bsonValueFromObj_v1(it);
        return record;
    }
    virtual boost::shared_ptr<IData> createFromBson_v2(bson::BSONObjIterator& it) {
        boost::shared_ptr<IData> record(new R());
        record->bsonValueFromObj_v2(it);
        return record;
    }
    virtual boost::shared_ptr<IData> createDefault() { return boost::shared_ptr<IData>(new R()); }
};

}  // namespace qvcore
