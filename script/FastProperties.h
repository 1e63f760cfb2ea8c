#pragma once

// Scalar properties of the records without luabind's dispatch.
//
// luabind answers `o.m_nOrderQty` in the instance metatable's __index: the
// key in the class table, the property's function object, overload
// resolution, the instance check, the conversion; about 1,100 instructions
// for one int. Here the instance metatable's __index and __newindex look the
// pair (class of the object, key) up in one table built from the member
// tables and read or write the member directly. Everything else goes on to
// luabind's own functions, untouched: methods, container and record-pointer
// members, unknown keys, other classes, script classes derived from a
// record, and values of a Lua type the member's converter refuses (their
// errors stay luabind's).
//
// Why the shortcut gives luabind's answer:
// - Only a full userdata carrying luabind's instance metatable is taken for
//   an object_rep; any other self (reachable with debug.getmetatable) gets
//   an error, where luabind's functions would read it as one and crash.
// - Entries are keyed by the object's own class (object_rep::crep()): an
//   instance of a derived script class or of another class never matches.
// - The record is found through the object's instance holder at every
//   access, as luabind finds it, so element handles resolve each time; a
//   holder that cannot give the record sends the access to luabind.
// - A value is taken only when luabind's converter would take it (the same
//   Lua type); integers are checked, and refused with the message, as the
//   property's own setter does.
// - Assigning a key at class level (CSingleOrder.m_strSide = f) changes
//   what every instance sees: the class metatable's __newindex drops the key
//   from the table first, so luabind answers it from then on. Only the
//   debug library reaches the class table without it.
// - Lua errors are raised from frames that own no C++ object (Lua is C).
//
// One table per Lua state, kept in the registry; a state can keep luabind's
// own dispatch (keepLuabindDispatch) to compare the two.

#include "script/LuaNumbers.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/inheritance.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/typeid.hpp>
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace qvcore {
namespace script {

// ---------------------------------------------------------------- members

enum class FastSet { Stored, Refused, Luabind };

// One scalar member: its property name, "Class.member" for messages, and how
// to push it and store the value at stack index 3 into it.
struct FastProperty {
    const char* name;
    const char* qualified;
    void (*get)(lua_State* L, const void* record);
    FastSet (*set)(lua_State* L, void* record, const FastProperty& property);
};

template <auto Member>
struct FastMember;

template <class R, class M, M R::*Member>
struct FastMember<Member> {
    typedef M type;
    static const M& of(const void* record) { return static_cast<const R*>(record)->*Member; }
    static M& of(void* record) { return static_cast<R*>(record)->*Member; }
};

// The kinds, each taking exactly what luabind's converter of the member's
// type takes (luabind/detail/policy.hpp and script/LuaNumbers.h).

template <auto Member>
struct FastString {
    static_assert(std::is_same<typename FastMember<Member>::type, std::string>::value, "a String member");
    static void get(lua_State* L, const void* record) {
        const std::string& s = FastMember<Member>::of(record);
        lua_pushlstring(L, s.data(), s.size());
    }
    static FastSet set(lua_State* L, void* record, const FastProperty&) noexcept {
        if (lua_type(L, 3) != LUA_TSTRING) return FastSet::Luabind;
        std::size_t n = 0;
        const char* s = lua_tolstring(L, 3, &n);
        try {
            FastMember<Member>::of(record).assign(s, n);
        } catch (...) {
            return FastSet::Luabind;  // unchanged; luabind tries again and reports
        }
        return FastSet::Stored;
    }
};

// int and enumerations: numbers only (numeric text for an enumeration goes
// to luabind, which converts it), truncated and checked as the property's
// setter does.
template <auto Member>
struct FastInteger {
    typedef typename FastMember<Member>::type M;
    typedef typename IntegerOf<M>::type I;
    static_assert(std::is_same<M, int>::value || std::is_enum<M>::value, "an Int or Enum member");
    static void get(lua_State* L, const void* record) {
        lua_pushinteger(L, static_cast<lua_Integer>(static_cast<I>(FastMember<Member>::of(record))));
    }
    static FastSet set(lua_State* L, void* record, const FastProperty& property) noexcept {
        if (lua_type(L, 3) != LUA_TNUMBER) return FastSet::Luabind;
        const lua_Number n = lua_tonumber(L, 3);
        I v;
        if (!truncateInto(n, v)) {
            char text[128];
            describeDoesNotFit<I>(text, n);
            lua_pushfstring(L, "%s: %s", property.qualified, text);
            return FastSet::Refused;
        }
        FastMember<Member>::of(record) = static_cast<M>(v);
        return FastSet::Stored;
    }
};

template <auto Member>
struct FastDouble {
    static_assert(std::is_same<typename FastMember<Member>::type, double>::value, "a Double member");
    static void get(lua_State* L, const void* record) { lua_pushnumber(L, FastMember<Member>::of(record)); }
    static FastSet set(lua_State* L, void* record, const FastProperty&) noexcept {
        if (lua_type(L, 3) != LUA_TNUMBER) return FastSet::Luabind;
        FastMember<Member>::of(record) = lua_tonumber(L, 3);
        return FastSet::Stored;
    }
};

template <auto Member>
struct FastBool {
    static_assert(std::is_same<typename FastMember<Member>::type, bool>::value, "a Bool member");
    static void get(lua_State* L, const void* record) { lua_pushboolean(L, FastMember<Member>::of(record)); }
    static FastSet set(lua_State* L, void* record, const FastProperty&) noexcept {
        if (lua_type(L, 3) != LUA_TBOOLEAN) return FastSet::Luabind;
        FastMember<Member>::of(record) = lua_toboolean(L, 3) == 1;
        return FastSet::Stored;
    }
};

template <class Kind>
constexpr FastProperty fastProperty(const char* name, const char* qualified) {
    return FastProperty{name, qualified, &Kind::get, &Kind::set};
}

// One macro per member kind, expanded into an array of FastProperty for
// QV_RECORD (script/DefineInit.inc); the other kinds add nothing. A new kind
// needs a macro here; without one the table does not compile.
#define QV_FAST_PROPERTY_(Kind, member) \
    ::qvcore::script::fastProperty<::qvcore::script::Kind<&QV_RECORD::member> >(#member, QV_STR(QV_RECORD) "." #member),
#define QV_FAST_PROPERTY_String(member) QV_FAST_PROPERTY_(FastString, member)
#define QV_FAST_PROPERTY_Int(member) QV_FAST_PROPERTY_(FastInteger, member)
#define QV_FAST_PROPERTY_Double(member) QV_FAST_PROPERTY_(FastDouble, member)
#define QV_FAST_PROPERTY_Bool(member) QV_FAST_PROPERTY_(FastBool, member)
#define QV_FAST_PROPERTY_Enum(member) QV_FAST_PROPERTY_(FastInteger, member)
#define QV_FAST_PROPERTY_RecordPtr(member)
#define QV_FAST_PROPERTY_RecordPtrMap(member)
#define QV_FAST_PROPERTY_StringVector(member)
#define QV_FAST_PROPERTY_DoubleVector(member)
#define QV_FAST_PROPERTY_EnumVector(member)
#define QV_FAST_PROPERTY_RecordVector(member)

// ---------------------------------------------------------------- the table

// Keyed by the class_rep and the key's interned Lua string (short strings
// are interned, and the table anchors every name, so equal keys are the same
// pointer). A slot whose property is null is a key luabind answers.
struct FastSlot {
    const luabind::detail::class_rep* cls;  // null: empty
    const char* key;
    const FastProperty* property;
    luabind::detail::class_id id;  // the record's class, for get_instance
};

// A full userdata in the registry without a finaliser: Lua frees it after
// the last __gc of lua_close has run, so it outlives every access. The
// slots are a second userdata, anchored in this one's user value together
// with the names.
struct FastState {
    unsigned layout;  // binaries built from another layout leave the state alone
    const void* instanceMeta;
    const void* classMeta;
    const void* luaClassMeta;
    lua_CFunction index, newIndex;            // luabind's, of the instances
    lua_CFunction classIndex, classNewIndex;  // of the C++ classes
    lua_CFunction luaClassIndex, luaClassNewIndex;
    FastSlot* slots;
    std::size_t mask;  // capacity - 1, a power of two
    std::size_t used;

    static std::size_t hash(const void* cls, const char* key) {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(key) ^ (reinterpret_cast<std::uintptr_t>(cls) << 7);
        h *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32);
    }
    // At most half full, so an empty slot ends every search.
    FastSlot* find(const void* cls, const char* key) const {
        for (std::size_t i = hash(cls, key) & mask;; i = (i + 1) & mask) {
            FastSlot& s = slots[i];
            if (s.cls == cls && s.key == key) return &s;
            if (!s.cls) return nullptr;
        }
    }
};

constexpr unsigned kFastLayout = 1;
inline const char* fastStateKey() { return "qvcore.script.properties"; }
inline const char* luabindDispatchKey() { return "qvcore.script.luabindDispatch"; }

// ---------------------------------------------------------------- the metamethods

inline bool hasMetatable(lua_State* L, int index, const void* meta) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    const bool same = lua_topointer(L, -1) == meta;
    lua_pop(L, 1);
    return same;
}

inline int wrongSelf(lua_State* L, const char* function, const char* expected) {
    lua_pushfstring(L, "bad argument #1 to '%s' (%s expected, got %s)", function, expected, luaL_typename(L, 1));
    return lua_error(L);
}

// The object_rep at index 1: a userdata carrying luabind's instance
// metatable, which stays pushed (a light userdata never carries it: its
// metatable is the one of all light userdata). Null for any other self.
inline const luabind::detail::object_rep* selfInstance(lua_State* L, const FastState* s) {
    void* self = lua_touserdata(L, 1);
    if (!self || !lua_getmetatable(L, 1) || lua_topointer(L, -1) != s->instanceMeta) return nullptr;
    return static_cast<const luabind::detail::object_rep*>(self);
}

// The record an instance holds, as luabind finds it; null when it holds none
// or its holder cannot give it (a handle whose element is gone throws).
inline void* heldRecord(const luabind::detail::object_rep* rep, luabind::detail::class_id id) noexcept {
    try {
        const std::pair<void*, int> p = rep->get_instance(id);
        return p.second >= 0 ? p.first : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// The entry of the key at index 2 for the instance's class, if it takes the
// shortcut. Only a string key: lua_tostring would turn a number key into a
// string in place.
inline const FastSlot* fastSlot(lua_State* L, const FastState* s, const luabind::detail::object_rep* rep) {
    if (lua_type(L, 2) != LUA_TSTRING) return nullptr;
    const FastSlot* slot = s->find(rep->crep(), lua_tostring(L, 2));
    return slot && slot->property ? slot : nullptr;
}

// The results stay above the metatable that selfInstance left; luabind's
// functions address the stack by absolute index and find it as they expect.
inline int fastIndex(lua_State* L) {
    const auto* s = static_cast<const FastState*>(lua_touserdata(L, lua_upvalueindex(1)));
    const luabind::detail::object_rep* rep = selfInstance(L, s);
    if (!rep) return wrongSelf(L, "__index", "luabind object");
    if (const FastSlot* slot = fastSlot(L, s, rep)) {
        if (const void* record = heldRecord(rep, slot->id)) {
            slot->property->get(L, record);
            return 1;
        }
    }
    lua_settop(L, 2);
    return s->index(L);
}

inline int fastNewIndex(lua_State* L) {
    const auto* s = static_cast<const FastState*>(lua_touserdata(L, lua_upvalueindex(1)));
    const luabind::detail::object_rep* rep = selfInstance(L, s);
    if (!rep) return wrongSelf(L, "__newindex", "luabind object");
    // luabind refuses to write through a const instance; let it say so.
    if (const FastSlot* slot = rep->is_const() ? nullptr : fastSlot(L, s, rep)) {
        if (void* record = heldRecord(rep, slot->id)) {
            switch (slot->property->set(L, record, *slot->property)) {
                case FastSet::Stored:
                    return 0;
                case FastSet::Refused:
                    return lua_error(L);  // the message is on top
                case FastSet::Luabind:
                    break;
            }
        }
    }
    lua_settop(L, 3);
    return s->newIndex(L);
}

// Class-level assignment: the key is luabind's from now on.
inline int fastClassNewIndex(lua_State* L) {
    auto* s = static_cast<FastState*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!hasMetatable(L, 1, s->classMeta)) return wrongSelf(L, "__newindex", "luabind class");
    if (lua_type(L, 2) == LUA_TSTRING) {
        if (FastSlot* slot = s->find(lua_touserdata(L, 1), lua_tostring(L, 2))) slot->property = nullptr;
    }
    return s->classNewIndex(L);
}

// luabind's class functions read their first argument as a class_rep
// whatever it is; only the self check is added.
template <const void* FastState::*Meta, lua_CFunction FastState::*Original, bool IsIndex>
int guardedClassFunction(lua_State* L) {
    const auto* s = static_cast<const FastState*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!hasMetatable(L, 1, s->*Meta)) return wrongSelf(L, IsIndex ? "__index" : "__newindex", "luabind class");
    return (s->*Original)(L);
}

// ---------------------------------------------------------------- installing

// luabind's function in field `name` of the table at the top, when it is a C
// function without upvalues (which can be called from another C function as
// it stands); null otherwise.
inline lua_CFunction plainFunction(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    lua_CFunction f = lua_tocfunction(L, -1);
    if (f && lua_getupvalue(L, -1, 1)) {
        lua_pop(L, 1);
        f = nullptr;
    }
    lua_pop(L, 1);
    return f;
}

inline void setFunction(lua_State* L, const char* name, lua_CFunction f, int state) {
    lua_pushstring(L, name);
    lua_pushvalue(L, state);
    lua_pushcclosure(L, f, 1);
    lua_rawset(L, -3);
}

// The state's table, or null when it keeps luabind's dispatch.
inline FastState* existingFastState(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, fastStateKey());
    auto* s = static_cast<FastState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return s && s->layout == kFastLayout ? s : nullptr;
}

inline bool keepsLuabindDispatch(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, luabindDispatchKey());
    const bool keep = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return keep;
}

// Leaves every property access of L to luabind's own dispatch, as before
// this shortcut existed; for comparing the two. Before the first init.
inline void keepLuabindDispatch(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, fastStateKey());
    const bool installed = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (installed) throw std::logic_error("keepLuabindDispatch: the state's properties are set up already");
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, luabindDispatchKey());
}

// A fresh slot array of `capacity` slots, anchored in the state's user value.
inline FastSlot* newSlots(lua_State* L, int anchors, std::size_t capacity) {
    void* p = lua_newuserdata(L, capacity * sizeof(FastSlot));
    auto* slots = static_cast<FastSlot*>(p);
    for (std::size_t i = 0; i < capacity; ++i) new (&slots[i]) FastSlot{nullptr, nullptr, nullptr, 0};
    lua_rawseti(L, anchors, 1);  // the old array, if any, goes with it
    return slots;
}

// Installs the metamethods once per state; null when the state keeps
// luabind's dispatch or luabind's metatables are not as it made them.
inline FastState* installFastState(lua_State* L) {
    if (FastState* s = existingFastState(L)) return s;
    if (keepsLuabindDispatch(L)) return nullptr;
    lua_getfield(L, LUA_REGISTRYINDEX, fastStateKey());
    const bool other = !lua_isnil(L, -1);  // another layout
    lua_pop(L, 1);
    if (other) return nullptr;

    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    if (!registry) return nullptr;
    const int top = lua_gettop(L);
    FastState st{};
    st.layout = kFastLayout;
    lua_rawgeti(L, LUA_REGISTRYINDEX, registry->cpp_instance());
    st.instanceMeta = lua_topointer(L, -1);
    st.index = plainFunction(L, "__index");
    st.newIndex = plainFunction(L, "__newindex");
    lua_rawgeti(L, LUA_REGISTRYINDEX, registry->cpp_class());
    st.classMeta = lua_topointer(L, -1);
    st.classIndex = plainFunction(L, "__index");
    st.classNewIndex = plainFunction(L, "__newindex");
    lua_rawgeti(L, LUA_REGISTRYINDEX, registry->lua_class());
    st.luaClassMeta = lua_topointer(L, -1);
    st.luaClassIndex = plainFunction(L, "__index");
    st.luaClassNewIndex = plainFunction(L, "__newindex");
    const int instanceMeta = top + 1, classMeta = top + 2, luaClassMeta = top + 3;
    if (!st.instanceMeta || !st.index || !st.newIndex || !st.classMeta || !st.classIndex || !st.classNewIndex) {
        lua_settop(L, top);
        return nullptr;
    }

    auto* s = static_cast<FastState*>(lua_newuserdata(L, sizeof(FastState)));
    new (s) FastState(st);
    const int state = lua_gettop(L);
    lua_newtable(L);  // anchors: [1] the slots, [name] = true
    const int anchors = state + 1;
    lua_pushvalue(L, anchors);
    lua_setuservalue(L, state);
    s->mask = 255;
    s->slots = newSlots(L, anchors, s->mask + 1);
    lua_pushvalue(L, state);
    lua_setfield(L, LUA_REGISTRYINDEX, fastStateKey());

    lua_pushvalue(L, instanceMeta);
    setFunction(L, "__index", &fastIndex, state);
    setFunction(L, "__newindex", &fastNewIndex, state);
    lua_pop(L, 1);
    lua_pushvalue(L, classMeta);
    setFunction(L, "__index", &guardedClassFunction<&FastState::classMeta, &FastState::classIndex, true>, state);
    setFunction(L, "__newindex", &fastClassNewIndex, state);
    lua_pop(L, 1);
    if (st.luaClassMeta && st.luaClassIndex && st.luaClassNewIndex && st.luaClassMeta != st.classMeta) {
        lua_pushvalue(L, luaClassMeta);
        setFunction(L, "__index", &guardedClassFunction<&FastState::luaClassMeta, &FastState::luaClassIndex, true>,
                    state);
        setFunction(L, "__newindex",
                    &guardedClassFunction<&FastState::luaClassMeta, &FastState::luaClassNewIndex, false>, state);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return s;
}

inline void placeSlot(FastState* s, const FastSlot& slot) {
    for (std::size_t i = FastState::hash(slot.cls, slot.key) & s->mask;; i = (i + 1) & s->mask) {
        if (!s->slots[i].cls) {
            s->slots[i] = slot;
            ++s->used;
            return;
        }
    }
}

// Adds the scalar members of T (`properties`, ended by an entry without a
// name) to the state's table. Each goes in only while the class table holds
// luabind's property under that name: a second init after a script replaced
// a property at class level leaves that key to luabind.
template <class T>
void addFastProperties(lua_State* L, const FastProperty* properties) {
    FastState* s = installFastState(L);
    if (!s) return;
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    const luabind::detail::class_rep* cls = registry->find_class(luabind::type_id(typeid(T)));
    if (!cls) throw std::logic_error("addFastProperties: the class is not registered");
    const luabind::detail::class_id id = luabind::detail::registered_class<T>::id;

    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, fastStateKey());
    lua_getuservalue(L, -1);
    const int anchors = lua_gettop(L);
    cls->get_table(L);
    const int classTable = lua_gettop(L);
    for (const FastProperty* p = properties; p->name; ++p) {
        lua_pushstring(L, p->name);
        const char* key = lua_tostring(L, -1);
        lua_pushstring(L, p->name);
        const bool interned = lua_tostring(L, -1) == key;
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawget(L, classTable);
        const bool isProperty = lua_tocfunction(L, -1) == &luabind::detail::property_tag;
        lua_pop(L, 1);
        if (interned) {
            lua_pushvalue(L, -1);
            lua_pushboolean(L, 1);
            lua_rawset(L, anchors);
            const FastSlot slot{cls, key, isProperty ? p : nullptr, id};
            if (FastSlot* existing = s->find(cls, key)) {
                *existing = slot;
            } else {
                if ((s->used + 1) * 2 > s->mask + 1) {
                    const FastSlot* old = s->slots;
                    const std::size_t oldCapacity = s->mask + 1;
                    lua_rawgeti(L, anchors, 1);  // keeps the old array while it is copied
                    s->slots = newSlots(L, anchors, oldCapacity * 2);
                    s->mask = oldCapacity * 2 - 1;
                    s->used = 0;
                    for (std::size_t i = 0; i < oldCapacity; ++i)
                        if (old[i].cls) placeSlot(s, old[i]);
                    lua_pop(L, 1);
                }
                placeSlot(s, slot);
            }
        }
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

// How many properties of the class named `className` take the shortcut in
// L; -1 when L keeps luabind's dispatch. For tests.
inline int fastPropertyCount(lua_State* L, const char* className) {
    const FastState* s = existingFastState(L);
    if (!s) return -1;
    int n = 0;
    for (std::size_t i = 0; i <= s->mask; ++i) {
        const FastSlot& slot = s->slots[i];
        if (slot.cls && slot.property && std::strcmp(slot.cls->name(), className) == 0) ++n;
    }
    return n;
}

}  // namespace script
}  // namespace qvcore
