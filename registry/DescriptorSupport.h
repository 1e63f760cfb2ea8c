#pragma once

#include <qvcore/FieldDes.h>

#include <boost/assign/list_of.hpp>

#include <initializer_list>
#include <map>

namespace qvcore {
namespace detail {

// The flag map of a descriptor: every key given maps to true.
inline FieldDes::FlagMap flagMap(std::initializer_list<int> keys) {
    if (keys.size() == 0) return FieldDes::FlagMap();
    auto it = keys.begin();
    auto flags = boost::assign::map_list_of(*it, true);
    for (++it; it != keys.end(); ++it) flags(*it, true);
    return flags;
}

// Where a member lies within its record, measured on a real record.
template <class R, class V>
int memberOffset(const R& record, V R::*member) {
    return static_cast<int>(reinterpret_cast<const char*>(&(record.*member)) -
                            reinterpret_cast<const char*>(&record));
}

}  // namespace detail
}  // namespace qvcore
