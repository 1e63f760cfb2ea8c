#pragma once

// Assigning globals of a Lua state from C++ so that scripts see them happen.
//
// The assignments go through lua_settable, so a __newindex of the global
// table sees every one. Such a metamethod may raise, and Debian's Lua is
// built as C: an error escaping lua_settable called from C++ either panics
// the process or longjmps over C++ destructors. So the assignments run inside
// lua_pcall, in a C function that owns nothing, and an error comes back as a
// C++ exception naming the global.
//
// Header-only, without luabind, so that every binding file (and the host's)
// can use it.

#include <lua.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvcore {
namespace script {

// A registry reference to the global table, held for the duration of one
// init call and released on every path.
class GlobalsRef {
public:
    explicit GlobalsRef(lua_State* L) : m_L(L), m_ref(LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushvalue(L, -1);
        m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pop(L, 1);
    }
    ~GlobalsRef() {
        if (m_ref != LUA_NOREF && m_ref != LUA_REFNIL) luaL_unref(m_L, LUA_REGISTRYINDEX, m_ref);
    }
    GlobalsRef(const GlobalsRef&) = delete;
    GlobalsRef& operator=(const GlobalsRef&) = delete;

    int ref() const { return m_ref; }

private:
    lua_State* m_L;
    int m_ref;
};

// The text of the error value at the top of the stack, without calling
// anything that could raise again (no __tostring).
inline std::string errorText(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        return std::string(s, len);
    }
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

namespace detail {

struct AssignJob {
    int globalsRef;
    const std::vector<std::string>* names;
    std::size_t current;  // the assignment under way, for the error message
};

// Runs under lua_pcall: argument 1 is the job, arguments 2.. the values in
// the order of job->names. Holds no C++ object that a longjmp could skip.
inline int assignProtected(lua_State* L) {
    AssignJob* job = static_cast<AssignJob*>(lua_touserdata(L, 1));
    const std::size_t n = job->names->size();
    for (std::size_t i = 0; i < n; ++i) {
        job->current = i;
        lua_pushstring(L, (*job->names)[i].c_str());
        lua_rawgeti(L, LUA_REGISTRYINDEX, job->globalsRef);
        lua_pushvalue(L, -2);
        lua_pushvalue(L, static_cast<int>(2 + i));
        lua_settable(L, -3);
        lua_pop(L, 2);
    }
    return 0;
}

}  // namespace detail

// Collects name/value pairs, then assigns them to the globals in order.
// Values are pushed by the caller right after add(name) (one value each);
// assign() consumes them. The stack is as before add() was first called,
// whatever happens. `who` names the caller in error messages.
class GlobalAssignments {
public:
    GlobalAssignments(lua_State* L, std::string who) : m_L(L), m_who(std::move(who)), m_base(lua_gettop(L)) {
        // The C function and the job go below the values.
        reserve(2);
        lua_pushcfunction(L, &detail::assignProtected);
        lua_pushlightuserdata(L, &m_job);
    }
    ~GlobalAssignments() { lua_settop(m_L, m_base); }
    GlobalAssignments(const GlobalAssignments&) = delete;
    GlobalAssignments& operator=(const GlobalAssignments&) = delete;

    // Makes room for the value the caller pushes next.
    void add(const std::string& name) {
        reserve(1);
        m_names.push_back(name);
    }
    void addInteger(const std::string& name, lua_Integer value) {
        add(name);
        lua_pushinteger(m_L, value);
    }

    // Throws std::runtime_error with the Lua message when an assignment raises.
    void assign(const GlobalsRef& globals) {
        if (lua_gettop(m_L) != m_base + 2 + static_cast<int>(m_names.size()))
            throw std::logic_error(m_who + ": one value must be pushed per global");
        m_job.globalsRef = globals.ref();
        m_job.names = &m_names;
        m_job.current = 0;
        int rc = lua_pcall(m_L, static_cast<int>(m_names.size()) + 1, 0, 0);
        if (rc != LUA_OK) {
            std::string msg = errorText(m_L, -1);
            std::string name = m_job.current < m_names.size() ? m_names[m_job.current] : std::string("?");
            lua_settop(m_L, m_base);
            throw std::runtime_error(m_who + ": assigning the global '" + name + "' raised a Lua error: " + msg);
        }
    }

private:
    void reserve(int n) {
        if (!lua_checkstack(m_L, n + 1)) throw std::runtime_error(m_who + ": Lua stack overflow");
    }

    lua_State* m_L;
    std::string m_who;
    int m_base;
    std::vector<std::string> m_names;
    detail::AssignJob m_job{LUA_NOREF, nullptr, 0};
};

}  // namespace script
}  // namespace qvcore
