#pragma once

// The classes of the records' container member types that the host, not the
// library, registers: a script reaches them through the members' properties.
//   std::map<std::string, boost::shared_ptr<T> >  "<T>Map"  (CAlgoTaskStockInfoMap)
//       size(), keys() (a VString, in map order), at(key) (the error
//       "invalid map<K, T> key" when absent), find(key) (nil when absent or
//       null), set(key, record) (inserts or replaces), erase(key) (the count
//       erased)
//   std::vector<E>, E an enumeration              "V<E>"    (VEOperationType)
//       size(), at(i), push_back(value), as VInt
// Each is registered only when the state has no class for its type yet: a
// second call, or a host that registered the type itself first (under any
// name), leaves the state as it is.
//
// QV_HOST_MEMBER_TYPE expands one member-table row, inside a function with
// lua_State* L in scope and the table's types visible:
//   #define QV_FIELD QV_HOST_MEMBER_TYPE
//   #include <qvcore/tables/CFoo.def>

#include "script/LuaBindings.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace qvhost {
namespace member_types {

// The C++ name of a class or enumeration without its namespace
// (qvcore::EOperationType -> EOperationType).
inline std::string unqualifiedName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    const std::string full = status == 0 && demangled ? demangled.get() : type.name();
    const std::string::size_type colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// luabind keeps the pointer to a class's name: the names live as long as
// the process.
inline const char* keptName(const std::string& name) {
    static std::mutex lock;
    static std::set<std::string> names;
    std::lock_guard<std::mutex> guard(lock);
    return names.insert(name).first->c_str();
}

template <class V>
void registerOnce(lua_State* L, const std::string& name, luabind::scope (*face)(const char*)) {
    if (qvcore::script::isRegistered(L, typeid(V))) return;
    luabind::module(L)[face(keptName(name))];
}

template <class M>
void recordMap(lua_State* L) {
    typedef typename M::mapped_type::element_type T;
    static_assert(std::is_base_of<qvcore::IData, T>::value, "a map of shared records");
    registerOnce<M>(L, unqualifiedName(typeid(T)) + "Map", &qvcore::script::recordMapClass<M>);
}

template <class V>
void enumVector(lua_State* L) {
    typedef typename V::value_type E;
    static_assert(std::is_enum<E>::value, "a vector of enumeration values");
    registerOnce<V>(L, "V" + unqualifiedName(typeid(E)), &qvcore::script::valueVectorClass<V>);
}

}  // namespace member_types
}  // namespace qvhost

// Per member kind: the kinds whose classes others register expand to nothing.
#define QV_HOST_MEMBER_TYPE_NONE(type)
#define QV_HOST_MEMBER_TYPE_String QV_HOST_MEMBER_TYPE_NONE
#define QV_HOST_MEMBER_TYPE_Int QV_HOST_MEMBER_TYPE_NONE
#define QV_HOST_MEMBER_TYPE_Double QV_HOST_MEMBER_TYPE_NONE
#define QV_HOST_MEMBER_TYPE_Bool QV_HOST_MEMBER_TYPE_NONE
#define QV_HOST_MEMBER_TYPE_Enum QV_HOST_MEMBER_TYPE_NONE
#define QV_HOST_MEMBER_TYPE_RecordPtr QV_HOST_MEMBER_TYPE_NONE
#define QV_HOST_MEMBER_TYPE_StringVector QV_HOST_MEMBER_TYPE_NONE
#define QV_HOST_MEMBER_TYPE_DoubleVector QV_HOST_MEMBER_TYPE_NONE
#define QV_HOST_MEMBER_TYPE_RecordVector QV_HOST_MEMBER_TYPE_NONE
#define QV_HOST_MEMBER_TYPE_RecordPtrMap(type) ::qvhost::member_types::recordMap<type>(L);
#define QV_HOST_MEMBER_TYPE_EnumVector(type) ::qvhost::member_types::enumVector<type>(L);

#define QV_HOST_MEMBER_TYPE(pos, member, type, kind, ...) QV_HOST_MEMBER_TYPE_##kind(type)
