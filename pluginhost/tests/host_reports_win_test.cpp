// The reports a user sees, with the message boxes shown and read from the
// container's process as they come: faults in the plug-in, a broken
// download, a click on a failed control or on one without a plug-in, and
// the switches that silence reports or let a faulting start pass.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_server_fixture.h"
#include "message_box_reader.h"

namespace {

using namespace greltest;

// The box texts are matched as fragments; this prefix is joined to each of the four messages
// below.
const char kPluginError[] = "Plugin Error: ";
const char kFault[] = "An error occurred inside a plug-in contained on this page.";
const char kInit[] = "The plugin did not initialize properly.";
const char kFailedClick[] = "The plugin was found, but an error in the plugin has occurred.";
const char kDownload[] = "The data that the plugin requested, did not download successfully.";

class PluginHostReportsTest : public PluginHostServerTest {
 protected:
  // Hides the base's static function of the same name, so it has to call it. The base removes
  // "DisableErrorMessages" itself but not this second switch.
  static void TearDownTestSuite() {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, Switch("DisableExceptionHandling").c_str());
    PluginHostServerTest::TearDownTestSuite();
  }
  static std::string Switch(const char* name) { return std::string(kPlugins) + "\\" + name; }
  // Off means that the key is absent: it is deleted, not set to "false".
  static void SetSwitch(const char* name, bool on) {
    if (on) WriteValue(HKEY_LOCAL_MACHINE, Switch(name), nullptr, "true");
    else RegDeleteTreeA(HKEY_LOCAL_MACHINE, Switch(name).c_str());
  }
};

TEST_F(PluginHostReportsTest, ReportsAsTheUserSeesThem) {
  const std::string noViewer = root_ + "molecule.nothing";
  // The temporary stream is destroyed at the end of this statement, so the file is complete and
  // closed before a client opens it.
  std::ofstream(noViewer) << "1\nnothing\nH 0 0 0\n";
  std::string noViewerUrl = "file:///" + noViewer;
  std::replace(noViewerUrl.begin(), noViewerUrl.end(), '\\', '/');
  const std::string echo = server_->Url("/echo");
  struct Case {
    const char* name;
    std::string args;
    bool silent;             // "DisableErrorMessages"
    bool faultsPass;         // "DisableExceptionHandling"
    const char* mode;        // NPTEST_MODE
    // The outer list has one entry per expected box, in order of appearance; every fragment of the
    // inner list must occur in that box. An empty outer list demands that no box appears.
    std::vector<std::vector<std::string>> boxes;  // fragments of each box, in order
    std::vector<std::string> logHas, logLacks, outputHas;
  } cases[] = {
      {"a fault in NPP_New, then a click", "--param src=" + xyzUrl_ + " --param crash=new --click", false, false,
       nullptr,
       {{kPluginError + std::string(kFault)}, {kPluginError + std::string(kInit)},
        {kPluginError + std::string(kFailedClick)}},
       {"NPP_New "},
       {"NPP_NewStream"},
       {}},
      {"silenced: only the click is reported", "--param src=" + xyzUrl_ + " --param crash=new --click", true, false,
       nullptr,
       {{kPluginError + std::string(kFailedClick)}},
       {},
       {},
       {}},
      {"a download cut short, then a click", "--param src=" + server_->Url("/cut.xyz") + " --click", false, false,
       nullptr,
       {{kPluginError + std::string(kDownload)}, {kPluginError + std::string(kFailedClick)}},
       {"NPP_DestroyStream reason=1"},
       {},
       {}},
      // Without the key a fault in NP_Initialize fails the start.
      {"a fault in NP_Initialize", "--param src=" + xyzUrl_, false, false, "crash-init",
       {{kPluginError + std::string(kFault)}, {kPluginError + std::string(kInit)}},
       {"NP_Initialize"},
       {"NPP_New"},
       {}},
      {"a fault in NP_Initialize let pass", "--param src=" + xyzUrl_, false, true, "crash-init",
       {},
       {"NP_Initialize", "NPP_New ", "NPP_DestroyStream reason=0"},
       {},
       {}},
      {"no viewer for a file", "--param src=" + noViewerUrl + " --tooltip --click", false, false, nullptr,
       {{"Error Locating Object Handler: There is no viewer available for the type of object",
         "\nAddress of object:\n" + noViewerUrl + "\nContent Type:\nUnknown\n",
         "\nPossible location of viewer:\nhttp://www.microsoft.com/controls/find.asp?ext=.nothing&mime=\n",
         "Do you want to go to this location to download a viewer for this type of object?"}},
       {},
       {"NP_Initialize"},
       {"tooltip text=\" Click for more information \""}},
      {"no viewer for an address, with the page's viewer location",
       "--param src=" + echo + " --param pluginspage=http://example.invalid/viewer --click", true, false, nullptr,
       {{"Error Locating Object Handler: ", "\nAddress of object:\n" + echo + "\nContent Type:\ntext/plain\n",
         "\nPossible location of viewer:\nhttp://example.invalid/viewer\n"}},
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(log_.c_str());
    // Cached plug-in answers from one case would otherwise decide the search of the next.
    ClearCache();
    SetSwitch("DisableErrorMessages", c.silent);
    SetSwitch("DisableExceptionHandling", c.faultsPass);
    // A null mode removes the variable, so a case without a mode does not inherit the one before
    // it.
    SetEnvironmentVariableA("NPTEST_MODE", c.mode);
    RunResult r;
    std::vector<std::string> boxes, log;
    {
      // A message box holds up the client until it is closed. The reader therefore gets the
      // process id through the start callback, while RunClient is still waiting for the program to
      // end.
      MessageBoxReader reader;
      log = RunClient(c.args + " --hide", &r, [&](DWORD pid) { reader.Watch(pid); });
      boxes = reader.Boxes();
    }
    SetEnvironmentVariableA("NPTEST_MODE", nullptr);
    std::string shown;
    for (const std::string& b : boxes) shown += "[" + b + "]\n";
    // Collects boxes, log and output in one trace, since a wrong box count is hard to explain from
    // the number alone.
    SCOPED_TRACE("boxes:\n" + shown + "log:\n" + Joined(log) + "output:\n" + r.output);
    // Must stop the test on a mismatch, because the loop below indexes c.boxes with the positions
    // of `boxes`.
    ASSERT_EQ(boxes.size(), c.boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
      for (const std::string& fragment : c.boxes[i])
        EXPECT_NE(boxes[i].find(fragment), std::string::npos) << fragment;
    for (const std::string& line : c.logHas) EXPECT_GE(FindLine(log, line), 0) << line;
    for (const std::string& line : c.logLacks) EXPECT_EQ(FindLine(log, line), -1) << line;
    for (const std::string& text : c.outputHas) EXPECT_NE(r.output.find(text), std::string::npos) << text;
    // The container has to survive the fault and the boxes and get to its last line.
    EXPECT_NE(r.output.find("done"), std::string::npos);
  }
  // Puts back what SetUpTestSuite established: messages silenced and no exception switch. The
  // other tests of this suite have no reader to close a box.
  SetSwitch("DisableErrorMessages", true);
  SetSwitch("DisableExceptionHandling", false);
  DeleteFileA(noViewer.c_str());
}

// A printer's drawing reaches the plug-in through NPP_Print: embedded, the
// rectangle and the printer's DC; full page, the print-one record.
TEST_F(PluginHostReportsTest, PrintingGoesToThePlugin) {
  std::vector<std::string> log = RunClient("--param src=" + xyzUrl_ + " --param width=320 --param height=240 --print --hide");
  // Embedded mode must pass on the tag's size of 320 by 240 together with the client's position
  // and printer DC.
  EXPECT_GE(FindLine(log, "NPP_Print mode=1 dc=set window=dc x=20 y=30 width=320 height=240"), 0) << Joined(log);
  EXPECT_GE(FindLine(log, "client: print hr=00000000"), 0) << Joined(log);
  // Without this the second search could read lines of the first run.
  DeleteFileA(log_.c_str());
  log = RunClient("--param src=" + xyzUrl_ + " --param fullscreen=yes --print --hide");
  // The same drawing request with fullscreen=yes has to arrive as mode 2, with the print-one
  // record instead of a rectangle.
  EXPECT_GE(FindLine(log, "NPP_Print mode=2 printOne=1 dc=set"), 0) << Joined(log);
}

// Keys aimed at the control reach its window, not the container's
// accelerators (the window passes them on to its parent); a request for the
// focus makes the control UI-active only while the focus is inside it.
TEST_F(PluginHostReportsTest, KeysAndFocus) {
  // These results are printed by the client itself, so they are looked for in its captured output
  // and not in the plug-in's log.
  RunResult r;
  RunClient("--param src=" + xyzUrl_ + " --keys --focus --hide", &r);
  // 00000000 is S_OK, a key that was taken; 00000001 is S_FALSE, one left to the container. The
  // two taken keys match the "frame got 2" at the end.
  EXPECT_NE(r.output.find("keys down=00000000 up=00000000 elsewhere=00000001 char=00000001 frame got 2"),
            std::string::npos)
      << r.output;
  // The two lines form a pair: the same request must give no activation with the focus outside and
  // exactly one with it inside.
  EXPECT_NE(r.output.find("focus outside: ui activations 0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("focus inside: ui activations 1"), std::string::npos) << r.output;
}

}  // namespace
