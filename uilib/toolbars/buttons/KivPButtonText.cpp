/*
 * Turns a button's caption, command id and resource strings into the shown caption, the Alt key,
 * the prompt id and the tool tip. The functions keep no state, so they can be called in whatever
 * order suits the caller. The key search passes its result through the code page 1252
 * upper-casing, while the other functions stand alone.
 */
#include "KivPButtonText.h"

#include <string>

CString KivPDisplayText(const CString& strText) {
    // The literal ampersands are parked in the placeholder while the
    // mnemonic marks go.
    CString strShown = strText;
    strShown.Replace("&&", KIVP_TEXT_PLACEHOLDER);
    strShown.Remove('&');
    strShown.Replace(KIVP_TEXT_PLACEHOLDER, "&");
    return strShown;
}

unsigned char KivPCharUpper1252(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    // In code page 1252 these small letters lie 0x20 above their capitals; 0xF7 is the division
    // sign and has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

unsigned char KivPAcceleratorKey(const CString& strText) {
    std::string s = static_cast<LPCTSTR>(strText);
    // Stopping one short ignores a trailing '&'. In "A && &B" the pair is skipped whole and 'B' is
    // returned.
    for (size_t i = 0; i + 1 < s.size(); i++) {
        if (s[i] != '&')
            continue;
        if (s[i + 1] == '&') {
            i++;
            continue;
        }
        return KivPCharUpper1252(static_cast<unsigned char>(s[i + 1]));
    }
    return 0;
}

CString KivPTextBeforeTab(const CString& strText) {
    int nTab = strText.Find('\t');
    return nTab < 0 ? strText : strText.Left(nTab);
}

UINT KivPPromptId(UINT nID) {
    // Both values also exceed 0xFEFF, so they must be tested before the last range.
    if (nID == static_cast<UINT>(-1) || nID == static_cast<UINT>(-20))
        return KIVP_IDS_IDLEMESSAGE;
    // Sixteen ids share one string: 0xF1EF gives 0xEF00 + 0x1EF / 16 = 0xEF1E.
    if (nID >= 0xF000 && nID <= 0xF1EF)
        return KIVP_IDS_SCFIRST + (nID - 0xF000) / 16;
    if (nID > 0xFEFF)
        return 0xEF1F;
    return nID;
}

CString KivPToolTipText(const KivPToolTipInput& in) {
    if (!in.bShowTooltips)
        return CString();
    CString strTip;
    if (in.nID == 0 || in.nID == static_cast<UINT>(-1) || in.bUserImage) {
        strTip = in.strButtonText;
        strTip.Remove('&');
    } else if (in.bUserTool) {
        strTip = in.strButtonText;
    } else {
        // "Open a file\nOpen" with the shortcut "Ctrl+O" gives "Open (Ctrl+O)"; without a line
        // break there is no tip.
        int nNewLine = in.strCommandString.Find('\n');
        if (nNewLine >= 0)
            strTip = in.strCommandString.Mid(nNewLine + 1);
    }
    if (strTip.IsEmpty())
        return strTip;
    const BOOL bValidCommand = in.nID != 0 && in.nID != static_cast<UINT>(-1);
    if (in.bShowShortcutKeys && bValidCommand && !in.strShortcut.IsEmpty())
        strTip += " (" + in.strShortcut + ")";
    return strTip;
}
