#pragma once

// Lua numbers into C++ integers and enumerations, checked.
//
// luabind turns a Lua number into an int or an enumeration with a plain
// cast: 1e300 or NaN becomes 0, 2^31 becomes -2^31, and the record stores a
// wrong value without a word. Here every such conversion checks that the
// number, truncated toward zero (scripts compute quantities, so fractions
// stay allowed), lies in the target's range, and raises a Lua error naming
// the argument otherwise. The converters below replace luabind's own for int
// and for every enumeration, so every bound function taking one is covered.
//
// Every file that binds functions must include this before anything of
// luabind's that converts an int: the specialisations have to be seen by
// all of them alike.

#include <luabind/luabind.hpp>
#include <lua.hpp>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace qvcore {
namespace script {

// A script handed a value or an object that the call cannot take; scripts
// see the message as it stands.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& what) : std::runtime_error(what) {}
};

// The target of a conversion: the enumeration's underlying type, or I itself.
template <class T, bool = std::is_enum<T>::value>
struct IntegerOf {
    typedef T type;
};
template <class T>
struct IntegerOf<T, true> {
    typedef typename std::underlying_type<T>::type type;
};

// n truncated toward zero into out; false when it does not fit (NaN,
// infinities, out of range). The bounds are powers of two, exact as doubles.
template <class I>
bool truncateInto(lua_Number n, I& out) {
    static_assert(std::is_integral<I>::value, "an integer target");
    const lua_Number lo = static_cast<lua_Number>(std::numeric_limits<I>::min());
    const lua_Number hi = std::ldexp(lua_Number(1), std::numeric_limits<I>::digits);
    if (std::numeric_limits<I>::digits < std::numeric_limits<lua_Number>::digits) {
        // lo - 1 is exact as well, and trunc(n) >= lo exactly when n > lo - 1;
        // the conversion truncates by itself (no libm call on a hot path).
        if (!(n > lo - 1 && n < hi)) return false;
        out = static_cast<I>(n);
        return true;
    }
    const lua_Number t = std::trunc(n);
    if (!(t >= lo && t < hi)) return false;
    out = static_cast<I>(t);
    return true;
}

// "1e+300 does not fit in a 32-bit integer", numbers written as Lua does.
// Into a buffer: the property shortcut raises it from a frame that may own
// no std::string.
template <class I, std::size_t N>
void describeDoesNotFit(char (&out)[N], lua_Number n) {
    char number[64];
    if (std::isnan(n))
        std::snprintf(number, sizeof number, "nan");
    else
        std::snprintf(number, sizeof number, LUA_NUMBER_FMT, n);
    const int bits = std::numeric_limits<I>::digits + (std::numeric_limits<I>::is_signed ? 1 : 0);
    std::snprintf(out, N, "%s does not fit in a %d-bit integer", number, bits);
}

template <class I>
std::string doesNotFit(lua_Number n) {
    char text[128];
    describeDoesNotFit<I>(text, n);
    return text;
}

// n as a T (an integer or an enumeration); `what` names the destination in
// the error.
template <class T>
T checkedInteger(lua_Number n, const std::string& what) {
    typedef typename IntegerOf<T>::type I;
    I v;
    if (!truncateInto(n, v)) throw ScriptError(what + ": " + doesNotFit<I>(n));
    return static_cast<T>(v);
}

// The argument at `index` of the running C function, worded as Lua words its
// own argument errors ("bad argument #1 to 'getInt'"; self does not count in
// a method call).
inline std::string argumentText(lua_State* L, int index) {
    lua_Debug ar;
    if (!lua_getstack(L, 0, &ar)) return "bad argument #" + std::to_string(index);
    lua_getinfo(L, "n", &ar);
    const std::string name = ar.name ? ar.name : "?";
    if (ar.namewhat && std::strcmp(ar.namewhat, "method") == 0) {
        --index;
        if (index == 0) return "bad self to '" + name + "'";
    }
    return "bad argument #" + std::to_string(index) + " to '" + name + "'";
}

// The argument at `index` as a T.
template <class T>
T integerArgument(lua_State* L, int index) {
    typedef typename IntegerOf<T>::type I;
    const lua_Number n = lua_tonumber(L, index);
    I v;
    if (!truncateInto(n, v)) throw ScriptError(argumentText(L, index) + " (" + doesNotFit<I>(n) + ")");
    return static_cast<T>(v);
}

// A Lua number taken as it came, for a setter that checks it against Target
// itself and names what it stores into (a property). It takes the same Lua
// values as a Target argument does.
template <class Target>
struct ScriptNumber {
    lua_Number value;
};

// An enumeration taken by value or by const reference.
template <class T>
struct IsEnumParameter
    : std::integral_constant<bool, std::is_enum<typename std::decay<T>::type>::value &&
                                       (!std::is_reference<T>::value ||
                                        std::is_const<typename std::remove_reference<T>::type>::value)> {};

}  // namespace script
}  // namespace qvcore

namespace luabind {

// int: numbers only, as luabind's own.
template <>
struct default_converter<int> : native_converter_base<int> {
    static int compute_score(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER ? 0 : -1; }
    int from(lua_State* L, int index) { return qvcore::script::integerArgument<int>(L, index); }
    void to(lua_State* L, int value) { lua_pushinteger(L, value); }
};
template <>
struct default_converter<int const> : default_converter<int> {};
template <>
struct default_converter<int const&> : default_converter<int> {};

// Enumerations, by value or const reference: numbers or numeric text, as
// luabind's own, within the underlying type.
template <class T>
struct default_converter<T, typename std::enable_if<qvcore::script::IsEnumParameter<T>::value>::type>
    : native_converter_base<typename std::remove_cv<typename std::remove_reference<T>::type>::type,
                            default_converter<T> > {
    typedef typename std::remove_cv<typename std::remove_reference<T>::type>::type E;
    typedef typename std::underlying_type<E>::type U;
    static int compute_score(lua_State* L, int index) { return lua_isnumber(L, index) ? 0 : -1; }
    E from(lua_State* L, int index) { return qvcore::script::integerArgument<E>(L, index); }
    void to(lua_State* L, E value) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(value))); }
};

template <class Target>
struct default_converter<qvcore::script::ScriptNumber<Target> >
    : native_converter_base<qvcore::script::ScriptNumber<Target> > {
    static int compute_score(lua_State* L, int index) { return default_converter<Target>::compute_score(L, index); }
    qvcore::script::ScriptNumber<Target> from(lua_State* L, int index) {
        return qvcore::script::ScriptNumber<Target>{lua_tonumber(L, index)};
    }
};

}  // namespace luabind
