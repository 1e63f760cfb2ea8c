#pragma once

// What every record header needs: the record base, the shared declarations of
// a record class, default values of member tables, and key-text helpers.

#include <qvcore/Export.h>
#include <qvcore/IData.h>
#include <qvcore/StructDes.h>

#include <boost/shared_ptr.hpp>

#include <cfloat>
#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace qvcore {

// Written between the items of every key text ("____").
extern QV_ALGO_API const std::string FIELD_SEPARATOR;

// The operations every record class has, declared once. Class is the record
// class, API its library's export macro.
#define QV_RECORD_OPERATIONS(Class)                                         \
public:                                                                     \
    Class();                                                                \
    Class(const Class& other);                                              \
    virtual ~Class();                                                       \
    Class& operator=(const Class& other);                                   \
    bool operator==(const Class& other) const;                              \
    virtual boost::shared_ptr<IData> copy() const;                          \
    virtual const StructDes& getStructDes() const;                          \
    virtual std::ostringstream& toStream(std::ostringstream& os) const;     \
    virtual std::ostringstream& toLogStream(std::ostringstream& os) const;  \
    static StructDes s_desc

// Declares the members of a table row and their field-id constants.
// Field id = type id * 100 + 1-based position.
#define QV_DECLARE_MEMBER(pos, member, type, ...) \
    type member;                                  \
    static const int ITEM_##member = TYPE_ID * 100 + (pos) + 1;

namespace detail {

// `QV_MAX` in a table: the largest value of the member's type
// (2147483647 for integers and enumerations, the largest finite double).
struct MaxValue {};
// `QV_EMPTY` in a table: an empty container or a null pointer.
struct EmptyValue {};

template <class T, class U>
T fieldDefault(const U& u) {
    if constexpr (std::is_same<U, MaxValue>::value) {
        if constexpr (std::is_floating_point<T>::value)
            return DBL_MAX;
        else
            return static_cast<T>(INT_MAX);
    } else if constexpr (std::is_same<U, EmptyValue>::value) {
        return T();
    } else if constexpr (std::is_enum<T>::value) {
        return static_cast<T>(u);
    } else {
        return T(u);
    }
}

// Key items: strings exactly as they are (no padding or other formatting),
// numbers and enumerations as the stream formats an int, records by their own
// key text (nothing for a null pointer).
inline void writeKeyItem(std::ostringstream& os, const std::string& s) {
    os.write(s.data(), static_cast<std::streamsize>(s.size()));
}
inline void writeKeyItem(std::ostringstream& os, int v) { os << v; }
template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
void writeKeyItem(std::ostringstream& os, E v) {
    os << static_cast<int>(v);
}
template <class T>
void writeKeyItem(std::ostringstream& os, const boost::shared_ptr<T>& p) {
    if (p) p->toStream(os);
}

inline std::ostringstream& writeKey(std::ostringstream& os) { return os; }
template <class First, class... Rest>
std::ostringstream& writeKey(std::ostringstream& os, const First& first, const Rest&... rest) {
    writeKeyItem(os, first);
    ((writeKeyItem(os, FIELD_SEPARATOR), writeKeyItem(os, rest)), ...);
    return os;
}
// genKey: the same text that toStream writes into a fresh stream.
template <class... Items>
std::string joinKey(const Items&... items) {
    std::ostringstream os;
    writeKey(os, items...);
    return os.str();
}

}  // namespace detail
}  // namespace qvcore

#define QV_MAX ::qvcore::detail::MaxValue()
#define QV_EMPTY ::qvcore::detail::EmptyValue()
