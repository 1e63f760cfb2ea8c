// Any text through fromjson, as the host reads records written by hand.
// What parses must be a document the layer accepts as outside bytes too
// (the same bytes read back through BSONObj(data, len)), and its display
// text must come out without a fault.

#include <bson/bson.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bson::BSONObj obj;
    try {
        obj = bson::fromjson(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const bson::BSONException&) {
        return 0;
    }
    const std::string text = obj.jsonString();
    if (text.empty() || (text[0] != '{')) {
        std::fprintf(stderr, "fuzz_json: display text does not start with '{': %s\n", text.c_str());
        __builtin_trap();
    }
    try {
        const bson::BSONObj again(obj.objdata(), static_cast<std::size_t>(obj.objsize()));
        if (!again.binaryEqual(obj)) {
            std::fprintf(stderr, "fuzz_json: the bytes read back differ\n");
            __builtin_trap();
        }
        if (again.jsonString() != text) {
            std::fprintf(stderr, "fuzz_json: same bytes, other display text\n");
            __builtin_trap();
        }
    } catch (const bson::BSONException& e) {
        std::fprintf(stderr, "fuzz_json: fromjson made a document the layer refuses: %s\n", e.what());
        __builtin_trap();
    }
    return 0;
}
