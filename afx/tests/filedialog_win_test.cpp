// CFileDialog: the system's Open and Save As dialogs, answered by a CBT hook
// that types a file name and presses OK, and the parsing of what they return.
#include "dialog_test_support.h"

#include <cstdio>
#include <dlgs.h>

using namespace dlgtest;

namespace {

// While alive, the next file dialog this thread opens gets the file name
// typed into it and OK pressed (or Cancel when the name is empty).
class FileDialogAnswerer {
public:
    explicit FileDialogAnswerer(std::string name) : m_name(std::move(name)) {
        s_self = this;
        m_hook = ::SetWindowsHookExA(WH_CBT, &FileDialogAnswerer::Hook, nullptr, ::GetCurrentThreadId());
    }
    ~FileDialogAnswerer() {
        ::UnhookWindowsHookEx(m_hook);
        s_self = nullptr;
    }
    std::string m_title;  // the dialog's caption, as shown

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE && s_self != nullptr) {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            HWND hWndName = ::GetDlgItem(hWnd, cmb13);
            if (hWndName == nullptr) hWndName = ::GetDlgItem(hWnd, edt1);
            if (hWndName != nullptr && s_self->m_title.empty()) {
                char title[128] = {};
                ::GetWindowTextA(hWnd, title, sizeof title);
                s_self->m_title = title[0] ? title : "?";
                ::SetWindowTextA(hWndName, s_self->m_name.c_str());
                ::PostMessageA(hWnd, WM_COMMAND, s_self->m_name.empty() ? IDCANCEL : IDOK, 0);
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline FileDialogAnswerer* s_self = nullptr;
    HHOOK m_hook = nullptr;
    std::string m_name;
};

std::string TempPath(const char* name) {
    char dir[MAX_PATH] = {};
    ::GetTempPathA(sizeof dir, dir);
    std::string path = dir;
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + name;
}

}  // namespace

TEST(FileDialog, OpenReturnsTheChosenFile) {
    const std::string path = TempPath("implantación.sim");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    CFileDialog dlg(TRUE, "sim", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Simulaciones (*.sim)|*.sim|Todos los archivos (*.*)|*.*||");
    dlg.m_ofn.lpstrTitle = "Abrir simulación";
    FileDialogAnswerer answer(path);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(answer.m_title, "Abrir simulación");
    EXPECT_EQ(std::string(dlg.GetPathName()), path);
    EXPECT_EQ(dlg.GetFileName(), "implantación.sim");
    EXPECT_EQ(dlg.GetFileExt(), "sim");
    EXPECT_EQ(dlg.GetFileTitle(), "implantación");
    ::DeleteFileA(path.c_str());
}

TEST(FileDialog, SaveAddsTheDefaultExtensionAndCancelIsCancel) {
    const std::string stem = TempPath("resultado");
    ::DeleteFileA((stem + ".sim").c_str());
    {
        CFileDialog dlg(FALSE, "sim", "sin título", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "Simulaciones (*.sim)|*.sim||");
        FileDialogAnswerer answer(stem);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(std::string(dlg.GetPathName()), stem + ".sim");
    }
    {
        CFileDialog dlg(FALSE, "sim", "sin título");
        FileDialogAnswerer answer("");
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

// The filter's bars become the system's NUL-separated pairs.
TEST(FileDialog, FilterBecomesPairsOfStrings) {
    const struct {
        const char* filter;
        std::vector<std::string> parts;
    } cases[] = {
        {"Simulaciones (*.sim)|*.sim|Todos (*.*)|*.*||", {"Simulaciones (*.sim)", "*.sim", "Todos (*.*)", "*.*"}},
        {"Texto|*.txt;*.out|", {"Texto", "*.txt;*.out"}},  // a single bar at the end
        {"Texto|*.txt", {"Texto", "*.txt"}},               // none
    };
    for (const auto& c : cases) {
        CFileDialog dlg(TRUE, nullptr, nullptr, 0, c.filter);
        std::vector<std::string> parts;
        for (const char* p = dlg.m_ofn.lpstrFilter; *p; p += std::strlen(p) + 1) parts.push_back(p);
        EXPECT_EQ(parts, c.parts) << c.filter;
    }
}

// A multiple selection comes back as the folder and the names.
TEST(FileDialog, MultipleSelectionIsWalkedFileByFile) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    const char picked[] = "C:\\datos\0uno.sim\0dos.dat\0\0";
    std::memcpy(dlg.m_ofn.lpstrFile, picked, sizeof picked);
    std::vector<std::string> paths;
    for (POSITION pos = dlg.GetStartPosition(); pos != nullptr;)
        paths.push_back(std::string(dlg.GetNextPathName(pos)));
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\datos\\uno.sim", "C:\\datos\\dos.dat"}));
    EXPECT_EQ(std::string(dlg.GetPathName()), "C:\\datos\\uno.sim");

    // One file picked in a multiple-selection dialog: its whole path.
    const char one[] = "C:\\datos\\uno.sim\0\0";
    std::memcpy(dlg.m_ofn.lpstrFile, one, sizeof one);
    POSITION pos = dlg.GetStartPosition();
    EXPECT_EQ(std::string(dlg.GetNextPathName(pos)), "C:\\datos\\uno.sim");
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(dlg.GetFileTitle(), "uno");
}
