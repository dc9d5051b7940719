// The window-less rules of the program: the file-name part of a path and
// the identifiers of per-simulation tree bars.
#include <gtest/gtest.h>

#include "LangStrings.h"
#include "TreeBarIds.h"

TEST(FileTitlePart, NameWithAndWithoutExtension) {
    struct {
        const char* path;
        const char* title;
        const char* withExt;
    } cases[] = {
        {"C:\\zor\\sims\\Boro.sim", "Boro", "Boro.sim"},
        {"sims/Arsenico.v2.sim", "Arsenico.v2", "Arsenico.v2.sim"},
        {"C:Boro.sim", "Boro", "Boro.sim"},
        {"Perfil", "Perfil", "Perfil"},
        {"C:\\carpeta.con.punto\\sin_extension", "sin_extension", "sin_extension"},
        {"C:\\zor\\sims\\", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetFileTitlePart(c.path, false), c.title) << c.path;
        EXPECT_STREQ(GetFileTitlePart(c.path, true), c.withExt) << c.path;
    }
}

TEST(TreeBarIds, LowestFreeIdOfTheirOwnRange) {
    EXPECT_EQ(NextTreeBarId({}), kFirstTreeBarId);
    EXPECT_EQ(NextTreeBarId({kFirstTreeBarId, kFirstTreeBarId + 1, kFirstTreeBarId + 2}), kFirstTreeBarId + 3);
    // Three bars, the second closed: the next bar takes its number again.
    EXPECT_EQ(NextTreeBarId({kFirstTreeBarId, kFirstTreeBarId + 2}), kFirstTreeBarId + 1);
    std::set<unsigned> all;
    for (unsigned id = kFirstTreeBarId; id <= kLastTreeBarId; id++) all.insert(id);
    EXPECT_EQ(NextTreeBarId(all), 0u);
}

TEST(TreeBarIds, NoCommandOfTheProgramOrTheLibraryInTheRange) {
    // The fixed panes' ids and commands, the user tool bars' show commands
    // (0x8019-0x8022), the materials menu (0x8021 up to 999 items), the UI
    // library's own commands and texts (16000-17031) and the framework's
    // (0xE000 and up) all lie outside.
    const unsigned used[][2] = {{0x8002, 0x8003}, {0x8018, 0x8023}, {0x8021, 0x8021 + 998}, {0x8037, 0x8037},
                                {16000, 17031},   {0xE000, 0xFFFF}, {160, 501}};
    for (const auto& r : used) {
        EXPECT_TRUE(r[1] < kFirstTreeBarId || r[0] > kLastTreeBarId) << r[0] << "-" << r[1];
    }
}
