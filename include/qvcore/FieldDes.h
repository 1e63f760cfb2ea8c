#pragma once

#include <qvcore/EQV_DATA_TYPE.h>
#include <qvcore/Export.h>
#include <qvcore/IFieldParse.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace qvcore {

// One member's descriptor.
class QV_RECBASE_API FieldDes {
public:
    typedef std::map<int, bool> FlagMap;
    typedef std::map<std::string, std::vector<std::vector<int> > > IntListMap;

    FieldDes(int id, EQV_DATA_TYPE type, const std::string& desc, double weight, int attr, int refTypeId,
             const std::string& valueList, const std::string& typeName, const FlagMap& flags,
             const IntListMap& intLists, const std::string& name, const boost::shared_ptr<IFieldParse>& parser,
             int offset, bool flag);

    int m_nId;                   // field id: type id * 100 + 1-based position
    EQV_DATA_TYPE m_eType;
    std::string m_strDesc;       // GBK text
    double m_dWeight;
    int m_nAttr;
    int m_nRefTypeId;            // type id of the record a pointer member refers to, or -1
    std::string m_strValueList;
    std::string m_strTypeName;   // the member's C++ type as text
    FlagMap m_mFlags;
    IntListMap m_mIntLists;
    std::string m_strName;       // member name, the format-v1 key
    boost::shared_ptr<IFieldParse> m_pParser;
    int m_nOffset;               // byte offset of the member within its record
    bool m_bFlag;
};

}  // namespace qvcore
