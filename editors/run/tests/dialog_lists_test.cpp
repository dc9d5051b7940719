// The initial combo and list entries kept beside a dialog template: the
// records in order, the end mark, and data cut short.
#include <gtest/gtest.h>

#include <vector>

#include "DialogLists.h"

namespace {

// Appends one record: ID and message in two bytes each, low byte first, a four-byte length, then
// the text with its terminator counted. Only the low length byte is filled, so a text must stay
// under 255 characters.
void Record(std::vector<unsigned char>& data, unsigned id, unsigned msg, const char* text) {
    const size_t n = std::char_traits<char>::length(text) + 1;
    const unsigned char head[] = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                                  static_cast<unsigned char>(msg), static_cast<unsigned char>(msg >> 8),
                                  static_cast<unsigned char>(n), 0, 0, 0};
    data.insert(data.end(), head, head + 8);
    data.insert(data.end(), text, text + n);
}

}  // namespace

TEST(DialogLists, RecordsInOrderUpToTheEndMark) {
    std::vector<unsigned char> data;
    Record(data, 1103, 0x403, "Windows");
    Record(data, 1103, 0x403, "Unix-Like");
    Record(data, 1151, 0x401, "Espa\xF1ol");
    // Two zero bytes stand where the next record's ID would be and end the list, so the record
    // after them must not appear.
    data.push_back(0);
    data.push_back(0);
    Record(data, 1999, 0x403, "after the end");
    const std::vector<DialogListEntry> e = ZorParseDialogLists(data.data(), data.size());
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].nControl, 1103u);
    EXPECT_EQ(e[1].text, "Unix-Like");
    EXPECT_EQ(e[2].nMessage, 0x401u);
    EXPECT_EQ(e[2].text, "Espa\xF1ol");
}

TEST(DialogLists, DataCutShortKeepsTheWholeRecords) {
    std::vector<unsigned char> data;
    Record(data, 1103, 0x403, "Windows");
    Record(data, 1103, 0x403, "Tcsh");
    for (size_t cut = 0; cut < data.size(); ++cut) {
        const std::vector<DialogListEntry> e = ZorParseDialogLists(data.data(), cut);
        // "Windows" takes 8 + 8 = 16 bytes and "Tcsh" 8 + 5 = 13. The longest cut is 28 of 29
        // bytes, so the second record is never whole.
        EXPECT_EQ(e.size(), cut >= 16 ? 1u : 0u) << cut;
    }
    // A length far beyond the data reads nothing of it.
    std::vector<unsigned char> bad = {0x4F, 0x04, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 'x', 0};
    // The length reads 0x7FFFFFFF with two bytes behind it.
    EXPECT_TRUE(ZorParseDialogLists(bad.data(), bad.size()).empty());
    EXPECT_TRUE(ZorParseDialogLists(nullptr, 10).empty());
}
