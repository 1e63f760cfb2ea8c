#pragma once

// Private to the BSON layer: the shared buffer and the raw layout helpers
// the iterator, the checker and the JSON writer agree on.

#include <bson/BSONObj.h>
#include <bson/ElementLayout.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <cstdint>
#include <cstring>
#include <string>


namespace bson {
namespace detail {

// The header of a document's bytes, which follow it in the same malloc'ed
// block: a document costs one allocation, whether a builder wrote it or it
// was copied from outside.
class Buffer {
public:
    // Room kept in front of the bytes; keeps them 16-byte aligned.
    static constexpr std::size_t kHeaderSize = 16;

    // Takes over a malloc'ed block: kHeaderSize bytes, then size bytes of
    // document. Starts owned once: adopt it with intrusive_ptr(b, false),
    // which saves the atomic increments on the builder's hot path.
    static Buffer* adopt(char* block, std::size_t size) { return new (block) Buffer(size); }
    // A copy of outside bytes.
    static Buffer* copyOf(const char* data, std::size_t size) {
        char* block = static_cast<char*>(std::malloc(kHeaderSize + size));
        if (block == nullptr) throw std::bad_alloc();
        std::memcpy(block + kHeaderSize, data, size);
        return adopt(block, size);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    const char* data() const { return reinterpret_cast<const char*>(this) + kHeaderSize; }
    char* mutableData() { return reinterpret_cast<char*>(this) + kHeaderSize; }
    std::size_t size() const { return m_size; }

private:
    friend void intrusive_ptr_add_ref(Buffer* b);
    friend void intrusive_ptr_release(Buffer* b);

    explicit Buffer(std::size_t size) : m_refs(1), m_size(size) {}
    ~Buffer() = default;
    static void destroy(Buffer* b) {
        b->~Buffer();
        std::free(b);
    }

    std::atomic<int> m_refs;
    std::size_t m_size;
};
static_assert(sizeof(Buffer) <= Buffer::kHeaderSize, "a document's header must fit in front of its bytes");

// Nesting deeper than this is refused when outside bytes are checked, so
// every recursive walk over a checked document stays shallow.
const int kMaxDepth = 200;


// Checks outside bytes in place (the caller owns the copy, len >= 5 and the
// length field says len): one pass over every element and nested document
// that also turns Bool value bytes other than 0 and 1 into 1. Throws
// BSONException saying what and where.
void checkDocument(char* data, std::size_t len);

// The two judges checkDocument is made of, for the tests that hold them
// against each other over the same bytes. acceptsInOnePass: what the layer
// accepts (normalising Bool bytes as it goes). checkWithLibbson: Bool bytes
// normalised first, then libbson's iterator over everything; throws
// BSONException saying what and where.
QV_BSON_API bool acceptsInOnePass(char* data, std::size_t len);
QV_BSON_API void checkWithLibbson(char* data, std::size_t len);

// Display form of a key or string: quotes, backslashes and control
// characters escaped, every other byte as it is.
void appendEscaped(std::string& out, const char* s, std::size_t n);

}  // namespace detail
}  // namespace bson
