// Dialog templates built in memory for window tests, and small helpers to
// drive dialogs: the text of an item, a click on a button, and the message
// that runs a test step inside a running modal loop.
#pragma once

#include "afxdlgs.h"

#include <cstring>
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

// A small modal form: two edit boxes (idFirst and idSecond), OK and Cancel.
inline DialogTemplate TwoEditTemplate(WORD idFirst, WORD idSecond) {
    DialogTemplate t("Par\xE1metros", 180, 70);
    t.Add("Edit", "", idFirst, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 7, 60, 14);
    t.Add("Edit", "", idSecond, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 25, 110, 14);
    t.Add("Button", "Aceptar", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 50, 50, 14);
    t.Add("Button", "Cancelar", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 123, 50, 50, 14);
    return t;
}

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

