#include "ConsoleText.h"

void ConsoleEdit::Erase(size_t n) {
    if (n <= text.size()) {
        text.resize(text.size() - n);
    } else {
        nErase += n - text.size();
        text.clear();
    }
}

void ConsoleEdit::Merge(const ConsoleEdit& later) {
    Erase(later.nErase);
    text += later.text;
}

void CConsoleText::Feed(const char* pData, size_t nLength) {
    for (size_t i = 0; i < nLength; ++i) {
        const char c = pData[i];
        switch (c) {
        case '\n':
            EndLine();
            break;
        case '\r':
            m_nColumn = 0;
            break;
        case '\b':
            // Never back into the line above, as on a console.
            if (m_nColumn > 0) --m_nColumn;
            break;
        case '\t':
            Put(c);  // the window sets its own tab stops
            break;
        default:
            // Other control characters (a bell, a NUL) show nothing.
            if (static_cast<unsigned char>(c) >= 0x20) Put(c);
            break;
        }
    }
}

void CConsoleText::Put(char c) {
    if (m_nColumn < m_line.size()) {
        if (m_line[m_nColumn] != c) {
            m_line[m_nColumn] = c;
            if (m_nColumn < m_nSame) m_nSame = m_nColumn;
        }
    } else {
        m_line += c;
    }
    ++m_nColumn;
}

void CConsoleText::EndLine() {
    // The window's copy of this line is replaced from its first change on.
    m_pending.Erase(m_nShown - m_nSame);
    m_pending.text.append(m_line, m_nSame, std::string::npos);
    m_pending.text += "\r\n";
    m_line.clear();
    m_nColumn = 0;
    m_nShown = 0;
    m_nSame = 0;
}

ConsoleEdit CConsoleText::TakeEdit() {
    ConsoleEdit edit;
    edit.nErase = m_pending.nErase;
    edit.text.swap(m_pending.text);
    m_pending = ConsoleEdit();
    edit.Erase(m_nShown - m_nSame);
    edit.text.append(m_line, m_nSame, std::string::npos);
    m_nShown = m_line.size();
    m_nSame = m_nShown;
    return edit;
}

void CConsoleText::Reset() { *this = CConsoleText(); }
