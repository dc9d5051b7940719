// Starting the desktop program in a folder of its own and looking at its
// windows from outside, through the test driver (uidriver), as a user's
// session would: for the program's acceptance tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zorgui_test {

// The driver's output (trailing line ends removed) and exit code.
struct DriverResult {
    DWORD code = 99;
    std::string out;
};
DriverResult Driver(const std::string& args);

// One child window as the driver lists it.
struct ChildWindow {
    std::string hwnd;
    int id = 0;
    std::string cls;
    std::string text;
};
std::vector<ChildWindow> Children(const std::string& hwnd);
// The first top-level window with that class and title ("" for any class),
// waiting up to waitMs; "" when none came.
std::string FindTopWindow(const std::string& cls, const std::string& title, int waitMs);
std::string WindowText(const std::string& hwnd);
// The button texts of a tool bar (a menu bar's titles).
std::vector<std::string> ButtonTexts(const std::string& hwnd);
// The handle of the first child with that control id ("" when none).
std::string ChildById(const std::vector<ChildWindow>& children, int id);
// Every text of a message box (its static texts joined by newlines).
std::string MessageBoxText(const std::string& hwnd);
bool IsWindowAlive(const std::string& hwnd);
// A PNG of the window as it stands on the screen, under the build tree's
// artefact folder; the file's path ("" when it could not be written).
std::string SnapWindow(const std::string& hwnd, const std::string& name);

// The program, started from its folder with a working folder of its own.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Start(const std::string& exe, const std::string& workDir, const std::string& args = "");
    // Waits for the process to end; false when it is still running.
    bool WaitForExit(int waitMs);
    bool IsRunning() const;
    // Ends it by force (a test that failed half-way).
    void Kill();

private:
    PROCESS_INFORMATION m_pi{};
};

// The rows of a list view, columns separated by tabs.
std::vector<std::string> ListRows(const std::string& hwnd);

// Registry helpers under HKEY_CURRENT_USER.
void DeleteKeyTree(HKEY root, const std::string& path);
bool ReadDword(const std::string& path, const std::string& name, DWORD& value);
void WriteDword(const std::string& path, const std::string& name, DWORD value);
bool KeyExists(HKEY root, const std::string& path);

// A fresh folder under the temporary folder (removed with its contents by
// the destructor).
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
bool CopyInto(const std::string& file, const std::string& folder);

}  // namespace zorgui_test
