// A damaged simulation file opened as a user opens one ("Archivo" >
// "Abrir...", Ctrl+O, its path typed into the file dialog, through the X
// server): the program says which file it could not read and why, in the
// interface's language, and goes on with the workspace as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"

using namespace zorgui_test;

namespace {

class ZorguiDamagedFile : public ZorguiProgramTest {};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST_F(ZorguiDamagedFile, ACutShortSimulationIsRefusedWithItsReasonInTheInterfacesLanguage) {
    struct Language {
        DWORD lang;
        const char* message;  // the start, up to the file's path
        const char* reason;
    } languages[] = {
        {1, "Ha ocurrido un error al acceder al fichero ",
         "El fichero termina antes de los datos que deber\xed"
         "a contener."},
        {0, "An error occurred while accessing the file ", "The file ends before the data it should hold."},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.lang == 0 ? "English" : "Spanish");
        TempFolder work("zorgui-damaged-file");
        ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
        // The first half of a simulation the examples wrote, under a name of
        // its own beside them.
        std::ifstream in(work.Path() + "\\sims\\si-boron.sim", std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GT(bytes.size(), 100u);
        const std::string damaged = work.Path() + "\\sims\\cortada.sim";
        {
            std::ofstream out(damaged, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
        }
        WriteDword(kPrefsKey, "Lang", language.lang);
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const MainParts parts = LoadedMainParts(hMain);
        const std::vector<std::string> before = FirstColumn(parts.hList);
        ASSERT_EQ(before.size(), 2u);

        ClickOn(parts.hClient);
        ASSERT_TRUE(PostedHandled(hMain));
        Keys("ctrl+o");
        const std::string hOpen = FindTopWindow("#32770", "", 20000);
        ASSERT_FALSE(hOpen.empty()) << "no file dialog";
        ASSERT_TRUE(WaitPainted(hOpen));
        Type(damaged);
        Keys("Return");
        const std::string hBox = FindTopWindow("#32770", kBoxTitle, 20000);
        ASSERT_FALSE(hBox.empty()) << "the damaged file gave no message";
        const std::string text = MessageBoxText(hBox);
        EXPECT_EQ(text.rfind(std::string(language.message) + damaged + ". ", 0), 0u) << text;
        EXPECT_TRUE(EndsWith(text, language.reason)) << text;
        Keys("Return");
        EXPECT_TRUE(WaitGone(hBox, 10000));

        // Nothing was added to the workspace; the program still answers.
        ASSERT_TRUE(PostedHandled(hMain));
        EXPECT_EQ(FirstColumn(parts.hList), before);
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }
}
