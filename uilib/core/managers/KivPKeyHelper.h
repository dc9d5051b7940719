// The display text of one accelerator entry: its modifier key names and its
// key, joined by "+" ("Ctrl+Shift+F5").
#pragma once

#include "afxwin.h"

class CKivPKeyHelper {
public:
    explicit CKivPKeyHelper(LPACCEL lpAccel = nullptr) : m_lpAccel(lpAccel) {}
    virtual ~CKivPKeyHelper() {}

    void Format(CString& str) const;
    void SetAccelerator(LPACCEL lpAccel) { m_lpAccel = lpAccel; }

protected:
    void AddVirtKeyStr(CString& str, UINT uiVirtKey, BOOL bLast = FALSE) const;

    LPACCEL m_lpAccel;
};
