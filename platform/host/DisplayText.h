#pragma once

#include <string>

namespace qvhost {

// GBK text (the descriptors' descriptions) as UTF-8, for a terminal or a
// log. Bytes that are not GBK become U+FFFD; the input is never changed.
std::string gbkToUtf8(const std::string& gbk);

}  // namespace qvhost
