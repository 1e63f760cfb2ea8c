// Every column of every descriptor the fourteen records register, and each
// record's default document, against a copy kept in descriptors.golden. The
// host's screens and statistics read these columns, so a changed cell of a
// member table (a weight, a value list, a flag, a description byte) must be
// a decision someone makes, not an edit that slips through: update the file
// with QV_UPDATE_GOLDEN=1 and review the difference.

#include "Registration.h"

#include <qvcore/TypeManager.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace qvcore;

namespace {

const char* const kGolden = QV_RECORDS_TEST_DIR "/descriptors.golden";

// The fourteen type ids, written out: none at 20312, 20314 or 20316.
const int kTypeIds[] = {20301, 20302, 20303, 20304, 20305, 20306, 20307,
                        20308, 20309, 20310, 20311, 20313, 20315, 20317};

// Text as printable ASCII: other bytes (the GBK descriptions) as \xNN.
std::string escaped(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

std::vector<std::string> describe() {
    std::vector<std::string> lines;
    for (int typeId : kTypeIds) {
        const StructDes& des = TypeManager::instance()->getStructDes(typeId);
        lines.push_back(std::to_string(des.m_nTypeId) + " " + des.m_strName + " parent " +
                        std::to_string(des.m_nParentTypeId) + ", " + std::to_string(des.fieldCount()) + " members");
        for (const FieldDes* f : des.fields()) {
            std::ostringstream line;
            line << "  " << f->m_nId << " " << f->m_strName << " type " << f->m_eType << " \""
                 << escaped(f->m_strTypeName) << "\" weight " << number(f->m_dWeight) << " attr " << f->m_nAttr
                 << " ref " << f->m_nRefTypeId << " flag " << f->m_bFlag << " values \"" << escaped(f->m_strValueList)
                 << "\" flags {";
            const char* sep = "";
            for (const auto& flag : f->m_mFlags) {
                line << sep << flag.first << ":" << flag.second;
                sep = ",";
            }
            line << "} lists {";
            sep = "";
            for (const auto& list : f->m_mIntLists) {
                line << sep << escaped(list.first) << ":";
                for (const auto& row : list.second) {
                    line << "[";
                    for (std::size_t i = 0; i < row.size(); ++i) line << (i ? "," : "") << row[i];
                    line << "]";
                }
                sep = ",";
            }
            line << "} desc \"" << escaped(f->m_strDesc) << "\"";
            lines.push_back(line.str());
        }
        lines.push_back("  default " + escaped(TypeManager::instance()->createDefault(typeId)->toString()));
    }
    return lines;
}

std::vector<std::string> readLines(const char* path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(DescriptorSnapshot, EveryColumnOfEveryRecordIsAsRecorded) {
    qvtest::registerAll();
    const std::vector<std::string> actual = describe();
    if (std::getenv("QV_UPDATE_GOLDEN")) {
        std::ofstream out(kGolden);
        for (const std::string& line : actual) out << line << "\n";
        GTEST_SKIP() << "wrote " << kGolden;
    }
    const std::vector<std::string> expected = readLines(kGolden);
    ASSERT_FALSE(expected.empty()) << "cannot read " << kGolden;
    // The record a line belongs to, for the message.
    std::string record;
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i].compare(0, 2, "  ") != 0) record = expected[i];
        ASSERT_EQ(expected[i], actual[i]) << "line " << i + 1 << " of " << kGolden << ", in " << record;
    }
    EXPECT_EQ(expected.size(), actual.size()) << "lines in " << kGolden;
}

}  // namespace
