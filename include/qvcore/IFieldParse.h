#pragma once

namespace bson {
class BSONElement;
class BSONObjBuilder;
}  // namespace bson

namespace qvcore {

class IData;

// One member's accessor: reads it from BSON, writes it in format v1 (keyed by
// member name) or v2 (keyed by field index, defaults left out unless forced),
// compares it between two records and copies it from one to another.
//
// There is no virtual destructor: every accessor is owned by a
// boost::shared_ptr made from its concrete class, which deletes it as such.
class IFieldParse {
public:
    virtual void fieldFromBson(IData* record, const bson::BSONElement& e) const = 0;
    virtual void appendField(bson::BSONObjBuilder& b, const IData* record) const = 0;
    virtual void appendField_v2(bson::BSONObjBuilder& b, const IData* record, const bool& force) const = 0;
    virtual bool isFieldEqual(const IData* a, const IData* b) const = 0;
    virtual void assignField(IData* target, const IData* source) const = 0;

protected:
    IFieldParse() = default;
    IFieldParse(const IFieldParse&) = default;
    IFieldParse& operator=(const IFieldParse&) = default;
    ~IFieldParse() = default;
};

}  // namespace qvcore
