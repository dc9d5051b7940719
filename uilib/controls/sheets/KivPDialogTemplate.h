// A dialog template built in memory (DLGTEMPLATE and its items), for the
// library's own dialogs: a program links the library without having to
// carry the library's dialog resources. Texts are code page 1252.
#pragma once

#include "afxwin.h"

#include <vector>

class CKivPDialogTemplate {
public:
    // x, y, cx and cy in dialog units; the font is 8-point "MS Shell Dlg".
    CKivPDialogTemplate(const char* caption, int cx, int cy, DWORD dwStyle, DWORD dwExStyle = 0);
    // Adds an item; cls is a class name ("Button", "Edit", "Static",
    // "msctls_updown32" or a registered one). WS_CHILD is added.
    CKivPDialogTemplate& Add(const char* cls, const char* text, WORD id, DWORD dwStyle, int x, int y, int cx, int cy);
    // The template, DWORD-aligned; valid while this object lives and no
    // item is added.
    LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_aligned.data()); }

private:
    void Word(WORD w);
    void Dword(DWORD d);
    void Text(const char* s);
    void Align();
    std::vector<BYTE> m_bytes;
    std::vector<DWORD> m_aligned;
    size_t m_countAt = 0;
};
