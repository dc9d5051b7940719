#include "ShellOutputFilter.h"

CShellOutputFilter::CShellOutputFilter(const std::string& prompt) : m_strPrompt(prompt) {}

void CShellOutputFilter::ExpectEcho() {
    m_bSkipEcho = true;
    m_bInPrompt = false;
    m_bPendingReturn = false;
    m_strHeld.clear();
    m_bLineStart = true;
}

std::string CShellOutputFilter::Feed(const char* pData, size_t nLength) {
    std::string out;
    for (size_t i = 0; i < nLength; ++i) {
        const char c = pData[i];
        // Control sequences first: ESC [ ... final byte (CSI), ESC ] ... BEL
        // or ESC \ (OSC), ESC ( x (character sets), ESC and one byte.
        switch (m_escape) {
            case Escape::start:
                if (c == '[')
                    m_escape = Escape::csi;
                else if (c == ']')
                    m_escape = Escape::osc;
                else if (c == '(' || c == ')')
                    m_escape = Escape::charset;
                else
                    m_escape = Escape::none;
                continue;
            case Escape::csi:
                if (c >= 0x40 && c <= 0x7e) m_escape = Escape::none;
                continue;
            case Escape::osc:
                if (c == '\a')
                    m_escape = Escape::none;
                else if (c == '\x1b')
                    m_escape = Escape::oscEnd;
                continue;
            case Escape::oscEnd:
                m_escape = c == '\\' ? Escape::none : Escape::osc;
                continue;
            case Escape::charset:
                m_escape = Escape::none;
                continue;
            case Escape::none:
                break;
        }
        if (c == '\x1b') {
            m_escape = Escape::start;
            continue;
        }
        if (c == '\a') continue;
        out += LineText(c);
    }
    return out;
}

// One printable byte (or line end) of the shell's text, after the control
// sequences are gone.
std::string CShellOutputFilter::LineText(char c) {
    if (m_bSkipEcho) {
        if (c == '\n') {
            m_bSkipEcho = false;
            m_bLineStart = true;
        }
        return std::string();
    }
    if (m_bInPrompt) {
        if (c == '\n') {
            m_bInPrompt = false;
            m_bLineStart = true;
        }
        return std::string();
    }
    if (c == '\r' && m_bLineStart) {
        // A return at a line's beginning moves nothing, unless it belongs
        // to a line end: the line editor writes them around its sequences.
        m_bPendingReturn = true;
        return std::string();
    }
    if (c == '\n' || c == '\r') {
        std::string out = m_strHeld;
        m_strHeld.clear();
        if (c == '\n' && m_bPendingReturn) out += '\r';
        m_bPendingReturn = false;
        out += c;
        m_bLineStart = true;
        return out;
    }
    m_bPendingReturn = false;
    if (m_bLineStart || !m_strHeld.empty()) {
        m_bLineStart = false;
        m_strHeld += c;
        if (m_strHeld.size() <= m_strPrompt.size() && m_strPrompt.compare(0, m_strHeld.size(), m_strHeld) == 0) {
            if (m_strHeld.size() == m_strPrompt.size()) {
                m_strHeld.clear();
                m_bInPrompt = true;
            }
            return std::string();
        }
        std::string out;
        out.swap(m_strHeld);
        return out;
    }
    return std::string(1, c);
}
