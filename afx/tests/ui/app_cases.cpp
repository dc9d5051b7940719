// The application object: profile settings in the registry (read back
// with the system's reg tool) and strings.
#include "uiharness.h"
#include "uitestapp.h"

#include <string>

UI_TEST(AppProfileWritesUnderRegistryKeyAndProfile) {
    CWinApp* pApp = AfxGetApp();
    // Has to come before the first write, because it sends the profile calls to the registry
    // instead of an INI file.
    pApp->SetRegistryKey("ZorUiTest");
    // The profile: the application's name unless the program sets its own.
    UI_CHECK_EQ_STR(pApp->m_pszProfileName, "uitest");
    // The name is a malloc-style heap string owned by the application object, so it is released
    // with free and its replacement is made with _strdup.
    free(const_cast<LPTSTR>(pApp->m_pszProfileName));
    pApp->m_pszProfileName = _strdup("profile-a");
    UI_CHECK(pApp->WriteProfileInt("Settings", "Count", -7), "WriteProfileInt");
    UI_CHECK(pApp->WriteProfileString("Settings", "Name", "Simulaci\xf3n"), "WriteProfileString");
    // The leading zero byte shows that the given size, not a terminator, decides how much is
    // stored.
    BYTE data[] = {0x00, 0x01, 0xFE, 0xFF};
    UI_CHECK(pApp->WriteProfileBinary("Settings", "Blob", data, sizeof data), "WriteProfileBinary");

    // GetProfileInt returns an unsigned value. -7 is stored as the DWORD 0xfffffff9, the text
    // looked for in the reg output below, and the cast brings the sign back.
    UI_CHECK(static_cast<int>(pApp->GetProfileInt("Settings", "Count", 0)) == -7, "int");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pApp->GetProfileString("Settings", "Name")), "Simulaci\xf3n");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pApp->GetProfileString("Settings", "Missing", "dflt")), "dflt");
    UI_CHECK(pApp->GetProfileInt("Settings", "Missing", 5) == 5, "default int");
    LPBYTE pRead = nullptr;
    UINT nRead = 0;
    UI_CHECK(pApp->GetProfileBinary("Settings", "Blob", &pRead, &nRead), "GetProfileBinary");
    UI_CHECK(nRead == sizeof data && memcmp(pRead, data, sizeof data) == 0, "%u bytes back", nRead);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller to free.
    delete[] pRead;

    // What the system's registry tool sees.
    std::string out = UiRunCommand("reg query \"HKCU\\Software\\ZorUiTest\\profile-a\\Settings\"");
    UI_CHECK(out.find("Count") != std::string::npos && out.find("REG_DWORD") != std::string::npos &&
                 out.find("0xfffffff9") != std::string::npos,
             "reg query printed: %s", out.c_str());
    UI_CHECK(out.find("Blob") != std::string::npos && out.find("REG_BINARY") != std::string::npos &&
                 out.find("0001FEFF") != std::string::npos,
             "reg query printed: %s", out.c_str());
    UI_CHECK(out.find("Name") != std::string::npos && out.find("REG_SZ") != std::string::npos, "reg query printed: %s",
             out.c_str());

    // A NULL value deletes the entry, a NULL entry the section.
    UI_CHECK(pApp->WriteProfileString("Settings", "Name", nullptr), "delete entry");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pApp->GetProfileString("Settings", "Name", "gone")), "gone");
    UI_CHECK(pApp->WriteProfileString("Settings", nullptr, nullptr), "delete section");
    // Count was never deleted by itself, so getting the default 3 instead of -7 shows that the
    // whole section went.
    UI_CHECK(pApp->GetProfileInt("Settings", "Count", 3) == 3, "section survived");
}

UI_TEST(AppMessageBoxUsesAppNameAndFormatsPrompts) {
    CString s;
    // The prompt has a place for the first string only, so the second one leaves no trace in the
    // result.
    AfxFormatString2(s, AFX_IDP_ASK_TO_SAVE, "a.smp", "unused");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(s), "Save changes to a.smp?");
    // Must exist before AfxMessageBox is called, since that call does not return until the box has
    // been answered.
    UiMessageBoxReader reader(IDOK);
    int r = AfxMessageBox("hello", MB_OK);
    UI_CHECK(r == IDOK, "answer %d", r);
    UI_CHECK(reader.Count() == 1, "%d boxes", reader.Count());
    UI_CHECK_EQ_STR(reader.Text(), "hello");
    // The call passed no caption, so the box falls back to the application's name.
    UI_CHECK_EQ_STR(reader.Caption(), "uitest");
}
