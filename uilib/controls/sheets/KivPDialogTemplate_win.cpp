/*
 * Writes a dialog template as a growing byte stream: the constructor lays down the header, and
 * each Add appends one item and raises the item count in that header. Both end with Align, which
 * copies the stream into DWORD storage for Get.
 */
#include "KivPDialogTemplate.h"

#include <cstring>

CKivPDialogTemplate::CKivPDialogTemplate(const char* caption, int cx, int cy, DWORD dwStyle, DWORD dwExStyle) {
    // The font size and face name written below are read only when DS_SETFONT is set.
    Dword(dwStyle | DS_SETFONT);
    Dword(dwExStyle);
    m_countAt = m_bytes.size();
    Word(0);  // item count, kept up to date by Add
    Word(0), Word(0), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Text(caption);
    Word(8);
    Text("MS Shell Dlg");
    Align();
}

CKivPDialogTemplate& CKivPDialogTemplate::Add(const char* cls, const char* text, WORD id, DWORD dwStyle, int x, int y,
                                              int cx, int cy) {
    while (m_bytes.size() % 4) m_bytes.push_back(0);
    Dword(dwStyle | WS_CHILD);
    Dword(0);
    Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(id);
    Text(cls);
    Text(text);
    Word(0);  // no creation data
    WORD count;
    std::memcpy(&count, &m_bytes[m_countAt], sizeof count);
    ++count;
    std::memcpy(&m_bytes[m_countAt], &count, sizeof count);
    Align();
    return *this;
}

void CKivPDialogTemplate::Align() {
    // Rounds up to whole DWORDs: 50 bytes need (50 + 3) / 4 = 13.
    m_aligned.assign((m_bytes.size() + 3) / 4, 0);
    std::memcpy(m_aligned.data(), m_bytes.data(), m_bytes.size());
}

void CKivPDialogTemplate::Word(WORD w) {
    m_bytes.push_back(static_cast<BYTE>(w & 0xFF));
    m_bytes.push_back(static_cast<BYTE>(w >> 8));
}

void CKivPDialogTemplate::Dword(DWORD d) {
    Word(static_cast<WORD>(d & 0xFFFF));
    Word(static_cast<WORD>(d >> 16));
}

void CKivPDialogTemplate::Text(const char* s) {
    // The length -1 makes n count the terminator; a failed conversion leaves an empty string.
    const int n = ::MultiByteToWideChar(1252, 0, s, -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) ::MultiByteToWideChar(1252, 0, s, -1, wide.data(), n);
    for (wchar_t c : wide) {
        if (c == L'\0') break;
        Word(static_cast<WORD>(c));
    }
    Word(0);
}
