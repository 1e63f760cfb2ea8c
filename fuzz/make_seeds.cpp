// Writes the starting corpus of the fuzz targets and their dictionaries,
// from the project's own code, so nothing binary is kept in the tree:
//   OUT/fuzz_record/   every registered record type, sample values and
//                      defaults, in v1, forced v2 and v2, with the input header
//   OUT/fuzz_json/     the same records as JSON (GBK text as '?'), and
//                      hand-written extended JSON
//   OUT/fuzz_script/   programs of script operations (ScriptInput.h): every
//                      record type's members, methods, containers and
//                      BSON, and every other kind of operation
//   OUT/fuzz_record.dict, OUT/fuzz_json.dict   member names and type bytes
//   OUT/fuzz_script.dict                       numbers as raw doubles
//
//   make_seeds OUT

#include "FuzzInput.h"
#include "ScriptInput.h"

#include "tests/robustness/RecordSamples.h"

#include <qvcore/FieldDes.h>
#include <qvcore/StructDes.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using qvcore::TypeManager;

namespace {

// Binary mode keeps the bytes exactly as given, and trunc replaces what an earlier run left under
// the same name. A failed open leaves the stream in a failed state, so the one test after the
// write reports that too. main has no handler, so the exception ends the whole run.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A libFuzzer dictionary entry: "..." with \xNN for anything not plain.
std::string dictEntry(const std::string& value) {
    // A value such as the letter a followed by byte 0x0A comes out as "a\x0A", quotes included, so
    // an entry stays on one line whatever bytes it holds.
    std::string out = "\"";
    // The loop variable is unsigned so that a byte like 0xFF reaches snprintf as 255 and prints as
    // two hex digits. As a negative signed char it would be widened to FFFFFFFF and cut off by the
    // small buffer.
    for (unsigned char c : value) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}

// The set has already dropped duplicates and fixed the order, so the same entries give the same
// file on each run.
void writeDict(const fs::path& path, const std::set<std::string>& entries) {
    std::string text;
    for (const std::string& e : entries) text += dictEntry(e) + "\n";
    writeFile(path, text);
}

// Answers whether bson::fromjson takes the text. A BSONException means no; another kind of
// exception passes through to the caller.
bool parses(const std::string& json) {
    try {
        (void)bson::fromjson(json);
        return true;
    } catch (const bson::BSONException&) {
        return false;
    }
}

// Bytes past ASCII stand only inside strings (keys are member names), and
// the display escapes quotes and backslashes: '?' for each keeps the JSON valid.
std::string asciiOnly(std::string json) {
    for (char& c : json)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return json;
}

// Copies the int as it lies in memory, so the result is little-endian on a little-endian machine:
// 5 gives 05 00 00 00 and -1 gives four FF bytes. The explicit length keeps the zero bytes, which
// a plain C string would end at.
std::string le32(int v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Extended JSON the host's hand-written records use, and the rarer types.
const char* const kJson[] = {
    "{}",
    "{ \"m_strSymbol\" : \"600519.SH\", \"m_nOrderQty\" : 100, \"m_dPrice\" : 1725.5 }",
    "{ \"a\" : { \"$numberLong\" : \"-9223372036854775808\" }, \"b\" : { \"$numberDouble\" : \"NaN\" } }",
    "{ \"d\" : { \"$date\" : { \"$numberLong\" : \"1704159000123\" } }, \"o\" : { \"$oid\" : \"65a1b2c3d4e5f60718293a4b\" } }",
    "{ \"bin\" : { \"$binary\" : { \"base64\" : \"AAEC/w==\", \"subType\" : \"00\" } } }",
    "{ \"r\" : { \"$regularExpression\" : { \"pattern\" : \"^60\", \"options\" : \"i\" } } }",
    "{ \"t\" : { \"$timestamp\" : { \"t\" : 1704159000, \"i\" : 7 } }, \"m\" : { \"$minKey\" : 1 }, \"x\" : { \"$maxKey\" : 1 } }",
    "{ \"dec\" : { \"$numberDecimal\" : \"1725.50\" }, \"u\" : { \"$undefined\" : true }, \"n\" : null }",
    "{ \"c\" : { \"$code\" : \"f()\", \"$scope\" : { \"x\" : 1 } }, \"s\" : { \"$symbol\" : \"sym\" } }",
    "{ \"p\" : { \"$dbPointer\" : { \"$ref\" : \"orders\", \"$id\" : { \"$oid\" : \"65a1b2c3d4e5f60718293a4b\" } } } }",
    "{ \"v\" : [ 1, 2.5, \"three\", [ ], { }, [ [ true, false ] ] ], \"e\" : \"\\u4e2d\\u6587\\n\\t\\\"\" }",
    "{ \"big\" : 2147483648, \"neg\" : -2147483649, \"inf\" : { \"$numberDouble\" : \"-Infinity\" }, \"e\" : 1e308 }",
};

// ---------------------------------------------------------------- fuzz_script

namespace script_seeds {

using namespace qvfuzz::script;

// The position in classNames(), which the seeds hand to fresh() and classObject(). hostRecord() is
// given a position in recordNames() instead, so the two kinds of index must not be mixed.
int classIndex(const std::string& name) { return indexOf(classNames(), name); }
int methodIndex(const std::string& name) { return indexOf(methods(), name); }

// The record class a container member holds ("std::map< std::string,
// qvcore::CAlgoTaskStockInfoPtr >" -> CAlgoTaskStockInfo), or "".
std::string heldRecord(const std::string& typeName) {
    // The last "qvcore::" is the one wanted, since a map's key type comes before its value type.
    // In the map example the text after it is "CAlgoTaskStockInfoPtr >"; cutting at the first
    // space or '>' and dropping "Ptr" leaves the class. A bare pointer type has neither character,
    // and substr then keeps the whole name.
    const std::string::size_type at = typeName.rfind("qvcore::");
    if (at == std::string::npos) return "";
    std::string name = typeName.substr(at + 8);
    name = name.substr(0, name.find_first_of(" >"));
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "Ptr") == 0) name.resize(name.size() - 3);
    return name;
}

// Tells a held record class from other text that heldRecord() may return, such as "" for a vector
// of plain values.
bool isRecord(const std::string& name) {
    for (const std::string& r : recordNames())
        if (r == name) return true;
    return false;
}

// A value a scalar member takes, by its type code.
Program& scalarValue(Program& p, int code, int variant) {
    // Completes a step the caller has already begun: the op, slot and member must be in the
    // program before the value is added. An even and an odd variant give each type two different
    // values.
    switch (code) {
    case 1: return p.boolean(variant % 2 == 0);
    case 2:
    // -2147483648 is the lowest 32-bit integer, and 7.9 gives an integer member a number with a
    // fraction.
    case 6: return p.number(variant % 2 == 0 ? -2147483648.0 : 7.9);
    case 4: return p.number(variant % 2 == 0 ? 0.5 : -0.0);
    // The length 3 is needed to keep the zero byte and the b after it; built from the literal
    // alone, the string would end after the a.
    default: return p.text(variant % 2 == 0 ? std::string("a\0b", 3) : std::string("600519.SH"));
    }
}

// Picks the typed getter that matches a member's code, with 2 and 6 sharing getInt. Codes not
// listed fall through to getVInt, so a new member type needs its own case here if another getter
// reads it.
const char* getterOf(int code) {
    switch (code) {
    case 1: return "getBool";
    case 2:
    case 6: return "getInt";
    case 4: return "getDouble";
    case 5: return "getString";
    case 11: return "getVDouble";
    case 12: return "getVString";
    default: return "getVInt";
    }
}

// An element a vector member takes: its record class, or a value.
Program& elementValue(Program& p, const qvcore::FieldDes& f) {
    // Like scalarValue(), this appends the value to a push_back step already begun. The record
    // test comes first because the type name, not the code, tells which class to build.
    const std::string held = heldRecord(f.m_strTypeName);
    if (isRecord(held)) return p.fresh(classIndex(held));
    if (f.m_eType == 12) return p.text("SH");
    return p.number(2);
}

// Collects where the script seeds go and how many were written; main adds the count to its total.
struct Seeds {
    fs::path dir;
    int files = 0;
    void write(const std::string& name, const Program& p) {
        // The script target stops after kMaxSteps steps, so the tail of a longer program would
        // never run. The test comes before writing, so no such file is left behind.
        if (p.steps() > kMaxSteps) throw std::logic_error("fuzz_script seed " + name + " has too many steps");
        writeFile(dir / (name + ".bin"), p.bytes());
        ++files;
    }
};

// Slots in the seeds: 0 the record, 1 a read value, 2 a container, 3 an
// element, 4 a second record, 5 a document, 6 a record read back.
void recordSeeds(Seeds& out, int typeId) {
    const qvcore::StructDes& des = TypeManager::instance()->getStructDes(typeId);
    const std::string& name = des.m_strName;
    // The container program below uses self + 1 and self + 2 for the record's Vec and ObjVec, so
    // classNames() must list the three next to each other in that order.
    const int self = classIndex(name);
    // Positions in this list are what pick(pos) and slotFieldId() carry in the programs. The Lua
    // side's MEMBERS table is filled in descriptor order as well, with m_strInfo after the last
    // member.
    const std::vector<const qvcore::FieldDes*> fields = des.fields();

    // Scalars, twelve a program: written, read, read by field id.
    std::vector<int> scalars, containers;
    // Codes up to 6 count as scalars and the rest as containers, record pointers among them. Both
    // lists hold positions in fields, not field ids.
    for (std::size_t i = 0; i < fields.size(); ++i)
        (fields[i]->m_eType <= 6 ? scalars : containers).push_back(static_cast<int>(i));
    // Thirty scalars give chunks 0, 1 and 2, starting at 0, 12 and 24. The test for chunk 0 makes
    // a record without scalars still get its programs, which then hold just the steps around the
    // inner loop. Twelve scalars at three operations each, plus one before and three after, make
    // 40 operations, which must fit in kMaxSteps.
    for (std::size_t chunk = 0; chunk * 12 < scalars.size() || chunk == 0; ++chunk) {
        for (int variant = 0; variant < 2; ++variant) {
            Program p;
            // The second variant builds the Lua class derived from the record, whose __init calls
            // the record's own, so the same members are also reached through a derived object.
            p.op(OP_NEW).slot(0).fresh(variant == 0 ? self : classIndex("FuzzD_" + name));
            for (std::size_t k = chunk * 12; k < scalars.size() && k < chunk * 12 + 12; ++k) {
                const int pos = scalars[k];
                scalarValue(p.op(OP_SET_MEMBER).slot(0).pick(pos), fields[pos]->m_eType, variant);
                p.op(OP_GET_MEMBER).slot(0).pick(pos).slot(1);
                // The target reads a step's arguments by the fixed layout of its operation, so
                // unused ones must be written as nil(). Leaving one out would make the reader take
                // the bytes of the next step as arguments and shift all that follows.
                p.op(OP_METHOD).slot(0).pick(methodIndex(getterOf(fields[pos]->m_eType))).pick(1)
                    .slotFieldId(0, pos).nil().nil().slot(1);
            }
            // IData's m_strInfo comes after the members.
            p.op(OP_SET_MEMBER).slot(0).pick(static_cast<int>(fields.size())).text(std::string("i\0", 2));
            p.op(OP_ROUND_TRIP).slot(0);
            p.op(OP_WALK).slot(0);
            out.write(name + "_members" + std::to_string(chunk) + "_" + std::to_string(variant), p);
        }
    }

    // Each container member: filled, an element kept across growth, the
    // member reassigned, the owner dropped.
    for (int pos : containers) {
        const qvcore::FieldDes& f = *fields[pos];
        const std::string held = heldRecord(f.m_strTypeName);
        Program p;
        p.op(OP_NEW).slot(0).fresh(self);
        // The type name sorts the members three ways: no leading "std::" means a record pointer, a
        // leading "std::map" a map, and what is left is treated as a vector.
        if (f.m_strTypeName.find("std::") != 0) {  // a record pointer
            p.op(OP_SET_MEMBER).slot(0).pick(pos).fresh(classIndex(held));
            // Slot 1 takes the held record while its owner lives. The owner's pointer is later set
            // to nil and the owner dropped and collected, so the last walk goes through a record
            // that slot 1 alone still refers to.
            p.op(OP_GET_MEMBER).slot(0).pick(pos).slot(1);
            p.op(OP_SET_MEMBER).slot(1).pick(0).text("acc");
            p.op(OP_ROUND_TRIP).slot(0);
            // The second round trip runs with a null pointer, the case in which the written form
            // holds an empty document in place of the record.
            p.op(OP_SET_MEMBER).slot(0).pick(pos).nil();
            p.op(OP_ROUND_TRIP).slot(0);
            p.op(OP_DROP).slot(0);
            p.op(OP_COLLECT).pick(0);
            p.op(OP_WALK).slot(1);
        } else if (f.m_strTypeName.find("std::map") == 0) {
            // Slot 2 holds the map and slot 3 a value taken from it. Both are taken before the
            // owner in slot 0 is dropped, because the walks at the end are meant to reach them
            // without it.
            p.op(OP_GET_MEMBER).slot(0).pick(pos).slot(2);
            p.op(OP_MAP).slot(2).pick(3).text("k1").fresh(classIndex(held)).slot(1);
            // The key is built with length 2 to keep its zero byte, so it differs from a plain
            // "k". The value comes from the host's side and so is indexed in recordNames().
            p.op(OP_MAP).slot(2).pick(3).text(std::string("k\0", 2)).hostRecord(indexOf(recordNames(), held)).slot(1);
            p.op(OP_MAP).slot(2).pick(3).text("null").nil().slot(1);
            p.op(OP_MAP).slot(2).pick(0).nil().nil().slot(1);
            p.op(OP_MAP).slot(2).pick(1).text("k1").nil().slot(3);
            p.op(OP_MAP).slot(2).pick(2).text("none").nil().slot(1);
            p.op(OP_SET_MEMBER).slot(3).pick(0).text("in the map");
            p.op(OP_ROUND_TRIP).slot(0);
            p.op(OP_WALK).slot(0);
            p.op(OP_MAP).slot(2).pick(4).text("null").nil().slot(1);
            p.op(OP_MAP).slot(2).pick(1).text("null").nil().slot(1);
            p.op(OP_DROP).slot(0);
            p.op(OP_COLLECT).pick(0);
            p.op(OP_WALK).slot(2);
            p.op(OP_WALK).slot(3);
        } else {
            p.op(OP_GET_MEMBER).slot(0).pick(pos).slot(2);
            elementValue(p.op(OP_PUSH_BACK).slot(2).pick(1), f);
            p.op(OP_AT).slot(2).number(0).slot(3);
            // 18446744073709551616 is 2 to the 64th, one more than a 64-bit index can hold. The
            // -0.5 after it would become 0 under plain truncation, and 0 is the index of an
            // element that exists.
            p.op(OP_AT).slot(2).number(18446744073709551616.0).slot(1);
            p.op(OP_AT).slot(2).number(-0.5).slot(1);
            // Slot 3 took an element before this push, so growing the vector here tests the kept
            // element, and the write of "kept" goes through it afterwards.
            elementValue(p.op(OP_PUSH_BACK).slot(2).pick(3), f);
            p.op(OP_SIZE).slot(2);
            p.op(OP_SET_MEMBER).slot(3).pick(0).text("kept");
            p.op(OP_METHOD).slot(0).pick(methodIndex(getterOf(f.m_eType))).pick(1).slotFieldId(0, pos).nil().nil().slot(1);
            p.op(OP_ROUND_TRIP).slot(0);
            p.op(OP_NEW).slot(4).fresh(self);
            // Replaces the whole container with that of a second, fresh record while slots 2 and 3
            // still hold the old container and its element.
            p.op(OP_SET_MEMBER).slot(0).pick(pos).member(4, pos);
            p.op(OP_WALK).slot(3);
            p.op(OP_DROP).slot(0);
            p.op(OP_COLLECT).pick(0);
            p.op(OP_WALK).slot(2);
            p.op(OP_AT).slot(2).number(0).slot(1);
        }
        out.write(name + "_" + f.m_strName, p);
    }

    // Numbers at every limit, into the first integer, enumeration and double member.
    for (int code : {2, 6, 4}) {
        // Stays -1 when the record has no member of this code, and the program is then skipped.
        int pos = -1;
        for (std::size_t i = 0; i < fields.size() && pos < 0; ++i)
            if (fields[i]->m_eType == code) pos = static_cast<int>(i);
        if (pos < 0) continue;
        // Splitting the numbers keeps each program short. An odd count gives a third, one-number
        // program: 41 numbers start at 0, 20 and 40. numbers() must hold at least two values, as a
        // half of 0 would never move the loop on.
        const std::size_t half = numbers().size() / 2;
        for (std::size_t from = 0; from < numbers().size(); from += half) {
            Program p;
            p.op(OP_NEW).slot(0).fresh(self);
            for (std::size_t i = from; i < numbers().size() && i < from + half; ++i)
                p.op(OP_SET_MEMBER).slot(0).pick(pos).number(numbers()[i]);
            out.write(name + "_numbers" + std::to_string(code) + "_" + std::to_string(from), p);
        }
    }

    // The twelve methods, with field ids, wrong arguments and documents.
    {
        Program p;
        p.op(OP_NEW).slot(0).fresh(self);
        // Puts a document in slot 5 first, because the bsonValueFromObj call after the loop passes
        // that slot as its argument.
        p.op(OP_TO_BSON).slot(0).number(1).pick(0).nil().slot(5);
        // Goes through the first twelve entries of methods() by position, so the order of that
        // list decides what is called here. Each is called with a field id and then with 2 to the
        // 64th, a number too large for an integer id.
        for (int m = 0; m < 12; ++m) {
            p.op(OP_METHOD).slot(0).pick(m).pick(1).slotFieldId(0, m).nil().nil().slot(1);
            p.op(OP_METHOD).slot(0).pick(m).pick(1).number(18446744073709551616.0).nil().nil().slot(1);
        }
        p.op(OP_METHOD).slot(0).pick(methodIndex("bsonValueFromObj")).pick(1).slotValue(5).nil().nil().slot(1);
        p.op(OP_METHOD).slot(0).pick(methodIndex("getKey")).pick(5).classObject(self).nil().nil().slot(1);
        p.op(OP_METHOD).slot(0).pick(methodIndex("getInt")).pick(6).hostRecord(0).slotFieldId(0, 0).nil().slot(1);
        out.write(name + "_methods", p);
    }

    // Vec shares, ObjVec copies; elements kept past growth and the owner.
    {
        Program p;
        p.op(OP_NEW).slot(4).fresh(self);
        p.op(OP_NEW).slot(2).fresh(self + 1);
        p.op(OP_PUSH_BACK).slot(2).pick(1).slotValue(4);
        p.op(OP_PUSH_BACK).slot(2).pick(0).nil();
        p.op(OP_AT).slot(2).number(0).slot(3);
        p.op(OP_AT).slot(2).number(2).slot(1);
        // 4294967296 is 2 to the 32nd: cut to 32 bits it would be 0, and so would answer with the
        // first element instead of failing.
        p.op(OP_AT).slot(2).number(4294967296.0).slot(1);
        p.op(OP_NEW).slot(0).fresh(self + 2);
        p.op(OP_PUSH_BACK).slot(0).pick(0).slotValue(4);
        p.op(OP_AT).slot(0).number(0).slot(3);
        // Pushes an element of the container into that same container, so the source of the copy
        // lies in storage that growth may move.
        p.op(OP_PUSH_BACK).slot(0).pick(3).slotValue(3);
        p.op(OP_SET_MEMBER).slot(3).pick(0).text("element");
        p.op(OP_PUSH_BACK).slot(2).pick(0).slotValue(3);
        p.op(OP_REINIT).slot(3).pick(0).nil();
        // The pick packs two things as 3 * class + mode, with modes 0 to 2. Here it names the
        // record's own class in mode 1, and the pick of 0 before it names class 0 in mode 0.
        p.op(OP_REINIT).slot(3).pick(3 * self + 1).nil();
        p.op(OP_DROP).slot(0);
        p.op(OP_COLLECT).pick(0);
        p.op(OP_WALK).slot(3);
        p.op(OP_SIZE).slot(2);
        p.op(OP_AT).slot(0).number(std::numeric_limits<double>::quiet_NaN()).slot(1);
        // The __init of a FuzzE_ class does not call the record's, so the object has no
        // constructed record behind it. It is pushed and written to in that state first, and the
        // record's __init is tried on it afterwards.
        p.op(OP_NEW).slot(6).fresh(classIndex("FuzzE_" + name));
        p.op(OP_PUSH_BACK).slot(2).pick(0).slotValue(6);
        p.op(OP_SET_MEMBER).slot(6).pick(0).text("never constructed");
        p.op(OP_REINIT).slot(6).pick(3 * self + 1).nil();
        p.op(OP_WALK).slot(6);
        out.write(name + "_containers", p);
    }

    // The host's documents of the type, read in both formats.
    for (int variant = 0; variant < 2; ++variant) {
        const boost::shared_ptr<qvcore::IData> r = qvrobust::sampleRecord(typeId, variant);
        Program p;
        int docs = 0;
        for (qvcore::EBsonFormat format : {qvcore::BSON_V1, qvcore::BSON_V2}) {
            const std::string doc = qvfuzz::bytesOf(r->toBSON(format, format == qvcore::BSON_V2));
            // The target reads a document's length modulo kMaxDocument + 1, so one byte too many
            // would read as length 0 and the document's bytes would be taken for steps. Such a
            // sample is left out.
            if (doc.size() > static_cast<std::size_t>(kMaxDocument)) continue;
            ++docs;
            p.op(OP_NEW).slot(5).hostDocument(doc);
            p.op(OP_FROM_BSON).number(typeId).slotValue(5).number(format).slot(6);
            p.op(OP_ROUND_TRIP).slot(6);
            p.op(OP_WALK).slot(6);
            p.op(OP_NEW).slot(0).fresh(self);
            p.op(OP_METHOD).slot(0).pick(methodIndex("bsonValueFromObj")).pick(1).slotValue(5).nil().nil().slot(1);
            // Reads the same document under the fixed type id 20301, so for records of another
            // type the document and the type asked for do not match.
            p.op(OP_FROM_BSON).number(20301).slotValue(5).number(format).slot(1);
            p.op(OP_FROM_BSON).number(typeId).slotValue(5).number(3).slot(1);
            // Overwrites the host's document in slot 5 with one written from the record in slot 6,
            // so the steps that need the original must stay above this line. The next step reads
            // the new one back.
            p.op(OP_TO_BSON).slot(6).number(format).pick(1).boolean(false).slot(5);
            p.op(OP_FROM_BSON).number(typeId).slotValue(5).number(format).slot(6);
        }
        // No file is written when both forms were too long, which would otherwise leave a seed
        // without steps.
        if (docs) out.write(name + "_bson" + std::to_string(variant), p);
    }
}

// What is not about one record type.
void generalSeeds(Seeds& out) {
    const int order = classIndex("CSingleOrder");
    {
        Program p;
        p.op(OP_NEW).slot(0).fresh(order);
        p.op(OP_INIT);
        p.op(OP_WALK).slot(0);
        p.op(OP_INIT);
        out.write("init", p);
    }
    // Every raiser (six), in each of the three modes, for each action.
    for (int action = 0; action < 4; ++action) {
        Program p;
        for (int variant = 0; variant < 18; ++variant) p.op(OP_NEWINDEX).pick(variant).pick(action).pick(variant);
        p.op(OP_INIT);
        out.write("newindex" + std::to_string(action), p);
    }
    {
        Program p;
        p.op(OP_NEW).slot(0).fresh(order);
        p.op(OP_NEW).slot(4).fresh(classIndex("CSingleOrderVec"));
        for (int o = 0; o < 12; ++o) {
            p.op(OP_OPERATOR).slot(0).pick(o).slotValue(4);
            p.op(OP_OPERATOR).slot(4).pick(o).stringAt(2);
        }
        p.op(OP_CLASS_INFO).slot(0);
        p.op(OP_CLASS_INFO).slot(4);
        out.write("operators", p);
    }
    {
        // Values of every kind, into a record and as names.
        Program p;
        p.op(OP_NEW).slot(0).fresh(order);
        // The picks 10, 14 and 16 are positions in CSingleOrder's member list, so reordering that
        // record's members changes which ones receive these values.
        for (int t = 0; t < 5; ++t) p.op(OP_SET_MEMBER).slot(0).pick(10).table(t);
        for (int f = 0; f < 6; ++f) p.op(OP_SET_MEMBER).slot(0).pick(14).function(f);
        for (int m = 0; m < 5; ++m) p.op(OP_SET_MEMBER).slot(0).pick(16).misc(m);
        p.op(OP_SET_MEMBER).slot(0).pick(10).classObject(order);
        p.op(OP_SET_MEMBER).slot(0).pick(10).json("{\"a\": 1}");
        // The write to the name getKey must come before the call of getKey below, so that the call
        // meets whatever the write left on the object.
        p.op(OP_SET_NAME).slot(0).stringAt(indexOf(strings(), "getKey")).number(5);
        p.op(OP_METHOD).slot(0).pick(methodIndex("getKey")).pick(0).nil().nil().nil().slot(1);
        p.op(OP_SET_NAME).slot(0).stringAt(indexOf(strings(), "__gc")).function(0);
        p.op(OP_GET_NAME).slot(0).stringAt(indexOf(strings(), "m_strSide")).slot(1);
        p.op(OP_GET_NAME).slot(0).number(1).slot(1);
        // The copy is made before slot 0 is dropped and is walked after the collection. Slot
        // numbers are taken modulo kSlots, so slot 7 stays apart from slot 0 just when there are
        // at least eight slots.
        p.op(OP_COPY).slot(0).slot(7);
        p.op(OP_DROP).slot(0);
        p.op(OP_COLLECT).pick(1);
        p.op(OP_WALK).slot(7);
        out.write("values", p);
    }
    {
        // Elements and members reached inside coroutines, some left suspended.
        Program p;
        const int help = classIndex("CAlgorithmHelp");
        p.op(OP_NEW).slot(0).fresh(classIndex("CSingleOrderObjVec"));
        p.op(OP_PUSH_BACK).slot(0).pick(1).fresh(order);
        p.op(OP_NEW).slot(1).fresh(help);
        // Even modes work on the container in slot 0 and odd ones on the record in slot 1. Results
        // go to slots 2 to 5, so modes 4 to 7 replace those of modes 0 to 3: mode 6 lands in 2 + 6
        // % 4 = 4. The push after each one grows the container while a coroutine may still hold an
        // element.
        for (int mode = 0; mode < 8; ++mode) {
            p.op(OP_IN_THREAD).slot(mode % 2 == 0 ? 0 : 1).pick(mode).number(0).slot(2 + mode % 4);
            p.op(OP_PUSH_BACK).slot(0).pick(3).fresh(order);
        }
        p.op(OP_DROP).slot(0);
        p.op(OP_DROP).slot(1);
        p.op(OP_COLLECT).pick(0);
        // The resumes run after both owners are dropped and collected, so a suspended coroutine
        // goes on without them. Slot 4 is then resumed a second time.
        for (int s = 2; s < 6; ++s) p.op(OP_RESUME).slot(s).nil();
        p.op(OP_RESUME).slot(4).nil();
        p.op(OP_COLLECT).pick(0);
        out.write("threads", p);
    }
    {
        // __init on everything.
        Program p;
        p.op(OP_NEW).slot(0).fresh(order);
        // Three modes over four classes make twelve calls of __init on one record, with the record
        // itself as the argument.
        for (int mode = 0; mode < 3; ++mode)
            for (int c : {order, classIndex("VInt"), classIndex("BSONObj"), classIndex("CAlgorithmHelpObjVec")})
                p.op(OP_REINIT).slot(0).pick(3 * c + mode).slotValue(0);
        p.op(OP_REINIT).slot(0).pick(3 * order + 2).number(5);
        p.op(OP_REINIT).slot(0).pick(3 * order + 2).classObject(order);
        out.write("reinit", p);
    }
    {
        // The descriptors and documents themselves.
        Program p;
        p.op(OP_NEW).slot(0).fresh(order);
        p.op(OP_METHOD).slot(0).pick(methodIndex("getStructDes")).pick(0).nil().nil().nil().slot(1);
        for (const char* m : {"getFieldDes", "fieldAt", "fieldIds", "fieldCount"})
            p.op(OP_METHOD).slot(1).pick(methodIndex(m)).pick(1).number(2030101).nil().nil().slot(2);
        // fieldAt() takes a position, so -1 lies before the first member, just as 2030101 in the
        // loop above lies far past the last.
        p.op(OP_METHOD).slot(1).pick(methodIndex("fieldAt")).pick(1).number(-1).nil().nil().slot(2);
        // 2147483648 is one more than a 32-bit integer holds, so the document carries it as a
        // wider number than the record's quantity member.
        p.op(OP_NEW).slot(3).json("{\"m_strSide\": \"1\", \"m_nOrderQty\": 2147483648}");
        for (const char* m : {"jsonString", "isEmpty", "nFields", "objsize", "hasField", "binaryEqual"})
            p.op(OP_METHOD).slot(3).pick(methodIndex(m)).pick(1).slotValue(3).nil().nil().slot(4);
        p.op(OP_FROM_BSON).number(20301).slotValue(3).number(1).slot(5);
        p.op(OP_FROM_BSON).number(20301).bsonOf(0, 2).number(2).slot(5);
        p.op(OP_FROM_BSON).number(20312).slotValue(3).number(1).slot(5);
        p.op(OP_TO_BSON).slot(0).number(0).pick(0).nil().slot(5);
        p.op(OP_TO_BSON).slot(0).number(2).pick(1).number(1).slot(5);
        out.write("descriptors", p);
    }
}

// Creates the directory first, because opening a file for writing does not create the directories
// on its path.
int write(const fs::path& dir) {
    fs::create_directories(dir);
    Seeds out{dir};
    for (int typeId : qvrobust::recordTypeIds()) recordSeeds(out, typeId);
    generalSeeds(out);
    return out.files;
}

}  // namespace script_seeds

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUT\n");
        return 2;
    }
    // Must run before the type ids are read below, since both the record loop and the script seeds
    // go by the registered types.
    qvrobust::registerRecordTypes();
    const fs::path out = argv[1];
    const fs::path recordDir = out / "fuzz_record";
    const fs::path jsonDir = out / "fuzz_json";
    fs::create_directories(recordDir);
    fs::create_directories(jsonDir);

    std::set<std::string> recordDict;
    std::set<std::string> jsonDict = {"{", "}", "[", "]", ":", ",", "\"", "true", "false", "null", "\\u0000",
                                      "\\ud800", "$numberLong", "$numberInt", "$numberDouble", "$numberDecimal",
                                      "$date", "$oid", "$binary", "base64", "subType", "$regularExpression",
                                      "pattern", "options", "$timestamp", "$minKey", "$maxKey", "$undefined",
                                      "$code", "$scope", "$symbol", "$dbPointer", "$ref", "$id", "NaN",
                                      "Infinity", "-Infinity", "1e400", "-0.0", "9223372036854775808"};
    // Type byte and a little-endian length, for the record target.
    for (int t : {0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x0A, 0x10, 0x12})
        recordDict.insert(std::string(1, static_cast<char>(t)));
    for (int n : {0, 1, 5, 999999, 1000000, -1}) recordDict.insert(le32(n));

    int files = 0;
    for (int typeId : qvrobust::recordTypeIds()) {
        const qvcore::StructDes& des = TypeManager::instance()->getStructDes(typeId);
        // v1 documents use member names as keys and v2 documents positions, so the dictionary
        // takes both: the first member adds its name and "0".
        int pos = 0;
        for (const qvcore::FieldDes* f : des.fields()) {
            recordDict.insert(f->m_strName);
            recordDict.insert(std::to_string(pos));
            jsonDict.insert("\"" + f->m_strName + "\"");
            ++pos;
        }
        // The default record stands first and three samples follow, so index 0 is named "default"
        // and index 1 becomes sample 0. With three forms each, a type gives twelve record seeds.
        std::vector<boost::shared_ptr<qvcore::IData>> records = {TypeManager::instance()->createDefault(typeId)};
        for (int variant = 0; variant < 3; ++variant) records.push_back(qvrobust::sampleRecord(typeId, variant));
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::string stem = des.m_strName + "_" + (i == 0 ? std::string("default") : std::to_string(i - 1));
            const qvcore::IData& r = *records[i];
            // The header goes in front because the record target takes the type and format from
            // its first bytes and the document from what follows. Its format must match the one
            // passed to toBSON, or the seed would be read as the wrong form.
            writeFile(recordDir / (stem + "_v1.bson"),
                      qvfuzz::header(typeId, qvcore::BSON_V1) + qvfuzz::bytesOf(r.toBSON(qvcore::BSON_V1)));
            writeFile(recordDir / (stem + "_v2all.bson"),
                      qvfuzz::header(typeId, qvcore::BSON_V2) + qvfuzz::bytesOf(r.toBSON(qvcore::BSON_V2, true)));
            writeFile(recordDir / (stem + "_v2.bson"),
                      qvfuzz::header(typeId, qvcore::BSON_V2) + qvfuzz::bytesOf(r.toBSON(qvcore::BSON_V2)));
            files += 3;
            // fromjson takes UTF-8 only; a sample holding GBK text would
            // start the JSON fuzzer at a refusal, so its text goes as '?'.
            std::string json = r.toBSON(qvcore::BSON_V1).jsonString();
            // The text is changed just when it does not parse as it is, so valid UTF-8 samples
            // keep their characters. It is tested again after the change and written if it now
            // parses.
            if (!parses(json)) json = asciiOnly(json);
            if (parses(json)) {
                writeFile(jsonDir / (stem + ".json"), json);
                ++files;
            }
        }
    }
    int n = 0;
    // A refusal here is not caught: the exception leaves main, so the script seeds and
    // dictionaries that come later are not written.
    for (const char* json : kJson) {
        // A hand-written seed that does not parse starts the fuzzer nowhere.
        (void)bson::fromjson(json);
        writeFile(jsonDir / ("hand_" + std::to_string(n++) + ".json"), json);
        ++files;
    }
    files += script_seeds::write(out / "fuzz_script");
    writeDict(out / "fuzz_record.dict", recordDict);
    writeDict(out / "fuzz_json.dict", jsonDict);
    // Each entry is a whole value as the script target reads it: the V_DOUBLE kind byte, then the
    // eight raw bytes of the double. The set compares bytes, not numbers, so 0.0 and -0.0 would
    // stay two entries and a NaN can be stored like any other value.
    std::set<std::string> scriptDict;
    for (double n : qvfuzz::script::numbers())
        scriptDict.insert(std::string(1, static_cast<char>(qvfuzz::script::V_DOUBLE)) +
                          std::string(reinterpret_cast<const char*>(&n), sizeof n));
    writeDict(out / "fuzz_script.dict", scriptDict);
    std::printf("make_seeds: %d seeds for %zu record types in %s\n", files, qvrobust::recordTypeIds().size(),
                out.string().c_str());
    return 0;
}
