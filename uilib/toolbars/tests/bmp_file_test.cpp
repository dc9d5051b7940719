/*
 * Checks the writing of packed bitmaps as .bmp files, in a scratch folder that is emptied before a
 * test and removed after it. Dib builds the sound bitmaps, and the failure cases shorten them or
 * damage a header field. Files are read back whole, so the tests compare the bytes on disk and
 * also look for leftovers under the temporary name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KivPBmpFile.h"

namespace {

// Builds a 40-byte header followed by filler for the colour table and bits. A zero clrUsed means a
// full table up to 8 bits per pixel (256 entries at 8) and none above.
std::vector<BYTE> Dib(int width, int height, int bits, unsigned clrUsed = 0) {
    std::vector<BYTE> v(40, 0);
    auto put32 = [&v](size_t at, uint32_t x) {
        for (int i = 0; i < 4; i++) v[at + static_cast<size_t>(i)] = BYTE(x >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(height));
    v[12] = 1;
    v[14] = BYTE(bits);
    put32(32, clrUsed);
    size_t colors = clrUsed ? clrUsed : (bits <= 8 ? (1u << bits) : 0);
    // Rows are padded to four bytes: 16 pixels of 24 bits are 384 bits, so (384 + 31) / 32 * 4 =
    // 48 bytes.
    size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    v.resize(40 + 4 * colors + stride * static_cast<size_t>(std::abs(height)), 0x5A);
    return v;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BmpFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / "zor-uilib-bmp-test";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(BmpFile, HeaderAndBitsOffsetFollowTheColourTable) {
    // Offsets are 14 bytes of file header, 40 of bitmap header and 4 per colour: 16 colours give
    // 54 + 64, two give 62.
    struct Case {
        int bits;
        unsigned clrUsed;
        uint32_t offset;
    } cases[] = {{24, 0, 54}, {32, 0, 54}, {4, 0, 54 + 64}, {8, 0, 54 + 1024}, {8, 16, 54 + 64}, {1, 0, 62}};
    for (const Case& c : cases) {
        std::vector<BYTE> dib = Dib(16 * 3, 15, c.bits, c.clrUsed);
        std::string path = (dir / "u.bmp").string();
        ASSERT_TRUE(KivPWriteBmpFile(path.c_str(), dib.data(), dib.size())) << c.bits;
        std::string file = ReadAll(path);
        ASSERT_EQ(file.size(), dib.size() + 14);
        EXPECT_EQ(file.substr(0, 2), "BM");
        // The BYTE casts come first because a signed char with its top bit set would spread its
        // sign over the higher bytes.
        auto le32 = [&file](size_t at) {
            return uint32_t(BYTE(file[at])) | uint32_t(BYTE(file[at + 1])) << 8 | uint32_t(BYTE(file[at + 2])) << 16 |
                   uint32_t(BYTE(file[at + 3])) << 24;
        };
        EXPECT_EQ(le32(2), dib.size() + 14);
        EXPECT_EQ(le32(6), 0u);
        EXPECT_EQ(le32(10), c.offset) << c.bits << "/" << c.clrUsed;
        EXPECT_EQ(file.substr(14), std::string(dib.begin(), dib.end()));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "u.bmp.kivtmp"));
}

TEST_F(BmpFile, UnsoundBitmapsAndFailedWritesKeepTheOldFile) {
    std::string path = (dir / "u.bmp").string();
    std::vector<BYTE> good = Dib(16, 15, 24);
    ASSERT_TRUE(KivPWriteBmpFile(path.c_str(), good.data(), good.size()));
    const std::string before = ReadAll(path);

    std::vector<BYTE> truncated(good.begin(), good.end() - 1);
    std::vector<BYTE> badBits = Dib(16, 15, 24);
    badBits[14] = 7;
    std::vector<BYTE> hugeTable = Dib(16, 15, 8);
    // 0xFFFF colours would need 262140 bytes of table, while the whole block has 1304.
    hugeTable[32] = 0xFF;
    hugeTable[33] = 0xFF;
    std::vector<BYTE> bitfields = Dib(16, 15, 32);
    bitfields[16] = 3;
    std::vector<BYTE> tiny(good.begin(), good.begin() + 20);
    for (const std::vector<BYTE>* dib : {&truncated, &badBits, &hugeTable, &bitfields, &tiny})
        EXPECT_FALSE(KivPWriteBmpFile(path.c_str(), dib->data(), dib->size()));
    EXPECT_EQ(ReadAll(path), before);

    // A folder that does not exist: nothing is written, FALSE.
    std::string missing = (dir / "none" / "u.bmp").string();
    EXPECT_FALSE(KivPWriteBmpFile(missing.c_str(), good.data(), good.size()));
    // A target that is a folder: the temporary file is removed again.
    std::filesystem::create_directories(dir / "folder.bmp");
    std::string folder = (dir / "folder.bmp").string();
    EXPECT_FALSE(KivPWriteBmpFile(folder.c_str(), good.data(), good.size()));
    EXPECT_FALSE(std::filesystem::exists(dir / "folder.bmp.kivtmp"));
}

TEST_F(BmpFile, TopDownBitmapsParse) {
    // A negative height marks rows stored from the top; Dib sizes the bits by its absolute value,
    // 15.
    std::vector<BYTE> dib = Dib(16, -15, 32);
    KivPDibLayout layout;
    ASSERT_TRUE(KivPParseDib(dib.data(), dib.size(), &layout));
    EXPECT_EQ(layout.nBitsOffset, 54u);
}

}  // namespace
