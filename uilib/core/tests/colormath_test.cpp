// Colour arithmetic of the draw helper, the gradient bands, registry paths
// and the command-usage counter.
#include "KivPCommandUsageCount.h"
#include "KivPDrawHelper.h"
#include "KivPRegistryPath.h"
#include "afxarch.h"
#include "afxfile.h"

#include <gtest/gtest.h>

// For a channel of 0 a plain product would stay 0, so factors above 1 lift it by (factor - 1) x
// 255: 1.5 gives 127.5, rounded to 128, and 3.0 gives 510, clamped to 255. Factors up to 1 leave
// black as it is.
TEST(DrawHelperColor, ScaleChannelRoundsAndClamps) {
    struct Case { int channel; double factor; int expected; } cases[] = {
        {0, 1.5, 128},    // black is lifted by the factor's excess
        {200, 1.5, 255},  // clamped
        {100, 0.5, 50},
        {101, 0.5, 51},   // rounded half up
        {0, 0.5, 0},
        {0, 1.0, 0},
        {255, 1.0, 255},
        {0, 3.0, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKivPDrawHelper::ScaleChannel(c.channel, c.factor), c.expected)
            << c.channel << " x " << c.factor;
}

TEST(DrawHelperColor, PercentAndBlend) {
    EXPECT_EQ(CKivPDrawHelper::ScaleColorPercent(RGB(100, 200, 50), 150), RGB(150, 255, 75));
    EXPECT_EQ(CKivPDrawHelper::ScaleColorPercent(RGB(100, 200, 50), 100), RGB(100, 200, 50));
    EXPECT_EQ(CKivPDrawHelper::BlendColors(RGB(255, 0, 100), RGB(0, 255, 0), 100), RGB(255, 0, 100));
    EXPECT_EQ(CKivPDrawHelper::BlendColors(RGB(255, 0, 100), RGB(0, 255, 0), 0), RGB(0, 255, 0));
    EXPECT_EQ(CKivPDrawHelper::BlendColors(RGB(200, 0, 100), RGB(0, 200, 0), 25), RGB(50, 150, 25));
    // Each channel has its own factor, and the zero blue channel follows the lifting rule: 0.5 x
    // 255 = 127.5, so 128.
    EXPECT_EQ(CKivPDrawHelper::ScaleColorChannels(RGB(100, 100, 0), 2.0, 0.5, 1.5), RGB(200, 50, 128));
}

// Pins the hues of colours that have none: black reports -1, while grey and white report 60 with
// saturation 0. Code that uses the hue has to look at saturation or value first.
TEST(DrawHelperColor, HsvOfBlackGreyAndPrimaries) {
    struct Case { COLORREF rgb; double h, s, v; } cases[] = {
        {RGB(0, 0, 0), -1, 0, 0},
        {RGB(128, 128, 128), 60, 0, 128 / 255.0},
        {RGB(255, 255, 255), 60, 0, 1},
        {RGB(255, 0, 0), 0, 1, 1},
        {RGB(0, 255, 0), 120, 1, 1},
        {RGB(0, 0, 255), 240, 1, 1},
        {RGB(255, 0, 255), 300, 1, 1},
    };
    for (const Case& c : cases) {
        double h, s, v;
        CKivPDrawHelper::RGBToHSV(c.rgb, h, s, v);
        EXPECT_DOUBLE_EQ(h, c.h) << std::hex << c.rgb;
        EXPECT_DOUBLE_EQ(s, c.s) << std::hex << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-9) << std::hex << c.rgb;
    }
}

// Hue is in degrees, and whole turns are dropped, so 360 and 720 both give red again.
TEST(DrawHelperColor, HsvToRgbSectorsWrapAt360) {
    struct Case { double h; COLORREF expected; } cases[] = {
        {0, RGB(255, 0, 0)},   {60, RGB(255, 255, 0)}, {120, RGB(0, 255, 0)}, {180, RGB(0, 255, 255)},
        {240, RGB(0, 0, 255)}, {300, RGB(255, 0, 255)}, {360, RGB(255, 0, 0)}, {720, RGB(255, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(CKivPDrawHelper::HSVToRGB(c.h, 1, 1), c.expected) << c.h;
    // With saturation 0 the hue of 200 has no effect, and a value of 0.5 gives 127.5, rounded to
    // 128 in each channel.
    EXPECT_EQ(CKivPDrawHelper::HSVToRGB(200, 0, 0.5), RGB(128, 128, 128));
}

TEST(DrawHelperColor, HlsRoundTrips) {
    for (COLORREF rgb : {RGB(255, 0, 0), RGB(10, 200, 30), RGB(40, 40, 200), RGB(192, 192, 192), RGB(255, 128, 0)}) {
        double h, s, l;
        CKivPDrawHelper::RGBToHLS(rgb, h, s, l);
        // The argument order changes here: RGBToHLS returns hue, saturation, lightness, but
        // HLSToRGB takes hue, lightness, saturation. Swapping the last two still compiles, as all
        // are doubles.
        COLORREF back = CKivPDrawHelper::HLSToRGB(h, l, s);
        EXPECT_NEAR(GetRValue(back), GetRValue(rgb), 1) << std::hex << rgb;
        EXPECT_NEAR(GetGValue(back), GetGValue(rgb), 1) << std::hex << rgb;
        EXPECT_NEAR(GetBValue(back), GetBValue(rgb), 1) << std::hex << rgb;
        // This variant takes the hue in degrees, so the 0 to 1 hue is multiplied by 360. The
        // tolerance is 2 instead of 1 because the values pass through float.
        COLORREF deg = CKivPDrawHelper::HLSToRGBDegrees(static_cast<float>(h * 360), static_cast<float>(l),
                                                        static_cast<float>(s));
        EXPECT_NEAR(GetRValue(deg), GetRValue(rgb), 2) << std::hex << rgb;
        EXPECT_NEAR(GetBValue(deg), GetBValue(rgb), 2) << std::hex << rgb;
    }
    double h, s, l;
    CKivPDrawHelper::RGBToHLS(RGB(0, 0, 255), h, s, l);
    // Blue lies at 240 of 360 degrees, which is 2/3 on the 0 to 1 scale used here.
    EXPECT_NEAR(h, 2.0 / 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_DOUBLE_EQ(l, 0.5);
}

TEST(DrawHelperColor, MixColors) {
    // Two zero weights leave nothing to average; the result must be 0, which is black.
    EXPECT_EQ(CKivPDrawHelper::MixColors(RGB(255, 0, 0), RGB(0, 0, 255), 1.0, 0, 0), 0u);
    // Equal weights of two saturated colours stay saturated at the average's hue.
    COLORREF mixed = CKivPDrawHelper::MixColors(RGB(255, 0, 0), RGB(255, 255, 0), 1.0, 1, 1);
    // The averages are red 255, green 127.5 and blue 0, and the half in green is expected to be
    // cut to 127, not rounded up.
    EXPECT_EQ(mixed, RGB(255, 127, 0));
    // The lightness factor brightens, capped at white.
    EXPECT_EQ(CKivPDrawHelper::MixColors(RGB(200, 200, 200), RGB(200, 200, 200), 10.0, 1, 1), RGB(255, 255, 255));
}

TEST(DrawHelperGradient, SixtyFourBandsFromTheStartEdge) {
    const COLORREF start = RGB(0, 0, 0), finish = RGB(255, 128, 64);
    int lo, hi;
    // Horizontal over x 10..138: band 0 at the left edge in the start
    // colour; the bands tile the width without gaps.
    int x = 10;
    for (int i = 0; i < CKivPDrawHelper::nGradientBands; i++) {
        CKivPDrawHelper::GetGradientBand(10, 138, FALSE, start, finish, i, lo, hi);
        // Each band has to begin exactly where the one before it ended; a gap or an overlap would
        // show at this check.
        EXPECT_EQ(lo, x) << i;
        x = hi;
    }
    EXPECT_EQ(x, 138);
    EXPECT_EQ(CKivPDrawHelper::GetGradientBand(10, 138, FALSE, start, finish, 0, lo, hi), start);
    EXPECT_EQ(lo, 10);
    // 128 pixels over 64 bands gives 2 pixels each, so band 0 covers 10 up to but not including
    // 12.
    EXPECT_EQ(hi, 12);
    // Band i has taken i/64 of the way to the finish colour, so the last one stops just short of
    // it: 255 x 63 / 64 is 251, not 255.
    EXPECT_EQ(CKivPDrawHelper::GetGradientBand(10, 138, FALSE, start, finish, 63, lo, hi),
              RGB(255 * 63 >> 6, 128 * 63 >> 6, 64 * 63 >> 6));
    // Vertical over y 20..84: band 0 at the bottom edge, band 63 reaches the top.
    EXPECT_EQ(CKivPDrawHelper::GetGradientBand(20, 84, TRUE, start, finish, 0, lo, hi), start);
    // 64 pixels give bands of one pixel. Since y grows downwards, band 0 is the row from 83 to 84.
    EXPECT_EQ(lo, 83);
    EXPECT_EQ(hi, 84);
    CKivPDrawHelper::GetGradientBand(20, 84, TRUE, start, finish, 63, lo, hi);
    EXPECT_EQ(lo, 20);
    // Narrower than 64 pixels: most bands are empty (and skipped when drawn).
    int empty = 0;
    for (int i = 0; i < 64; i++) {
        CKivPDrawHelper::GetGradientBand(0, 10, FALSE, start, finish, i, lo, hi);
        if (hi == lo) empty++;
    }
    // Ten pixels can fill only ten one-pixel bands, which leaves 64 - 10 = 54 with equal ends.
    EXPECT_EQ(empty, 54);
}

// Covers null and empty for both the base path and the registry key, since each pair must give the
// same path. The last two cases show that a base path replaces all other parts and gets no
// backslash added.
TEST(RegistryPath, BuiltFromKeyProfileAndSection) {
    struct Case { const char *section, *base, *key, *profile, *expected; } cases[] = {
        {"KivWorkspace", "", "Tesmor GUI", "zorgui", "SOFTWARE\\Tesmor GUI\\zorgui\\KivWorkspace\\"},
        {"KivWorkspace", nullptr, "Tesmor GUI", "zorgui", "SOFTWARE\\Tesmor GUI\\zorgui\\KivWorkspace\\"},
        {"KivWorkspace", "", "", "zorgui", "SOFTWARE\\zorgui\\KivWorkspace\\"},
        {"KivWorkspace", "", nullptr, "zorgui", "SOFTWARE\\zorgui\\KivWorkspace\\"},
        {"KivMouseManager", "SOFTWARE\\X\\Settings\\", "Tesmor GUI", "zorgui", "SOFTWARE\\X\\Settings\\"},
        {"KivMouseManager", "no\\slash", "Tesmor GUI", "zorgui", "no\\slash"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(static_cast<LPCTSTR>(BuildRegistryPathFor(c.section, c.base, c.key, c.profile)), c.expected);
}

TEST(CommandUsage, FrequentAboveFivePercent) {
    CKivPCommandUsageCount usage;
    EXPECT_FALSE(usage.IsFrequentlyUsed(1));  // nothing counted yet
    for (int i = 0; i < 10; i++) usage.AddCmd(100);
    for (int i = 0; i < 11; i++) usage.AddCmd(101);
    // The 179 uses bring the total to 10 + 11 + 179 = 200. Command 100 then has exactly 5 percent
    // and command 101 has 5.5 percent, one use on either side of the limit.
    for (int i = 0; i < 179; i++) usage.AddCmd(102);
    ASSERT_EQ(usage.GetTotal(), 200u);
    EXPECT_FALSE(usage.IsFrequentlyUsed(100));  // exactly 5 %
    EXPECT_TRUE(usage.IsFrequentlyUsed(101));
    EXPECT_FALSE(usage.IsFrequentlyUsed(999));  // never counted
    EXPECT_TRUE(usage.HasEnoughSamples());

    // Stored as the total, then the map; read back into a fresh counter.
    CMemFile file;
    {
        // Closing the block destroys the archive and flushes its buffer; the length check below
        // depends on that.
        CArchive ar(&file, CArchive::store);
        usage.Serialize(ar);
    }
    // That comes to 4 + 2 + 24 = 30 bytes, so a change in the stored layout is noticed even if
    // reading and writing still agree.
    EXPECT_EQ(file.GetLength(), 4u + 2u + 3u * 8u);  // total, the archive's short count, pairs
    // Storing left the file position at the end, so loading needs it back at the start.
    file.SeekToBegin();
    CKivPCommandUsageCount back;
    {
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.GetTotal(), 200u);
    EXPECT_EQ(back.GetCount(101), 11u);
    // Reset has to clear the single counts as well as the total.
    back.Reset();
    EXPECT_EQ(back.GetTotal(), 0u);
    EXPECT_EQ(back.GetCount(101), 0u);
}
