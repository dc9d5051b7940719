// A simulation whose file could not be written when the user pressed OK in
// its sheet still has the user's changes
// only in memory. Closing the program asks whether to save it: Cancelar
// keeps the program, Sí writes the file and ends it, No ends it and leaves
// the file as it was on disk. The answers are real clicks on the box.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"

using namespace zorgui_test;

namespace {

const char kSimSheetTitle[] = "Propiedades de la Simulación";
const char kStale[] = "not what the program holds";

class ZorguiFailedSave : public ZorguiProgramTest {};

// The catalogues the sheets read from the data folder; without them each
// sheet first reports the files it misses.
void WriteDataCatalogues(const std::string& folder) {
    for (const char* name : {"isotopes.dat", "tbldefup.dat", "tbldefdw.dat", "resdefdw.dat"})
        if (FILE* f = std::fopen((folder + "\\data\\" + name).c_str(), "wb")) std::fclose(f);
}

// OK in the sheet of the list's first simulation while a folder stands
// where the program writes the file's new bytes first: the save fails and
// says so.
std::string OkWhileSaveBlocked(const std::string& hList, const std::string& simFile) {
    const std::string blocker = simFile + ".tmp~";
    if (!::CreateDirectoryA(blocker.c_str(), nullptr)) return "<could not block the save>";
    CommandOnListRow(hList, 0, 160);  // Propiedades
    const std::string hSheet = FindTopWindow("#32770", kSimSheetTitle, 20000);
    std::string said = "<no sheet>";
    if (!hSheet.empty()) {
        WaitFor([&] { return Answers(hSheet) && !ChildById(Children(hSheet), IDOK, "Button").empty(); }, 20000);
        ClickOn(ChildById(Children(hSheet), IDOK, "Button"));
        said = AnswerBox();
        WaitGone(hSheet, 10000);
    }
    ::RemoveDirectoryA(blocker.c_str());
    return said;
}

// Asks the program to close and waits for its question.
std::string CloseAndWaitQuestion(const std::string& hMain) {
    Driver("close " + hMain);
    return FindTopWindow("#32770", kBoxTitle, kStartWait);
}

}  // namespace

TEST_F(ZorguiFailedSave, ClosingAsksToSaveASimulationWhoseSaveFailedAndEachAnswerDoesWhatItSays) {
    TempFolder work("zorgui-failedsave");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path(), "C:\\zor\\zorsim.exe", "as-amorphous"));
    WriteDataCatalogues(work.Path());
    const std::string simFile = work.Path() + "\\sims\\as-amorphous.sim";
    const std::string saved = FileBytes(simFile);
    ASSERT_FALSE(saved.empty());
    const struct {
        int answer;
        bool written;
    } cases[] = {{IDYES, true}, {IDNO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "S\xED" : "No");
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const std::string hList = SimulationsList(hMain);
        ASSERT_FALSE(hList.empty());
        const std::string failed = OkWhileSaveBlocked(hList, simFile);
        EXPECT_NE(failed.find("as-amorphous.sim"), std::string::npos) << failed;
        // What is on disk now is not the simulation the program holds.
        ASSERT_TRUE(WriteFileText(simFile, kStale));

        std::string hBox = CloseAndWaitQuestion(hMain);
        ASSERT_FALSE(hBox.empty()) << "closed without asking";
        EXPECT_EQ(MessageBoxText(hBox), "\xBF" "Desea guardar los cambios en as-amorphous?");
        const std::vector<ChildWindow> buttons = Children(hBox);
        for (int id : {IDYES, IDNO, IDCANCEL}) EXPECT_FALSE(ChildById(buttons, id).empty()) << ChildrenDump(buttons);
        ClickOn(ChildById(Children(hBox), IDCANCEL, "Button"));
        EXPECT_TRUE(WaitGone(hBox, 10000));
        EXPECT_TRUE(PostedHandled(hMain));
        EXPECT_TRUE(program.IsRunning()) << "Cancelar closed the program";
        EXPECT_EQ(ListRows(hList).size(), 1u);
        EXPECT_EQ(FileBytes(simFile), kStale);

        hBox = CloseAndWaitQuestion(hMain);
        ASSERT_FALSE(hBox.empty()) << "the second close did not ask";
        ClickOn(ChildById(Children(hBox), c.answer, "Button"));
        EXPECT_TRUE(program.WaitForExit(kStartWait));
        if (c.written)
            EXPECT_EQ(FileBytes(simFile), saved);
        else
            EXPECT_EQ(FileBytes(simFile), kStale);
        // The next round starts from the simulation's own file.
        ASSERT_TRUE(WriteFileText(simFile, saved));
    }
}
