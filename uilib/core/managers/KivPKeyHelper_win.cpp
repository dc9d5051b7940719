/*
 * Builds the text of a shortcut: Format adds the modifiers in the fixed order Ctrl, Shift, Alt,
 * then the key itself, taking names from the system's keyboard layout through AddVirtKeyStr.
 */
#include "KivPKeyHelper.h"

void CKivPKeyHelper::Format(CString& str) const {
    str.Empty();
    if (m_lpAccel == nullptr) return;
    if (m_lpAccel->fVirt & FCONTROL) AddVirtKeyStr(str, VK_CONTROL);
    if (m_lpAccel->fVirt & FSHIFT) AddVirtKeyStr(str, VK_SHIFT);
    if (m_lpAccel->fVirt & FALT) AddVirtKeyStr(str, VK_MENU);
    if (m_lpAccel->fVirt & FVIRTKEY) {
        AddVirtKeyStr(str, m_lpAccel->key, TRUE);
    } else if (m_lpAccel->key != 27) {
        str += static_cast<char>(m_lpAccel->key);
    }
}

void CKivPKeyHelper::AddVirtKeyStr(CString& str, UINT uiVirtKey, BOOL bLast) const {
    // GetKeyNameText wants the scan code in bits 16 to 23: F5, scan code 0x3F, gives 0x3F0001.
    UINT nScanCode = ::MapVirtualKeyExA(uiVirtKey, 0, ::GetKeyboardLayout(0)) << 16 | 0x1;
    // Page up to Help are extended keys; without the bit their names are
    // those of the numeric keypad.
    if (uiVirtKey >= VK_PRIOR && uiVirtKey <= VK_HELP) nScanCode |= 0x01000000;
    char name[50] = {};
    ::GetKeyNameTextA(static_cast<LONG>(nScanCode), name, sizeof name);
    CString key(name);
    key.MakeLower();
    // Only the first lower-case letter is raised: "PAGE UP" becomes "page up", then "Page up".
    for (int i = 0; i < key.GetLength(); i++) {
        if (::IsCharLowerA(key[i])) {
            char c[2] = {key[i], 0};
            ::CharUpperA(c);
            key.SetAt(i, c[0]);
            break;
        }
    }
    str += key;
    if (!bLast) str += '+';
}
