// The preferences sheet in windows: the general page's language and panes,
// the versions page's list, and the advanced page's tree, each applied
// into the preferences, the registry and the main window's messages.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppPrefs.h"
#include "ModelServices.h"
#include "Prefs.h"
#include "PrefsPSht.h"
#include "SimMessages.h"
#include "afxwin.h"
#include "prefsheet_ids.h"
#include "uiharness.h"

namespace {

// The whole registry key of this name is deleted before each test and at the end, so it must not
// be one that a real program uses.
const char kKey[] = "Tesmor GUI Test";
const char kApp[] = "zorprefsheet_win_test";
// The name is part of the registry path that RegInt puts together.
CWinApp theApp(kApp);

struct Posted {
    UINT message;
    WPARAM wParam;
};
std::vector<Posted> g_posted;
// Records the message in place of posting it and returns TRUE, so the caller sees a successful
// post.
BOOL RecordPost(UINT message, WPARAM wParam, LPARAM) {
    g_posted.push_back({message, wParam});
    return TRUE;
}
std::vector<std::string> g_modelBoxes;
// Answers at once with IDOK, so a box raised by the model cannot stop the run.
int RecordModelBox(const CString& text, UINT) {
    g_modelBoxes.push_back(static_cast<LPCTSTR>(text));
    return IDOK;
}

class PrefsSheetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // AfxWinInit takes a writable string, and the application object may keep the pointer,
        // hence a static array rather than a literal.
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        ASSERT_TRUE(::InitCommonControlsEx(&icc));
        theApp.SetRegistryKey(kKey);
        char dir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, dir);
        // The temporary path already ends in a backslash. The folder becomes the working
        // directory, which is where the relative data\versions.dat is looked up.
        std::string base = std::string(dir) + "zor_prefs_sheet";
        ::CreateDirectoryA(base.c_str(), nullptr);
        ::SetCurrentDirectoryA(base.c_str());
        // From here on posts land in g_posted and the model's message boxes in g_modelBoxes. Boxes
        // the pages show themselves do not pass through these hooks; the tests read them with
        // UiMessageBoxReader.
        ZorSetPostMessageHook(RecordPost);
        ZorSetMessageBoxHook(RecordModelBox);
        UiSetFixedSysColors();
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str()); }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new PrefsSheetEnvironment);

class PrefsSheet : public ::testing::Test {
protected:
    // Removes the stored settings and the versions file before loading, so that no test sees what
    // an earlier one saved. The preferences must be registered before a sheet is made, because the
    // advanced page fetches its pointer in its constructor.
    void SetUp() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
        ::DeleteFileA("data\\versions.dat");
        m_prefs = new CPrefs;
        m_prefs->LoadPrefs();
        ZorSetAppPrefs(m_prefs);
        g_posted.clear();
        g_modelBoxes.clear();
    }
    void TearDown() override {
        // The shared pointer is cleared before the object goes, so that nothing can fetch deleted
        // preferences.
        ZorSetAppPrefs(nullptr);
        m_prefs->Lang = m_prefs->LangInForce;  // leaves the saved UI state alone
        delete m_prefs;
    }
    // A modeless sheet on a page.
    CPrefsPSht* Open(int nPage) {
        // The sheet lives on the heap because it is modeless and outlasts this call; the test
        // hands it to Close.
        CPrefsPSht* p = new CPrefsPSht(0, static_cast<UINT>(nPage));
        EXPECT_TRUE(p->Create(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE));
        // The sheet's activation comes back from the display late under Wine.
        UiPumpUntil([p] { return ::GetForegroundWindow() == p->m_hWnd; }, 3000);
        return p;
    }
    // The sheet's destructor destroys a window that is still open. This has to happen before
    // TearDown, since the advanced page holds a pointer to the preferences.
    void Close(CPrefsPSht* p) {
        delete p;
        UiPump();
    }
    static DWORD RegInt(const char* name) {
        // The odd starting value makes a missing entry visible: it stays 0xDEAD and cannot be
        // mistaken for a stored 0.
        DWORD value = 0xDEAD, size = sizeof value;
        std::string key = std::string("Software\\") + kKey + "\\" + kApp + "\\Preferencias";
        ::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
        return value;
    }
    static void Shot(CPrefsPSht& sheet, const char* name) {
        UiPump();  // its pending paints; the capture reads the window's own memory
        UiCapture(sheet.m_hWnd).SavePng(name);
    }
    // Counts the recorded posts of one message. pLast gets the wParam of the latest one and is
    // left untouched when there was none.
    int Count(UINT message, WPARAM* pLast = nullptr) {
        int n = 0;
        for (const Posted& p : g_posted)
            if (p.message == message) {
                ++n;
                if (pLast != nullptr) *pLast = p.wParam;
            }
        return n;
    }
    CPrefs* m_prefs = nullptr;
};

// BM_CLICK runs the button's own click handling, so check boxes toggle and the page is notified as
// with a mouse click.
void Click(CWnd& page, int id) {
    ::SendMessageA(::GetDlgItem(page.m_hWnd, id), BM_CLICK, 0, 0);
    UiPump();
}
// CB_SETCURSEL sends no CBN_SELCHANGE, so the notice a user's choice would cause is sent by hand.
void SelectLanguage(CWnd& page, int index) {
    ::SendDlgItemMessageA(page.m_hWnd, IDC_PREFS_LANG, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PREFS_LANG, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_PREFS_LANG)));
    UiPump();
}
std::string TabText(CPrefsPSht& sheet, int i) {
    // Zeroed, so that a failed read comes back as an empty text; there is room for 63 characters
    // and the ending null.
    char text[64] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    sheet.GetTabControl()->SendMessage(TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return text;
}

}  // namespace

// English chosen while Spanish is in force asks for a restart once; back to
// Spanish asks nothing. Both pane settings changed post one rebuild, with
// wParam 0. OK stores it all, and the preferences write it to the registry.
TEST_F(PrefsSheet, GeneralPageLanguageAndPanes) {
    CPrefsPSht* pSheet = Open(0);
    CPrefsPSht& sheet = *pSheet;
    EXPECT_EQ(UiWindowText(sheet.m_hWnd), "Preferencias");
    EXPECT_EQ(TabText(sheet, 0), "Generales");
    EXPECT_EQ(TabText(sheet, 1), "Control de Versiones");
    EXPECT_EQ(TabText(sheet, 2), "Avanzado");
    CPrefsPPg1& page = sheet.m_Page1;
    EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_PREFS_LANG, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_PREFS_LANG, CB_GETCURSEL, 0, 0), 1) << "Spanish";
    EXPECT_EQ(UiWindowText(::GetDlgItem(page.m_hWnd, IDC_PREFS_SHEET_GROUP)), "Propiedades simulaci\xF3n");
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_PREFS_MULTIPLE_TREES), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_PREFS_OUTLOOK_TABS), BST_UNCHECKED);
    Shot(sheet, "prefs_sheet_general");

    SelectLanguage(page, 0);
    // Clicks toggle: the trees were checked and go off, the tab style was unchecked and comes on.
    // With both changed, a single rebuild with wParam 0 is due.
    Click(page, IDC_PREFS_MULTIPLE_TREES);
    Click(page, IDC_PREFS_OUTLOOK_TABS);
    Click(page, IDC_PREFS_CONFIRM_EXIT);
    {
        // Must exist before OK is pressed, because the restart message opens while the press is
        // being handled.
        UiMessageBoxReader boxes(IDOK);
        sheet.PressButton(PSBTN_OK);
        UiPump();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Text(), "Deber\xE1 reiniciar la aplicaci\xF3n para que los cambios tomen efecto");
    }
    Close(pSheet);
    // Neither 0 nor 1, so the check below cannot pass on a value that no message set.
    WPARAM wParam = 99;
    EXPECT_EQ(Count(WM_BARS_CONFIG, &wParam), 1);
    EXPECT_EQ(wParam, 0u);
    EXPECT_EQ(m_prefs->Lang, 0);
    EXPECT_FALSE(m_prefs->MultipleSimTree);
    EXPECT_TRUE(m_prefs->OutlookTabs);
    EXPECT_FALSE(m_prefs->ConfirmExit);
    // OK only fills the preferences object; the registry is written by this call.
    m_prefs->SavePrefs();
    EXPECT_EQ(RegInt("Lang"), 0u);
    EXPECT_EQ(RegInt("MultipleSimTree"), 0u);
    EXPECT_EQ(RegInt("OutlookTabs"), 1u);
    EXPECT_EQ(RegInt("ConfirmExit"), 0u);

    // Spanish again in the same run: no restart, and only the tab style
    // changed: a rebuild with wParam 1.
    g_posted.clear();
    // The stored language is now 0 while the one in force is still Spanish, so choosing 1 returns
    // to the running language and no box may appear.
    pSheet = Open(0);
    EXPECT_EQ(::SendDlgItemMessageA(pSheet->m_Page1.m_hWnd, IDC_PREFS_LANG, CB_GETCURSEL, 0, 0), 0);
    SelectLanguage(pSheet->m_Page1, 1);
    // Puts the tab style back to unchecked and leaves the trees as they are, which is the case for
    // wParam 1.
    Click(pSheet->m_Page1, IDC_PREFS_OUTLOOK_TABS);
    {
        UiMessageBoxReader boxes(IDOK);
        pSheet->PressButton(PSBTN_OK);
        UiPump();
        EXPECT_EQ(boxes.Count(), 0);
    }
    Close(pSheet);
    EXPECT_EQ(m_prefs->Lang, m_prefs->LangInForce);
    EXPECT_EQ(Count(WM_BARS_CONFIG, &wParam), 1);
    EXPECT_EQ(wParam, 1u);
}

// The versions page changes the list at once: an incomplete version is
// refused with 432, "Actualizar" keeps the old version unless the new one
// is accepted, "Eliminar" removes the selected one.
TEST_F(PrefsSheet, VersionsPageAddsUpdatesAndRemoves) {
    CPrefsPSht* pSheet = Open(1);
    CPrefsPPg2& page = pSheet->m_Page2;
    ASSERT_NE(page.m_hWnd, nullptr);
    auto fill = [&](const char* name, const char* number, const char* arch, const char* exe, const char* desc) {
        ::SetDlgItemTextA(page.m_hWnd, IDC_PREFS_VERSION_NAME, name);
        ::SetDlgItemTextA(page.m_hWnd, IDC_PREFS_VERSION_NUMBER, number);
        ::SetDlgItemTextA(page.m_hWnd, IDC_PREFS_VERSION_ARCH, arch);
        ::SetDlgItemTextA(page.m_hWnd, IDC_PREFS_VERSION_EXE, exe);
        ::SetDlgItemTextA(page.m_hWnd, IDC_PREFS_VERSION_DESC, desc);
    };
    const char kFillAll[] = "Debe rellenar todos los campos";
    {
        UiMessageBoxReader boxes(IDOK);
        // Only the architecture is empty, which is enough to make the version incomplete.
        fill("Zor", "2.1", "", "zorsim.exe", "");
        Click(page, IDC_PREFS_VERSION_ADD);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Text(), kFillAll);
        EXPECT_EQ(m_prefs->Versions.m_Versions.GetCount(), 0);
        fill("Zor", "2.1", "x86", "zorsim.exe", "");  // no description is fine
        Click(page, IDC_PREFS_VERSION_ADD);
        fill("Zor Linux", "2.1", "x86_64", "zorsim", "remote");
        Click(page, IDC_PREFS_VERSION_ADD);
        // The count covers the reader's whole life, so still 1 means that neither accepted version
        // raised a box.
        EXPECT_EQ(boxes.Count(), 1);
    }
    EXPECT_EQ(page.m_lbVersions.GetCount(), 2);
    EXPECT_EQ(m_prefs->Versions.m_Versions.GetCount(), 2);
    // The fields still hold the version just added, so a second press offers the same one again.
    Click(page, IDC_PREFS_VERSION_ADD);
    ASSERT_EQ(g_modelBoxes.size(), 1u) << "the duplicate is the list's to report";

    // Selecting shows the version; an emptied name keeps it.
    page.m_lbVersions.SetCurSel(0);
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PREFS_VERSIONS, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(page.m_lbVersions.m_hWnd));
    EXPECT_EQ(UiWindowText(::GetDlgItem(page.m_hWnd, IDC_PREFS_VERSION_ARCH)), "x86");
    ::SetDlgItemTextA(page.m_hWnd, IDC_PREFS_VERSION_NAME, "");
    {
        UiMessageBoxReader boxes(IDOK);
        Click(page, IDC_PREFS_VERSION_UPDATE);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Text(), kFillAll);
    }
    EXPECT_EQ(m_prefs->Versions.m_Versions.GetCount(), 2);
    EXPECT_EQ(static_cast<CVersion*>(m_prefs->Versions.m_Versions.GetHead())->m_strName, "Zor");
    ::SetDlgItemTextA(page.m_hWnd, IDC_PREFS_VERSION_NAME, "Zor 2.2");
    ::SetDlgItemTextA(page.m_hWnd, IDC_PREFS_VERSION_NUMBER, "2.2");
    Click(page, IDC_PREFS_VERSION_UPDATE);
    // Still at the head: the new version took the old one's place and did not go to the tail.
    EXPECT_EQ(static_cast<CVersion*>(m_prefs->Versions.m_Versions.GetHead())->m_strName, "Zor 2.2");
    EXPECT_EQ(page.m_lbVersions.GetCount(), 2);
    Shot(*pSheet, "prefs_sheet_versions");

    // Found by its text, so the test does not rely on the order in the list box. No LBN_SELCHANGE
    // follows, so the removal has to go by the current selection.
    page.m_lbVersions.SetCurSel(page.m_lbVersions.FindStringExact(-1, "Zor Linux"));
    Click(page, IDC_PREFS_VERSION_REMOVE);
    EXPECT_EQ(m_prefs->Versions.m_Versions.GetCount(), 1);
    EXPECT_EQ(UiWindowText(::GetDlgItem(page.m_hWnd, IDC_PREFS_VERSION_NAME)), "");
    // Cancel does not undo what the buttons did.
    pSheet->PressButton(PSBTN_CANCEL);
    Close(pSheet);
    EXPECT_EQ(m_prefs->Versions.m_Versions.GetCount(), 1);
}

// The advanced page's tree: built from the preferences, its numbers
// corrected on apply and shown corrected, the look posted.
TEST_F(PrefsSheet, AdvancedPageCorrectsNumbersAndAppliesTheLook) {
    // Set before the sheet is opened, because the page copies the preferences when it is
    // constructed.
    m_prefs->AppLook = 1;
    CPrefsPSht* pSheet = Open(2);
    CPrefsPPg3& page = pSheet->m_Page3;
    ASSERT_NE(page.m_hWnd, nullptr);
    CTreeOptionsCtrlEx& tree = page.m_Tree;
    // Two check boxes, two number entries, the look group with its style group, three radio
    // buttons and five more check boxes make 14; the edit boxes add no entries.
    EXPECT_EQ(tree.GetCount(), 14u);
    int nLook = -1;
    HTREEITEM hChecked = nullptr;
    EXPECT_TRUE(tree.GetRadioButton(page.m_hLookStyle, nLook, hChecked));
    EXPECT_EQ(nLook, 1);
    EXPECT_EQ(tree.GetEditText(page.m_hRefresh), "5000");
    // The entry's full text is the caption with its limits followed by the value, while
    // GetEditText gives the value alone.
    EXPECT_EQ(std::string(tree.GetItemText(page.m_hRefresh)),
              "Intervalo de actualizaci\xF3n de Stdout (ms) [1000-30000]: 5000");
    CRect rectTree, rectPage;
    tree.GetWindowRect(rectTree);
    page.GetClientRect(rectPage);
    EXPECT_EQ(rectTree.Width(), rectPage.Width()) << "the tree fills the page";
    Shot(*pSheet, "prefs_sheet_advanced");

    struct Case {
        const char* refresh;
        const char* lines;
        int nRefresh, nLines;
        const char* shown;
    } cases[] = {{"0", "45", 1000, 20, "1000"}, {"45000", "2", 30000, 3, "30000"}, {"7000", "9", 7000, 9, "7000"}};
    // The first two cases miss the ranges on opposite sides: 0 rises to 1000 as 45 lines drop to
    // 20, then 45000 drops to 30000 as 2 lines rise to 3. The last case is in range and stays as
    // typed.
    for (const Case& c : cases) {
        // Cleared in each round, so that the count of one below belongs to this apply alone.
        g_posted.clear();
        tree.SetEditText(page.m_hRefresh, c.refresh);
        tree.SetEditText(page.m_hPreview, c.lines);
        tree.SetRadioButton(page.m_hLookStyle, 2);
        tree.SetCheckBox(page.m_hGraphScroll, TRUE);
        // Called directly rather than through the sheet's button, which keeps the page open for
        // the next case.
        EXPECT_TRUE(page.OnApply()) << c.refresh;
        EXPECT_EQ(m_prefs->StdRefreshTimeOut, c.nRefresh) << c.refresh;
        EXPECT_EQ(m_prefs->LinesGrpPreview, c.nLines) << c.lines;
        // The model keeps its own copy of the interval, so it is checked apart from the
        // preferences.
        EXPECT_EQ(ZorGetStdRefreshTimeOut(), static_cast<DWORD>(c.nRefresh));
        EXPECT_EQ(tree.GetEditText(page.m_hRefresh), c.shown);
        EXPECT_EQ(m_prefs->AppLook, 2);
        EXPECT_TRUE(m_prefs->ScrollGraphView);
        EXPECT_EQ(Count(WM_APPLY_LOOK), 1);
    }
    // A toggle in the tree marks the page changed (the sheet's Apply).
    tree.HandleCheckBox(page.m_hAutocolorCB, TRUE);
    UiPump();
    EXPECT_FALSE(tree.GetOptionData(page.m_hAutocolorCB)->m_bChecked);
    pSheet->PressButton(PSBTN_OK);
    UiPump();
    Close(pSheet);
    EXPECT_FALSE(m_prefs->AutocolorCB);
    m_prefs->SavePrefs();
    // The 7000 of the last case is still in the tree when OK is pressed, so that is the number
    // saved.
    EXPECT_EQ(RegInt("StdRefreshTimeOut"), 7000u);
    EXPECT_EQ(RegInt("AutocolorCB"), 0u);
}
