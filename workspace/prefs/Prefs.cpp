/*
 * Keeps the user's settings in memory and moves them to and from a store of named values. The
 * constructor sets the defaults and prepares the working folders, LoadPrefs replaces those
 * defaults with what is stored, and SavePrefs writes the fields back along with the versions and
 * the two lists handed over. Both go through Store(), which picks the given store or the
 * application's own, and both delegate the simulation table's columns and sorting to their own
 * pair of methods. LoadPrefs also passes the language on to the thread and the refresh interval to
 * the model.
 */
#include "Prefs.h"

#include <algorithm>
#include <vector>

#include "MaterialsCatalog.h"
#include "afxfile.h"
#include "ModelServices.h"
#include "PrefsPlatform.h"
#include "PrefsRules.h"
#include "PrefsStore.h"
#include "SimMessages.h"
#include "SimulationList.h"

// The extern declarations in Prefs.h give these constants external linkage; a namespace-scope
// const would otherwise be private to this source.
const char kPrefsSection[] = "Preferencias";
const char kPrefsTableSection[] = "Preferencias\\Tabla Simulaciones";

namespace {

constexpr unsigned kLangEnglish = 1033;
constexpr unsigned kLangSpanish = 3082;

// The seventeen settings in their stored order, each a profile integer
// named after its field.
struct BoolSetting {
    const char* name;
    // A pointer to member lets one loop load or save the whole table through this->*s.field.
    bool CPrefs::*field;
    // Used when the store has no such entry. It repeats the value set by the constructor, so
    // change both together.
    bool def;
};

}  // namespace

CPrefs::CPrefs() {
    ResetTableState();
    Lang = LangInForce = 1;
    LoadWsp = ConfirmExit = CheckDupeAtoms = MultipleSimTree = true;
    OutlookTabs = false;
    InitMaximized = AutoScrollText = true;
    ScrollGraphView = false;
    StdRefreshTimeOut = 5000;
    LinesGrpPreview = 15;
    AppLook = 2;
    AutocolorProp = AutocolorView = AutocolorCB = OneNoteTabsProp = OneNoteTabsView = true;

    // Path must end in one backslash before the folder names are appended: "C:\\work" becomes
    // "C:\\work\\", then "C:\\work\\sims\\".
    Path = ZorFolderWithOneBackslash(ZorCurrentDirectory());
    // The model forms every catalogue, workspace and simulation path from it.
    ZorSetBasePath(Path);
    ZorCreateFolder(Path + "sims\\");
    ZorCreateFolder(Path + "data\\");
}

// LoadPrefs makes Lang and LangInForce equal, so a difference here means that Lang was changed
// during the session.
CPrefs::~CPrefs() {
    // The language changes at the next start; the bars and menus saved in
    // this one's would not fit it.
    if (LangInForce != Lang) ZorDeleteSavedUiState();
}

// The store isn't owned: it must outlive its use here, and the caller disposes of it.
void CPrefs::SetStore(CPrefsStore* pStore) { m_pStore = pStore; }

// Neither list is owned. Each is checked on its own in SavePrefs, so one may be null while the
// other is still written.
void CPrefs::SetWorkspaceLists(CSimulationList* pSimulations, CMaterialsCatalog* pMaterials) {
    m_pSimulations = pSimulations;
    m_pMaterials = pMaterials;
}

// Chosen anew on each call, so a SetStore takes effect from the next load or save.
CPrefsStore& CPrefs::Store() const { return m_pStore != nullptr ? *m_pStore : ZorAppPrefsStore(); }

// These zeros mean "no saved layout". If they are saved untouched, the next load rejects them,
// since eleven zeros are no permutation and a width of 0 is below the minimum, and arrives at the
// same defaults.
void CPrefs::ResetTableState() {
    std::fill(std::begin(ColumnWidths), std::end(ColumnWidths), WORD(0));
    std::fill(std::begin(ColumnHidden), std::end(ColumnHidden), 0);
    std::fill(std::begin(ColumnOrder), std::end(ColumnOrder), 0);
    SortItem = 0;
    SortAscending = true;
}

static const BoolSetting kBoolsBeforeNumbers[] = {
    {"LoadWsp", &CPrefs::LoadWsp, true},
    {"ConfirmExit", &CPrefs::ConfirmExit, true},
    {"CheckDupeAtoms", &CPrefs::CheckDupeAtoms, true},
    {"MultipleSimTree", &CPrefs::MultipleSimTree, true},
    {"OutlookTabs", &CPrefs::OutlookTabs, false},
    {"InitMaximized", &CPrefs::InitMaximized, true},
    {"AutoScrollText", &CPrefs::AutoScrollText, true},
    {"ScrollGraphView", &CPrefs::ScrollGraphView, false},
};

// Kept apart from the first table because the three numeric settings come between them in the
// stored order.
static const BoolSetting kBoolsAfterNumbers[] = {
    {"AutocolorProp", &CPrefs::AutocolorProp, true},
    {"AutocolorView", &CPrefs::AutocolorView, true},
    {"AutocolorCB", &CPrefs::AutocolorCB, true},
    {"OneNoteTabsProp", &CPrefs::OneNoteTabsProp, true},
    {"OneNoteTabsView", &CPrefs::OneNoteTabsView, true},
};

void CPrefs::LoadPrefs() {
    CPrefsStore& store = Store();
    LoadTableState();
    // Emptied first so that versions from an earlier load don't remain when the file is missing.
    Versions.RemoveAll();
    // A first start has no versions yet: nothing to load, nothing to report.
    CFileStatus status;
    if (CFile::GetStatus(CVersionList::GetVersionsPath(), status)) Versions.LoadVersions();
    Lang = store.GetInt(kPrefsSection, "Lang", 1);
    // Any nonzero Lang selects Spanish, including the default 1; only 0 selects English.
    ZorSetThreadLanguage(Lang != 0 ? kLangSpanish : kLangEnglish);
    for (const BoolSetting& s : kBoolsBeforeNumbers) this->*s.field = store.GetInt(kPrefsSection, s.name, s.def) != 0;
    StdRefreshTimeOut = store.GetInt(kPrefsSection, "StdRefreshTimeOut", 5000);
    LinesGrpPreview = store.GetInt(kPrefsSection, "LinesGrpPreview", 15);
    AppLook = store.GetInt(kPrefsSection, "AppLook", 2);
    for (const BoolSetting& s : kBoolsAfterNumbers) this->*s.field = store.GetInt(kPrefsSection, s.name, s.def) != 0;
    // From here on LangInForce stays as loaded while Lang may change, which is what the destructor
    // compares.
    LangInForce = Lang;
    // Clamped before the model receives the interval: a stored 500 becomes 1000 and 60000 becomes
    // 30000. A stored preview of 50 lines becomes 20.
    StdRefreshTimeOut = ZorClampRefreshTimeOut(StdRefreshTimeOut);
    LinesGrpPreview = ZorClampLinesGrpPreview(LinesGrpPreview);
    // The run threads read the interval from the model.
    ZorSetStdRefreshTimeOut(static_cast<DWORD>(StdRefreshTimeOut));
}

void CPrefs::SavePrefs() {
    CPrefsStore& store = Store();
    SaveTableState();
    if (m_pSimulations != nullptr) m_pSimulations->SaveWorkspace();
    if (m_pMaterials != nullptr) m_pMaterials->SaveMaterials();
    Versions.SaveVersions();
    store.WriteInt(kPrefsSection, "Lang", Lang);
    for (const BoolSetting& s : kBoolsBeforeNumbers) store.WriteInt(kPrefsSection, s.name, this->*s.field ? 1 : 0);
    store.WriteInt(kPrefsSection, "StdRefreshTimeOut", StdRefreshTimeOut);
    store.WriteInt(kPrefsSection, "LinesGrpPreview", LinesGrpPreview);
    store.WriteInt(kPrefsSection, "AppLook", AppLook);
    for (const BoolSetting& s : kBoolsAfterNumbers) store.WriteInt(kPrefsSection, s.name, this->*s.field ? 1 : 0);
}

// Starts from the defaults, so each value that is absent or rejected keeps its reset state. The
// sort settings are taken separately from the column layout and survive when that is dropped.
void CPrefs::LoadTableState() {
    CPrefsStore& store = Store();
    ResetTableState();
    std::vector<BYTE> data;
    if (store.GetBinary(kPrefsTableSection, "SortAscending", data) && !data.empty()) SortAscending = data[0] != 0;
    // Decoded into locals first, so the fields stay untouched until all three arrays have passed.
    // A local is filled only if its flag is true.
    int order[kColumns], hidden[kColumns];
    WORD widths[kColumns];
    // The buffer is shared by the successive reads, so each value must be decoded before the next
    // GetBinary replaces it.
    bool bOrder = store.GetBinary(kPrefsTableSection, "ColumnOrder", data) && ZorDecodeInts(data, order, kColumns);
    bool bHidden = store.GetBinary(kPrefsTableSection, "ColumnHidden", data) && ZorDecodeInts(data, hidden, kColumns);
    bool bWidths = store.GetBinary(kPrefsTableSection, "ColumnWidths", data) && ZorDecodeWords(data, widths, kColumns);
    // The three belong together: a layout the table cannot have saved (an
    // order that is not a permutation, a column narrower than it allows)
    // is dropped whole and the table keeps its defaults.
    if (bOrder && bHidden && bWidths && ZorIsUsableColumnLayout(order, widths, kColumns)) {
        std::copy(std::begin(order), std::end(order), ColumnOrder);
        std::copy(std::begin(hidden), std::end(hidden), ColumnHidden);
        std::copy(std::begin(widths), std::end(widths), ColumnWidths);
    }
    SortItem = store.GetInt(kPrefsTableSection, "SortItem", 0);
    // Valid columns are 0 to 10; a stored 11 or -1 falls back to column 0.
    if (SortItem < 0 || SortItem >= kColumns) SortItem = 0;
}

// Writes the entries LoadTableState reads, in the same encodings: with eleven columns, order and
// hidden take 44 bytes each and widths 22. Changing kColumns upwards makes the older, shorter
// values decode as absent.
void CPrefs::SaveTableState() {
    CPrefsStore& store = Store();
    BYTE ascending = SortAscending ? 1 : 0;
    store.WriteBinary(kPrefsTableSection, "SortAscending", &ascending, 1);
    std::vector<BYTE> data = ZorEncodeInts(ColumnOrder, kColumns);
    store.WriteBinary(kPrefsTableSection, "ColumnOrder", data.data(), static_cast<UINT>(data.size()));
    data = ZorEncodeInts(ColumnHidden, kColumns);
    store.WriteBinary(kPrefsTableSection, "ColumnHidden", data.data(), static_cast<UINT>(data.size()));
    data = ZorEncodeWords(ColumnWidths, kColumns);
    store.WriteBinary(kPrefsTableSection, "ColumnWidths", data.data(), static_cast<UINT>(data.size()));
    store.WriteInt(kPrefsTableSection, "SortItem", SortItem);
}

void CPrefs::SetScrollGraphView(bool bScroll) {
    if (bScroll == ScrollGraphView) return;
    // Set before posting, so a handler that reads the field finds the new value.
    ScrollGraphView = bScroll;
    ZorPostToMainFrame(WM_GRAPHS_REFRESH, bScroll ? 1 : 0, 0);
}
