// The initialisation data beside a dialog template: records read up to the
// end mark, damaged data stops the reading without reading past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KivPDialogInitData.h"

namespace {

// Appends one record, low bytes first: two bytes of control id, two of message, four of text
// length, then the text. The header is thus 8 bytes, and control 1103 (0x044F) is stored as 4F 04.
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
    // The explicit length 8 keeps the closing zero byte, which a plain literal would lose. This
    // record takes 8 + 8 = 16 bytes, the next 8 + 5 = 13.
    Record(d, 1103, kKivPDlgInitComboAdd, std::string("Windows\0", 8));
    Record(d, 0x1234, kKivPDlgInitListAdd, std::string("Tcsh\0", 5));
    // Two zero bytes stand where the next control id would start.
    if (bEndMark) d.insert(d.end(), {0, 0});
    return d;
}

}  // namespace

TEST(DialogInitData, ReadsTheRecordsUpToTheEndMark) {
    std::vector<unsigned char> d = TwoRecords(true);
    // Whatever follows the end mark is not read.
    d.insert(d.end(), {0xFF, 0xFF, 0xFF});
    std::vector<KivPDlgInitRecord> records;
    ASSERT_TRUE(KivPParseDlgInit(d.data(), d.size(), records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].nControl, 1103u);
    EXPECT_EQ(records[0].nMessage, kKivPDlgInitComboAdd);
    EXPECT_EQ(records[0].data, std::string("Windows\0", 8));
    EXPECT_EQ(records[1].nControl, 0x1234u);
    EXPECT_EQ(records[1].nMessage, kKivPDlgInitListAdd);
    EXPECT_EQ(records[1].data, std::string("Tcsh\0", 5));
}

TEST(DialogInitData, DamagedDataKeepsTheRecordsBeforeTheDamage) {
    const std::vector<unsigned char> whole = TwoRecords(false);
    // The cuts count on those sizes: 2 bytes off the end leave 3 of the second text's 5, and 16 +
    // 5 bytes leave 5 of the second header's 8.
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
             Record(d, 5, kKivPDlgInitComboAdd, "ab");
             // Bytes 4 to 7 hold the length, so 02 00 00 00 becomes FF 00 00 7F, or 0x7F0000FF,
             // with only 2 bytes of text behind it.
             d[4] = 0xFF;
             d[7] = 0x7F;
             return d;
         }(),
         false, 0},
    };
    for (const Case& c : cases) {
        std::vector<KivPDlgInitRecord> records;
        EXPECT_EQ(KivPParseDlgInit(c.data.data(), c.data.size(), records), c.bSound) << c.name;
        EXPECT_EQ(records.size(), c.nRecords) << c.name;
    }
}
