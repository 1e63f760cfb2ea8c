/*
 * Fills a field descriptor straight from the constructor's arguments, checking and deriving
 * nothing, so the caller must pass an offset and type name that match the record: IData's typed
 * getters find and type-check members by them.
 */
#include <qvcore/FieldDes.h>

namespace qvcore {

FieldDes::FieldDes(int id, EQV_DATA_TYPE type, const std::string& desc, double weight, int attr, int refTypeId,
                   const std::string& valueList, const std::string& typeName, const FlagMap& flags,
                   const IntListMap& intLists, const std::string& name,
                   const boost::shared_ptr<IFieldParse>& parser, int offset, bool flag)
    : m_nId(id),
      m_eType(type),
      m_strDesc(desc),
      m_dWeight(weight),
      m_nAttr(attr),
      m_nRefTypeId(refTypeId),
      m_strValueList(valueList),
      m_strTypeName(typeName),
      m_mFlags(flags),
      m_mIntLists(intLists),
      m_strName(name),
      m_pParser(parser),
      m_nOffset(offset),
      m_bFlag(flag) {}

}  // namespace qvcore
