/*
 * Gives Lua scripts their view of the record library. prepareState opens the Lua libraries and
 * luabind, then registers the record base class, the descriptors, BSON objects, value vectors and
 * global functions in a single module. The small functions before it adapt C++ signatures to
 * scripts: they check formats, turn maps into new Lua tables and bounds-check positions. Type
 * lookups go through the one TypeManager instance, so states in a process see the same
 * descriptors. LuaState only opens and closes a state; its holder calls prepareState.
 */
#include <qvhost/LuaHost.h>

#include "DisplayText.h"
#include "script/FastProperties.h"
#include "script/LuaBindings.h"

#include <qvcore/FieldDes.h>
#include <qvcore/IData.h>
#include <qvcore/StructDes.h>
#include <qvcore/TypeManager.h>

#include <bson/BSONObj.h>

#include <luabind/class_info.hpp>

#include <memory>
#include <string>
#include <vector>

namespace qvcore {
// The sibling records' bindings (bind_<Class>.cpp, from their tables).
void init_CAccountInfo(lua_State* L);
void init_CAlgorithmsParamNode(lua_State* L);
}  // namespace qvcore

namespace qvhost {

using qvcore::FieldDes;
using qvcore::IData;
using qvcore::StructDes;

namespace {

// A script passes the format as a plain number, and the cast would let any int through, so the
// value is checked first. The name in who leads the message: toBson(r, 3) fails with "toBson:
// format must be 1 or 2, not 3".
qvcore::EBsonFormat bsonFormat(int format, const char* who) {
    if (format != qvcore::BSON_V1 && format != qvcore::BSON_V2)
        throw std::invalid_argument(std::string(who) + ": format must be 1 or 2, not " + std::to_string(format));
    return static_cast<qvcore::EBsonFormat>(format);
}

// ---- host functions

boost::shared_ptr<IData> createFromBson(int typeId, const bson::BSONObj& obj, int format) {
    return qvcore::TypeManager::instance()->createFromBson(typeId, obj, bsonFormat(format, "createFromBson"));
}

boost::shared_ptr<IData> createDefault(int typeId) { return qvcore::TypeManager::instance()->createDefault(typeId); }

bson::BSONObj toBson(const IData& record, int format, bool writeAll) {
    return record.toBSON(bsonFormat(format, "toBson"), writeAll);
}

// Backs the two-argument toBson in Lua. With writeAll false, format 2 leaves out scalar members
// that equal their default, while format 1 writes them all the same.
bson::BSONObj toBsonDefault(const IData& record, int format) { return toBson(record, format, false); }

// Descriptors live in the TypeManager for the whole process.
const StructDes& registeredDes(int typeId) { return qvcore::TypeManager::instance()->getStructDes(typeId); }

bool isTypeRegistered(int typeId) { return qvcore::TypeManager::instance()->isRegistered(typeId); }

// ---- descriptors

// Field ids in member order.
std::vector<int> fieldIds(const StructDes& des) {
    std::vector<int> ids;
    // The loop condition both fetches and tests: fieldAt gives null one past the last member,
    // which ends the loop without a separate count.
    for (std::size_t i = 0; const FieldDes* f = des.fieldAt(i); ++i) ids.push_back(f->m_nId);
    return ids;
}

int fieldCount(const StructDes& des) { return static_cast<int>(des.fieldCount()); }

// nil past the last member.
const FieldDes* fieldAt(const StructDes& des, int position) {
    // The sign is tested before the cast, since -1 as a size_t would become a huge position.
    // Positions start at 0 here, unlike Lua's own sequences.
    return position < 0 ? nullptr : des.fieldAt(static_cast<std::size_t>(position));
}

// m_mFields as a table field id -> FieldDes.
luabind::object fieldsTable(const StructDes& des, lua_State* L) {
    luabind::object t = luabind::newtable(L);
    // kv has to be a reference: the table keeps the address of the FieldDes inside the map, and a
    // copy would die with each turn of the loop. The table itself is new on every read, so a
    // script that adds or removes entries does not change the descriptor.
    for (const auto& kv : des.m_mFields) t[kv.first] = &kv.second;
    return t;
}

// m_mFlags as a table flag -> bool.
luabind::object flagsTable(const FieldDes& f, lua_State* L) {
    luabind::object t = luabind::newtable(L);
    for (const auto& kv : f.m_mFlags) t[kv.first] = kv.second;
    return t;
}

// m_mIntLists as a table name -> { {int, ...}, ... }.
luabind::object intListsTable(const FieldDes& f, lua_State* L) {
    luabind::object t = luabind::newtable(L);
    for (const auto& kv : f.m_mIntLists) {
        luabind::object lists = luabind::newtable(L);
        // Both levels count from 1 so that Lua's # and ipairs work on them: the lists {3, 5} and
        // {7} under a name come out with t[name][1][2] == 5 and t[name][2][1] == 7.
        int i = 1;
        for (const auto& list : kv.second) {
            luabind::object items = luabind::newtable(L);
            int j = 1;
            for (int v : list) items[j++] = v;
            lists[i++] = items;
        }
        t[kv.first] = lists;
    }
    return t;
}

// ---- BSONObj

// BSONObj() and BSONObj(json): BSONObj has no constructor from JSON text,
// so that one builds the object with fromjson. Both construct only into a
// new object (qvcore::script::constructInto).
typedef std::unique_ptr<bson::BSONObj> BsonPointer;

void bsonDefault(const luabind::argument& self) { qvcore::script::constructDefault<bson::BSONObj, BsonPointer>(self); }

void bsonFromJson(const luabind::argument& self, const std::string& json) {
    qvcore::script::constructInto<bson::BSONObj, BsonPointer>(self,
                                                             [&] { return new bson::BSONObj(bson::fromjson(json)); });
}

std::string bsonJson(const bson::BSONObj& o) { return o.jsonString(); }
bool bsonIsEmpty(const bson::BSONObj& o) { return o.isEmpty(); }
int bsonFieldCount(const bson::BSONObj& o) { return o.nFields(); }
// The size in bytes, not in elements: an empty document still measures 5, its length word and end
// byte.
int bsonSize(const bson::BSONObj& o) { return o.objsize(); }
bool bsonHasField(const bson::BSONObj& o, const std::string& name) { return o.hasField(name); }
bool bsonBinaryEqual(const bson::BSONObj& a, const bson::BSONObj& b) { return a.binaryEqual(b); }

}  // namespace

void prepareState(lua_State* L) {
    using namespace luabind;
    using qvcore::script::valueVectorClass;

    luaL_openlibs(L);
    // luabind's open sets up the registries that bind_class_info and module write to, so it has to
    // come before both.
    open(L);
    bind_class_info(L);
    qvcore::script::registerErrorTranslation();

    module(L)[
        class_<IData, boost::shared_ptr<IData> >("IData")
            .def_readwrite("m_strInfo", &IData::m_strInfo)
            .def("getStructDes", &IData::getStructDes)
            .def("getBool", &IData::getBool)
            .def("getInt", &IData::getInt)
            .def("getDouble", &IData::getDouble)
            .def("getString", &IData::getString)
            .def("getVBool", &IData::getVBool)
            .def("getVInt", &IData::getVInt)
            .def("getVDouble", &IData::getVDouble)
            .def("getVString", &IData::getVString)
            .def("getKey", &IData::getKey)
            .def("bsonValueFromObj", &IData::bsonValueFromObj)
            .def("toString", &IData::toString),

        class_<StructDes>("StructDes")
            .def_readonly("m_nTypeId", &StructDes::m_nTypeId)
            .def_readonly("m_nParentTypeId", &StructDes::m_nParentTypeId)
            .def_readonly("m_strName", &StructDes::m_strName)
            .property("m_mFields", &fieldsTable)
            .def("getFieldDes", &StructDes::getFieldDes)
            .def("fieldIds", &fieldIds)
            .def("fieldCount", &fieldCount)
            .def("fieldAt", &fieldAt),

        class_<FieldDes>("FieldDes")
            .def_readonly("m_nId", &FieldDes::m_nId)
            .def_readonly("m_eType", &FieldDes::m_eType)
            .def_readonly("m_strDesc", &FieldDes::m_strDesc)
            .def_readonly("m_dWeight", &FieldDes::m_dWeight)
            .def_readonly("m_nAttr", &FieldDes::m_nAttr)
            .def_readonly("m_nRefTypeId", &FieldDes::m_nRefTypeId)
            .def_readonly("m_strValueList", &FieldDes::m_strValueList)
            .def_readonly("m_strTypeName", &FieldDes::m_strTypeName)
            .property("m_mFlags", &flagsTable)
            .property("m_mIntLists", &intListsTable)
            .def_readonly("m_strName", &FieldDes::m_strName)
            .def_readonly("m_nOffset", &FieldDes::m_nOffset)
            .def_readonly("m_bFlag", &FieldDes::m_bFlag),

        class_<bson::BSONObj>("BSONObj")
            .def("__init", &bsonDefault, &bsonDefault)
            .def("__init", &bsonFromJson, &bsonFromJson)
            .def("jsonString", &bsonJson)
            .def("isEmpty", &bsonIsEmpty)
            .def("nFields", &bsonFieldCount)
            .def("objsize", &bsonSize)
            .def("hasField", &bsonHasField)
            .def("binaryEqual", &bsonBinaryEqual),

        valueVectorClass<std::vector<bool> >("VBool"),
        valueVectorClass<std::vector<int> >("VInt"),
        valueVectorClass<std::vector<double> >("VDouble"),
        valueVectorClass<std::vector<std::string> >("VString"),

        def("createFromBson", &createFromBson),
        def("createDefault", &createDefault),
        def("toBson", &toBson),
        def("toBson", &toBsonDefault),
        def("getStructDes", &registeredDes),
        def("isRegistered", &isTypeRegistered),
        // Descriptions are GBK; a terminal shows UTF-8.
        def("gbkToUtf8", &gbkToUtf8)
    ];

    qvcore::init_CAccountInfo(L);
    qvcore::init_CAlgorithmsParamNode(L);
    // Runs last because it skips a type that already has a class in this state: whatever was
    // registered above keeps its name and methods.
    registerMemberTypes(L);
}

void keepLuabindDispatch(lua_State* L) { qvcore::script::keepLuabindDispatch(L); }

// One full collection may not be enough: a userdata with a finalizer is freed only in a later
// cycle, and finalizers can drop the last reference to further objects. So it repeats until the
// memory count stands still, with 32 rounds as the cap should finalizers keep changing it.
void collectAll(lua_State* L) {
    // No count is negative, so the first round never matches and at least two collections run.
    int last = -1;
    for (int i = 0; i < 32; ++i) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        // Lua reports whole kilobytes and the remaining bytes separately: 3 and 100 make 3172.
        const int now = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
        if (now == last) return;
        last = now;
    }
}

LuaState::LuaState() : m_L(luaL_newstate()) {
    // Throwing here means the destructor does not run, so lua_close never gets a null state.
    if (!m_L) throw std::bad_alloc();
}

// Closing runs the remaining finalizers, so C++ objects owned by the state are destroyed here, and
// what their destructors use must still exist.
LuaState::~LuaState() { lua_close(m_L); }

}  // namespace qvhost
