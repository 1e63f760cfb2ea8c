#pragma once

#include <boost/shared_ptr.hpp>

namespace bson {
class BSONObjIterator;
}

namespace qvcore {

class IData;

// Makes records of one type. No virtual destructor: creators are owned by a
// boost::shared_ptr made from the concrete class.
class IDataCreator {
public:
    IDataCreator() = default;
    virtual boost::shared_ptr<IData> createFromBson_v1(bson::BSONObjIterator& it) = 0;
    virtual boost::shared_ptr<IData> createFromBson_v2(bson::BSONObjIterator& it) = 0;
    virtual boost::shared_ptr<IData> createDefault() = 0;

protected:
    IDataCreator(const IDataCreator&) = default;
    IDataCreator& operator=(const IDataCreator&) = default;
    ~IDataCreator() = default;
};

}  // namespace qvcore
