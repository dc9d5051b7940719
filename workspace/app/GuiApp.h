// The application object of the desktop program: one instance, built before
// WinMain. It guards against a second instance, makes sure the graph control
// is registered, loads the preferences and the interface language, registers
// the two document kinds and creates the main frame. The other windows reach
// the preferences and the open simulations through it.
#pragma once

#include "afxwin.h"

#include "KivPWorkspace.h"
#include "MaterialsCatalog.h"
#include "Prefs.h"
#include "SimulationList.h"

class CMultiDocTemplate;

class CGuiApp : public CWinApp, public CKivPWorkspace {
public:
    CGuiApp();
    ~CGuiApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Registers the view and the context menus with the UI library's
    // managers, before the saved UI state is read.
    void PreLoadState();
    void OnBeforeLoadState() override { PreLoadState(); }

    // Bits per pixel of the screen, rounded down to 32, 24, 16, 8 or 4
    // (0 below).
    static int GetColorDepth();
    // Whether the graph control can be created; registers the program's own
    // copy when it is not registered (or its registered file is gone).
    // Tells the user itself when it fails.
    bool CheckGraphControl();
    bool RegisterGraphControl(LPCTSTR lpszFileName);

    CPrefs m_Prefs;
    CSimulationList m_Simulations;
    CMaterialsCatalog m_Materials;
    CMenu m_MaterialsMenu;
    ULONGLONG m_ullComCtlVersion;
    int m_nToolbarColorDepth;
    CString m_strVersion;
    HINSTANCE m_hLangModule;
    HANDLE m_hInstanceMutex;
    CMultiDocTemplate* m_pTextTemplate;
    CMultiDocTemplate* m_pGraphTemplate;

protected:
    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()

private:
    void ReadComCtlVersion();
    void ChooseLanguage();
    void RegisterTemplates();
};

// The application object.
CGuiApp& GuiApp();

// The name of the single-instance mutex.
extern const char kInstanceMutexName[];
