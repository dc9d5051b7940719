#include "ZorguiHarness.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "uiharness.h"
#include "windows_path.h"

namespace zorgui_test {

namespace {

// The driver started once ("uidriver serve") and asked every question in
// turn: a program start per question cost most of a test's time.
class DriverServer {
public:
    ~DriverServer() { Stop(); }

    // False when no server could be had or it ended before answering.
    bool Ask(const std::string& args, DriverResult& r) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hProcess == nullptr && !Start()) return false;
        const std::string line = args + "\n";
        DWORD n = 0;
        if (!::WriteFile(m_hIn, line.data(), static_cast<DWORD>(line.size()), &n, nullptr) || n != line.size()) {
            Stop();
            return false;
        }
        std::string out;
        char buf[512];
        for (;;) {
            // The answer ends with a line of "\x1e" and the exit code.
            const std::string::size_type mark = out.rfind('\x1e');
            const std::string::size_type end =
                mark == std::string::npos ? mark : out.find_first_not_of("-0123456789", mark + 1);
            if (end != std::string::npos && (out.compare(end, std::string::npos, "\n") == 0 ||
                                             out.compare(end, std::string::npos, "\r\n") == 0)) {
                r.code = static_cast<DWORD>(std::strtoul(out.c_str() + mark + 1, nullptr, 10));
                r.out = out.substr(0, mark);
                return true;
            }
            if (!::ReadFile(m_hOut, buf, sizeof buf, &n, nullptr) || n == 0) {
                // Ended half-way: what it said is the answer, as from a
                // driver that failed.
                Stop();
                r.code = 99;
                r.out = out;
                return true;
            }
            out.append(buf, n);
        }
    }

private:
    bool Start() {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        HANDLE hInRead = nullptr, hOutWrite = nullptr;
        if (!::CreatePipe(&hInRead, &m_hIn, &sa, 0)) return false;
        if (!::CreatePipe(&m_hOut, &hOutWrite, &sa, 0)) {
            ::CloseHandle(hInRead);
            ::CloseHandle(m_hIn);
            m_hIn = nullptr;
            return false;
        }
        ::SetHandleInformation(m_hIn, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(m_hOut, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = hInRead;
        si.hStdOutput = hOutWrite;
        si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION pi{};
        std::string line = "\"" + zor_windows_path(ZOR_UIDRIVER) + "\" serve";
        const BOOL ok =
            ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
        ::CloseHandle(hInRead);
        ::CloseHandle(hOutWrite);
        if (!ok) {
            Stop();
            return false;
        }
        ::CloseHandle(pi.hThread);
        m_hProcess = pi.hProcess;
        return true;
    }

    void Stop() {
        // Its input closed, the server ends.
        for (HANDLE* h : {&m_hIn, &m_hOut}) {
            if (*h != nullptr) ::CloseHandle(*h);
            *h = nullptr;
        }
        if (m_hProcess != nullptr) {
            if (::WaitForSingleObject(m_hProcess, 5000) != WAIT_OBJECT_0) ::TerminateProcess(m_hProcess, 1);
            ::CloseHandle(m_hProcess);
            m_hProcess = nullptr;
        }
    }

    std::mutex m_mutex;
    HANDLE m_hProcess = nullptr, m_hIn = nullptr, m_hOut = nullptr;
};

// A driver started for one question (when no server can be had).
DriverResult DriverOnce(const std::string& args);

}  // namespace

DriverResult Driver(const std::string& args) {
    static DriverServer server;
    DriverResult r;
    // A line is a question: words with a line break go to a driver of their own.
    if (args.find_first_of("\r\n") != std::string::npos || !server.Ask(args, r)) return DriverOnce(args);
    std::string& o = r.out;
    for (std::string::size_type pos; (pos = o.find("\r\n")) != std::string::npos;) o.erase(pos, 1);
    while (!o.empty() && o.back() == '\n') o.pop_back();
    return r;
}

namespace {

DriverResult DriverOnce(const std::string& args) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    DriverResult r;
    if (!::CreatePipe(&hRead, &hWrite, &sa, 0)) return r;
    ::SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::string line = "\"" + zor_windows_path(ZOR_UIDRIVER) + "\" " + args;
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
        ::CloseHandle(hRead);
        ::CloseHandle(hWrite);
        return r;
    }
    ::CloseHandle(hWrite);
    char buf[512];
    DWORD n;
    while (::ReadFile(hRead, buf, sizeof buf, &n, nullptr) && n > 0) r.out.append(buf, n);
    ::WaitForSingleObject(pi.hProcess, static_cast<DWORD>(ScaledWait(120000)));
    ::GetExitCodeProcess(pi.hProcess, &r.code);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(hRead);
    std::string& o = r.out;
    for (std::string::size_type pos; (pos = o.find("\r\n")) != std::string::npos;) o.erase(pos, 1);
    while (!o.empty() && o.back() == '\n') o.pop_back();
    return r;
}

}  // namespace

namespace {
std::string Quote(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

int ScaledWait(int waitMs) { return waitMs * UiTimeScale(); }

std::string FindTopWindow(const std::string& cls, const std::string& title, int waitMs) {
    std::string args = "find";
    if (!cls.empty()) args += " --class " + Quote(cls);
    if (!title.empty()) args += " --title " + Quote(title);
    args += " --wait " + std::to_string(ScaledWait(waitMs));
    DriverResult r = Driver(args);
    return r.code == 0 ? r.out : std::string();
}

std::vector<ChildWindow> Children(const std::string& hwnd) {
    std::vector<ChildWindow> result;
    DriverResult r = Driver("children " + hwnd);
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        ChildWindow w;
        std::istringstream fields(line);
        std::string id;
        std::getline(fields, w.hwnd, '\t');
        std::getline(fields, id, '\t');
        std::getline(fields, w.cls, '\t');
        std::getline(fields, w.text);
        w.id = std::atoi(id.c_str());
        result.push_back(w);
    }
    return result;
}

std::string WindowText(const std::string& hwnd) { return Driver("text " + hwnd).out; }

std::vector<std::string> ButtonTexts(const std::string& hwnd) {
    std::vector<std::string> texts;
    std::istringstream in(Driver("buttons " + hwnd).out);
    for (std::string line; std::getline(in, line);) texts.push_back(line);
    return texts;
}

std::vector<std::string> ListRows(const std::string& hwnd) {
    std::vector<std::string> rows;
    std::istringstream in(Driver("listview " + hwnd).out);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
}

std::vector<RECT> ItemRects(const std::string& hwnd) {
    std::vector<RECT> rects;
    std::istringstream in(Driver("itemrects " + hwnd).out);
    for (std::string line; std::getline(in, line);) {
        RECT rc{};
        if (std::sscanf(line.c_str(), "%ld %ld %ld %ld", &rc.left, &rc.top, &rc.right, &rc.bottom) == 4)
            rects.push_back(rc);
    }
    return rects;
}

std::string ChildById(const std::vector<ChildWindow>& children, int id) {
    for (const ChildWindow& w : children)
        if (w.id == id) return w.hwnd;
    return std::string();
}

std::string ChildById(const std::vector<ChildWindow>& children, int id, const std::string& cls) {
    for (const ChildWindow& w : children)
        if (w.id == id && _stricmp(w.cls.c_str(), cls.c_str()) == 0) return w.hwnd;
    return std::string();
}

std::string MessageBoxText(const std::string& hwnd) {
    std::string text;
    for (const ChildWindow& w : Children(hwnd))
        if (w.cls == "Static" && !w.text.empty()) text += (text.empty() ? "" : "\n") + WindowText(w.hwnd);
    return text;
}

bool IsWindowAlive(const std::string& hwnd) {
    HWND h = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(hwnd.c_str(), nullptr, 0)));
    return !hwnd.empty() && ::IsWindow(h);
}

namespace {

// The pixels of the rectangle rc (screen coordinates) as the DC hdcSrc
// holds them from its point (x, y).
bool ReadPixels(HDC hdcSrc, int x, int y, const RECT& rc, WindowPixels& out) {
    out = WindowPixels();
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0 || hdcSrc == nullptr) return false;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    HDC hdcMem = ::CreateCompatibleDC(hdcSrc);
    void* pBits = nullptr;
    HBITMAP hbm = ::CreateDIBSection(hdcSrc, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    const bool ok = hbm != nullptr && pBits != nullptr;
    if (ok) {
        HGDIOBJ hOld = ::SelectObject(hdcMem, hbm);
        ::BitBlt(hdcMem, 0, 0, cx, cy, hdcSrc, x, y, SRCCOPY);
        ::GdiFlush();
        out.cx = cx;
        out.cy = cy;
        out.origin = {rc.left, rc.top};
        out.pixels.assign(static_cast<const unsigned*>(pBits),
                          static_cast<const unsigned*>(pBits) + static_cast<size_t>(cx) * cy);
        for (unsigned& p : out.pixels) p &= 0xFFFFFF;
        ::SelectObject(hdcMem, hOld);
        ::DeleteObject(hbm);
    }
    ::DeleteDC(hdcMem);
    return ok;
}

}  // namespace

bool ReadWindowPixels(HWND h, WindowPixels& out) {
    out = WindowPixels();
    RECT rc;
    if (!::IsWindow(h) || !::GetWindowRect(h, &rc)) return false;
    HDC hdcWnd = ::GetWindowDC(h);
    const bool ok = ReadPixels(hdcWnd, 0, 0, rc, out);
    ::ReleaseDC(h, hdcWnd);
    return ok;
}

WindowPixels CaptureWindow(const std::string& hwnd) {
    WindowPixels shot;
    HWND h = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(hwnd.c_str(), nullptr, 0)));
    if (!::IsWindow(h)) return shot;
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    WaitPainted(hwnd);
    ReadWindowPixels(h, shot);
    return shot;
}

namespace {
// Writes the pixels as NAME.png among the run's artefacts; the path, or
// nothing when there was nothing to write.
std::string WriteSnap(const WindowPixels& snap, const std::string& name) {
    if (snap.pixels.empty()) return std::string();
    const std::string path = UiArtefactDir() + "\\" + name + ".png";
    return UiWritePng(path, snap.cx, snap.cy, snap.pixels.data()) ? path : std::string();
}
}  // namespace

std::string SnapWindow(const std::string& hwnd, const std::string& name) {
    // Drawn afresh first, then taken from the screen: a read through the
    // window's own DC leaves black wherever another window lies over it
    // (its floating panes, a question), which is not what a user sees.
    HWND h = ToHwnd(hwnd);
    RECT rc;
    if (!::IsWindow(h) || !::GetWindowRect(h, &rc)) return std::string();
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    WaitPainted(hwnd);
    WindowPixels snap;
    std::string error;
    if (!ReadScreenPixels(rc, snap, &error)) {
        std::fprintf(stderr, "SnapWindow %s: %s\n", name.c_str(), error.c_str());
        return std::string();
    }
    return WriteSnap(snap, name);
}

std::string SnapScreenArea(const std::string& hwnd, const std::string& name) {
    HWND h = ToHwnd(hwnd);
    RECT rc;
    if (!::IsWindow(h) || !::GetWindowRect(h, &rc)) return std::string();
    WaitPainted(hwnd);
    WindowPixels snap;
    return ReadScreenPixels(rc, snap) ? WriteSnap(snap, name) : std::string();
}

Program::~Program() {
    Kill();
}

bool Program::Start(const std::string& exe, const std::string& workDir, const std::string& args) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::string line = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    return ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(), &si, &m_pi) !=
           FALSE;
}

bool Program::WaitForExit(int waitMs) {
    return m_pi.hProcess == nullptr ||
           ::WaitForSingleObject(m_pi.hProcess, static_cast<DWORD>(ScaledWait(waitMs))) == WAIT_OBJECT_0;
}

bool Program::IsRunning() const {
    return m_pi.hProcess != nullptr && ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

void Program::Kill() {
    if (m_pi.hProcess == nullptr) return;
    if (IsRunning()) {
        ::TerminateProcess(m_pi.hProcess, 9);
        // The program runs once per session: the next start of a test
        // would meet this one's instance if it were still ending.
        if (::WaitForSingleObject(m_pi.hProcess, static_cast<DWORD>(ScaledWait(30000))) != WAIT_OBJECT_0)
            std::fprintf(stderr, "the program killed did not end\n");
    }
    ::CloseHandle(m_pi.hProcess);
    ::CloseHandle(m_pi.hThread);
    m_pi = PROCESS_INFORMATION{};
}

void ReportNoMainWindow(const Program& program) {
    std::fprintf(stderr, "no main window; the program %s\n", program.IsRunning() ? "still runs" : "has ended");
    const std::string hBox = FindTopWindow("#32770", "", 0);
    if (!hBox.empty())
        std::fprintf(stderr, "a dialog is open: \"%s\": %s\n", WindowText(hBox).c_str(), MessageBoxText(hBox).c_str());
}

void DeleteKeyTree(HKEY root, const std::string& path) { ::RegDeleteTreeA(root, path.c_str()); }

bool KeyExists(HKEY root, const std::string& path) {
    HKEY key;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

bool ReadDword(const std::string& path, const std::string& name, DWORD& value) {
    DWORD size = sizeof value;
    return ::RegGetValueA(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) ==
           ERROR_SUCCESS;
}

void WriteDword(const std::string& path, const std::string& name, DWORD value) {
    HKEY key;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
}

namespace {
void RemoveFolder(const std::string& path) {
    std::string from = path + '\0';
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    ::SHFileOperationA(&op);
}
}  // namespace

TempFolder::TempFolder(const std::string& name) {
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    m_path = std::string(temp) + name + "-" + std::to_string(::GetCurrentProcessId());
    RemoveFolder(m_path);
    ::CreateDirectoryA(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveFolder(m_path); }

bool CopyInto(const std::string& file, const std::string& folder) {
    std::string name = file.substr(file.find_last_of("\\/") + 1);
    return ::CopyFileA(file.c_str(), (folder + "\\" + name).c_str(), FALSE) != FALSE;
}

bool CopyEngineTables(const std::string& tablesFolder) {
    const std::string from = zor_windows_path(ZOR_ENGINE_TABLES_DIR);
    if (::GetFileAttributesA((from + "\\EDT_Si.lit").c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    // The folder and those above it that are missing.
    for (size_t at = tablesFolder.find('\\', 3); ; at = tablesFolder.find('\\', at + 1)) {
        ::CreateDirectoryA(tablesFolder.substr(0, at).c_str(), nullptr);
        if (at == std::string::npos) break;
    }
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA((from + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The isolated-atom densities are the workspace's own (the tables
        // a run sends), not the engine's making.
        const std::string name = found.cFileName;
        if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".den") == 0) continue;
        const std::string to = tablesFolder + "\\" + name;
        if (::GetFileAttributesA(to.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        ok = ::CopyFileA((from + "\\" + name).c_str(), to.c_str(), TRUE) != FALSE && ok;
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    return ok;
}

namespace {
HWND Handle(const std::string& hwnd) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(hwnd.c_str(), nullptr, 0)));
}
// A message without pointers sent to a window of another process; false
// when its thread did not take it within waitMs.
bool SendBounded(HWND h, UINT message, WPARAM w, LPARAM l, DWORD_PTR& result, int waitMs) {
    return ::SendMessageTimeoutA(h, message, w, l, SMTO_NORMAL, static_cast<UINT>(ScaledWait(waitMs)), &result) != 0;
}
bool IsClass(HWND h, const char* cls) {
    char name[64] = "";
    ::GetClassNameA(h, name, sizeof name);
    return lstrcmpiA(name, cls) == 0;
}
BOOL CALLBACK FindMarkerProc(HWND h, LPARAM lParam) {
    if (IsClass(h, WC_LISTVIEWA) || IsClass(h, WC_TREEVIEWA)) {
        *reinterpret_cast<HWND*>(lParam) = h;
        return FALSE;
    }
    return TRUE;
}
BOOL CALLBACK FindMarkerInTopProc(HWND h, LPARAM lParam) {
    ::EnumChildWindows(h, FindMarkerProc, lParam);
    return *reinterpret_cast<HWND*>(lParam) == nullptr;
}
// The window itself when it is a list or tree view, else one of the
// windows of its thread (the main window's simulations list).
HWND MarkerWindow(HWND h) {
    if (IsClass(h, WC_LISTVIEWA) || IsClass(h, WC_TREEVIEWA)) return h;
    HWND found = nullptr;
    const DWORD thread = ::GetWindowThreadProcessId(h, nullptr);
    if (thread != 0) ::EnumThreadWindows(thread, FindMarkerInTopProc, reinterpret_cast<LPARAM>(&found));
    return found;
}
BOOL CALLBACK HasUpdateProc(HWND h, LPARAM lParam) {
    if (::IsWindowVisible(h) && ::GetUpdateRect(h, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(lParam) = true;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

namespace {
// Runs a shell command line of the Unix side and waits for it to end. Wine
// starts a Unix program but gives no handle to wait on, so the shell
// leaves a mark when the command is done.
// A name for a file in the Unix side's /tmp of this program's own: wine's
// process ids repeat across wine prefixes, which tests on desktops of
// their own run in side by side, so the time of the first call is added.
std::string UnixTempName(const char* stem) {
    static const unsigned long long start = ::GetTickCount64();
    static int n = 0;
    char name[128];
    std::snprintf(name, sizeof name, "/tmp/zor-%s-%lu-%llu-%d", stem, ::GetCurrentProcessId(), start, ++n);
    return name;
}

bool RunUnixShell(const std::string& what, const std::string& script, std::string* error) {
    const std::string mark = UnixTempName("sh");
    const std::string command = "Z:\\bin\\sh -c \"" + script + "; echo $? > " + mark + "\"";
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = what + ": " + why;
        return false;
    };
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return fail("could not be started: " + command);
    // Wine hands back no process to wait on for a Unix program and may leave
    // stale values in the process information: nothing in it is closed, or a
    // handle of this program could go.
    std::string markPath = std::string("Z:") + mark;
    std::replace(markPath.begin(), markPath.end(), '/', '\\');
    std::string code;
    const bool ended = WaitFor([&] { return (code = FileBytes(markPath)) != "<missing>" && !code.empty(); }, 20000, 50);
    ::DeleteFileA(markPath.c_str());
    if (!ended) return fail("did not end");
    if (code[0] != '0') return fail("ended with " + code);
    return true;
}

// A 32-bit field of an X window dump, most significant byte first.
unsigned DumpField(const std::string& bytes, size_t at) {
    unsigned v = 0;
    for (size_t k = 0; k < 4; k++) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
    return v;
}
}  // namespace

bool XDoTool(const std::string& args, std::string* error) {
    return RunUnixShell("xdotool " + args, "xdotool " + args, error);
}

bool ReadScreenPixels(const RECT& rc, WindowPixels& out, std::string* error) {
    out = WindowPixels();
    const std::string path = UnixTempName("screen");
    std::string winPath = "Z:" + path;
    std::replace(winPath.begin(), winPath.end(), '/', '\\');
    std::string bytes;
    for (int attempt = 0; attempt < 2 && bytes.size() < 100; attempt++) {
        if (!RunUnixShell("xwd", "xwd -root -silent > " + path, error)) return false;
        bytes = FileBytes(winPath);
        ::DeleteFileA(winPath.c_str());
    }
    // The dump: its header (25 fields and the window's name), the colour
    // map, then the rows.
    if (bytes.size() < 100) {
        if (error != nullptr) *error = "xwd: no dump in " + path + " (" + bytes + ")";
        return false;
    }
    const unsigned headerSize = DumpField(bytes, 0), width = DumpField(bytes, 16), height = DumpField(bytes, 20),
                   byteOrder = DumpField(bytes, 28), bitsPerPixel = DumpField(bytes, 44),
                   bytesPerLine = DumpField(bytes, 48), ncolors = DumpField(bytes, 76);
    const size_t data = static_cast<size_t>(headerSize) + static_cast<size_t>(ncolors) * 12;
    // A true-colour screen dumped at 4 bytes a pixel, or at 3 (xwd takes
    // the latter at times from the same screen).
    const unsigned pixelBytes = bitsPerPixel / 8;
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || bytesPerLine < width * pixelBytes ||
        bytes.size() < data + static_cast<size_t>(bytesPerLine) * height) {
        if (error != nullptr)
            *error = "xwd: not a whole true-colour dump (" + std::to_string(bitsPerPixel) + " bits a pixel, " +
                     std::to_string(bytes.size()) + " bytes of " +
                     std::to_string(data + static_cast<size_t>(bytesPerLine) * height) + ")";
        return false;
    }
    RECT clip = rc;
    const RECT screen{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    if (!::IntersectRect(&clip, &clip, &screen)) return false;
    out.origin = POINT{clip.left, clip.top};
    out.cx = clip.right - clip.left;
    out.cy = clip.bottom - clip.top;
    out.pixels.resize(static_cast<size_t>(out.cx) * out.cy);
    for (int y = 0; y < out.cy; y++)
        for (int x = 0; x < out.cx; x++) {
            const size_t at = data + static_cast<size_t>(clip.top + y) * bytesPerLine + (clip.left + x) * pixelBytes;
            unsigned v = 0;
            for (size_t k = 0; k < pixelBytes; k++) {
                const unsigned b = static_cast<unsigned char>(bytes[at + k]);
                v |= byteOrder == 0 ? b << (8 * k) : b << (8 * (pixelBytes - 1 - k));
            }
            out.pixels[static_cast<size_t>(y) * out.cx + x] = v & 0xFFFFFF;
        }
    return true;
}

std::string HiddenOnScreen(HWND hWnd, const WindowPixels& screen, const std::vector<HWND>& inFront) {
    WindowPixels own;
    if (!ReadWindowPixels(hWnd, own)) return "its pixels could not be read";
    std::vector<RECT> front;
    for (HWND h : inFront) {
        RECT rc;
        if (::IsWindowVisible(h) && ::GetWindowRect(h, &rc)) front.push_back(rc);
    }
    long all = 0, same = 0, black = 0;
    // Every fourth point of each fourth row, the outermost ones left out.
    for (int y = 1; y < own.cy - 1; y += 4)
        for (int x = 1; x < own.cx - 1; x += 4) {
            const POINT pt{own.origin.x + x, own.origin.y + y};
            if (std::any_of(front.begin(), front.end(), [&](const RECT& r) { return ::PtInRect(&r, pt) != FALSE; }))
                continue;
            const LONG sx = pt.x - screen.origin.x, sy = pt.y - screen.origin.y;
            if (sx < 0 || sy < 0 || sx >= screen.cx || sy >= screen.cy) continue;
            const unsigned s = screen.pixels[static_cast<size_t>(sy) * screen.cx + sx];
            const unsigned o = own.pixels[static_cast<size_t>(y) * own.cx + x];
            all++;
            same += s == o;
            black += o == 0;
        }
    if (all == 0) return "it lies wholly behind the windows in front of it";
    // A window that has not drawn itself reads black: that is not its picture.
    if (same * 10 >= all * 9 && black * 2 <= all) return std::string();
    return "of " + std::to_string(all) + " points the screen shows the window's own picture at " +
           std::to_string(same) + ", which is black at " + std::to_string(black);
}

bool Answers(const std::string& hwnd, int waitMs) {
    DWORD_PTR result = 0;
    return SendBounded(Handle(hwnd), WM_NULL, 0, 0, result, waitMs);
}

bool PostedHandled(const std::string& hwnd, int waitMs) {
    // A list's hover time and a tree's scroll time matter to nothing these
    // tests look at: a new value posted behind the messages shows when the
    // queue got there, and the old one goes back. A second marker lets what
    // the first messages posted in turn go through too.
    HWND h = MarkerWindow(Handle(hwnd));
    if (h == nullptr) return false;
    const bool tree = IsClass(h, WC_TREEVIEWA);
    const UINT get = tree ? TVM_GETSCROLLTIME : LVM_GETHOVERTIME, set = tree ? TVM_SETSCROLLTIME : LVM_SETHOVERTIME;
    DWORD_PTR before = 0, now = 0;
    if (!SendBounded(h, get, 0, 0, before, waitMs)) return false;
    // A tree keeps at most 100 ms: each mark differs from the value it follows.
    DWORD mark = static_cast<DWORD>(before);
    bool reached = true;
    for (int round = 0; round < 2 && reached; ++round) {
        mark = mark % 99 + 1;
        reached = ::PostMessageA(h, set, tree ? mark : 0, tree ? 0 : mark) &&
                  WaitFor([&] { return SendBounded(h, get, 0, 0, now, waitMs) && now == mark; }, waitMs, 50);
    }
    SendBounded(h, set, tree ? before : 0, tree ? 0 : before, now, waitMs);
    return reached;
}

bool WaitPainted(const std::string& hwnd, int waitMs) {
    HWND h = Handle(hwnd);
    return WaitFor(
        [&] {
            if (!Answers(hwnd, waitMs)) return false;
            bool pending = ::GetUpdateRect(h, nullptr, FALSE) != FALSE;
            if (!pending) ::EnumChildWindows(h, HasUpdateProc, reinterpret_cast<LPARAM>(&pending));
            return !pending;
        },
        waitMs, 50);
}

int ButtonCheck(const std::string& hButton) {
    DWORD_PTR state = 0;
    return SendBounded(Handle(hButton), BM_GETCHECK, 0, 0, state, 10000) ? static_cast<int>(state) : -1;
}

int ComboSelection(const std::string& hCombo) {
    DWORD_PTR index = 0;
    return SendBounded(Handle(hCombo), CB_GETCURSEL, 0, 0, index, 10000) ? static_cast<int>(static_cast<LRESULT>(index))
                                                                          : -1;
}

}  // namespace zorgui_test
