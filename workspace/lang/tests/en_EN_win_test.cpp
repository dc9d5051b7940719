// The English resource library: it loads as a resource module, holds the
// English texts under the program's string ids in language 1033 and runs
// no code of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include "string_table.h"
#include "windows_path.h"

#include <string>

namespace {


// The string's text in one language, as the program looks it up.
}  // namespace

TEST(EnglishResources, LoadsAsAResourceModuleWithTheEnglishStrings) {
    HMODULE h = ::LoadLibraryA(zor_windows_path(ZOR_EN_EN_DLL).c_str());
    ASSERT_NE(h, nullptr);
    struct { UINT id; const char* text; } cases[] = {
        {120, "Another instance is already running"},
        {414, "The columns must lie between 1 and %i"},
        {415, "An error occurred while accessing the file %s. %s"},
        {481, "Finished"},
        {498, "Error loading the language resource DLL \"%s\": %s"},
        {501, "A component essential to the application can't be found or is corrupt: \"%s\".\nUnable to continue!\n"
              "Contact the program's author for support."},
        // The customisation sheet's texts, which the program has in Spanish.
        {16103, "Customize"},
        {16110, "All Commands"},
        {16106, "Default Menu"},
        {16017, "New"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringIn(h, c.id, kEnglishLang), c.text) << c.id;
    // Nothing under the Spanish language: the program's own texts are those.
    EXPECT_EQ(StringIn(h, 120, kSpanishLang), "");
    // No entry point: loading it runs nothing.
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(h);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(h) + dos->e_lfanew);
    EXPECT_EQ(nt->OptionalHeader.AddressOfEntryPoint, 0u);
    ::FreeLibrary(h);
}

// The about box made from the library's template: its icon control finds
// the program's icon (a dialog's controls look in their template's module
// only, so the library must carry the picture).
TEST(EnglishResources, AboutBoxShowsTheProgramsIcon) {
    HMODULE h = ::LoadLibraryA(zor_windows_path(ZOR_EN_EN_DLL).c_str());
    ASSERT_NE(h, nullptr);
    HWND hDlg = ::CreateDialogParamA(h, MAKEINTRESOURCEA(100), nullptr,
                                     [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(hDlg, nullptr);
    int icons = 0;
    for (HWND c = ::GetWindow(hDlg, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if ((::GetWindowLongPtrA(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
        ++icons;
        EXPECT_NE(::SendMessageA(c, STM_GETICON, 0, 0), 0);
    }
    EXPECT_EQ(icons, 1);
    ::DestroyWindow(hDlg);
    ::FreeLibrary(h);
}
