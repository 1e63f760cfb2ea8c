#include <bson/BSONObjBuilder.h>

#include "Internal.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <charconv>
#include <string>

namespace bson {

namespace {

const std::size_t kMaxSize = static_cast<std::size_t>(BSONObjMaxSize);
const std::size_t kHeader = detail::Buffer::kHeaderSize;

}  // namespace

// ---- BufBuilder

BufBuilder::BufBuilder(int initsize) : m_data(nullptr), m_cap(0), m_len(0), m_open(0), m_pending(-1) {
    if (initsize > 0) {
        const std::size_t cap = std::min(static_cast<std::size_t>(initsize), kMaxSize);
        char* block = static_cast<char*>(std::malloc(kHeader + cap));
        if (block == nullptr) throw std::bad_alloc();
        m_data = block + kHeader;
        m_cap = cap;
    }
}

BufBuilder::~BufBuilder() {
    if (m_data != nullptr) std::free(m_data - kHeader);
}

void BufBuilder::reserveFor(std::size_t n) {
    if (n > kMaxSize - m_len)
        throw BSONException("BSON document of " + std::to_string(m_len + n) + " bytes exceeds the " +
                            std::to_string(BSONObjMaxSize) + "-byte limit");
    const std::size_t need = m_len + n;
    std::size_t cap = std::max<std::size_t>(m_cap, 64);
    while (cap < need) cap *= 2;
    cap = std::min(cap, kMaxSize);
    char* block = m_data != nullptr ? m_data - kHeader : nullptr;
    char* grown = static_cast<char*>(std::realloc(block, kHeader + cap));
    if (grown == nullptr) throw std::bad_alloc();
    m_data = grown + kHeader;
    m_cap = cap;
}

char* BufBuilder::releaseBlock(std::size_t& size) {
    if (m_data == nullptr) reserveFor(1);  // a block with its header even for no bytes
    char* block = m_data - kHeader;
    size = m_len;
    // A document is kept for long; give back what doubling left unused.
    if (m_cap - m_len > 256) {
        if (char* shrunk = static_cast<char*>(std::realloc(block, kHeader + (m_len > 0 ? m_len : 1)))) block = shrunk;
    }
    m_data = nullptr;
    m_cap = 0;
    m_len = 0;
    m_pending = -1;
    return block;
}

std::string BufBuilder::release() {
    std::string out(m_data != nullptr ? m_data : "", m_len);
    if (m_data != nullptr) std::free(m_data - kHeader);
    m_data = nullptr;
    m_cap = 0;
    m_len = 0;
    m_pending = -1;
    return out;
}

// ---- BSONObjBuilder

BSONObjBuilder::BSONObjBuilder(int initsize)
    : m_own(initsize), m_buf(m_own), m_offset(0), m_done(false), m_nested(false), m_depth(0) {
    m_buf.appendNum(0);  // length, patched by done()
}

BSONObjBuilder::BSONObjBuilder(BufBuilder& parent)
    : m_own(0), m_buf(parent), m_offset(0), m_done(false), m_nested(true), m_depth(0) {
    if (parent.m_pending >= 0 && parent.m_pending == parent.len() - 4) {
        // subobjStart already wrote the length field and counted us as open.
        m_offset = parent.m_pending;
        parent.m_pending = -1;
        m_depth = parent.m_open;
    } else {
        m_offset = parent.len();
        parent.appendNum(0);
        m_depth = ++parent.m_open;
    }
}

BSONObjBuilder::~BSONObjBuilder() {
    // A top-level builder's bytes die with it; only a sub-document must be
    // closed so the parent stays well formed.
    if (m_nested && !m_done) {
        try {
            done();
        } catch (...) {
            // The parent still counts this builder as open, so its done()
            // and obj() refuse to hand out the broken bytes.
        }
    }
}

BSONObjBuilder& BSONObjBuilder::append(const char* k, const std::string& v) {
    return appendString(k, std::strlen(k) + 1, v.data(), v.size());
}

BSONObjBuilder& BSONObjBuilder::append(const char* k, const char* v) {
    if (v == nullptr) v = "";
    return appendString(k, std::strlen(k) + 1, v, std::strlen(v));
}

BSONObjBuilder& BSONObjBuilder::append(const char* k, int v) { return appendInt32(k, std::strlen(k) + 1, v); }

BSONObjBuilder& BSONObjBuilder::append(const char* k, long long v) {
    const std::int64_t w = v;
    std::memcpy(startElement(NumberLong, k, 8), &w, 8);
    return *this;
}

BSONObjBuilder& BSONObjBuilder::append(const char* k, double v) { return appendDouble(k, std::strlen(k) + 1, v); }

BSONObjBuilder& BSONObjBuilder::append(const char* k, bool v) { return appendBool(k, std::strlen(k) + 1, v); }

namespace {
void checkSubDocument(const BSONObj& sub) {
    if (sub.objsize() < 5)
        throw BSONException("cannot append a BSON document of " + std::to_string(sub.objsize()) + " bytes");
}
}  // namespace

BSONObjBuilder& BSONObjBuilder::append(const char* k, const BSONObj& sub) {
    checkSubDocument(sub);
    const std::size_t n = static_cast<std::size_t>(sub.objsize());
    std::memcpy(startElement(Object, k, n), sub.objdata(), n);
    return *this;
}

BSONObjBuilder& BSONObjBuilder::appendArray(const char* k, const BSONObj& sub) {
    checkSubDocument(sub);
    const std::size_t n = static_cast<std::size_t>(sub.objsize());
    std::memcpy(startElement(Array, k, n), sub.objdata(), n);
    return *this;
}

BSONObjBuilder& BSONObjBuilder::appendNull(const char* k) {
    startElement(jstNULL, k, 0);
    return *this;
}

BSONObjBuilder& BSONObjBuilder::append(const BSONElement& e) {
    // An EOO would end the document early.
    if (e.eoo()) throw BSONException("cannot append an EOO element");
    const std::size_t n = static_cast<std::size_t>(e.size());
    std::memcpy(m_buf.grow(n), e.rawdata(), n);
    return *this;
}

BufBuilder& BSONObjBuilder::subobjStart(const char* k) {
    startElement(Object, k, 4);
    // The zeros stand in for the length until the child's done().
    std::memset(m_buf.buf() + m_buf.len() - 4, 0, 4);
    m_buf.m_pending = m_buf.len() - 4;
    ++m_buf.m_open;
    return m_buf;
}

BufBuilder& BSONObjBuilder::subarrayStart(const char* k) {
    startElement(Array, k, 4);
    std::memset(m_buf.buf() + m_buf.len() - 4, 0, 4);
    m_buf.m_pending = m_buf.len() - 4;
    ++m_buf.m_open;
    return m_buf;
}

void BSONObjBuilder::done() {
    if (m_done || m_offset < 0) return;
    if (m_buf.m_open != m_depth)
        throw BSONException("BSON builder finished while a sub-document builder inside it is still open");
    if (m_buf.len() < m_offset + 4)
        throw BSONException("BSON sub-document builder finished after its parent was handed over");
    m_buf.appendChar(EOO);
    m_buf.patchInt(m_offset, m_buf.len() - m_offset);
    if (m_nested) --m_buf.m_open;
    m_done = true;
}

BSONObj BSONObjBuilder::obj() {
    if (m_nested) throw BSONException("obj() called on a sub-document builder; call done() instead");
    if (m_offset < 0) throw BSONException("obj() called twice on one BSONObjBuilder");
    done();
    BSONObj out;
    std::size_t size = 0;
    detail::Buffer* buffer = detail::Buffer::adopt(m_buf.releaseBlock(size), size);
    out.m_holder.reset(buffer, false);
    out.m_data = buffer->data();
    m_offset = -1;
    return out;
}

// ---- ElementAppender

ElementAppender::Room ElementAppender::grow(BufBuilder& buf, char* cur, std::size_t need) {
    buf.m_len = static_cast<std::size_t>(cur - buf.m_data);
    buf.reserveFor(need);
    return Room{buf.m_data + buf.m_len, buf.m_data + buf.m_cap};
}

// ---- BSONArrayBuilder

const char* BSONArrayBuilder::nextKey() {
    char* end = std::to_chars(m_key, m_key + sizeof(m_key) - 1, m_i++).ptr;
    *end = '\0';
    return m_key;
}

}  // namespace bson
