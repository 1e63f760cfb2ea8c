#pragma once

// What the generated Lua bindings of every record share: the container
// faces, the handles that keep elements and container members valid,
// property access by member kind, constructors that only construct new
// objects, and registering classes once per state without letting luabind's
// own global assignments meet a script's __newindex.
//
// Header-only: the host's bindings of the sibling records use it too.
// Include only from binding files (luabind takes seconds to compile).

#include "script/LuaGlobals.h"
#include "script/LuaNumbers.h"
#include "script/LuaOperators.h"

#include <qvcore/IData.h>

#include <luabind/luabind.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/instance_holder.hpp>
#include <luabind/exception_handler.hpp>
#include <luabind/get_main_thread.hpp>
#include <luabind/handle.hpp>
// Every binding file must see this: without it luabind matches a
// boost::shared_ptr argument only against an instance held by exactly that
// pointer type (no nil, no record held as shared_ptr<IData>).
#include <luabind/shared_ptr_converter.hpp>

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace qvcore {
namespace script {

// ---------------------------------------------------------------- errors

// Raised by the containers' `at` for a missing element, and by an element
// handle whose element is gone; scripts see exactly the message (for `at`
// the standard library's own wording, "invalid vector<T> subscript",
// "invalid map<K, T> key").
class ContainerError : public std::out_of_range {
public:
    explicit ContainerError(const char* what) : std::out_of_range(what) {}
};

inline ContainerError subscriptError() { return ContainerError("invalid vector<T> subscript"); }
inline ContainerError keyError() { return ContainerError("invalid map<K, T> key"); }

inline void pushContainerError(lua_State* L, const ContainerError& e) { lua_pushstring(L, e.what()); }

// A script hands an element of an object vector where a shared record is
// wanted (Vec:push_back, a record-pointer member): luabind asks the element
// for shared_from_this, which it cannot give.
inline void pushNotShared(lua_State* L, const boost::bad_weak_ptr&) {
    lua_pushstring(L, "the record is an element of an object vector, not a shared record");
}

// The framework's and the BSON layer's messages already say what is wrong.
template <class E>
void pushMessage(lua_State* L, const E& e) {
    lua_pushstring(L, e.what());
}

// Without translators luabind would report "std::logic_error: '...'",
// "std::runtime_error: '...'" and "std::exception: 'tr1::bad_weak_ptr'".
// luabind keeps its translators process-wide; once per library is enough.
inline void registerErrorTranslation() {
    static std::once_flag once;
    std::call_once(once, [] {
        luabind::register_exception_handler<ContainerError>(&pushContainerError);
        luabind::register_exception_handler<ScriptError>(&pushMessage<ScriptError>);
        luabind::register_exception_handler<boost::bad_weak_ptr>(&pushNotShared);
        luabind::register_exception_handler<FrameworkError>(&pushMessage<FrameworkError>);
        luabind::register_exception_handler<bson::BSONException>(&pushMessage<bson::BSONException>);
    });
}

// ---------------------------------------------------------------- constructors
//
// T() calls the class's __init on a new, empty object. Scripts can call it
// on any value as well (T.__init(x), obj:__init()), and luabind's own
// constructor then builds a second instance over the first: the first leaks
// and a handle is cut from the vector it refers into, and a value that is no
// object of the class at all is written over. So __init constructs only into
// a new object of the class (or of a script class derived from it) that
// holds no instance yet, and refuses anything else.

inline bool derivesFrom(const luabind::detail::class_rep* c, const luabind::detail::class_rep* base) {
    if (c == base) return true;
    for (const luabind::detail::class_rep* b : c->bases())
        if (derivesFrom(b, base)) return true;
    return false;
}

template <class T>
luabind::detail::object_rep* newObject(const luabind::argument& self) {
    using luabind::detail::class_rep;
    lua_State* L = self.interpreter();
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    const class_rep* cls = registry ? registry->find_class(luabind::type_id(typeid(T))) : nullptr;
    if (!cls) throw std::logic_error("__init of a class that is not registered");
    const std::string name = cls->name();

    self.push(L);
    luabind::detail::object_rep* rep = luabind::detail::get_instance(L, -1);
    lua_pop(L, 1);
    const bool ofTheClass =
        rep && (rep->crep() == cls ||
                (rep->crep()->get_class_type() == class_rep::lua_class && derivesFrom(rep->crep(), cls)));
    if (!ofTheClass)
        throw ScriptError(name + ".__init: the argument is not a new " + name + " object");
    // An empty object answers (nullptr, -1); one holding a null pointer
    // (nullptr, 0); a handle whose element is gone throws.
    std::pair<void*, int> held(nullptr, 0);
    try {
        held = rep->get_instance(luabind::detail::registered_class<T>::id);
    } catch (const std::exception&) {
    }
    if (held.first || held.second != -1)
        throw ScriptError(name + ".__init: the object is already constructed; " + name + "() makes a new one");
    return rep;
}

// Constructs make() into the new object `self`, held by Pointer.
template <class T, class Pointer, class Make>
void constructInto(const luabind::argument& self, Make make) {
    typedef luabind::detail::pointer_holder<Pointer, T> holder;
    luabind::detail::object_rep* rep = newObject<T>(self);
    std::unique_ptr<T> instance(make());
    void* naked = instance.get();
    Pointer p(instance.release());
    void* storage = rep->allocate(sizeof(holder));
    if (!storage) throw std::bad_alloc();
    rep->set_instance(new (storage) holder(std::move(p), luabind::detail::registered_class<T>::id, naked));
}

// T(): bound in place of luabind::constructor<>(), and like it twice, as a
// method and as the class's own __init that a script class derived from T
// calls: .def("__init", &constructDefault<T>, &constructDefault<T>).
template <class T, class Pointer = boost::shared_ptr<T> >
void constructDefault(const luabind::argument& self) {
    constructInto<T, Pointer>(self, [] { return new T(); });
}

// ---------------------------------------------------------------- vectors
//
// Free functions throughout: std::vector's members are noexcept, which
// luabind's signature deduction does not survive under C++17.

template <class V>
std::uint64_t containerSize(const V& v) {
    return v.size();
}

// Subscripts come as the Lua number itself: luabind would cast it to an
// integer first, which is undefined out of range (2^64 and math.huge become
// element 0). Only a whole number from 0 to size() - 1 names an element;
// NaN fails every comparison.
template <class V>
std::size_t checkedIndex(const V& v, lua_Number i) {
    if (!(i >= 0 && i < static_cast<lua_Number>(v.size())) || i != std::floor(i)) throw subscriptError();
    return static_cast<std::size_t>(i);
}

// Values and shared records: at() hands out a copy of the element (for a
// vector of shared pointers, the same record; a null pointer reads as nil).
template <class V>
typename V::value_type valueAt(const V& v, lua_Number i) {
    return v[checkedIndex(v, i)];
}

// Copies the value in (for shared pointers: shares the record).
template <class V>
void pushBack(V& v, const typename V::value_type& x) {
    v.push_back(x);
}

// ---------------------------------------------------------------- handles
//
// Scripts reach objects that live inside other objects: an element of an
// object vector, a container member of a record. A raw pointer to such an
// object dangles as soon as its storage moves (a push_back that reallocates
// the vector, the record itself being an element that moves). So scripts
// hold these through handles naming the parent script object and the way
// down from it (an index, a member), resolved at every access: luabind
// holds instances through any type with a get_pointer overload and calls it
// at each use. A handle keeps its parent's script object alive, so an
// element keeps its vector (and a member its record) after the script
// dropped them; resolution goes down the chain of parents each time.

// The script object a handle resolves through. The object_rep is a full
// userdata, which Lua never moves, and the reference keeps it alive.
class ScriptParent {
public:
    // The C++ object at `index` on L's stack.
    ScriptParent(lua_State* L, int index)
        : m_keep(luabind::get_main_thread(L), L, index), m_rep(luabind::detail::get_instance(L, index)) {
        if (!m_rep) throw std::invalid_argument("not a C++ object");
    }

    // The parent's C++ object as it is now.
    template <class V>
    V* get() const {
        std::pair<void*, int> p = m_rep->get_instance(luabind::detail::registered_class<V>::id);
        if (!p.first || p.second < 0) throw std::logic_error("the object a script handle refers to is gone");
        return static_cast<V*>(p.first);
    }

private:
    luabind::handle m_keep;
    luabind::detail::object_rep* m_rep;
};

// luabind calls methods and property accessors with the object at stack
// index 1; the handle's parent is taken from there, checked against the
// object the call got.
template <class V>
ScriptParent selfParent(lua_State* L, const V& self) {
    ScriptParent parent(L, 1);
    if (parent.get<V>() != &self) throw std::logic_error("luabind did not pass the object first");
    return parent;
}

// An element of an object vector: the vector and the index.
template <class V>
struct ElementRef {
    ScriptParent vec;
    std::size_t index;
};

// Found by luabind through argument-dependent lookup. A vector that shrank
// under the handle (its member reassigned or read from BSON, or changed from
// C++) gives an error, never freed memory; scripts see the message as it
// stands.
template <class V>
typename V::value_type* get_pointer(const ElementRef<V>& e) {
    V* v = e.vec.template get<V>();
    if (e.index >= v->size()) throw ContainerError("the vector element no longer exists");
    return &(*v)[e.index];
}

template <class V>
ElementRef<V> elementAt(const V& self, lua_Number i, lua_State* L) {
    const std::size_t index = checkedIndex(self, i);
    return ElementRef<V>{selfParent(L, self), index};
}

// A container member of a record: the record and the member.
template <class R, class M, M R::*Member>
struct MemberRef {
    ScriptParent record;
};

template <class R, class M, M R::*Member>
M* get_pointer(const MemberRef<R, M, Member>& m) {
    return &(m.record.template get<R>()->*Member);
}

// luabind's holder of an instance keeps the object's address from when it
// was made and keys its cache of casts by how far the object is from it
// now: for a handle, whose object moves, every new distance would add an
// entry, without bound. A handle's object is a whole object of its type (an
// element, a member), so its address now is also its dynamic address.
template <class P>
class HandleHolder : public luabind::detail::instance_holder {
public:
    HandleHolder(P p, luabind::detail::class_id dynamicId, void*)
        : instance_holder(luabind::detail::check_const_pointer(false ? get_pointer(p) : 0)),
          m_p(std::move(p)),
          m_dynamicId(dynamicId) {}

    std::pair<void*, int> get(const luabind::detail::cast_graph& casts, luabind::detail::class_id target) const override {
        if (target == luabind::detail::registered_class<P>::id) return std::pair<void*, int>(&m_p, 0);
        void* now = const_cast<void*>(static_cast<const void*>(get_pointer(m_p)));
        if (!now) return std::pair<void*, int>(nullptr, 0);
        return casts.cast(now, luabind::detail::static_class_id(false ? get_pointer(m_p) : 0), target, m_dynamicId, now);
    }

    void release() override { luabind::detail::release_ownership(m_p); }

private:
    mutable P m_p;
    luabind::detail::class_id m_dynamicId;
};

}  // namespace script
}  // namespace qvcore

namespace luabind {
namespace detail {

template <class V>
class pointer_holder<qvcore::script::ElementRef<V>, void const>
    : public qvcore::script::HandleHolder<qvcore::script::ElementRef<V> > {
public:
    using qvcore::script::HandleHolder<qvcore::script::ElementRef<V> >::HandleHolder;
};

template <class R, class M, M R::*Member>
class pointer_holder<qvcore::script::MemberRef<R, M, Member>, void const>
    : public qvcore::script::HandleHolder<qvcore::script::MemberRef<R, M, Member> > {
public:
    using qvcore::script::HandleHolder<qvcore::script::MemberRef<R, M, Member> >::HandleHolder;
};

}  // namespace detail
}  // namespace luabind

namespace qvcore {
namespace script {

// The property of a container member: read as a handle into the record,
// written by copy.
template <class R, class M, M R::*Member>
struct ContainerMember {
    static MemberRef<R, M, Member> get(const R& self, lua_State* L) {
        return MemberRef<R, M, Member>{selfParent(L, self)};
    }
    static void set(R& self, const M& value) { self.*Member = value; }
};

// VBool, VInt, ...: values in, copies out.
template <class V>
luabind::scope valueVectorClass(const char* name) {
    return luabind::class_<V, boost::shared_ptr<V> >(name)
        .def("__init", &constructDefault<V>, &constructDefault<V>)
        .def("size", &containerSize<V>)
        .def("at", &valueAt<V>)
        .def("push_back", &pushBack<V>);
}

// TVec: std::vector<boost::shared_ptr<T> >, the records shared.
template <class T>
luabind::scope sharedVectorClass(const char* name) {
    return valueVectorClass<std::vector<boost::shared_ptr<T> > >(name);
}

// TObjVec: std::vector<T>; push_back copies the record, at() is the element
// itself (through an ElementRef).
template <class T>
luabind::scope objectVectorClass(const char* name) {
    typedef std::vector<T> V;
    return luabind::class_<V, boost::shared_ptr<V> >(name)
        .def("__init", &constructDefault<V>, &constructDefault<V>)
        .def("size", &containerSize<V>)
        .def("at", &elementAt<V>)
        .def("push_back", &pushBack<V>);
}

// std::map<K, boost::shared_ptr<T> >: records by key, shared.
template <class M>
std::vector<typename M::key_type> mapKeys(const M& m) {
    std::vector<typename M::key_type> keys;
    for (const auto& kv : m) keys.push_back(kv.first);
    return keys;
}

template <class M>
typename M::mapped_type mapAt(const M& m, const typename M::key_type& key) {
    typename M::const_iterator it = m.find(key);
    if (it == m.end()) throw keyError();
    return it->second;
}

// nil for a missing key.
template <class M>
typename M::mapped_type mapFind(const M& m, const typename M::key_type& key) {
    typename M::const_iterator it = m.find(key);
    return it == m.end() ? typename M::mapped_type() : it->second;
}

template <class M>
void mapSet(M& m, const typename M::key_type& key, const typename M::mapped_type& value) {
    m[key] = value;
}

template <class M>
std::uint64_t mapErase(M& m, const typename M::key_type& key) {
    return m.erase(key);
}

template <class M>
luabind::scope recordMapClass(const char* name) {
    return luabind::class_<M, boost::shared_ptr<M> >(name)
        .def("__init", &constructDefault<M>, &constructDefault<M>)
        .def("size", &containerSize<M>)
        .def("keys", &mapKeys<M>)
        .def("at", &mapAt<M>)
        .def("find", &mapFind<M>)
        .def("set", &mapSet<M>)
        .def("erase", &mapErase<M>);
}

// ---------------------------------------------------------------- properties
//
// One macro per member kind (the kind column of a member table), expanded
// inside a class_ chain for QV_RECORD:
//   scalars (String, Double, Bool): by value;
//   Int and Enum: numbers, by value; a number the member cannot hold (NaN,
//     infinities, out of range) raises an error naming the property and
//     leaves the member as it was, a fraction is truncated toward zero;
//   RecordPtr: the shared pointer by value (def_readwrite would hand out a
//     reference that luabind empties at the first read); the record it
//     points to is shared, writing stores the pointer (shares, like the
//     kind's own assignment);
//   containers (RecordPtrMap, StringVector, DoubleVector, EnumVector,
//     RecordVector): the container itself, through a MemberRef that keeps
//     the record's script object alive (def_readwrite's plain reference
//     would dangle once a record that is a vector element moves); writing
//     assigns a copy.
// A new kind needs a macro here; without one the table does not compile.
#define QV_SCRIPT_PROPERTY_BY_VALUE(member) .def_readwrite(#member, &QV_RECORD::member)
#define QV_SCRIPT_PROPERTY_BY_REFERENCE(member)                                                              \
    .property(#member,                                                                                      \
              &::qvcore::script::ContainerMember<QV_RECORD, decltype(QV_RECORD::member), &QV_RECORD::member>::get, \
              &::qvcore::script::ContainerMember<QV_RECORD, decltype(QV_RECORD::member), &QV_RECORD::member>::set)
#define QV_SCRIPT_PROPERTY_INTEGER(member)                                                  \
    .property(                                                                              \
        #member, +[](const QV_RECORD& r) { return r.member; },                              \
        +[](QV_RECORD& r, ::qvcore::script::ScriptNumber<decltype(QV_RECORD::member)> n) {  \
            r.member = ::qvcore::script::checkedInteger<decltype(QV_RECORD::member)>(       \
                n.value, QV_STR(QV_RECORD) "." #member);                                    \
        })
#define QV_SCRIPT_PROPERTY_String QV_SCRIPT_PROPERTY_BY_VALUE
#define QV_SCRIPT_PROPERTY_Int QV_SCRIPT_PROPERTY_INTEGER
#define QV_SCRIPT_PROPERTY_Double QV_SCRIPT_PROPERTY_BY_VALUE
#define QV_SCRIPT_PROPERTY_Bool QV_SCRIPT_PROPERTY_BY_VALUE
#define QV_SCRIPT_PROPERTY_Enum QV_SCRIPT_PROPERTY_INTEGER
#define QV_SCRIPT_PROPERTY_RecordPtr(member)                                       \
    .property(#member, &::qvcore::script::SharedMember<&QV_RECORD::member>::get, \
              &::qvcore::script::SharedMember<&QV_RECORD::member>::set)
#define QV_SCRIPT_PROPERTY_RecordPtrMap QV_SCRIPT_PROPERTY_BY_REFERENCE
#define QV_SCRIPT_PROPERTY_StringVector QV_SCRIPT_PROPERTY_BY_REFERENCE
#define QV_SCRIPT_PROPERTY_DoubleVector QV_SCRIPT_PROPERTY_BY_REFERENCE
#define QV_SCRIPT_PROPERTY_EnumVector QV_SCRIPT_PROPERTY_BY_REFERENCE
#define QV_SCRIPT_PROPERTY_RecordVector QV_SCRIPT_PROPERTY_BY_REFERENCE

// The class a container member's reference is handed out as is registered
// by its owner, never by the record's init: VString and VDouble by the host,
// <T>ObjVec for a RecordVector of T by T's own init, and the maps of records
// and vectors of enumeration values by the host (see platform/host). A
// state without it gives luabind's error when a script reads the member.

template <auto Member>
struct SharedMember;

template <class R, class P, P R::*Member>
struct SharedMember<Member> {
    static P get(const R& r) { return r.*Member; }
    static void set(R& r, const P& p) { r.*Member = p; }
};

// ---------------------------------------------------------------- registration

inline bool isRegistered(lua_State* L, const std::type_info& type) {
    luabind::detail::class_registry* r = luabind::detail::class_registry::get_registry(L);
    return r && r->find_class(luabind::type_id(type)) != nullptr;
}

// Every init needs luabind opened and IData registered by the host (a class
// deriving from an unregistered one trips an assertion inside luabind), and
// puts luabind's operators behind the guard of LuaOperators.h.
inline void requireHost(lua_State* L, const std::string& who) {
    registerErrorTranslation();
    if (!luabind::detail::class_registry::get_registry(L))
        throw std::runtime_error(who + ": luabind is not open in this Lua state (the host calls luabind::open)");
    if (!isRegistered(L, typeid(IData)))
        throw std::runtime_error(who + ": IData is not registered in this Lua state (the host registers it)");
    guardOperators(L);
}

// A record's three classes: the record, TVec and TObjVec. Registering a
// class twice in one state aborts inside luabind, so a second init skips
// registration; all three are registered together or not at all.
template <class T>
bool needsRegistration(lua_State* L, const std::string& who) {
    const bool r = isRegistered(L, typeid(T));
    const bool v = isRegistered(L, typeid(std::vector<boost::shared_ptr<T> >));
    const bool o = isRegistered(L, typeid(std::vector<T>));
    if (r && v && o) return false;
    if (!r && !v && !o) return true;
    throw std::runtime_error(who + ": some of the record's classes are registered in this state, others are not");
}

// The registry table keeping the class objects registered through
// ScratchGlobals, by class name.
inline const char* classStashKey() { return "qvcore.script.classes"; }

// luabind assigns class names to the globals with lua_settable outside any
// protected call, where a raising __newindex would panic. While this lives
// the state's global table is a fresh plain table; luabind registers into
// it, keep() moves the class objects to the stash and the destructor puts
// the real global table back. The caller then assigns the class names under
// protection (addClassGlobals). No script code runs meanwhile.
class ScratchGlobals {
public:
    explicit ScratchGlobals(lua_State* L) : m_L(L), m_top(lua_gettop(L)), m_saved(LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        m_saved = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_newtable(L);
        lua_rawseti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    }
    ~ScratchGlobals() {
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_saved);
        lua_rawseti(m_L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        luaL_unref(m_L, LUA_REGISTRYINDEX, m_saved);
        lua_settop(m_L, m_top);
    }
    ScratchGlobals(const ScratchGlobals&) = delete;
    ScratchGlobals& operator=(const ScratchGlobals&) = delete;

    void keep(const std::vector<const char*>& names) {
        lua_getfield(m_L, LUA_REGISTRYINDEX, classStashKey());
        if (lua_isnil(m_L, -1)) {
            lua_pop(m_L, 1);
            lua_newtable(m_L);
            lua_pushvalue(m_L, -1);
            lua_setfield(m_L, LUA_REGISTRYINDEX, classStashKey());
        }
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);  // the scratch table
        for (const char* name : names) {
            lua_getfield(m_L, -1, name);
            if (lua_isnil(m_L, -1)) throw std::logic_error(std::string("luabind did not register ") + name);
            lua_setfield(m_L, -3, name);
        }
        lua_pop(m_L, 2);
    }

private:
    lua_State* m_L;
    int m_top;
    int m_saved;
};

// Queues the class objects kept in the stash under their names. A class
// that something else registered (no stash entry) keeps its global as is.
inline void addClassGlobals(lua_State* L, GlobalAssignments& a, const std::vector<const char*>& names) {
    lua_getfield(L, LUA_REGISTRYINDEX, classStashKey());
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int stash = lua_gettop(L);
    for (const char* name : names) {
        lua_getfield(L, stash, name);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        a.add(name);  // the value is on top already
    }
    lua_remove(L, stash);  // the values move down into place
}

}  // namespace script
}  // namespace qvcore
