#pragma once

// Stand-in for the trading host's Lua side: prepares a Lua 5.2 state the way
// the host does before it hands the state to init_QVAlgoStructs, and the
// qvlua runner built on it.

#include <qvcore/Export.h>

#include <functional>

#if defined(QV_HOST_BUILDING)
#  define QV_HOST_API QV_EXPORT_
#else
#  define QV_HOST_API QV_IMPORT_
#endif

struct lua_State;

namespace qvhost {

// Opens the standard libraries and luabind in L and registers what the host
// offers scripts:
//   classes   IData (held by boost::shared_ptr), StructDes, FieldDes,
//             BSONObj (BSONObj() or BSONObj(json)), VBool, VInt, VDouble,
//             VString, and the sibling records CAccountInfo and
//             CAlgorithmsParamNode with their Vec/ObjVec classes and globals;
//   functions createFromBson(typeId, obj, format), createDefault(typeId),
//             toBson(record, format [, writeAll]), getStructDes(typeId),
//             isRegistered(typeId), class_info(obj) (luabind's);
// and then registerMemberTypes(L).
// Records come back to scripts as their registered concrete class. Format
// is 1 or 2 (qvcore::EBsonFormat). Throws on failure.
QV_HOST_API void prepareState(lua_State* L);

// Registers the classes of the library's records' map and enumeration-vector
// members, which the library leaves to the host: for each such member type
// of a record in Records.def, "<T>Map" for a map of records T and "V<E>" for
// a vector of enumeration values E (platform/host/MemberTypes.h). A type the
// state already has a class for is skipped, so calling it again, or after
// registering one of the types itself, changes nothing. Before or after
// init_QVAlgoStructs alike.
QV_HOST_API void registerMemberTypes(lua_State* L);

// Leaves property access in L to luabind's own dispatch instead of the
// library's shortcut for scalar members (script/FastProperties.h), so that a
// script can be run both ways and compared. Call on a new state, before
// prepareState; throws std::logic_error afterwards.
QV_HOST_API void keepLuabindDispatch(lua_State* L);

// Collects garbage until the heap no longer shrinks: an object with a
// finalizer (every C++ object a script holds) is freed by the collection
// after the one that finalizes it, and a handle of an element or member lets
// go of its parent's object only then. For hosts and tests that need
// everything a script dropped to be gone.
QV_HOST_API void collectAll(lua_State* L);

// A Lua state closed on destruction.
class QV_HOST_API LuaState {
public:
    LuaState();  // a new, empty state; throws std::bad_alloc when none can be made
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;
    lua_State* get() const { return m_L; }
    operator lua_State*() const { return m_L; }

private:
    lua_State* m_L;
};

// Runs the qvlua command line (see platform/host/qvlua.cpp) and returns the
// process exit status. extraInit, when given, runs on the prepared state
// after init_QVAlgoStructs, before any script: test runners register their
// own records there.
QV_HOST_API int runMain(int argc, char** argv, const std::function<void(lua_State*)>& extraInit = {});

}  // namespace qvhost
