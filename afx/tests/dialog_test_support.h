// Support for the dialog tests: dialog templates built in memory, a reader
// of the message boxes a dialog shows (through a CBT hook), and posting a
// piece of test code into a running modal loop.
#pragma once

#include "afxdlgs.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace dlgtest {

// A DLGTEMPLATE with its items, as the dialog manager reads it: WORD-aligned
// strings in UTF-16 (texts given in code page 1252), items DWORD-aligned.
class DialogTemplate {
public:
    DialogTemplate(const char* caption, int cx, int cy,
                   DWORD style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU) {
        Dword(style);
        Dword(0);  // extended style
        m_countAt = m_bytes.size();
        Word(0);  // item count, filled in by Add
        Word(0), Word(0), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        Word(0);  // the standard dialog class
        Text(caption);
        if (style & DS_SETFONT) {
            Word(8);
            Text("MS Shell Dlg");
        }
    }

    // cls: "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox".
    DialogTemplate& Add(const char* cls, const char* text, WORD id, DWORD style, int x, int y, int cx, int cy) {
        while (m_bytes.size() % 4) m_bytes.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)),
            Word(static_cast<WORD>(cy));
        Word(id);
        Text(cls);
        Text(text);
        Word(0);  // no creation data
        WORD count;
        std::memcpy(&count, &m_bytes[m_countAt], 2);
        ++count;
        std::memcpy(&m_bytes[m_countAt], &count, 2);
        return *this;
    }

    LPCDLGTEMPLATE Get() {
        // Kept DWORD-aligned for the dialog manager.
        m_aligned.assign((m_bytes.size() + 3) / 4, 0);
        std::memcpy(m_aligned.data(), m_bytes.data(), m_bytes.size());
        return reinterpret_cast<LPCDLGTEMPLATE>(m_aligned.data());
    }

private:
    void Word(WORD w) {
        m_bytes.push_back(static_cast<BYTE>(w & 0xFF));
        m_bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void Text(const char* s) {
        wchar_t wide[256] = {};
        ::MultiByteToWideChar(1252, 0, s, -1, wide, 256);
        for (const wchar_t* p = wide; *p; ++p) Word(static_cast<WORD>(*p));
        Word(0);
    }
    std::vector<BYTE> m_bytes;
    std::vector<DWORD> m_aligned;
    size_t m_countAt = 0;
};

// While alive, every message box this thread shows is read (its text kept)
// and answered with its first button, as a user pressing Enter would.
class MessageBoxReader {
public:
    MessageBoxReader() {
        s_self = this;
        m_hook = ::SetWindowsHookExA(WH_CBT, &MessageBoxReader::Hook, nullptr, ::GetCurrentThreadId());
    }
    ~MessageBoxReader() {
        ::UnhookWindowsHookEx(m_hook);
        s_self = nullptr;
    }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    static bool IsMessageBox(HWND hWnd) {
        char cls[32] = {};
        ::GetClassNameA(hWnd, cls, sizeof cls);
        // Message boxes are standard dialogs whose text is a static with id 0xFFFF.
        return std::strcmp(cls, "#32770") == 0 && ::GetDlgItem(hWnd, 0xFFFF) != nullptr;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE && s_self != nullptr) {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            if (IsMessageBox(hWnd)) {
                char text[512] = {};
                ::GetDlgItemTextA(hWnd, 0xFFFF, text, sizeof text);
                s_self->m_texts.push_back(text);
                ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline MessageBoxReader* s_self = nullptr;
    HHOOK m_hook = nullptr;
    std::vector<std::string> m_texts;
};

inline std::string ItemText(HWND hDlg, int id) {
    char buf[512] = {};
    ::GetDlgItemTextA(hDlg, id, buf, sizeof buf);
    return buf;
}

// Clicks a button the way the mouse does (BN_CLICKED to its parent).
inline void Click(HWND hDlg, int id) { ::SendMessageA(::GetDlgItem(hDlg, id), BM_CLICK, 0, 0); }

// Runs a test step inside a window's running modal loop: posted now, run
// when the loop dispatches it.
constexpr UINT WM_TESTSTEP = WM_APP + 0x100;

}  // namespace dlgtest

#include <gtest/gtest.h>

namespace dlgtest {

// The layer set up as a program without the layer's WinMain does it.
class LayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
    }
};

inline ::testing::Environment* const kLayerEnvironment =
    ::testing::AddGlobalTestEnvironment(new LayerEnvironment);

// Runs step when the window's modal loop dispatches WM_TESTSTEP. A step
// that stops on a failed assertion would leave the loop running for ever,
// so the window is then ended with -2.
template <typename Wnd>
void RunStep(Wnd& wnd, const std::function<void(Wnd&)>& step) {
    if (step) step(wnd);
    if (::testing::Test::HasFatalFailure() && wnd.GetSafeHwnd() != nullptr) wnd.EndDialog(-2);
}

}  // namespace dlgtest
