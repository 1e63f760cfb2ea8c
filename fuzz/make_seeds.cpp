// Writes the starting corpus of the fuzz targets and their dictionaries,
// from the project's own code, so nothing binary is kept in the tree:
//   OUT/fuzz_record/   every registered record type, sample values and
//                      defaults, in v1, forced v2 and v2, with the input header
//   OUT/fuzz_json/     the same records as JSON (GBK text as '?'), and
//                      hand-written extended JSON
//   OUT/fuzz_record.dict, OUT/fuzz_json.dict   member names and type bytes
//
//   make_seeds OUT

#include "FuzzInput.h"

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

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A libFuzzer dictionary entry: "..." with \xNN for anything not plain.
std::string dictEntry(const std::string& value) {
    std::string out = "\"";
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

void writeDict(const fs::path& path, const std::set<std::string>& entries) {
    std::string text;
    for (const std::string& e : entries) text += dictEntry(e) + "\n";
    writeFile(path, text);
}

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUT\n");
        return 2;
    }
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
        int pos = 0;
        for (const qvcore::FieldDes* f : des.fields()) {
            recordDict.insert(f->m_strName);
            recordDict.insert(std::to_string(pos));
            jsonDict.insert("\"" + f->m_strName + "\"");
            ++pos;
        }
        std::vector<boost::shared_ptr<qvcore::IData>> records = {TypeManager::instance()->createDefault(typeId)};
        for (int variant = 0; variant < 3; ++variant) records.push_back(qvrobust::sampleRecord(typeId, variant));
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::string stem = des.m_strName + "_" + (i == 0 ? std::string("default") : std::to_string(i - 1));
            const qvcore::IData& r = *records[i];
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
            if (!parses(json)) json = asciiOnly(json);
            if (parses(json)) {
                writeFile(jsonDir / (stem + ".json"), json);
                ++files;
            }
        }
    }
    int n = 0;
    for (const char* json : kJson) {
        // A hand-written seed that does not parse starts the fuzzer nowhere.
        (void)bson::fromjson(json);
        writeFile(jsonDir / ("hand_" + std::to_string(n++) + ".json"), json);
        ++files;
    }
    writeDict(out / "fuzz_record.dict", recordDict);
    writeDict(out / "fuzz_json.dict", jsonDict);
    std::printf("make_seeds: %d seeds for %zu record types in %s\n", files, qvrobust::recordTypeIds().size(),
                out.string().c_str());
    return 0;
}
