// The frame's own commands as a user reaches them with the keyboard: F1
// opens the help once, or says once, in Spanish, which file is missing;
// "Ayuda" > "Acerca de..." opens over the main window; "Archivo" > "Salir"
// asks the exit question as the close box does, and No keeps the program;
// a menu opened by Alt and its letter takes Enter on its first item, and
// the run sheet goes on taking keys after Ctrl+Tab has changed its page.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"

using namespace zorgui_test;

namespace {

const char kHelpTitle[] = "Ayuda de Tesmor GUI";
const int kStatusBar = 0xE801;

class ZorguiCommands : public ZorguiProgramTest {
protected:
    // Started on a workspace of two examples, with the exit question on,
    // the main window given the keyboard by a click on its status bar.
    std::string Start(Program& program, const std::string& folder, const std::string& exe = ExePath()) {
        WriteDword(kPrefsKey, "ConfirmExit", 1);
        EXPECT_TRUE(MakeExampleWorkspace(folder));
        const std::string hMain = StartProgram(program, folder, exe);
        if (hMain.empty()) return hMain;
        EXPECT_FALSE(LoadedMainParts(hMain).hList.empty());
        ClickOn(ChildById(Children(hMain), kStatusBar));
        EXPECT_TRUE(PostedHandled(hMain));
        return hMain;
    }
};

// No message box of the program comes within a short while (one that
// would follow another).
bool NoFurtherBox(const std::string& hMain) {
    return PostedHandled(hMain) && FindTopWindow("#32770", kBoxTitle, 2000).empty();
}

// The program's visible top-level windows other than its main window.
std::vector<std::string> ProgramDialogs(const std::string& hMain) {
    struct Search {
        DWORD pid = 0;
        HWND hMain = nullptr;
        std::vector<std::string> found;
    } search;
    search.hMain = ToHwnd(hMain);
    ::GetWindowThreadProcessId(search.hMain, &search.pid);
    ::EnumWindows(
        [](HWND h, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            char cls[64] = "";
            ::GetClassNameA(h, cls, sizeof cls);
            if (pid == s->pid && h != s->hMain && ::IsWindowVisible(h) &&
                std::string(cls).find("tooltips") == std::string::npos) {
                char handle[32];
                std::snprintf(handle, sizeof handle, "0x%llX",
                              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
                s->found.push_back(handle);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A window of the program that was not there before ("" when none is).
std::string NewDialog(const std::string& hMain, const std::vector<std::string>& before) {
    for (const std::string& h : ProgramDialogs(hMain))
        if (std::find(before.begin(), before.end(), h) == before.end()) return h;
    return std::string();
}

}  // namespace

TEST_F(ZorguiCommands, HelpAboutAndExitFromTheKeyboard) {
    TempFolder work("zorgui-commands");
    Program program;
    const std::string hMain = Start(program, work.Path());
    ASSERT_FALSE(hMain.empty());

    // F1: the help file beside the program opens (it is built when the help
    // compiler is installed), or the one message names it.
    const bool hasHelp = ::GetFileAttributesA((ProgramFolder() + "\\zorgui.chm").c_str()) != INVALID_FILE_ATTRIBUTES;
    Keys("F1");
    if (hasHelp) {
        const std::string hHelp = FindTopWindow("", kHelpTitle, 20000);
        EXPECT_FALSE(hHelp.empty()) << "F1 opened no help";
        EXPECT_TRUE(NoFurtherBox(hMain)) << MessageBoxText(FindTopWindow("#32770", kBoxTitle, 0));
        if (!hHelp.empty()) {
            Driver("close " + hHelp);
            EXPECT_TRUE(WaitGone(hHelp, 10000));
        }
    } else {
        EXPECT_EQ(AnswerBox(20000), "No se puede mostrar la ayuda: falta el fichero \"zorgui.chm\" junto al programa.");
        EXPECT_TRUE(NoFurtherBox(hMain)) << "a second box after F1";
    }

    // "Ayuda" > "Acerca de...": over the main window, which is maximised.
    ClickOn(ChildById(Children(hMain), kStatusBar));
    Keys("alt+u d");
    const std::string hAbout = FindTopWindow("#32770", "Acerca de Tesmor GUI", 20000);
    ASSERT_FALSE(hAbout.empty()) << "no about box";
    EXPECT_TRUE(CentredOver(hAbout, hMain));
    SendCommand(hAbout, IDOK);
    EXPECT_TRUE(WaitGone(hAbout, 10000));

    // "Archivo" > "Salir": the question; No keeps the program, Yes ends it.
    ClickOn(ChildById(Children(hMain), kStatusBar));
    Keys("alt+a s");
    std::string hBox = FindTopWindow("#32770", kBoxTitle, 20000);
    ASSERT_FALSE(hBox.empty()) << "Salir asked nothing";
    EXPECT_NE(MessageBoxText(hBox).find("Realmente desea salir?"), std::string::npos) << MessageBoxText(hBox);
    SendCommand(hBox, IDNO);
    EXPECT_TRUE(WaitGone(hBox, 10000));
    EXPECT_TRUE(Answers(hMain));
    EXPECT_TRUE(program.IsRunning());
    ClickOn(ChildById(Children(hMain), kStatusBar));
    Keys("alt+a s");
    hBox = FindTopWindow("#32770", kBoxTitle, 20000);
    ASSERT_FALSE(hBox.empty()) << "Salir asked nothing the second time";
    SendCommand(hBox, IDYES);
    EXPECT_TRUE(program.WaitForExit(ScaledWait(kStartWait)));
}

// The program copied into a folder without its help file (with its
// English library, for the English interface): F1 says once, in the
// interface's language, which file is missing.
TEST_F(ZorguiCommands, F1WithoutTheHelpFileSaysOnceWhichFileIsMissing) {
    const struct {
        DWORD lang;
        const char* said;
    } cases[] = {
        {1, "No se puede mostrar la ayuda: falta el fichero \"zorgui.chm\" junto al programa."},
        {0, "The help cannot be shown: the file \"zorgui_en.chm\" is missing beside the program."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang == 0 ? "English" : "Spanish");
        TempFolder work(c.lang == 0 ? "zorgui-nohelp-en" : "zorgui-nohelp");
        const std::string folder = work.Path() + "\\programa";
        ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
        ASSERT_TRUE(CopyInto(ExePath(), folder));
        ASSERT_TRUE(CopyInto(ProgramFolder() + "\\en_EN.dll", folder));
        WriteDword(kPrefsKey, "Lang", c.lang);
        Program program;
        const std::string hMain = Start(program, work.Path(), folder + "\\zorgui.exe");
        ASSERT_FALSE(hMain.empty());
        Keys("F1");
        EXPECT_EQ(AnswerBox(20000), c.said);
        EXPECT_TRUE(NoFurtherBox(hMain)) << "a second box after F1";
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }
}

// The main window restored and moved away from the screen's corner: every
// dialog and message a command opens comes over it, not where the window
// was, nor at the screen's corner.
TEST_F(ZorguiCommands, DialogsOpenOverTheMainWindowWhereverItIs) {
    TempFolder work("zorgui-moved");
    Program program;
    const std::string hMain = Start(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    ClickClient(parts.hList, 30, 27);  // the first row selected
    ASSERT_TRUE(PostedHandled(hMain));
    const struct {
        int id;
        bool list;  // given to the list (the selected simulation's), else to the main window
        const char* what;
        int dismiss;
    } cases[] = {
        {0xE140, false, "Acerca de", IDOK},      {180, false, "Opciones", IDCANCEL},
        {0x8002, false, "Personalizar", IDCANCEL}, {0xE100, false, "Nueva", IDCANCEL},
        {0xE101, false, "Abrir", IDCANCEL},      {0xE106, false, "Configurar impresión", IDCANCEL},
        {0x8037, false, "Ventanas", IDCANCEL},   {0xE141, false, "Salir", IDNO},
        {160, true, "Propiedades", IDCANCEL},    {161, true, "Iniciar", IDCANCEL},
        {166, true, "Duplicar", IDCANCEL},       {167, true, "Replicar", IDCANCEL},
        {182, true, "Guardar Como", IDCANCEL},
    };
    // Two places of the window: each command is tried in both.
    for (const RECT& place : {RECT{420, 260, 1220, 960}, RECT{30, 300, 730, 1000}}) {
        Driver("post " + hMain + " 274 61728 0");  // WM_SYSCOMMAND SC_RESTORE
        ASSERT_TRUE(PostedHandled(hMain));
        ::SetWindowPos(ToHwnd(hMain), nullptr, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, SWP_NOZORDER);
        ASSERT_TRUE(PostedHandled(hMain));
        const RECT frame = WindowRect(hMain);
        ASSERT_EQ(frame.left, place.left);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " with the window at " + std::to_string(place.left) + "," +
                         std::to_string(place.top));
            const std::vector<std::string> before = ProgramDialogs(hMain);
            SendCommand(c.list ? parts.hList : hMain, c.id);
            std::string hDlg;
            ASSERT_TRUE(WaitFor([&] { return !(hDlg = NewDialog(hMain, before)).empty(); }, 20000, 150))
                << "nothing came";
            WaitFor([&] { return Answers(hDlg); }, 10000);
            const RECT rc = WindowRect(hDlg);
            const POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
            EXPECT_TRUE(::PtInRect(&frame, centre))
                << "\"" << WindowText(hDlg) << "\" at " << rc.left << "," << rc.top << "-" << rc.right << ","
                << rc.bottom;
            SendCommand(hDlg, c.dismiss);
            if (!WaitGone(hDlg, 5000)) Driver("close " + hDlg);
            EXPECT_TRUE(WaitGone(hDlg, 10000));
        }
    }
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}

// The window that has the keyboard focus in the thread of a window of the
// program ("" when none).
std::string FocusOfThreadOf(const std::string& hwnd) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(ToHwnd(hwnd), nullptr), &info) || info.hwndFocus == nullptr)
        return std::string();
    char handle[32];
    std::snprintf(handle, sizeof handle, "0x%llX",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(info.hwndFocus)));
    return handle;
}

// Keyboard only, from a selected row: Alt+S lights "Iniciar", Enter opens
// the run sheet; Ctrl+Tab shows its second page, whose first control takes
// the focus from the page put away, and an Alt+letter there (no control's
// mnemonic) leaves the sheet answering; Escape closes it and starts nothing.
TEST_F(ZorguiCommands, TheRunSheetFromTheKeyboard) {
    TempFolder work("zorgui-sheet-keys");
    Program program;
    const std::string hMain = Start(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    ClickClient(parts.hList, 30, 27);  // the first row selected
    ASSERT_TRUE(PostedHandled(hMain));
    const std::string stateBefore = RowState(parts.hList, 0);

    Keys("alt+s Return");
    const std::string hSheet = FindTopWindow("#32770", "Conexión", 20000);
    ASSERT_FALSE(hSheet.empty()) << "Alt+S and Enter opened no run sheet";
    ASSERT_TRUE(WaitFor([&] { return Answers(hSheet) && !ChildById(Children(hSheet), 1082).empty(); }, 20000));
    const std::string hFirst = SheetPage(hSheet, "Conexión");
    ASSERT_FALSE(hFirst.empty());
    EXPECT_TRUE(::IsChild(ToHwnd(hFirst), ToHwnd(FocusOfThreadOf(hSheet)))) << "the focus is not on the first page";

    Keys("ctrl+Tab");
    std::string hSecond;
    ASSERT_TRUE(WaitFor(
        [&] {
            hSecond = SheetPage(hSheet, "Ficheros y Rutas");
            return !hSecond.empty() && ::IsWindowVisible(ToHwnd(hSecond)) && !::IsWindowVisible(ToHwnd(hFirst));
        },
        10000))
        << "Ctrl+Tab did not show the second page";
    Keys("alt+x");
    ASSERT_TRUE(Answers(hSheet, 10000)) << "the sheet stopped answering after Alt+X";
    const std::string hFocus = FocusOfThreadOf(hSheet);
    EXPECT_TRUE(::IsChild(ToHwnd(hSecond), ToHwnd(hFocus)))
        << "the focus (" << hFocus << ", \"" << WindowText(hFocus) << "\") is not on the page shown";
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_run_sheet_keys_second_page").empty());

    Keys("Escape");
    EXPECT_TRUE(WaitGone(hSheet, 10000)) << "Escape did not close the sheet";
    ASSERT_TRUE(PostedHandled(hMain));
    EXPECT_EQ(RowState(parts.hList, 0), stateBefore) << "a run started";
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}
