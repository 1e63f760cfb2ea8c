#pragma once

// Operators on script objects whose class defines none.
//
// luabind gives every object one metatable with all the operators (__lt,
// __concat, __len, __call ...), each a dispatcher that looks the operator up
// in the operands' classes. When none defines it, the dispatcher
//   - aborts the process (a failed assertion) when the left operand is not
//     an object: 1 < r, "side: " .. r, 1 + r;
//   - otherwise raises "class T: no __lt operator defined." over the class
//     name held in a std::string, which Lua's longjmp never destroys: every
//     such use leaks it.
// So each dispatcher is put behind one that raises that error itself, in
// both cases, and leaves every operator that a class does define to luabind.
//
// __eq and __tostring have answers of their own for every object (is it the
// same object; its class and address), for which luabind reaches each
// operand's instance outside any handler of its own. For an element handle
// whose element is gone that throws, and the exception would go on through
// Lua's C frames, past every pcall. So their dispatchers are put behind one
// that reaches the operands' instances first, where a failure becomes the
// Lua error it is everywhere else, and then leaves the answer to luabind.
//
// Header-only: the host's bindings use it too. Include only from binding
// files (see LuaBindings.h).

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/inheritance.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/detail/primitives.hpp>
#include <lua.hpp>

#include <cstring>
#include <exception>

namespace qvcore {
namespace script {

namespace detail {

// Does the object at `index` (if it is one) have the operator named by
// upvalue `name`? As luabind looks it up: the object's own attributes, then
// its class.
inline bool hasOperator(lua_State* L, int index, int name) {
    if (!luabind::detail::get_instance(L, index)) return false;
    lua_pushvalue(L, name);
    lua_gettable(L, index);
    const bool found = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return found;
}

// The class name luabind's message gives: a script class derived from a
// record is named after the record.
inline const char* operandClassName(lua_State* L, luabind::detail::object_rep* instance) {
    const luabind::detail::class_rep* own = instance->crep();
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    const luabind::detail::class_rep* named = registry ? registry->find_class(own->type()) : nullptr;
    const char* name = named && named->name() ? named->name() : own->name();
    return name ? name : "<unnamed>";
}

// Calls luabind's dispatcher (upvalue 1) with the operands, returning what it does.
inline int callDispatcher(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Upvalues: luabind's dispatcher, the operator's name. Raises without any
// C++ object alive.
inline int guardedOperator(lua_State* L) {
    const int name = lua_upvalueindex(2);
    const int operands = lua_gettop(L) < 2 ? lua_gettop(L) : 2;
    for (int i = 1; i <= operands; ++i)
        if (hasOperator(L, i, name)) return callDispatcher(L);
    luabind::detail::object_rep* instance = nullptr;
    for (int i = 1; i <= operands && !instance; ++i) instance = luabind::detail::get_instance(L, i);
    if (!instance) return luaL_error(L, "no %s operator for a %s and a %s", lua_tostring(L, name),
                                     luaL_typename(L, 1), luaL_typename(L, 2));
    lua_pushfstring(L, "%sclass %s: no %s operator defined.", instance->is_const() ? "const " : "",
                    operandClassName(L, instance), lua_tostring(L, name));
    return lua_error(L);
}

// Upvalue: luabind's dispatcher. Reaches the instance of each operand that
// is an object (any class id will do: a handle resolves its way down before
// it looks at the id), then calls the dispatcher. What the instance throws
// is raised as its message, with no C++ object alive.
inline int resolvingOperator(lua_State* L) {
    const int operands = lua_gettop(L) < 2 ? lua_gettop(L) : 2;
    char message[256] = "";
    for (int i = 1; i <= operands && !message[0]; ++i) {
        luabind::detail::object_rep* instance = luabind::detail::get_instance(L, i);
        if (!instance) continue;
        try {
            instance->get_instance(luabind::detail::registered_class<luabind::detail::null_type>::id);
        } catch (const std::exception& e) {
            std::strncpy(message, e.what()[0] ? e.what() : "the object cannot be reached", sizeof message - 1);
        } catch (...) {
            std::strncpy(message, "the object cannot be reached", sizeof message - 1);
        }
    }
    if (message[0]) {
        lua_pushstring(L, message);
        return lua_error(L);
    }
    return callDispatcher(L);
}

// Puts `guard` in front of the dispatcher of `op` in the metatable on top of
// the stack, with the operator's name as its second upvalue; one already
// guarded is left as it is.
inline void guardEntry(lua_State* L, const char* op, lua_CFunction guard) {
    lua_pushstring(L, op);
    lua_rawget(L, -2);
    if (!lua_iscfunction(L, -1) || lua_tocfunction(L, -1) == guard) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, op);
    lua_pushcclosure(L, guard, 2);
    lua_pushstring(L, op);
    lua_insert(L, -2);
    lua_rawset(L, -3);
}

// Puts the guards in front of the dispatchers of the metatable at `ref`.
inline void guardMetatable(lua_State* L, int ref) {
    static const char* const operators[] = {"__add", "__sub", "__mul", "__div", "__mod", "__pow",
                                            "__unm", "__concat", "__len", "__lt", "__le", "__call"};
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    if (lua_istable(L, -1)) {
        for (const char* op : operators) guardEntry(L, op, &guardedOperator);
        guardEntry(L, "__eq", &resolvingOperator);
        guardEntry(L, "__tostring", &resolvingOperator);
    }
    lua_pop(L, 1);
}

}  // namespace detail

// The metatables luabind gives objects in L: the one they share and any a
// class has of its own. Repeated calls (every init does it) change nothing.
inline void guardOperators(lua_State* L) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    if (!registry) return;
    detail::guardMetatable(L, registry->cpp_instance());
    if (registry->lua_instance() != registry->cpp_instance()) detail::guardMetatable(L, registry->lua_instance());
    for (const auto& kv : registry->get_classes()) {
        const int ref = kv.second->metatable_ref();
        if (ref != registry->cpp_instance() && ref != registry->lua_instance()) detail::guardMetatable(L, ref);
    }
}

}  // namespace script
}  // namespace qvcore
