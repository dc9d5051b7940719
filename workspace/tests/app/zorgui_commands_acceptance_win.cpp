// The frame's own commands as a user reaches them with the keyboard: F1
// opens the help once, or says once, in Spanish, which file is missing;
// "Ayuda" > "Acerca de..." opens over the main window; "Archivo" > "Salir"
// asks the exit question as the close box does, and No keeps the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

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

// The program copied into a folder without its help file: F1 says once, in
// the interface's language, which file is missing.
TEST_F(ZorguiCommands, F1WithoutTheHelpFileSaysOnceWhichFileIsMissing) {
    TempFolder work("zorgui-nohelp");
    const std::string folder = work.Path() + "\\programa";
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyInto(ExePath(), folder));
    Program program;
    const std::string hMain = Start(program, work.Path(), folder + "\\zorgui.exe");
    ASSERT_FALSE(hMain.empty());
    Keys("F1");
    EXPECT_EQ(AnswerBox(20000), "No se puede mostrar la ayuda: falta el fichero \"zorgui.chm\" junto al programa.");
    EXPECT_TRUE(NoFurtherBox(hMain)) << "a second box after F1";
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}
