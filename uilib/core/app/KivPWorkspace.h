// The application's second base beside CWinApp: owns the UI library's
// managers and loads and saves the whole user-interface state of a frame
// (library version, managers, window placement) under one registry section.
#pragma once

#include "afxwin.h"

class CKivPKeyboardManager;
class CKivPContextMenuManager;
class CKivPMouseManager;
class CKivPUserToolsManager;
class CKivPShellHelper;

class CKivPWorkspace {
public:
    explicit CKivPWorkspace(BOOL bResourceSmartUpdate = FALSE);
    virtual ~CKivPWorkspace();
    CKivPWorkspace(const CKivPWorkspace&) = delete;
    CKivPWorkspace& operator=(const CKivPWorkspace&) = delete;

    virtual void EmptyHook(int) {}
    // pFrame: the frame whose bars and layout take part, or NULL.
    virtual BOOL LoadState(LPCTSTR lpszSectionName = nullptr, CFrameWnd* pFrame = nullptr);
    virtual BOOL CleanState(LPCTSTR lpszSectionName = nullptr);
    virtual BOOL SaveState(LPCTSTR lpszSectionName = nullptr, CFrameWnd* pFrame = nullptr);
    virtual BOOL OnViewDoubleClick(CWnd* pWnd, int iViewId);
    virtual BOOL ShowPopupMenu(UINT uiMenuResId, const CPoint& point, CWnd* pWnd);
    virtual void OnContextHelp(CWnd* pWnd, const DWORD dwHelpIDArray[]);
    virtual void OnClosingMainFrame(CFrameWnd* pFrame);
    virtual void OnBeforeLoadState() {}
    virtual void OnAfterLoadState() {}
    virtual void OnBeforeSaveState() {}
    virtual void OnAfterSaveState() {}
    virtual BOOL LoadWindowPlacement(CRect& rectNormalPosition, int& nFlags, int& nShowCmd);
    virtual BOOL StoreWindowPlacement(const CRect& rectNormalPosition, int nFlags, int nShowCmd);

    LPCTSTR SetRegistryBase(LPCTSTR lpszSectionName = nullptr);
    LPCTSTR GetRegistryBase() const { return m_strRegSection; }
    CString GetRegSectionPath(LPCTSTR szSectionAdd = "");
    // The profile name of the window layer's own bar state: the section
    // followed by "\ControlBars" (under the application's registry key).
    CString FrameworkProfileName() const;
    static BOOL UsesAppRegistry();

    CKivPMouseManager* GetMouseManager();
    CKivPContextMenuManager* GetContextMenuManager();
    BOOL CreateShellHelper();
    BOOL CreateMouseManager();
    BOOL CreateContextMenuManager();
    BOOL CreateKeyboardManager();

    static CKivPWorkspace* WorkspaceInstance() { return m_pInstance; }

    BOOL m_bLoadUserToolbars = TRUE;
    CString m_strRegSection;
    BOOL m_bKeyboardManagerAutocreated = FALSE;
    BOOL m_bContextMenuManagerAutocreated = FALSE;
    BOOL m_bMouseManagerAutocreated = FALSE;
    BOOL m_bUserToolsManagerAutoCreated = FALSE;
    BOOL m_bShellHelperAutocreated = FALSE;
    int m_iSavedVersionMajor = -1;
    int m_iSavedVersionMinor = -1;
    BOOL m_bForceDockStateLoad = FALSE;
    BOOL m_bLoadSaveFrameBarsOnly = FALSE;
    BOOL m_bSaveState = TRUE;
    BOOL m_bResourceSmartUpdate;
    BOOL m_bForceImageReset = FALSE;

protected:
    static CKivPWorkspace* m_pInstance;
};

// The managers of the running application (NULL until created).
CKivPKeyboardManager* KivKeyboardManager();
CKivPContextMenuManager* KivContextMenuManager();
CKivPMouseManager* KivMouseManager();
