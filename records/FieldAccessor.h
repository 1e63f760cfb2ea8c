#pragma once

// The one accessor template: a kind (FieldKinds.h, ContainerKinds.h) bound to
// one member of one record class. Each member's named accessor class
// (CSingleOrder_m_strBegin, ...) derives from it; see DeclareFields.inc.

#include <qvcore/IData.h>
#include <qvcore/FieldLayout.h>
#include <qvcore/IFieldParse.h>

#include <bson/bson.h>

#include <boost/lexical_cast.hpp>

#include <string>
#include <typeinfo>

namespace qvcore {

// It also describes its member to the framework (IFieldLayout), so that the
// framework can write and read scalar members without a virtual call each.
template <class R, class Kind, typename Kind::value_type R::*Member>
class FieldAccessor : public IFieldParse, public IFieldLayout {
public:
    typedef R record_type;
    typedef Kind kind;

    FieldAccessor(int position, const char* name) : m_strIndexKey(), m_defaultData(), m_szName(name) {
        m_strIndexKey = boost::lexical_cast<std::string>(position);
    }

    virtual void fieldFromBson(IData* record, const bson::BSONElement& e) const {
        if (!e.eoo()) Kind::read(e, get(record));
    }
    virtual void appendField(bson::BSONObjBuilder& b, const IData* record) const {
        Kind::write(b, m_szName, get(record));
    }
    // Leaves a member at its default out unless forced.
    virtual void appendField_v2(bson::BSONObjBuilder& b, const IData* record, const bool& force) const {
        if (!force && isFieldEqual(record, &m_defaultData)) return;
        Kind::write_v2(b, m_strIndexKey.c_str(), get(record));
    }
    virtual bool isFieldEqual(const IData* a, const IData* b) const { return Kind::equal(get(a), get(b)); }
    virtual void assignField(IData* target, const IData* source) const { Kind::assign(get(target), get(source)); }

    virtual FieldLayout fieldLayout() const {
        const IData* base = &m_defaultData;
        FieldLayout l;
        l.kind = Kind::fieldKind;
        l.recordType = &typeid(R);
        l.offset = reinterpret_cast<const char*>(&(m_defaultData.*Member)) - reinterpret_cast<const char*>(base);
        l.defaultRecord = base;
        l.name = m_szName;
        l.indexKey = m_strIndexKey.c_str();
        return l;
    }

    const char* name() const { return m_szName; }

    std::string m_strIndexKey;  // the member's position in decimal: its format-v2 key
    R m_defaultData;            // a default record: what "at its default" means in v2

private:
    // The framework hands an accessor only records of its own class.
    static typename Kind::value_type& get(IData* r) { return static_cast<R*>(r)->*Member; }
    static const typename Kind::value_type& get(const IData* r) { return static_cast<const R*>(r)->*Member; }

    const char* m_szName;
};

}  // namespace qvcore
