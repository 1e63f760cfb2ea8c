#pragma once

// The layout of a fuzz_script input, shared with the seed generator. An
// input is a sequence of steps, each one operation of a script:
//   byte     the operation: an Op, modulo kOpCount
//   then     its arguments, in the order of layoutOf(op):
//     's'    a slot: one byte, modulo kSlots (slots hold the script's objects)
//     'p'    a pick: one byte, which the operation maps onto its own list
//              (a member of the slot's class, a method, a class ...)
//     'v'    a value: one byte, a ValueKind modulo kValueKindCount, then
//              the kind's payload (ValueKind below)
// Reading stops at kMaxSteps steps or where the bytes end; a step cut short
// is not run. Every input means something, so no mutation is wasted.
//
// The lists that picks index (classNames(), kMethods, kNumbers, kStrings)
// are the harness's and the seeds' alike; the harness adds the classes of
// the records' container members after classNames().

#include "tests/robustness/RegisteredTypes.h"

#include <qvcore/StructDes.h>
#include <qvcore/TypeManager.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvfuzz {
namespace script {

const int kSlots = 8;
const int kMaxSteps = 48;
const int kMaxString = 64;      // bytes of a string value
const int kMaxJson = 128;       // bytes of JSON text
const int kMaxDocument = 4096;  // bytes of a document the host hands over

// Operations, in the order of the harness's table of them (fuzz_script.lua).
enum Op : std::uint8_t {
    OP_NEW,         // s v        s[d] = value
    OP_SET_MEMBER,  // s p v      s[i].<member p> = value, checked by reading back
    OP_GET_MEMBER,  // s p s      s[d] = s[i].<member p>
    OP_SET_NAME,    // s v v      s[i][value] = value (any key; never a class's own table)
    OP_GET_NAME,    // s v s      s[d] = s[i][value]
    OP_METHOD,      // s p p v v v s   s[d] = s[i]:<method p>(up to three values)
    OP_PUSH_BACK,   // s p v      s[i]:push_back(value), 1 to 4 times
    OP_AT,          // s v s      s[d] = s[i]:at(value)
    OP_SIZE,        // s          s[i]:size()
    OP_MAP,         // s p v v s  keys/at/find/set/erase/size on a map
    OP_TO_BSON,     // s v p v s  s[d] = toBson(s[i], format [, writeAll])
    OP_FROM_BSON,   // v v v s    s[d] = createFromBson(typeId, document, format)
    OP_ROUND_TRIP,  // s          s[i] through BSON in both formats, checked
    OP_INIT,        //            init_QVAlgoStructs() again
    OP_NEWINDEX,    // p p p      a global table with a __newindex, a library call, removed again
    OP_DROP,        // s          s[i] = nil
    OP_COLLECT,     // p          collectgarbage() or a step of it
    OP_COPY,        // s s        s[d] = s[i]
    OP_OPERATOR,    // s p v      tostring, ==, #, .., <, call ... on s[i]
    OP_REINIT,      // s p v      __init on an existing object or any value
    OP_CLASS_INFO,  // s          class_info(s[i])
    OP_WALK,        // s          read everything reachable from s[i], checked
    OP_IN_THREAD,   // s p v s    at, a member or a method inside a coroutine, which may
                    //            stay suspended in s[d] holding what it made
    OP_RESUME,      // s v        coroutine.resume(s[i], value)
    kOpCount
};

inline const char* layoutOf(Op op) {
    static const char* const layouts[kOpCount] = {
        "sv", "spv", "sps", "svv", "svs", "sppvvvs", "spv", "svs", "s", "spvvs", "svpvs",
        "vvvs", "s", "", "ppp", "s", "p", "ss", "spv", "spv", "s", "s", "spvs", "sv",
    };
    return layouts[op];
}

inline const char* nameOf(Op op) {
    static const char* const names[kOpCount] = {
        "new", "setMember", "getMember", "setName", "getName", "method", "pushBack", "at",
        "size", "map", "toBson", "fromBson", "roundTrip", "init", "newindex", "drop",
        "collect", "copy", "operator", "reinit", "classInfo", "walk", "inThread", "resume",
    };
    return names[op];
}

// Values, with their payloads.
enum ValueKind : std::uint8_t {
    V_NIL,           // -
    V_BOOL,          // byte: odd is true
    V_NUMBER,        // byte: kNumbers[byte % count]
    V_SMALL_INT,     // byte: as a signed byte
    V_DOUBLE,        // 8 bytes: the double, little-endian
    V_BYTES,         // byte n, then n % (kMaxString + 1) bytes: a string
    V_STRING,        // byte: kStrings[byte % count]
    V_SLOT,          // slot: s[i]
    V_MEMBER,        // slot, pick: s[i].<member p>
    V_NEW,           // pick: a new object of classNames()[p] (or a container member's class)
    V_TABLE,         // pick: a table (plain, or with metamethods that raise)
    V_FUNCTION,      // pick: a function or a coroutine
    V_CLASS,         // pick: the class object itself
    V_FIELD_ID,      // pick, pick: the field id of member p2 of record class p1
    V_SLOT_FIELD_ID, // slot, pick: the field id of member p of s[i]'s class
    V_JSON,          // byte n, then n % (kMaxJson + 1) bytes: BSONObj(text)
    V_HOST_RECORD,   // pick: createDefault(type id of record class p)
    V_ELEMENT,       // slot, byte: s[i]:at(byte)
    V_MISC,          // pick: io.stdout, a thread, a C function
    V_BSON_OF,       // slot, pick: toBson(s[i], p % 2 + 1)
    V_HOST_DOCUMENT, // 2 bytes n (little-endian), then n % (kMaxDocument + 1) bytes:
                     //   the document the host hands the script (nil when the bytes are none)
    kValueKindCount
};

// Numbers at and beyond every limit a conversion has.
inline const std::vector<double>& numbers() {
    static const std::vector<double> n = {
        0.0, -0.0, 1, -1, 0.5, -0.5, 2.5, -2.9, 2, 3, 7, 255,
        2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, 2147483647.5, -2147483648.5,
        4294967295.0, 4294967296.0, 4294967301.0, 9007199254740992.0, 9007199254740994.0,
        9223372036854775807.0, -9223372036854775808.0, 18446744073709551616.0, -18446744073709551616.0,
        1180591620717411303424.0, 1e30, 1e300, -1e300,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        20301, 20312, 20317, 504, 505, 2030101, 2030117, 2031725, 2030101 + 4294967296.0, 1e6,
    };
    return n;
}

// Strings a property, a key or an argument may be given.
inline const std::vector<std::string>& strings() {
    static const std::vector<std::string> s = {
        "", std::string(1, '\0'), std::string("a\0b", 3), std::string("\0\0\0", 3), "x", "1", "2", "-1",
        "0x10", " 7 ", "1e300", "nan", "inf", "2147483648", "-2147483649", "m_strSide", "__init", "__gc",
        "__index", "getKey", "size", std::string(300, 'a'), "\xff\xfe", "\xE4\xB8\xAD\xE6\x96\x87",
        "\xD6\xD0\xCE\xC4", "{", "{}", "{\"m_strSide\": \"1\", \"m_nOrderQty\": 5}", "$numberLong", "____",
        "600519.SH", std::string("k\0", 2),
    };
    return s;
}

// Names a method pick chooses from: the twelve record methods first, then
// those of the containers, BSONObj and the descriptors.
inline const std::vector<std::string>& methods() {
    static const std::vector<std::string> m = {
        "getStructDes", "getBool", "getInt", "getDouble", "getString", "getVBool", "getVInt", "getVDouble",
        "getVString", "getKey", "bsonValueFromObj", "toString", "size", "at", "push_back", "keys", "find", "set",
        "erase", "__init", "jsonString", "isEmpty", "nFields", "objsize", "hasField", "binaryEqual",
        "getFieldDes", "fieldIds", "fieldCount", "fieldAt",
    };
    return m;
}

// The record classes in type-id order, the sibling records last.
inline std::vector<std::string> recordNames() {
    qvrobust::registerRecordTypes();
    std::vector<std::string> names;
    for (int typeId : qvrobust::recordTypeIds())
        names.push_back(qvcore::TypeManager::instance()->getStructDes(typeId).m_strName);
    return names;
}

// The classes a V_NEW or V_CLASS pick chooses from: each record with its
// Vec and ObjVec, the host's classes, then a script class derived from
// each record ("FuzzD_<T>", whose __init calls T's) and one that never
// constructs its record ("FuzzE_<T>").
inline std::vector<std::string> classNames() {
    std::vector<std::string> names;
    const std::vector<std::string> records = recordNames();
    for (const std::string& r : records) {
        names.push_back(r);
        names.push_back(r + "Vec");
        names.push_back(r + "ObjVec");
    }
    for (const char* host : {"VBool", "VInt", "VDouble", "VString", "BSONObj", "IData", "StructDes", "FieldDes"})
        names.push_back(host);
    for (const std::string& r : records) names.push_back("FuzzD_" + r);
    for (const std::string& r : records) names.push_back("FuzzE_" + r);
    return names;
}

inline int indexOf(const std::vector<std::string>& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    throw std::invalid_argument("fuzz_script: no " + name + " in the list");
}

inline int numberIndex(double v) {
    const std::vector<double>& n = numbers();
    for (std::size_t i = 0; i < n.size(); ++i)
        if (std::memcmp(&n[i], &v, sizeof v) == 0) return static_cast<int>(i);
    return -1;
}

// Writes inputs, for the seeds.
class Program {
public:
    Program& op(Op o) {
        ++m_steps;
        return byte(o);
    }
    Program& slot(int s) { return byte(s); }
    Program& pick(int p) { return byte(p); }

    Program& nil() { return byte(V_NIL); }
    Program& boolean(bool b) { return byte(V_BOOL).byte(b ? 1 : 0); }
    // One of numbers() when it is there, else the double itself.
    Program& number(double v) {
        const int i = numberIndex(v);
        if (i >= 0) return byte(V_NUMBER).byte(i);
        byte(V_DOUBLE);
        m_bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    Program& text(const std::string& s) {
        if (s.size() > static_cast<std::size_t>(kMaxString)) throw std::length_error("fuzz_script: string too long");
        return byte(V_BYTES).byte(static_cast<int>(s.size())).raw(s);
    }
    Program& stringAt(int i) { return byte(V_STRING).byte(i); }
    Program& slotValue(int s) { return byte(V_SLOT).byte(s); }
    Program& member(int s, int p) { return byte(V_MEMBER).byte(s).byte(p); }
    Program& fresh(int classIndex) { return byte(V_NEW).byte(classIndex); }
    Program& table(int p) { return byte(V_TABLE).byte(p); }
    Program& function(int p) { return byte(V_FUNCTION).byte(p); }
    Program& classObject(int classIndex) { return byte(V_CLASS).byte(classIndex); }
    Program& fieldId(int record, int p) { return byte(V_FIELD_ID).byte(record).byte(p); }
    Program& slotFieldId(int s, int p) { return byte(V_SLOT_FIELD_ID).byte(s).byte(p); }
    Program& json(const std::string& s) {
        if (s.size() > static_cast<std::size_t>(kMaxJson)) throw std::length_error("fuzz_script: JSON too long");
        return byte(V_JSON).byte(static_cast<int>(s.size())).raw(s);
    }
    Program& hostRecord(int record) { return byte(V_HOST_RECORD).byte(record); }
    Program& element(int s, int index) { return byte(V_ELEMENT).byte(s).byte(index); }
    Program& misc(int p) { return byte(V_MISC).byte(p); }
    Program& bsonOf(int s, int format) { return byte(V_BSON_OF).byte(s).byte(format - 1); }
    Program& hostDocument(const std::string& bytes) {
        const std::size_t n = bytes.size();
        if (n > static_cast<std::size_t>(kMaxDocument)) throw std::length_error("fuzz_script: document too long");
        return byte(V_HOST_DOCUMENT).byte(static_cast<int>(n & 0xff)).byte(static_cast<int>(n >> 8)).raw(bytes);
    }

    int steps() const { return m_steps; }
    const std::string& bytes() const { return m_bytes; }

private:
    Program& byte(int b) {
        m_bytes += static_cast<char>(b);
        return *this;
    }
    Program& raw(const std::string& s) {
        m_bytes += s;
        return *this;
    }
    std::string m_bytes;
    int m_steps = 0;
};

}  // namespace script
}  // namespace qvfuzz
