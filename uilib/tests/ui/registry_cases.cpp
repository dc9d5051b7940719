// The registry store and the workspace's saved state, read back with the
// system's reg tool.
#include "uicore_support.h"

#include "KivPKeyHelper.h"
#include "KivPKeyboardManager.h"
#include "KivPMouseManager.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPToolBar.h"
#include "KivPWorkspace.h"

namespace {

void EnsureRegistryKey() {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
}

// The registry path below HKCU, without the trailing backslash.
std::string KeyOf(const CString& path) {
    std::string s = static_cast<LPCTSTR>(path);
    // One trailing backslash is removed, so "A\B\" becomes "A\B". The empty test comes first
    // because back() on an empty string is undefined.
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

UI_TEST(UiCoreRegistryRoundTrips) {
    EnsureRegistryKey();
    const CString path = BuildRegistryPath("UiCoreRegistry", "");
    const std::string key = KeyOf(path);
    {
        // The writer lives only in this block, so it is gone before the reg tool queries the key
        // and the read-only store opens it.
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        UI_CHECK(reg.CreateKey(path), "CreateKey %s", static_cast<LPCTSTR>(path));
        UI_CHECK(reg.Write("Count", 42), "int");
        // These two members describe the most recent write: an int is stored as a DWORD of 4
        // bytes.
        UI_CHECK(reg.lastType == REG_DWORD && reg.lastSize == 4, "type %lu size %lu", reg.lastType, reg.lastSize);
        // The hex escape ends before the n, which is not a hex digit, and gives the single byte
        // 0xF3. Being outside ASCII, it shows whether text survives the round trip unchanged.
        UI_CHECK(reg.Write("Name", "Simulaci\xf3n"), "string");
        UI_CHECK(reg.Write("Empty", ""), "empty string");
        // In the stored bytes 300 is 0x12C and appears as 2C010000, and 400 is 0x190 and appears
        // as 90010000. In the point below, -5 appears in two's complement as FBFFFFFF.
        UI_CHECK(reg.Write("Rect", CRect(1, 2, 300, 400)), "rect");
        UI_CHECK(reg.Write("Point", CPoint(-5, 7)), "point");
    }
    const std::string out = UiRegQuery(key);
    UI_CHECK(Has(out, "REG_DWORD") && Has(out, "0x2a"), "reg query: %s", out.c_str());
    UI_CHECK(Has(out, "Name") && Has(out, "REG_SZ"), "reg query: %s", out.c_str());
    // The rectangle: four 32-bit little-endian coordinates, 16 bytes.
    UI_CHECK(Has(out, "01000000020000002C01000090010000"), "rect bytes: %s", out.c_str());
    // A point or size: the pair, then three zeros (20 bytes).
    UI_CHECK(Has(out, "FBFFFFFF07000000000000000000000000000000"), "point bytes: %s", out.c_str());

    CKivPRegistryPtr holder;
    // The second argument opens the store for reading only, on which the refusals at the end of
    // this test depend.
    CKivPRegistry& reg = holder.Create(false, true);
    UI_CHECK(reg.Open(path), "Open with a trailing backslash");
    int n = 0;
    UI_CHECK(reg.Read("Count", n) && n == 42, "int %d", n);
    // Both strings start with other text, so the expected contents, above all the empty one, can
    // only come from the read.
    CString str("x"), empty("not empty");
    UI_CHECK(reg.Read("Name", str) && str == "Simulaci\xf3n", "string %s", static_cast<LPCTSTR>(str));
    reg.Read("Empty", empty);
    UI_CHECK(empty.IsEmpty(), "empty string reads back as \"%s\"", static_cast<LPCTSTR>(empty));
    CRect rect;
    UI_CHECK(reg.Read("Rect", rect) && rect == CRect(1, 2, 300, 400), "rect");
    CPoint pt;
    UI_CHECK(reg.Read("Point", pt) && pt == CPoint(-5, 7), "point");
    // A failed read must leave the variable as it was, so a caller can put a default in it and
    // ignore the result.
    int missing = 1234;
    UI_CHECK(!reg.Read("Missing", missing) && missing == 1234, "missing int changed to %d", missing);
    // A string value is not an integer: four bytes are required.
    int notInt = 99;
    UI_CHECK(!reg.Read("Name", notInt) && notInt == 99, "string read as int: %d", notInt);
    // A read-only store refuses every change and writes nothing.
    UI_CHECK(!reg.Write("ReadOnly", 1) && !reg.CreateKey("Sub") && !reg.DeleteKey(path), "read-only refused");
    UI_CHECK(!Has(UiRegQuery(key), "ReadOnly"), "read-only wrote a value");
}

UI_TEST(UiCoreRegistryDeletesNestedKeys) {
    EnsureRegistryKey();
    const CString path = BuildRegistryPath("UiCoreDelete", "");
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        // One call creates the levels in between as well, and the value goes into the deepest key.
        UI_CHECK(reg.CreateKey(path + "A\\B\\C\\"), "three levels");
        UI_CHECK(reg.Write("Deep", 1), "value");
    }
    UI_CHECK(!UiRegQuery(KeyOf(path + "A\\B\\C")).empty(), "created");
    CKivPRegistryPtr holder;
    // Windows' plain RegDeleteKey refuses a key that has subkeys, so success here means that the
    // levels below were removed too.
    UI_CHECK(holder.Create(false, false).DeleteKey(path), "DeleteKey");
    // An empty answer from the reg tool is taken as a missing key; the query before the deletion
    // shows that an existing one gives output.
    UI_CHECK(UiRegQuery(KeyOf(path)).empty(), "the key is gone");
}

UI_TEST(UiCoreWorkspaceSavesVersionPlacementAndManagers) {
    EnsureRegistryKey();
    CKivPWorkspace ws(TRUE);
    UI_CHECK(CKivPWorkspace::WorkspaceInstance() == &ws, "global pointer");
    ws.SetRegistryBase("UiCoreWorkspace");
    // State from an earlier run would give the first load a version to find.
    ws.CleanState();
    const std::string section = KeyOf(ws.GetRegSectionPath());
    UI_CHECK(Has(section, "\\UiCoreWorkspace"), "section %s", section.c_str());

    // Nothing saved yet: loading finds no version (it stays -1 while the
    // load runs) and reports 6.74 afterwards.
    struct Probe : CKivPWorkspace {
        int seenMajor = 0;
        Probe() : CKivPWorkspace(TRUE) {}
        // The hook runs inside LoadState while the member is still -1. The value has to be copied
        // here, because by the time LoadState returns it is already 6.
        void OnAfterLoadState() override { seenMajor = m_iSavedVersionMajor; }
    };
    {
        Probe probe;
        probe.SetRegistryBase("UiCoreWorkspace");
        probe.LoadState();
        UI_CHECK(probe.seenMajor == -1, "version during a first load %d", probe.seenMajor);
        UI_CHECK(probe.m_iSavedVersionMajor == 6 && probe.m_iSavedVersionMinor == 74, "version after load");
    }
    // The global pointer is not handed back to ws when the probe goes away, so the rest of the
    // test calls ws directly.
    UI_CHECK(CKivPWorkspace::WorkspaceInstance() == nullptr, "cleared by the probe's destructor");

    // Saving disabled writes nothing at all.
    ws.m_bSaveState = FALSE;
    UI_CHECK(!ws.SaveState(), "SaveState disabled");
    UI_CHECK(UiRegQuery(section).empty(), "disabled save wrote %s", UiRegQuery(section).c_str());
    ws.m_bSaveState = TRUE;

    // The left call creates the manager and the right one must refuse to create a second.
    UI_CHECK(ws.CreateMouseManager() && !ws.CreateMouseManager(), "one mouse manager");
    ws.GetMouseManager()->AddView(128, "My view", 128);
    ws.GetMouseManager()->SetCommandForDblClick(128, 57600);
    UI_CHECK(ws.GetMouseManager()->GetViewIdByName("Other view") == -1, "unknown view");
    // View names must be unique even when the identifier is new, since views are also looked up by
    // name.
    UI_CHECK(!ws.GetMouseManager()->AddView(129, "My view"), "second view of the same name");
    UI_CHECK(ws.StoreWindowPlacement(CRect(10, 20, 610, 420), 0, SW_SHOWMAXIMIZED), "placement");
    UI_CHECK(ws.SaveState(), "SaveState");

    // The version is stored as two numbers: 6 as 0x6 and 74 as 0x4a.
    const std::string version = UiRegQuery(section + "\\KivControlBarVersion");
    UI_CHECK(Has(version, "Major") && Has(version, "0x6") && Has(version, "Minor") && Has(version, "0x4a"),
             "version: %s", version.c_str());
    // The stored rectangle is left, top, right, bottom in little-endian: 10 is 0A, 20 is 14, 610
    // is 0x262 and 420 is 0x1A4. ShowCmd is 0x3 because SW_SHOWMAXIMIZED is 3.
    const std::string placement = UiRegQuery(section + "\\WindowPlacement");
    UI_CHECK(Has(placement, "MainWindowRect") && Has(placement, "0A0000001400000062020000A4010000") &&
                 Has(placement, "Flags") && Has(placement, "ShowCmd") && Has(placement, "0x3"),
             "placement: %s", placement.c_str());
    UI_CHECK(Has(UiRegQuery(section, "/v Mouse"), "REG_BINARY"), "mouse bindings in the workspace key");

    // A second workspace reads it all back.
    ws.GetMouseManager()->SetCommandForDblClick(128, 0);
    // Command 0 removes the binding, and zero is also the answer for a view without one. The 57600
    // seen after LoadState must therefore come from the registry.
    UI_CHECK(ws.GetMouseManager()->GetViewDblClickCommand(128) == 0, "binding removed");
    ws.LoadState();
    UI_CHECK(ws.GetMouseManager()->GetViewDblClickCommand(128) == 57600, "binding loaded");
    CRect rect;
    // Both start at -1, a value that was not saved, so the zero flags checked below must really
    // have been read.
    int flags = -1, show = -1;
    UI_CHECK(ws.LoadWindowPlacement(rect, flags, show) && rect == CRect(10, 20, 610, 420) && flags == 0 &&
                 show == SW_SHOWMAXIMIZED,
             "placement read back");
    // A double-click in a view with no command beeps and does nothing else.
    UI_CHECK(!ws.OnViewDoubleClick(nullptr, 999), "unbound view");

    UI_CHECK(ws.CleanState(), "CleanState");
    UI_CHECK(UiRegQuery(section).empty(), "section left after CleanState");
    CRect r2;
    // The placement lies under the section and goes with it; the load then reports failure.
    UI_CHECK(!ws.LoadWindowPlacement(r2, flags, show), "placement after CleanState");
}

UI_TEST(UiCoreKeyboardTablesInTheRegistry) {
    EnsureRegistryKey();
    ACCEL accel[] = {
        {FVIRTKEY | FCONTROL, 'N', 100},
        {FVIRTKEY, VK_F5, 101},
        {FVIRTKEY | FCONTROL | FSHIFT, 'O', 100},  // a second shortcut of 100
    };
    // No window is created for this frame; it only carries the accelerator table to the manager.
    CFrameWnd frame;
    frame.m_hAccelTable = ::CreateAcceleratorTableA(accel, 3);
    CKivPKeyboardManager keyboard;
    const CString path = BuildRegistryPath("UiCoreKeyboard", "");
    UI_CHECK(keyboard.SaveState(path, &frame), "SaveState");
    // FVIRTKEY is 1, FSHIFT 4 and FCONTROL 8, so Ctrl+N is stored as flags 09, key 4E, command 64,
    // and Ctrl+Shift+O as 0D, 4F, 64. Matching from the type name onwards also shows that no count
    // or header comes before the entries.
    const std::string out = UiRegQuery(KeyOf(path) + "\\KivKeyboard-0", "/v Accelerators");
    // Three 6-byte entries in table order: flags (1 byte and a zero pad),
    // key, command.
    UI_CHECK(Has(out, "REG_BINARY    09004E006400010074006500" "0D004F006400"), "entries: %s", out.c_str());

    CString text;
    UI_CHECK(CKivPKeyboardManager::FindAcceleratorForCommand(100, text, &frame, FALSE), "command 100");
    // Command 100 has two entries, and the one that comes first in the table supplies the text.
    UI_CHECK(text.GetLength() > 2 && text.Right(2) == "+N", "first shortcut only: \"%s\"", static_cast<LPCTSTR>(text));
    // text still holds the Ctrl+N result, so this also shows that a failed search clears it.
    UI_CHECK(!CKivPKeyboardManager::FindAcceleratorForCommand(555, text, &frame, FALSE) && text.IsEmpty(), "no key");
    UI_CHECK(CKivPKeyboardManager::IsAcceleratorKey(VK_F5, FVIRTKEY, &frame, FALSE), "F5");
    // Modifiers must match exactly: the F5 entry has no Shift, so Shift+F5 is not an accelerator.
    UI_CHECK(!CKivPKeyboardManager::IsAcceleratorKey(VK_F5, FVIRTKEY | FSHIFT, &frame, FALSE), "Shift+F5");

    // A command the user may no longer run loads without its command.
    CKivPToolBar::NonPermittedCommands().AddTail(101);
    HACCEL hLoaded = nullptr;
    BOOL bLoaded = keyboard.LoadAcceleratorState(path, 0, hLoaded);
    // The list is static and shared, so it is emptied straight after the load, before the results
    // are checked.
    CKivPToolBar::NonPermittedCommands().RemoveAll();
    UI_CHECK(bLoaded && hLoaded != nullptr, "LoadAcceleratorState");
    ACCEL back[3] = {};
    UI_CHECK(::CopyAcceleratorTableA(hLoaded, back, 3) == 3, "three entries");
    // The forbidden entry keeps its place and key and loses only its command, so the table still
    // has three entries and the others do not shift.
    UI_CHECK(back[0].cmd == 100 && back[1].key == VK_F5 && back[1].cmd == 0 && back[2].cmd == 100, "forbidden -> 0");
    ::DestroyAcceleratorTable(hLoaded);

    // An Escape character entry shows its modifiers only.
    ACCEL esc = {FCONTROL, 27, 7};
    CKivPKeyHelper(&esc).Format(text);
    UI_CHECK(text.GetLength() > 1 && text.Right(1) == "+", "escape entry \"%s\"", static_cast<LPCTSTR>(text));

    ::DestroyAcceleratorTable(frame.m_hAccelTable);
    // The handle is dead after the call above, and clearing the member keeps the frame from
    // holding it until the end of the test.
    frame.m_hAccelTable = nullptr;
    CKivPKeyboardManager::CleanUp();
    CKivPRegistryPtr holder;
    holder.Create(false, false).DeleteKey(path);
}
