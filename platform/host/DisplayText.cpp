#include "DisplayText.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace qvhost {

namespace {

// One conversion descriptor per call: iconv_t keeps shift state and is not
// shared between threads.
class Converter {
public:
    Converter() : m_cd(iconv_open("UTF-8", "GBK")) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("gbkToUtf8: no GBK converter here");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string convert(const std::string& in) {
        std::string out;
        char buf[256];
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        while (left > 0) {
            char* dst = buf;
            std::size_t room = sizeof buf;
            const std::size_t rc = iconv(m_cd, &src, &left, &dst, &room);
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (rc != static_cast<std::size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // A byte that starts no GBK character, or a character cut short.
            out.append("\xEF\xBF\xBD");
            ++src;
            --left;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::string gbkToUtf8(const std::string& gbk) { return Converter().convert(gbk); }

}  // namespace qvhost
