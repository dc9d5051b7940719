// The UI library's texts in both languages: every text the library's
// customisation layer shows is in the English resource library and, in its
// own Spanish wording, in the program itself (an English text left in the
// Spanish program is a fault the user sees).
#include <windows.h>

#include <gtest/gtest.h>

#include "string_table.h"
#include "windows_path.h"

#include <set>
#include <string>

namespace {

struct Modules {
    HMODULE hProgram = ::LoadLibraryExA(zor_windows_path(ZOR_ZORGUI_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMODULE hEnglish = ::LoadLibraryExA(zor_windows_path(ZOR_EN_EN_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ~Modules() {
        if (hProgram != nullptr) ::FreeLibrary(hProgram);
        if (hEnglish != nullptr) ::FreeLibrary(hEnglish);
    }
};

}  // namespace

TEST(LibraryTexts, EveryEnglishLibraryTextHasItsSpanishOneInTheProgram) {
    Modules m;
    ASSERT_NE(m.hProgram, nullptr);
    ASSERT_NE(m.hEnglish, nullptr);
    int nTexts = 0;
    // The library's texts lie in 16000-16999, its menus' quick customisation
    // entries in 17000-17099.
    for (UINT id = 16000; id < 17100; id++) {
        const std::string english = StringIn(m.hEnglish, id, kEnglishLang);
        if (english.empty()) continue;
        nTexts++;
        const std::string spanish = StringIn(m.hProgram, id, kSpanishLang);
        EXPECT_FALSE(spanish.empty()) << id << " \"" << english << "\" has no Spanish text";
        // A row of dashes reads the same in both.
        if (english.find_first_not_of('-') != std::string::npos)
            EXPECT_NE(spanish, english) << id << " is English in the Spanish program";
    }
    // The menu bar's title and the menu animations among them.
    EXPECT_EQ(StringIn(m.hEnglish, 16006, kEnglishLang), "Menu Bar");
    EXPECT_EQ(StringIn(m.hEnglish, 16116, kEnglishLang), "(None)");
    // The chevron's tip and its pop-up's entries.
    EXPECT_EQ(StringIn(m.hEnglish, 16026, kEnglishLang), "More Buttons");
    EXPECT_EQ(StringIn(m.hEnglish, 17018, kEnglishLang), "&Add or Remove Buttons");
    EXPECT_EQ(StringIn(m.hProgram, 17018, kSpanishLang), "&Agregar o quitar botones");
    EXPECT_EQ(StringIn(m.hProgram, 16300, kSpanishLang), "&Restablecer barra de herramientas");
    EXPECT_GT(nTexts, 40);
}

TEST(LibraryTexts, BothLanguagesCarryTheLibrarysPicturesAndTemplates) {
    Modules m;
    ASSERT_NE(m.hProgram, nullptr);
    ASSERT_NE(m.hEnglish, nullptr);
    const struct {
        UINT id;
        LPCSTR type;
    } resources[] = {
        {16102, RT_MENU},         {16104, RT_DIALOG},       {16105, RT_DIALOG},       {16130, RT_DIALOG},
        {16132, RT_DIALOG},       {16133, RT_DIALOG},       {16134, RT_DIALOG},       {16135, RT_DIALOG},
        {16136, RT_DIALOG},       {16137, RT_DIALOG},       {16928, RT_DIALOG},       {16131, RT_BITMAP},
        {16133, RT_GROUP_CURSOR}, {30980, RT_GROUP_CURSOR}, {30981, RT_GROUP_CURSOR}, {16140, RT_GROUP_CURSOR},
        {16145, RT_GROUP_CURSOR}, {16138, RT_BITMAP},       {16929, RT_BITMAP},       {16932, RT_BITMAP},
    };
    for (const auto& r : resources) {
        EXPECT_NE(::FindResourceA(m.hProgram, MAKEINTRESOURCEA(r.id), r.type), nullptr) << "program: " << r.id;
        EXPECT_NE(::FindResourceA(m.hEnglish, MAKEINTRESOURCEA(r.id), r.type), nullptr) << "English: " << r.id;
    }
}

// The program looks a text up in the chosen language's module first and
// takes its own Spanish one when that has none: every Spanish text of the
// program needs its English one, or the English interface shows Spanish.
TEST(LibraryTexts, EverySpanishTextOfTheProgramHasItsEnglishOne) {
    Modules m;
    ASSERT_NE(m.hProgram, nullptr);
    ASSERT_NE(m.hEnglish, nullptr);
    // Those that read the same in both: the document type's names, the
    // program's title, the keyboard indicators.
    const std::set<UINT> same = {129, 57344, 59137, 59138, 59139};
    int nTexts = 0;
    std::string missing;
    for (UINT id = 0; id < 0x10000; id++) {
        const std::string spanish = StringIn(m.hProgram, id, kSpanishLang);
        if (spanish.empty() || same.count(id) != 0) continue;
        nTexts++;
        if (StringIn(m.hEnglish, id, kEnglishLang).empty()) missing += std::to_string(id) + " \"" + spanish + "\"\n";
    }
    EXPECT_TRUE(missing.empty()) << "Spanish texts with no English one:\n" << missing;
    // The run's failures among them, as a run's Error view ends.
    EXPECT_EQ(StringIn(m.hEnglish, 8271, kEnglishLang), "Local run failed: %s");
    EXPECT_EQ(StringIn(m.hProgram, 8272, kSpanishLang), "Ejecuci\xf3n remota fallida: %s");
    EXPECT_GT(nTexts, 400);
}
