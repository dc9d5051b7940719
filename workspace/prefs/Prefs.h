// The user's settings of the desktop program, kept under the application's
// registry key in "Preferencias" (the plain settings) and
// "Preferencias\\Tabla Simulaciones" (the simulation table's column state).
// One instance lives in the application object; the other windows read its
// fields there.
#pragma once

#include "Version.h"
#include "afx.h"

class CMaterialsCatalog;
class CPrefsStore;
class CSimulationList;

class CPrefs {
public:
    static constexpr int kColumns = 11;

    // Path from the current directory, and its "sims\\" and "data\\"
    // folders created when missing.
    CPrefs();
    ~CPrefs();
    CPrefs(const CPrefs&) = delete;
    CPrefs& operator=(const CPrefs&) = delete;

    // Reads from the application's profile unless another store is given
    // (tests; null goes back to the profile).
    void SetStore(CPrefsStore* pStore);
    // The lists SavePrefs writes besides the settings; until the application
    // hands them over, they are not written.
    void SetWorkspaceLists(CSimulationList* pSimulations, CMaterialsCatalog* pMaterials);

    void LoadPrefs();
    void SavePrefs();
    void LoadTableState();
    void SaveTableState();

    // Posts WM_GRAPHS_REFRESH to the main window when the value changes.
    void SetScrollGraphView(bool bScroll);
    CString GetPath() const { return Path; }

    WORD ColumnWidths[kColumns];
    int ColumnHidden[kColumns];
    int ColumnOrder[kColumns];
    int SortItem;
    bool SortAscending;
    CVersionList Versions;
    int Lang;
    int LangInForce;
    CString Path;
    bool LoadWsp;
    bool ConfirmExit;
    bool CheckDupeAtoms;
    bool MultipleSimTree;
    bool OutlookTabs;
    bool InitMaximized;
    bool AutoScrollText;
    bool ScrollGraphView;
    int StdRefreshTimeOut;
    int LinesGrpPreview;
    int AppLook;
    bool AutocolorProp;
    bool AutocolorView;
    bool AutocolorCB;
    bool OneNoteTabsProp;
    bool OneNoteTabsView;

private:
    CPrefsStore& Store() const;
    void ResetTableState();

    CPrefsStore* m_pStore = nullptr;
    CSimulationList* m_pSimulations = nullptr;
    CMaterialsCatalog* m_pMaterials = nullptr;
};

// Registry sections of the preferences.
extern const char kPrefsSection[];
extern const char kPrefsTableSection[];
