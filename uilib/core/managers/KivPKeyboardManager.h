// The user's keyboard shortcuts: accelerator tables of the main frame and
// of every multiple-document template, kept in the registry; key texts for
// tool tips and menus.
#pragma once

#include "afxwin.h"

class CKivPKeyboardManager : public CObject {
public:
    CKivPKeyboardManager();
    ~CKivPKeyboardManager() override;

    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, CFrameWnd* pDefaultFrame = nullptr);
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, CFrameWnd* pDefaultFrame = nullptr);
    BOOL UpdateAcceleratorTable(CMultiDocTemplate* pTemplate, LPACCEL lpAccel, int nSize,
                                CFrameWnd* pDefaultFrame = nullptr);
    void ResetAll();
    static BOOL FindAcceleratorForCommand(UINT uiCmd, CString& str, CFrameWnd* pWndFrame = nullptr,
                                          BOOL bIsDefaultFrame = FALSE);
    static BOOL IsAcceleratorKey(UINT uiKey, BYTE fVirt, CFrameWnd* pWndFrame, BOOL bIsDefaultFrame);
    static UINT TranslateCharToUpper(UINT nChar);
    // Frees the cached accelerator copies (at exit).
    static void CleanUp();

    BOOL LoadAcceleratorState(LPCTSTR lpszProfileName, UINT uiResId, HACCEL& hAccelTable);
    BOOL SaveAcceleratorState(LPCTSTR lpszProfileName, UINT uiResId, HACCEL hAccelTable);

    static CKivPKeyboardManager* Instance() { return m_pInstance; }

protected:
    BOOL SetAccelTable(CMultiDocTemplate* pTemplate, HACCEL hAccelNew, CFrameWnd* pDefaultFrame);
    static CKivPKeyboardManager* m_pInstance;
};
