// The initialisation data beside a dialog template: records read up to the
// end mark, damaged data stops the reading without reading past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxdlginit.h"

namespace {

void Record(std::vector<unsigned char>& d, unsigned nControl, unsigned nMessage, const std::string& bytes) {
    d.push_back(nControl & 0xFF);
    d.push_back(nControl >> 8);
    d.push_back(nMessage & 0xFF);
    d.push_back(nMessage >> 8);
    const size_t n = bytes.size();
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<unsigned char>(n >> (8 * i)));
    d.insert(d.end(), bytes.begin(), bytes.end());
}

std::vector<unsigned char> TwoRecords(bool bEndMark) {
    std::vector<unsigned char> d;
    Record(d, 1103, kAfxDlgInitComboAdd, std::string("Windows\0", 8));
    Record(d, 0x1234, kAfxDlgInitListAdd, std::string("Tcsh\0", 5));
    if (bEndMark) d.insert(d.end(), {0, 0});
    return d;
}

}  // namespace

TEST(DialogInitData, ReadsTheRecordsUpToTheEndMark) {
    std::vector<unsigned char> d = TwoRecords(true);
    // Whatever follows the end mark is not read.
    d.insert(d.end(), {0xFF, 0xFF, 0xFF});
    std::vector<AfxDlgInitRecord> records;
    ASSERT_TRUE(AfxParseDlgInit(d.data(), d.size(), records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].nControl, 1103u);
    EXPECT_EQ(records[0].nMessage, kAfxDlgInitComboAdd);
    EXPECT_EQ(records[0].data, std::string("Windows\0", 8));
    EXPECT_EQ(records[1].nControl, 0x1234u);
    EXPECT_EQ(records[1].nMessage, kAfxDlgInitListAdd);
    EXPECT_EQ(records[1].data, std::string("Tcsh\0", 5));
}

// A template's entries as the resource compiler stores them: texts of the
// code page's upper half come through as they are, a record after the end
// mark is not read.
TEST(DialogInitData, EntriesInOrderUpToTheEndMark) {
    std::vector<unsigned char> d;
    Record(d, 1103, kAfxDlgInitComboAdd, std::string("Windows\0", 8));
    Record(d, 1103, kAfxDlgInitComboAdd, std::string("Unix-Like\0", 10));
    Record(d, 1151, kAfxDlgInitListAdd, std::string("Espa\xF1ol\0", 8));
    d.insert(d.end(), {0, 0});
    Record(d, 1999, kAfxDlgInitComboAdd, std::string("after the end\0", 14));
    std::vector<AfxDlgInitRecord> records;
    ASSERT_TRUE(AfxParseDlgInit(d.data(), d.size(), records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].nControl, 1103u);
    EXPECT_STREQ(records[1].data.c_str(), "Unix-Like");
    EXPECT_EQ(records[2].nMessage, kAfxDlgInitListAdd);
    EXPECT_STREQ(records[2].data.c_str(), "Espa\xF1ol");
}

TEST(DialogInitData, DamagedDataKeepsTheRecordsBeforeTheDamage) {
    const std::vector<unsigned char> whole = TwoRecords(false);
    struct Case {
        const char* name;
        std::vector<unsigned char> data;
        bool bSound;
        size_t nRecords;
    } cases[] = {
        {"empty", {}, true, 0},
        {"no end mark", whole, true, 2},
        {"second text cut short", {whole.begin(), whole.end() - 2}, false, 1},
        {"second header cut short", {whole.begin(), whole.begin() + 16 + 5}, false, 1},
        {"a lone byte after the records", [&] {
             auto d = whole;
             d.push_back(7);
             return d;
         }(),
         false, 2},
        {"a length past the end", [] {
             std::vector<unsigned char> d;
             Record(d, 5, kAfxDlgInitComboAdd, "ab");
             d[4] = 0xFF;
             d[7] = 0x7F;
             return d;
         }(),
         false, 0},
    };
    for (const Case& c : cases) {
        std::vector<AfxDlgInitRecord> records;
        EXPECT_EQ(AfxParseDlgInit(c.data.data(), c.data.size(), records), c.bSound) << c.name;
        EXPECT_EQ(records.size(), c.nRecords) << c.name;
    }
}

// Cut anywhere, the data gives its whole records and nothing of the cut one.
TEST(DialogInitData, DataCutShortKeepsTheWholeRecords) {
    std::vector<unsigned char> d;
    Record(d, 1103, kAfxDlgInitComboAdd, std::string("Windows\0", 8));
    Record(d, 1103, kAfxDlgInitComboAdd, std::string("Tcsh\0", 5));
    for (size_t cut = 0; cut < d.size(); ++cut) {
        std::vector<AfxDlgInitRecord> records;
        AfxParseDlgInit(d.data(), cut, records);
        EXPECT_EQ(records.size(), cut >= 16 ? 1u : 0u) << cut;
    }
    // No data where some was announced reads nothing.
    std::vector<AfxDlgInitRecord> records(1);
    EXPECT_FALSE(AfxParseDlgInit(nullptr, 10, records));
    EXPECT_TRUE(records.empty());
}
