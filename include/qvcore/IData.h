#pragma once

#include <qvcore/Export.h>
#include <qvcore/FrameworkError.h>

#include <bson/BSONObj.h>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace bson {
class BSONObjBuilder;
class BSONObjIterator;
}  // namespace bson

namespace qvcore {

class StructDes;

// The two BSON forms of a record: v1 keys members by name, v2 by their
// 0-based position ("0", "1", ...) and leaves out members at their default.
enum EBsonFormat { BSON_V1 = 1, BSON_V2 = 2 };

// The record base. A record type derives from it, describes its members in a
// StructDes (getStructDes) and the framework does the rest through the
// members' accessors: reading and writing BSON, assignment, comparison and the
// by-field-id getters.
//
// Deriving from enable_shared_from_this lets a shared_ptr<IData> that a script
// binding makes from an object share ownership with the object's real owner.
class QV_RECBASE_API IData : public boost::enable_shared_from_this<IData> {
public:
    IData();
    // A copy takes the info text and nothing else of the base.
    IData(const IData& other);
    virtual ~IData();

    virtual const StructDes& getStructDes() const = 0;
    virtual boost::shared_ptr<IData> copy() const = 0;
    virtual std::ostringstream& toStream(std::ostringstream& os) const = 0;
    virtual std::ostringstream& toLogStream(std::ostringstream& os) const = 0;
    // Appends the members in format v1 (no type id).
    virtual void appendElementsWithNoTypeIdWithBson(bson::BSONObjBuilder& b) const;
    // Appends "typeId" (Int32) and then the members in format v1.
    virtual void toBsonWithBson(bson::BSONObjBuilder& b) const;
    // Byte offset of a member within the record; throws for an unknown field id.
    virtual int getOffset(int fieldId) const;
    // Member-wise comparison through the accessors. Throws FrameworkError for
    // a record of another type or a type that is not registered.
    virtual bool isEqual(const IData* other) const;

    // Member-wise assignment through the accessors, and the info text.
    // Throws FrameworkError as isEqual does.
    void assign(const IData* other);

    // Members by field id. Throws FrameworkError for an unknown field id or a
    // member of another type (getInt also reads enumerations, getVInt vectors
    // of enumeration values).
    bool getBool(int fieldId) const;
    int getInt(int fieldId) const;
    double getDouble(int fieldId) const;
    std::string getString(int fieldId) const;
    std::vector<bool> getVBool(int fieldId) const;
    std::vector<int> getVInt(int fieldId) const;
    std::vector<double> getVDouble(int fieldId) const;
    std::vector<std::string> getVString(int fieldId) const;

    // The key text: toStream into a fresh stream.
    std::string getKey() const;
    // One line for people: the class name and the record in format v1 as JSON.
    std::string toString() const;

    // Fills the record from a document, keyed by member name (v1) or by
    // position (v2); unknown keys are skipped. bsonValueFromObj takes either
    // key form per element: nested records come in their holder's format.
    void bsonValueFromObj(bson::BSONObj obj);
    void bsonValueFromObj_v1(bson::BSONObjIterator& it);
    void bsonValueFromObj_v2(bson::BSONObjIterator& it);

    // Appends every member in declaration order, format v1 or v2 (v2 leaves
    // members at their default out unless force is set).
    void appendElements(bson::BSONObjBuilder& b) const;
    void appendElements_v2(bson::BSONObjBuilder& b) const;
    void appendElements_v2(bson::BSONObjBuilder& b, bool force) const;

    // The record as a whole document, in either format; writeAll makes v2
    // write members at their default too (v1 always writes every member).
    bson::BSONObj toBSON(EBsonFormat format, bool writeAll = false) const;

    std::string m_strInfo;

protected:
    IData& operator=(const IData&) { return *this; }  // records assign through assign()

private:
    const StructDes& registeredDes(const char* what) const;
    const StructDes& sameTypeDes(const IData* other, const char* what) const;
    const void* memberAt(int fieldId, const char* wanted, bool (*accepts)(const std::string&, int)) const;
};

}  // namespace qvcore
