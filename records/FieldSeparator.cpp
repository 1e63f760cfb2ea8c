/*
 * Defines a string of four underscores, constructed during static initialisation, so initialisers
 * in other files cannot count on it.
 */
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

const std::string FIELD_SEPARATOR("____");

}  // namespace qvcore
