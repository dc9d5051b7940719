// GreltShim under a real container and plug-in: registration as regsvr32
// and reg.exe see it, the plug-in search through the exports, activation of
// the control in shimclient.exe with nptest.dll (whose call log is read
// back), and the failure paths. The tests share the machine's registry:
// the browser's plug-in folder and switches are set up once for all.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using namespace greltest;

// What reg.exe shows of the registration, and what unregistration leaves.
TEST_F(PluginHostTest, RegistrationAsRegQuerySeesIt) {
  const std::string cls = std::string("HKCR\\CLSID\\") + kClsid;
  // `option` is appended to the reg.exe query as it stands. With an empty `expected` the text
  // search succeeds on any output, so those rows rest on the exit code, which tells whether the
  // key exists.
  struct Case {
    std::string key, option, expected;
  } cases[] = {
      {cls + "\\InprocServer32", "/ve", "GreltShim.dll"},
      {cls + "\\InprocServer32", "/v ThreadingModel", "Apartment"},
      {cls + "\\ProgID", "/ve", "Qarbex.GreltShimLibrary.1"},
      {cls + "\\VersionIndependentProgID", "/ve", "Qarbex.GreltShimLibrary"},
      {cls + "\\Control", "", ""},
      {cls + "\\MiscStatus\\1", "/ve", "131473"},
      {cls + "\\TypeLib", "/ve", "{5C1D6E9A-3B47-4F0E-9A2D-7E4B1C8F2A61}"},
      {cls + "\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "", ""},
      {cls + "\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", "", ""},
      {cls + "\\EnableFullPage\\.qrb", "", ""},
      {"HKCR\\Qarbex.GreltShimLibrary.1\\CLSID", "/ve", kClsid},
      {"HKCR\\Qarbex.GreltShimLibrary\\CurVer", "/ve", "Qarbex.GreltShimLibrary.1"},
      {"HKCR\\Qarbex.GreltShimLibrary.1\\NotInsertable", "", ""},
      {"HKCR\\TypeLib\\{5C1D6E9A-3B47-4F0E-9A2D-7E4B1C8F2A61}\\1.0", "", "PluginGreltShim"},
      {"HKCR\\MIME\\Database\\Content Type\\chemical/x-qrb-qrbfile", "/v Extension", ".qrb"},
      {"HKCR\\MIME\\Database\\Content Type\\chemical/x-qrb-qrbfile", "/v CLSID", kClsid},
      {"HKCR\\.qrb", "/v \"Content Type\"", "chemical/x-qrb-qrbfile"},
      {"HKCR\\.xyz", "/v \"Content Type\"", "chemical/x-qrb-qrbfile"},
  };
  for (const Case& c : cases) {
    RunResult r = RunProgram("reg.exe query \"" + c.key + "\" " + c.option);
    // reg.exe ends with 0 when the key or value was found and with another code when it was not.
    EXPECT_EQ(r.exitCode, 0u) << c.key << "\n" << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.key << "\n" << r.output;
  }

  RunResult un = RunProgram("regsvr32.exe /s /u \"" + ShimPath() + "\"");
  EXPECT_EQ(un.exitCode, 0u) << un.output;
  // Unregistration must remove the class key with what lies below it, so both queries have to
  // fail.
  EXPECT_NE(RunProgram("reg.exe query \"" + cls + "\\Implemented Categories\"").exitCode, 0u);
  EXPECT_NE(RunProgram("reg.exe query \"" + cls + "\"").exitCode, 0u);
  // The MIME type's extension and the content type of .qrb are meant to outlive unregistration;
  // these queries must still succeed.
  RunResult mime = RunProgram("reg.exe query \"HKCR\\MIME\\Database\\Content Type\\chemical/x-qrb-qrbfile\" /v Extension");
  EXPECT_NE(mime.output.find(".qrb"), std::string::npos) << mime.output;
  EXPECT_EQ(RunProgram("reg.exe query \"HKCR\\.qrb\" /v \"Content Type\"").exitCode, 0u);

  // Registration is done once for the suite, so the tests that run after this one need it back. A
  // failure here stops the test with the output of regsvr32.
  RunResult again = RunProgram("regsvr32.exe /s \"" + ShimPath() + "\"");
  ASSERT_EQ(again.exitCode, 0u) << again.output;
}

TEST_F(PluginHostTest, ContainerCreatesControlByClassAndProgId) {
  // Load(url, 1) empties the plug-in cache, unless the machine says that
  // its cache is to stay.
  const std::string planted = std::string(kPlugins) + "\\Extension\\.planted";
  const std::string keep = std::string(kPlugins) + "\\DisableRegistryInitOnStartup";
  std::string value;
  WriteValue(HKEY_LOCAL_MACHINE, planted, "Location", "C:\\x\\npplanted.dll");
  // Written in capitals here, while the fixture writes "true" for its own switch.
  WriteValue(HKEY_LOCAL_MACHINE, keep, nullptr, "TRUE");
  // The first run has the switch in place and must leave the planted entry alone. The second,
  // after the switch is deleted, must remove it.
  RunClient("--interfaces");
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, keep.c_str());
  EXPECT_TRUE(ReadDefault(HKEY_LOCAL_MACHINE, planted, "Location", value));
  RunResult r;
  RunClient("--interfaces", &r);
  EXPECT_FALSE(ReadDefault(HKEY_LOCAL_MACHINE, planted, "Location", value));
  HKEY emptied;
  // Emptying the cache must leave the "Extension" key itself in place; a missing key stops the
  // test here.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPlugins) + "\\Extension").c_str(), 0, KEY_READ, &emptied),
            ERROR_SUCCESS);
  // Starts at a value other than 0, so a query that fails cannot pass for an empty key.
  DWORD subkeys = 99;
  RegQueryInfoKeyA(emptied, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(emptied);
  EXPECT_EQ(subkeys, 0u);
  // The pair joined by "\n" demands two adjacent lines: the first Clear answers 1 for the one
  // entry, the second 0. The match relies on RunProgram removing carriage returns.
  for (const char* expected :
       {"progid ok", "create clsid hr=00000000", "create progid hr=00000000", "interface IActiveXPlugin ok",
        "interface IPersistPropertyBag ok", "interface IPersistPropertyBag2 ok", "interface IOleObject ok",
        "interface IOleInPlaceObject ok", "interface IViewObject2 ok", "interface IPersistStreamInit ok",
        "interface IProvideClassInfo2 ok", "interface IConnectionPointContainer ok", "interface IOleControl ok",
        "dispid AddParam 2 hr=00000000", "dispid Load 1 hr=00000000", "dispid dispatch 6 hr=00000000",
        // Clear answers the count and forgets the entries with it.
        "clear 1 hr=00000000\nclear 0 hr=00000000", "load reset hr=00000000",
        "foreign stream number hr=00000000"})
    EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;
  // Covers interfaces that are not in the list above: the client must not have printed "missing"
  // for any of them.
  EXPECT_EQ(r.output.find("missing"), std::string::npos) << r.output;
}

// Loads the library into the test process itself, so the search is called directly without a
// client. The two function pointers are valid only as long as this object lives.
class Exports {
 public:
  using Find = BOOL(WINAPI*)(const char*, char*, char*);
  Exports() : module_(LoadLibraryA(ShimPath().c_str())) {
    // GetProcAddress returns a generic function pointer; the step through void* avoids the
    // compiler's warning about casting between unlike function types.
    byType = reinterpret_cast<Find>(reinterpret_cast<void*>(GetProcAddress(module_, "FindPluginA")));
    byExt = reinterpret_cast<Find>(reinterpret_cast<void*>(GetProcAddress(module_, "FindPluginByExtA")));
  }
  // Gives back the load from the constructor; the pointers must not be used after that.
  ~Exports() { FreeLibrary(module_); }
  Find byType = nullptr, byExt = nullptr;

 private:
  HMODULE module_;
};

TEST_F(PluginHostTest, SearchFindsPluginInBrowserFolderAndCachesIt) {
  Exports x;
  // A missing export would leave a null pointer, so the test stops before calling through it.
  ASSERT_TRUE(x.byType && x.byExt);
  // `mime` is input as well as output: a type in it takes part in the search, and the empty string
  // here leaves the extension to decide.
  char path[260] = {}, mime[260] = {};
  ASSERT_EQ(x.byType(".xyz", path, mime), TRUE);
  // File names on Windows ignore case, so the path may come back in other letters than the test
  // used.
  EXPECT_EQ(lstrcmpiA(path, pluginPath_.c_str()), 0) << path;
  EXPECT_STREQ(mime, "chemical/x-qrb-qrbfile");  // the second group holds "xyz"

  // A hit is stored under its extension with location, type, version and, as the default value,
  // the description. A second entry under the MIME type leads back to the extension.
  const std::string cached = std::string(kPlugins) + "\\Extension\\.xyz";
  std::string value;
  ASSERT_TRUE(ReadDefault(HKEY_LOCAL_MACHINE, cached, "Location", value));
  EXPECT_EQ(lstrcmpiA(value.c_str(), pluginPath_.c_str()), 0);
  ASSERT_TRUE(ReadDefault(HKEY_LOCAL_MACHINE, cached, "Content Type", value));
  EXPECT_EQ(value, "chemical/x-qrb-qrbfile");
  ASSERT_TRUE(ReadDefault(HKEY_LOCAL_MACHINE, cached, "Version", value));
  EXPECT_EQ(value, "1.2.3.4");
  ASSERT_TRUE(ReadDefault(HKEY_LOCAL_MACHINE, cached, nullptr, value));
  EXPECT_EQ(value, "nptest viewer");
  ASSERT_TRUE(ReadDefault(HKEY_LOCAL_MACHINE, std::string(kPlugins) + "\\MIME\\chemical/x-qrb-qrbfile", "Extension",
                          value));
  EXPECT_EQ(value, ".xyz");

  // With the plug-in gone from the folder, only the cache can answer.
  std::string moved = pluginPath_ + ".away";
  // The rename takes the plug-in out of reach of a folder search without deleting it. If it fails
  // the test stops, as the following results would prove nothing.
  ASSERT_TRUE(MoveFileA(pluginPath_.c_str(), moved.c_str()));
  char again[260] = {}, againMime[260] = {};
  EXPECT_EQ(x.byType(".xyz", again, againMime), TRUE);
  // The cached path is returned although no file is there at this moment, which shows that the
  // answer did not come from the folder.
  EXPECT_STREQ(again, path);
  char pdb[260] = {}, pdbMime[260] = {};
  // The counterpart: ".pdb" was not asked for before, so it is not cached, and the folder no
  // longer holds a plug-in for it.
  EXPECT_EQ(x.byType(".pdb", pdb, pdbMime), FALSE);
  // The suite shares one copy of the plug-in, so it has to be back before the next test.
  ASSERT_TRUE(MoveFileA(moved.c_str(), pluginPath_.c_str()));
}

TEST_F(PluginHostTest, SearchCases) {
  Exports x;
  // A cache entry without "Content Type" is no hit; a MIME entry without
  // its extension entry sends the folder search the cached extension.
  WriteValue(HKEY_LOCAL_MACHINE, std::string(kPlugins) + "\\Extension\\.loc", "Location", "C:\\nowhere\\npx.dll");
  // The alias points to ".pdb", so a request for ".zzz" with the type chemical/x-alias is answered
  // with chemical/x-pdb.
  WriteValue(HKEY_LOCAL_MACHINE, std::string(kPlugins) + "\\MIME\\chemical/x-alias", "Extension", ".pdb");
  // The rows run in order over one cache, which is cleared before the test and not between them. A
  // row that is moved or added can find entries left by the rows before it.
  struct Case {
    bool byExt;
    const char* extension;  // "~" for a null pointer
    const char* mimeIn;     // "~" for a null buffer
    BOOL found;
    const char* mimeOut;    // nullptr: not checked
    bool pathSet;
  } cases[] = {
      {false, ".xyz", "", TRUE, "chemical/x-qrb-qrbfile", true},
      {false, ".PDB", "", TRUE, "chemical/x-pdb", true},
      {false, "", "chemical/x-qrb-qrbfile", TRUE, "chemical/x-qrb-qrbfile", true},
      {false, ".none", "", FALSE, nullptr, false},
      {false, "~", "~", FALSE, nullptr, false},
      {false, "", "", FALSE, nullptr, false},
      {false, ".loc", "", FALSE, nullptr, false},
      {false, ".zzz", "chemical/x-alias", TRUE, "chemical/x-pdb", true},
      {false, ".wav", "", TRUE, "chemical/x-pdb", true},
      // Sound types stay with the browser even when a plug-in lists them.
      {true, ".wav", "", FALSE, nullptr, false},
      {true, ".pdb", "", TRUE, "chemical/x-pdb", true},
      // The control registered for the viewer's type handles it itself.
      {true, ".qrb", "", TRUE, "", false},
  };
  for (const Case& c : cases) {
    char path[260] = {}, mime[260] = {};
    // "~" stands for a null pointer because the empty string is a case of its own: a valid buffer
    // with nothing in it.
    if (std::string(c.mimeIn) != "~") lstrcpyA(mime, c.mimeIn);
    const char* extension = std::string(c.extension) == "~" ? nullptr : c.extension;
    char* mimeBuffer = std::string(c.mimeIn) == "~" ? nullptr : mime;
    BOOL found = (c.byExt ? x.byExt : x.byType)(extension, path, mimeBuffer);
    std::string what = std::string(c.byExt ? "ByExt " : "") + c.extension + " " + c.mimeIn;
    EXPECT_EQ(found, c.found) << what;
    if (c.mimeOut) {
      EXPECT_STREQ(mime, c.mimeOut) << what;
    }
    // The buffer starts zeroed, so a first character other than zero means that a path was
    // written. The ".qrb" row is the odd one: found, yet with an empty path.
    EXPECT_EQ(path[0] != '\0', c.pathSet) << what << " " << path;
  }
}

// The crystal page's case: the tag's attributes (cut to 64) reach NPP_New,
// the file arrives as the first stream, and Hide stops the plug-in.
TEST_F(PluginHostTest, ActivationFeedsSourceToPlugin) {
  // The 63 dummies with src, width and height make 66 attributes, of which 64 may reach NPP_New as
  // argc=64.
  std::vector<std::string> log =
      RunClient("--param src=" + xyzUrl_ + " --param width=320 --param height=240 --dummies 63 --hide");
  SCOPED_TRACE(Joined(log));
  // Each search starts at the line found before it, so the indexes rise when the calls come in
  // order. A missing line gives -1, and the comparison for that step fails.
  int entry = FindLine(log, "NP_GetEntryPoints");
  int init = FindLine(log, "NP_Initialize", entry);
  int created = FindLine(log, "NPP_New type=chemical/x-qrb-qrbfile mode=1 argc=64", init);
  int noWindow = FindLine(log, "NPP_SetWindow window=0", created);
  int stream = FindLine(log, "NPP_NewStream", noWindow);
  int firstWrite = FindLine(log, "NPP_Write offset=0 ", stream);
  int done = FindLine(log, "NPP_DestroyStream reason=0", firstWrite);
  int atoms = FindLine(log, "atoms " + std::to_string(kAtoms), done);
  // The prefix also fits "NPP_DestroyStream". Starting at the atom count skips the line that ended
  // the source stream.
  int destroyed = FindLine(log, "NPP_Destroy", atoms);
  int shutdown = FindLine(log, "NP_Shutdown", destroyed);
  EXPECT_GE(entry, 0);
  EXPECT_GT(init, entry);
  EXPECT_GT(created, init);
  EXPECT_GT(noWindow, created);
  EXPECT_GT(stream, noWindow);
  EXPECT_GT(firstWrite, stream);
  EXPECT_GT(done, firstWrite);
  EXPECT_GT(atoms, done);
  EXPECT_GT(destroyed, atoms);
  EXPECT_GT(shutdown, destroyed);
  // `stream` is used as an index next, so a missing stream has to stop the test here.
  ASSERT_GE(stream, 0);
  EXPECT_NE(log[stream].find("url=file:"), std::string::npos);
  // The announced end is the size of the file on disk; the sum of the writes below must reach the
  // same number.
  EXPECT_NE(log[stream].find("cristal.xyz end=" + std::to_string(xyzSize_)), std::string::npos);
  EXPECT_EQ(StreamBytes(log), xyzSize_);
  // The first NPP_SetWindow came without a window, before the stream. The one with a real window
  // and the tag's size is looked for from the stream on.
  EXPECT_GE(FindLine(log, "NPP_SetWindow window=hwnd width=320 height=240", stream), 0);
  EXPECT_GE(FindLine(log, "client: done"), 0);
  EXPECT_GE(FindLine(log, "stack of NP_Initialize: its own"), 0);
}

// Attributes of the tag that the control reads itself, besides passing them on.
TEST_F(PluginHostTest, TagAttributesChooseModeAndType) {
  // The expected argc is 2 in each row: src and the one attribute under test, which the plug-in
  // still receives although the control has read it.
  struct Case {
    std::string params, expected;
  } cases[] = {
      {"--param fullscreen=YES", "NPP_New type=chemical/x-qrb-qrbfile mode=2 argc=2"},
      {"--param fullscreen=no", "NPP_New type=chemical/x-qrb-qrbfile mode=1 argc=2"},
      {"--param type=chemical/x-pdb", "NPP_New type=chemical/x-pdb mode=1 argc=2"},
  };
  for (const Case& c : cases) {
    DeleteFileA(log_.c_str());
    ClearCache();  // a cached ".xyz" would answer with its own type
    std::vector<std::string> log = RunClient("--param src=" + xyzUrl_ + " " + c.params + " --hide");
    EXPECT_GE(FindLine(log, c.expected), 0) << c.params << "\n" << Joined(log);
  }
}

TEST_F(PluginHostTest, TwoControlsShareOneModuleStart) {
  std::vector<std::string> log = RunClient("--param src=" + xyzUrl_ + " --controls 2 --hide");
  SCOPED_TRACE(Joined(log));
  // Both controls live in one client process. The module's calls must appear once and the calls
  // per instance twice.
  EXPECT_EQ(CountLines(log, "NP_GetEntryPoints"), 1);
  EXPECT_EQ(CountLines(log, "NP_Initialize"), 1);
  // The trailing space keeps "NPP_NewStream" out of the count.
  EXPECT_EQ(CountLines(log, "NPP_New "), 2);
  EXPECT_EQ(CountLines(log, "atoms " + std::to_string(kAtoms)), 2);
  EXPECT_EQ(CountLines(log, "NP_Shutdown"), 1);
  int secondDestroy = FindLine(log, "NPP_Destroy", FindLine(log, "NPP_Destroy") + 1);
  EXPECT_GT(FindLine(log, "NP_Shutdown"), secondDestroy);
}

// The placeholder as shimclient --pixels reads it: the icon's dark frame at
// (2, 8) and its blue corner at (11, 2), the edge's shadow down the left.
void ExpectPlaceholder(const std::string& output) {
  // The icon is drawn at offset (4, 5): its frame point (2, 8) is read at (6, 13), and its corner
  // (11, 2) at (15, 7).
  EXPECT_NE(output.find("pixel 6 13 505050"), std::string::npos) << output;
  EXPECT_NE(output.find("pixel 15 7 2878c8"), std::string::npos) << output;
  // The shadow colour is a system setting, so it is asked for at run time. A COLORREF keeps red in
  // its lowest byte, hence the three separate parts to print it as rrggbb.
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  char edge[64];
  snprintf(edge, sizeof edge, "pixel 0 100 %02x%02x%02x", GetRValue(shadow), GetGValue(shadow), GetBValue(shadow));
  EXPECT_NE(output.find(edge), std::string::npos) << edge << "\n" << output;
}

// A plug-in that faults in NPP_New: the container goes on, the control
// draws its placeholder.
TEST_F(PluginHostTest, CrashInNewLeavesPlaceholder) {
  RunResult r;
  std::vector<std::string> log = RunClient("--param src=" + xyzUrl_ + " --param crash=new --pixels", &r);
  SCOPED_TRACE(Joined(log));
  EXPECT_GE(FindLine(log, "NPP_New "), 0);
  // After the fault the instance must get no further calls: neither a window nor a stream.
  EXPECT_EQ(FindLine(log, "NPP_SetWindow"), -1);
  EXPECT_EQ(FindLine(log, "NPP_NewStream"), -1);
  EXPECT_GE(FindLine(log, "client: done"), 0);
  ExpectPlaceholder(r.output);
}

// A library without NP_GetEntryPoints is found but never started.
TEST_F(PluginHostTest, PluginWithoutTableNeverStarts) {
  std::string file = root_ + "molecule.noe";
  // The temporary stream closes the file at the end of this statement, before the client reads it.
  std::ofstream(file) << "1\nnothing\nH 0 0 0\n";
  std::string url = "file:///" + file;
  std::replace(url.begin(), url.end(), '\\', '/');
  RunResult r;
  std::vector<std::string> log = RunClient("--param src=" + url + " --pixels --hide", &r);
  DeleteFileA(file.c_str());
  SCOPED_TRACE(Joined(log));
  std::string location;
  // The cache entry proves that the search found the library. The missing NP_Initialize line below
  // then means that it was refused at the start, not overlooked.
  EXPECT_TRUE(ReadDefault(HKEY_LOCAL_MACHINE, std::string(kPlugins) + "\\Extension\\.noe", "Location", location));
  EXPECT_NE(location.find("npnoentry.dll"), std::string::npos) << location;
  EXPECT_EQ(FindLine(log, "NP_Initialize"), -1);
  EXPECT_EQ(FindLine(log, "NP_Shutdown"), -1);
  EXPECT_GE(FindLine(log, "client: done"), 0);
  ExpectPlaceholder(r.output);
}

TEST_F(PluginHostTest, FaultInInitializeFailsTheStart) {
  // The client inherits the variable. It is removed straight after the run, or the clients of
  // later tests would fault as well.
  SetEnvironmentVariableA("NPTEST_MODE", "crash-init");
  std::vector<std::string> log = RunClient("--param src=" + xyzUrl_ + " --hide");
  SetEnvironmentVariableA("NPTEST_MODE", nullptr);
  SCOPED_TRACE(Joined(log));
  EXPECT_GE(FindLine(log, "NP_Initialize"), 0);
  // Without a trailing space the prefix covers "NPP_New" and "NPP_NewStream", so neither an
  // instance nor a stream may appear.
  EXPECT_EQ(FindLine(log, "NPP_New"), -1);
  EXPECT_EQ(FindLine(log, "NP_Shutdown"), -1);  // never initialised
  EXPECT_GE(FindLine(log, "client: done"), 0);
}

TEST_F(PluginHostTest, StreamFailurePaths) {
  // Each row adds `params` to a run with the crystal as source. Unless a row says otherwise, the
  // source stream itself must still work.
  struct Case {
    const char* name;
    std::string params;
    std::function<void(const std::vector<std::string>&)> check;
  } cases[] = {
      {"Write -1 ends the stream", "--param write=-1",
       [](const std::vector<std::string>& log) {
         // One refused write is enough: no second block is offered, and the stream ends with
         // reason 2.
         EXPECT_EQ(CountLines(log, "NPP_Write "), 1);
         EXPECT_GE(FindLine(log, "NPP_DestroyStream reason=2"), 0);
       }},
      {"never ready: no hang, no data", "--param writeready=0",
       [](const std::vector<std::string>& log) {
         // A plug-in that never becomes ready must not hold the client for good; the host gives up
         // and ends the stream with reason 2 and no write.
         EXPECT_EQ(CountLines(log, "NPP_Write "), 0);
         EXPECT_GE(FindLine(log, "NPP_DestroyStream reason=2"), 0);
       }},
      {"ready after three refusals: all data", "--param notready=3",
       [](const std::vector<std::string>& log) {
         // A refusal is not final. After three of them the whole file must still arrive and the
         // stream end normally.
         EXPECT_EQ(StreamBytes(log), xyzSize_);
         EXPECT_GE(FindLine(log, "NPP_DestroyStream reason=0"), 0);
         EXPECT_GE(FindLine(log, "atoms " + std::to_string(kAtoms)), 0);
       }},
      {"stream as file", "--param asfile=yes",
       [](const std::vector<std::string>& log) {
         // The file name comes after the data has begun to arrive and, by the next line, before
         // the stream is destroyed.
         EXPECT_GT(FindLine(log, "NPP_StreamAsFile exists=1"), FindLine(log, "NPP_Write "));
         EXPECT_GT(FindLine(log, "NPP_DestroyStream reason=0"), FindLine(log, "NPP_StreamAsFile"));
       }},
      {"read of a 100 KB range comes in pieces", "--param requestread=0:102400",
       [](const std::vector<std::string>& log) {
         // `sum` is also the offset expected next, so each piece has to start where the last one
         // ended.
         long sum = 0;
         int pieces = 0;
         for (const std::string& l : log) {
           int offset, len;
           if (l.find(" range") != std::string::npos &&
               sscanf(l.c_str(), "NPP_Write offset=%d len=%d", &offset, &len) == 2) {
             EXPECT_EQ(offset, sum);
             EXPECT_LE(len, 32768);
             sum += len;
             ++pieces;
           }
         }
         EXPECT_EQ(sum, 102400);
         // Three pieces of 32768 hold 98304 bytes and leave 4096 of the 102400, so at least four
         // are needed.
         EXPECT_GE(pieces, 4);
         EXPECT_GE(FindLine(log, "NPN_RequestRead result=0"), 0);
       }},
      {"negative range offset reads the file's end", "--param requestread=-1000:1000",
       [](const std::vector<std::string>& log) {
         // A negative offset counts from the end: the read starts 1000 bytes before the size of
         // the file and runs to its last byte.
         EXPECT_GE(FindLine(log, "NPP_Write offset=" + std::to_string(xyzSize_ - 1000) + " len=1000 range"), 0);
       }},
      {"PostURL with nothing to post", "--param posturl=http://127.0.0.1:9/x",
       [](const std::vector<std::string>& log) { EXPECT_GE(FindLine(log, "NPN_PostURL result=1"), 0); }},
      {"GetURL into the page's frame makes no stream", "--param geturl=other.xyz --param target=_self",
       [](const std::vector<std::string>& log) {
         EXPECT_GE(FindLine(log, "NPN_GetURL result=0"), 0);
         // The one stream is the source's. The request is accepted, but its target is the page and
         // not the plug-in.
         EXPECT_EQ(CountLines(log, "NPP_NewStream"), 1);
       }},
      {"GetURL without a target makes a stream", "--param geturl=" + xyzUrl_,
       [](const std::vector<std::string>& log) {
         EXPECT_GE(FindLine(log, "NPN_GetURL result=0"), 0);
         // The same file is fetched twice, as source and through NPN_GetURL, so streams and atom
         // counts both come to two.
         EXPECT_EQ(CountLines(log, "NPP_NewStream"), 2);
         EXPECT_EQ(CountLines(log, "atoms " + std::to_string(kAtoms)), 2);
       }},
      {"allocations that would overflow are refused", "--param memalloc=yes",
       [](const std::vector<std::string>& log) { EXPECT_GE(FindLine(log, "NPN_MemAlloc huge=null small=zeroed"), 0); }},
      {"a download stream is not the plug-in's to destroy", "--param destroyown=yes",
       [](const std::vector<std::string>& log) {
         // The refusal must have no side effect: the stream goes on to deliver the whole file and
         // ends with reason 0.
         EXPECT_GE(FindLine(log, "NPN_DestroyStream result=1"), 0);
         EXPECT_EQ(StreamBytes(log), xyzSize_);
         EXPECT_GE(FindLine(log, "NPP_DestroyStream reason=0"), 0);
       }},
      {"a Java environment that answers zero", "--param javaenv=yes",
       [](const std::vector<std::string>& log) {
         EXPECT_GE(FindLine(log, "NPN_GetJavaEnv reserved=null version=0 double=0"), 0);
       }},
      {"status text and a new stream without a page", "--param status=loading --param newstream=_blank",
       [](const std::vector<std::string>& log) {
         EXPECT_GE(FindLine(log, "NPN_Status"), 0);
         // Without a page there is no document to write into, so the request fails; the run with
         // --page further down gets 0 for the same call.
         EXPECT_GE(FindLine(log, "NPN_NewStream result=1"), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log goes between cases, the plug-in cache stays: the later rows may find the plug-in
    // through the entry of the first.
    DeleteFileA(log_.c_str());
    std::vector<std::string> log = RunClient("--param src=" + xyzUrl_ + " " + c.params + " --hide");
    SCOPED_TRACE(Joined(log));
    c.check(log);
    EXPECT_GE(FindLine(log, "client: done"), 0);
  }
}

// Inside a page: a new stream opens a document of the named frame, takes
// the plug-in's text and is closed; status text reaches the page's window.
TEST_F(PluginHostTest, PageServicesReachThePage) {
  std::vector<std::string> log =
      RunClient("--page --param src=" + xyzUrl_ + " --param newstream=_blank --param status=loading --hide");
  SCOPED_TRACE(Joined(log));
  // Open, write and close are searched one after the other, so the comparisons below fail if the
  // text comes outside an open document.
  int opened = FindLine(log, "client: page: document open _blank");
  int written = FindLine(log, "client: page: document write <p>Si 5.431</p>", opened);
  int closed = FindLine(log, "client: page: document close", written);
  EXPECT_GE(opened, 0);
  EXPECT_GT(written, opened);
  EXPECT_GT(closed, written);
  EXPECT_GE(FindLine(log, "NPN_NewStream result=0"), 0);
  // The result is the number of bytes taken: "<p>" 3, "Si 5.431" 8 and "</p>" 4 make 15.
  EXPECT_GE(FindLine(log, "NPN_Write result=15"), 0);
  EXPECT_GE(FindLine(log, "NPN_DestroyStream result=0"), 0);
  EXPECT_GE(FindLine(log, "client: page: status loading"), 0);
  // The page services must not disturb the source stream, which still has to arrive complete.
  EXPECT_GE(FindLine(log, "atoms " + std::to_string(kAtoms)), 0);
}

// Inside a page, the plug-in sends the page elsewhere through its browser
// object: an address into a named frame or the page's own, and a post of
// its data or of a file's contents (a body, not a bare address), with its
// own headers or as a form; none of them makes a stream for the plug-in.
TEST_F(PluginHostTest, PageNavigationAndPostsReachThePagesBrowser) {
  const std::string form = root_ + "grelt-form.txt";
  {
    // The block closes the file before a client reads it. No line end is written, so the posted
    // body must equal these characters exactly.
    std::ofstream out(form, std::ios::binary);
    out << "atom=Si&cell=5.431";
  }
  const std::string src = " --page --hide --param src=" + xyzUrl_;
  // `navigation` is what the page's browser reports: "-" stands for an absent part and "|" for a
  // line break. The last row gives its header without a line end, yet one is expected after it.
  const struct {
    const char* what;
    std::string args, navigation;
  } cases[] = {
      {"an address into a named frame", src + " --param geturl=http://127.0.0.1:9/a.html --param target=results",
       "navigate http://127.0.0.1:9/a.html frame=results data=- headers=-"},
      {"an address into the page's own frame", src + " --param geturl=http://127.0.0.1:9/b.html --param target=_self",
       "navigate http://127.0.0.1:9/b.html frame=- data=- headers=-"},
      {"a file posted into a named frame",
       src + " --param posturl=http://127.0.0.1:9/form --param posttarget=results --param postfile=file://" + form,
       "navigate http://127.0.0.1:9/form frame=results data=atom=Si&cell=5.431 "
       "headers=Content-type: application/x-www-form-urlencoded|"},
      {"data with its headers posted into the page's frame",
       src + " --param posturl=http://127.0.0.1:9/form --param posttarget=_current --param postdata=x=1"
             " --param postheaders=Content-type:text/plain",
       "navigate http://127.0.0.1:9/form frame=- data=x=1 headers=Content-type:text/plain|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(log_.c_str());  // each run's own
    std::vector<std::string> log = RunClient(c.args);
    EXPECT_GE(FindLine(log, "client: page: " + c.navigation), 0) << Joined(log);
    // The single stream is the crystal's; a navigation that also fed the plug-in would make it
    // two.
    EXPECT_EQ(CountLines(log, "NPP_NewStream"), 1) << Joined(log);
  }
  DeleteFileA(form.c_str());
}

// Runs a program as a debuggee and collects its debug-output lines (what
// WINEDEBUG=+debugstr shows on Wine's standard error).
std::string DebugOutputOf(const std::string& commandLine, DWORD timeoutMs = 120000) {
  std::string text;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &si,
                      &pi))
    return text;
  DWORD start = GetTickCount();
  for (bool running = true; running && GetTickCount() - start < timeoutMs;) {
    DEBUG_EVENT event;
    // Waits a second at most, so that a client without events cannot keep the loop from checking
    // its time limit.
    if (!WaitForDebugEvent(&event, 1000)) continue;
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case OUTPUT_DEBUG_STRING_EVENT: {
        // The reported length includes the terminating zero. Appending through c_str() stops
        // before it, so the pieces join without zeros between them; a failed read leaves zeros and
        // adds nothing.
        std::string piece(event.u.DebugString.nDebugStringLength, '\0');
        SIZE_T got = 0;
        ReadProcessMemory(pi.hProcess, event.u.DebugString.lpDebugStringData, piece.data(), piece.size(), &got);
        text += piece.c_str();
        break;
      }
      // Windows raises a breakpoint when a debuggee starts, and it is continued as handled. Other
      // exceptions go back to the client marked as not handled, so a fault there takes the same
      // course as without a debugger.
      case EXCEPTION_DEBUG_EVENT:
        // The debuggee's own handlers (the call guard among them) decide.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) status = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case CREATE_PROCESS_DEBUG_EVENT:
        // The debugger receives this file handle with the event and has to close it; the same
        // holds for each loaded library below.
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        // Ends the loop, but only after the event has been continued below, which lets the process
        // finish its exit.
        running = false;
        break;
    }
    // Each event received must get here, because the client's threads stay stopped until it is
    // continued.
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  // Matters after a timeout, when the client is still attached. After a normal exit there is
  // nothing left to detach, and the result is ignored.
  DebugActiveProcessStop(pi.dwProcessId);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return text;
}

// Every control method and host service entered leaves a debug-output line.
TEST_F(PluginHostTest, DebugOutputTracesCallsInOrder) {
  std::string trace =
      DebugOutputOf("\"" + HereDir() + "shimclient.exe\" --param src=" + xyzUrl_ + " --hide");
  // Position of the last name found; each search starts there, so a name that occurs only earlier
  // in the trace counts as missing.
  size_t at = 0;
  for (const char* name : {"DllGetClassObject()", "CreateInstance()", "Load(IPropertyBag2)()", "AddParam()",
                           "DoVerb()", "NPP_Initialize()", "NPP_New()", "NPP_SetWindow()", "NPN_GetURL()",
                           "NPP_NewStream()", "NPP_WriteReady()", "NPP_Write()", "NPP_DestroyStream()", "Hide()",
                           "NPP_Destroy()", "NPP_Shutdown()"}) {
    // Trace writes "name()" and a line feed, so the whole ending is matched: "NPP_New()" cannot be
    // found in "NPP_NewStream()".
    size_t found = trace.find(std::string(name) + "\n", at);
    EXPECT_NE(found, std::string::npos) << name << " after offset " << at << "\n" << trace.substr(0, 3000);
    // A missing name leaves the position alone, so the names after it are still checked from the
    // last hit.
    if (found != std::string::npos) at = found;
  }
}

}  // namespace
