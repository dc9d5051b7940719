// The simulation list pane as the program shows it: the pane docked in a
// library frame that stands for the main frame and records the private
// messages it gets; the preferences in the registry of a test key.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KivPMDIFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPToolbarButton.h"
#include "KivPWorkspace.h"
#include "Prefs.h"
#include "SimListBar.h"
#include "SimListMessages.h"
#include "SimRun.h"
#include "Simulation.h"
#include "afxwin.h"
#include "simlist_ids.h"
#include "uiharness.h"
#include "windows_path.h"

namespace {

const char kKey[] = "Tesmor GUI SimList Test";
const char kApp[] = "panes_simlist_win_test";
CWinApp theApp(kApp);

class SimListEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
        ASSERT_TRUE(::InitCommonControlsEx(&icc));
        UiSetFixedSysColors();
        theApp.SetRegistryKey(kKey);
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str()); }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new SimListEnvironment);

// The main frame: every private message and command it gets, in order.
class CRecordingFrame : public CKivPMDIFrameWnd {
public:
    std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> m_got;
    int Count(UINT message) const {
        return static_cast<int>(std::count_if(m_got.begin(), m_got.end(), [&](const auto& m) { return m.first == message; }));
    }
    const std::pair<WPARAM, LPARAM>* Last(UINT message) const {
        for (auto it = m_got.rbegin(); it != m_got.rend(); ++it)
            if (it->first == message) return &it->second;
        return nullptr;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_SIM_EDIT && message <= WM_GRAPHS_REFRESH) {
            m_got.push_back({message, {wParam, lParam}});
            return 1;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == ID_FILE_NEW) {
            m_got.push_back({message, {wParam, lParam}});
            return 0;
        }
        return CKivPMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

struct Row {
    std::unique_ptr<CSimulation> sim = std::make_unique<CSimulation>(0, 0, 0, false);
};

class SimListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
        m_prefs = std::make_unique<CPrefs>();
        m_prefs->LoadTableState();
        CSimListCtrl::SetPrefs(m_prefs.get());
        m_ws.SetRegistryBase("SimListTest");
    }
    void TearDown() override {
        Close();
        m_pBar.reset();
        CSimListCtrl::SetPrefs(nullptr);
    }

    // The frame with the pane docked at its bottom, as the main frame makes it.
    // The frame deletes itself with its window; the pane is ours.
    void Close() {
        if (m_pFrame != nullptr) m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
        theApp.m_pMainWnd = nullptr;
        UiPump();
    }
    void Open() {
        Close();
        m_pBar = std::make_unique<CSimListBar>();
        HMENU hMenu = ::CreateMenu();
        HMENU hWindow = ::CreatePopupMenu();
        ::AppendMenuA(hWindow, MF_STRING, 0xE130, "&Cascade");
        ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hWindow), "&Window");
        m_pFrame = new CRecordingFrame;
        ASSERT_TRUE(m_pFrame->CreateEx(0, nullptr, "Tesmor GUI", WS_OVERLAPPEDWINDOW, 20, 20, 900, 420, nullptr, hMenu));
        theApp.m_pMainWnd = m_pFrame;
        ASSERT_TRUE(m_pFrame->EnableDocking(CBRS_ALIGN_ANY));
        ASSERT_TRUE(m_pBar->Create("Lista de simulaciones", m_pFrame, CRect(0, 0, 150, 150), TRUE, 32803, 0x50008200,
                                 0x20, 15));
        m_pBar->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(m_pBar.get());
        m_pFrame->ShowWindow(SW_SHOWNORMAL);
        m_pFrame->RecalcLayout();
        UiPump();
    }

    CSimulation* Add(const char* name, BYTE state = 0, __time64_t start = 0, __time64_t end = 0) {
        m_rows.emplace_back();
        CSimulation* pSim = m_rows.back().sim.get();
        pSim->m_strName = name;
        pSim->m_pRun->m_nState = state;
        pSim->m_pRun->m_tStart = start;
        pSim->m_pRun->m_tEnd = end;
        m_pBar->AddSimulation(pSim);
        UiPump();
        return pSim;
    }

    CSimListCtrl& List() { return m_pBar->GetList(); }
    std::vector<std::string> Column(int col) {
        std::vector<std::string> texts;
        for (int i = 0; i < List().GetItemCount(); ++i) texts.emplace_back(List().GetItemText(i, col));
        return texts;
    }
    std::string Heading(int col) {
        char text[64] = "";
        HDITEMA hdi = {};
        hdi.mask = HDI_TEXT | HDI_FORMAT;
        hdi.pszText = text;
        hdi.cchTextMax = sizeof text;
        List().GetHeaderCtrl()->SendMessage(HDM_GETITEMA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&hdi));
        return text;
    }
    void Select(int row) {
        List().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        List().SetSelectionMark(row);
    }
    // The header's column click as the list reports it to its pane.
    void ClickColumn(int col) {
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = List().m_hWnd;
        nm.hdr.idFrom = CSimListBar::kListID;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iItem = -1;
        nm.iSubItem = col;
        m_pBar->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        UiPump();
    }
    DWORD RegistryInt(const char* value) {
        std::string key = std::string("Software\\") + kKey + "\\" + kApp + "\\Preferencias\\Tabla Simulaciones";
        DWORD data = 0xFFFFFFFF, size = sizeof data;
        ::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_DWORD, nullptr, &data, &size);
        return data;
    }
    std::vector<BYTE> RegistryBinary(const char* value) {
        std::string key = std::string("Software\\") + kKey + "\\" + kApp + "\\Preferencias\\Tabla Simulaciones";
        BYTE data[64] = {};
        DWORD size = sizeof data;
        if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_BINARY, nullptr, data, &size) != 0)
            return {};
        return std::vector<BYTE>(data, data + size);
    }

    CKivPWorkspace m_ws{TRUE};
    std::unique_ptr<CPrefs> m_prefs;
    CRecordingFrame* m_pFrame = nullptr;
    std::unique_ptr<CSimListBar> m_pBar;
    std::vector<Row> m_rows;
};

TEST_F(SimListTest, ElevenColumnsAndRowsInNameOrderWithTheirRunTexts) {
    Open();
    const char* headings[] = {"Nombre",          "Estado",         "Host Remoto", "Versi\xF3n",
                              "Hora Inicio",     "Hora Fin",       "Anchura Ventana",
                              "Altura Ventana",  "\xC1rea Implantaci\xF3n",   "Error Tha", "Error Phi"};
    const int widths[] = {110, 80, 110, 110, 105, 105, 110, 110, 110, 110, 110};
    ASSERT_EQ(List().GetHeaderCtrl()->GetItemCount(), 11);
    for (int col = 0; col < 11; ++col) {
        EXPECT_EQ(Heading(col), headings[col]) << col;
        EXPECT_EQ(List().GetColumnWidth(col), widths[col]) << col;
    }
    EXPECT_TRUE(List().GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(List().GetSortIndicatorColumn(), 0);

    CSimulation* pRunning = Add("Carbono", CSimRun::stateRunning, 1700000000, 0);
    CSimulation* pDone = Add("arsenico", CSimRun::stateFinished, 1700000000, 1700000007);
    Add("Boro");
    pDone->m_dWinA = 12.5;
    m_pBar->UpdateSimulation(pDone);
    UiPump();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"arsenico", "Boro", "Carbono"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Finalizada", "Desconocido", "Simulando"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Local", "Local", "Local"}));
    // A run under way shows its start and no end yet.
    EXPECT_EQ(Column(5), (std::vector<std::string>{"0d00h00m07s", "", ""}));
    EXPECT_FALSE(Column(4)[2].empty());
    EXPECT_TRUE(Column(4)[1].empty());
    EXPECT_EQ(List().GetItemText(0, 6), CString("12.5 \xC5"));

    LVITEM item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = 2;
    List().GetItem(&item);
    EXPECT_EQ(item.iImage, 1);
    EXPECT_EQ(List().GetItemData(0), reinterpret_cast<DWORD_PTR>(pDone));

    // Every update tells the main frame the order for the tree.
    const auto* pSort = m_pFrame->Last(WM_SIM_SORT);
    ASSERT_NE(pSort, nullptr);
    EXPECT_EQ(pSort->first, reinterpret_cast<WPARAM>(&CSimListCtrl::CompareSimulations));
    EXPECT_EQ(pSort->second, 0);

    // The run stops: its row changes state and image; a renamed simulation
    // moves to its new place.
    pRunning->m_pRun->m_nState = CSimRun::stateStopped;
    pRunning->m_strName = "Aluminio";
    m_pBar->UpdateSimulation(pRunning);
    UiPump();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Aluminio", "arsenico", "Boro"}));
    EXPECT_EQ(List().GetItemText(0, 1), CString("Parada"));
    item.iItem = 0;
    List().GetItem(&item);
    EXPECT_EQ(item.iImage, 2);

    // An update or removal of a simulation without a row changes nothing
    // and posts nothing.
    CSimulation stranger(0, 0, 0, false);
    int nSorts = m_pFrame->Count(WM_SIM_SORT);
    m_pBar->UpdateSimulation(&stranger);
    m_pBar->RemoveSimulation(&stranger);
    UiPump();
    EXPECT_EQ(m_pFrame->Count(WM_SIM_SORT), nSorts);
    EXPECT_EQ(List().GetItemCount(), 3);

    m_pBar->RemoveSimulation(pDone);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Aluminio", "Boro"}));
}

// Same column: ascending, then descending; another column starts
// ascending. The key goes with the preferences into the registry.
TEST_F(SimListTest, AColumnClickedTwiceSortsAscendingThenDescendingAndTheKeyIsSaved) {
    Open();
    Add("b", 0, 300);
    Add("c", 0, 100);
    Add("a", 0, 200);
    ClickColumn(4);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(m_prefs->SortItem, 4);
    EXPECT_TRUE(m_prefs->SortAscending);
    EXPECT_EQ(List().GetSortIndicatorColumn(), 4);
    ClickColumn(4);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_FALSE(m_prefs->SortAscending);
    const auto* pSort = m_pFrame->Last(WM_SIM_SORT);
    ASSERT_NE(pSort, nullptr);
    EXPECT_EQ(pSort->second, 104);
    // New rows keep to the order.
    Add("d", 0, 250);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "d", "a", "c"}));

    m_prefs->SaveTableState();
    EXPECT_EQ(RegistryInt("SortItem"), 4u);
    EXPECT_EQ(RegistryBinary("SortAscending"), std::vector<BYTE>{0});

    ClickColumn(0);
    EXPECT_TRUE(m_prefs->SortAscending);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c", "d"}));
    PFNLVCOMPARE pfn = nullptr;
    LPARAM key = -1;
    CSimListCtrl::GetSortKey(pfn, key);
    EXPECT_EQ(pfn, &CSimListCtrl::CompareSimulations);
    EXPECT_EQ(key, 0);
}

// The pane opens with the saved key and a saved layout, when the layout is
// one the list could have written; any other layout gives the defaults.
TEST_F(SimListTest, SavedKeyAndLayoutApplyOnlyWhenTheLayoutIsSound) {
    m_prefs->SortItem = 3;
    m_prefs->SortAscending = false;
    const int order[11] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int col = 0; col < 11; ++col) {
        m_prefs->ColumnOrder[col] = order[col];
        m_prefs->ColumnWidths[col] = static_cast<WORD>(60 + col);
        m_prefs->ColumnHidden[col] = col == 9;
    }
    Open();
    EXPECT_EQ(List().GetSortIndicatorColumn(), 3);
    EXPECT_EQ(List().GetColumnWidth(1), 61);
    EXPECT_TRUE(List().IsColumnHidden(9));
    std::vector<int> shown = List().GetColumnOrder();
    shown.erase(std::remove(shown.begin(), shown.end(), 9), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 1, 3, 4, 5, 6, 7, 8, 10}));
    Add("x", 0, 0, 0)->m_pRun->m_Version.m_strName = "A";
    Add("y")->m_pRun->m_Version.m_strName = "B";
    m_pBar->UpdateSimulation(m_rows[0].sim.get());
    m_pBar->UpdateSimulation(m_rows[1].sim.get());
    UiPump();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"y", "x"}));

    // The workspace is cleared: the layout goes to the preferences.
    List().ShowColumn(9);
    List().HideColumn(2);
    m_pBar->RemoveAll();
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(m_prefs->ColumnHidden[2], 1);
    EXPECT_EQ(m_prefs->ColumnHidden[9], 0);
    EXPECT_EQ(m_prefs->ColumnWidths[2], 62);
    Close();

    struct Bad {
        const char* why;
        int order[11];
        WORD narrow;
    } bad[] = {
        {"an order with a column twice", {0, 1, 1, 3, 4, 5, 6, 7, 8, 9, 10}, 60},
        {"an order out of range", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}, 60},
        {"a column narrower than 2", {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
    };
    for (const Bad& b : bad) {
        for (int col = 0; col < 11; ++col) {
            m_prefs->ColumnOrder[col] = b.order[col];
            m_prefs->ColumnWidths[col] = static_cast<WORD>(col == 5 ? b.narrow : 60);
            m_prefs->ColumnHidden[col] = col == 4;
        }
        Open();
        EXPECT_EQ(List().GetColumnOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << b.why;
        EXPECT_EQ(List().GetColumnWidth(1), 80) << b.why;
        EXPECT_FALSE(List().IsColumnHidden(4)) << b.why;
    }
}

// The items of the open context menu: id, text and whether enabled.
struct MenuItem {
    UINT id;
    std::string text;
    bool enabled;
    bool separator;
};

std::vector<MenuItem> OpenMenuItems() {
    std::vector<MenuItem> items;
    CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    if (pPopup == nullptr) return items;
    for (int i = 0; i < pPopup->GetMenuItemCount(); ++i) {
        CKivPToolbarButton* p = pPopup->GetMenuItem(i);
        items.push_back({p->m_nID, std::string(static_cast<LPCTSTR>(p->m_strText)), !(p->m_nStyle & TBBS_DISABLED_BIT),
                         p->IsSeparator() != FALSE});
    }
    return items;
}

void CloseMenu() {
    if (CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu) pPopup->SendMessage(WM_CLOSE);
    UiPump();
}

const MenuItem* Find(const std::vector<MenuItem>& items, UINT id) {
    for (const MenuItem& m : items)
        if (m.id == id) return &m;
    return nullptr;
}

CString g_proposed;
int g_saveDialogs = 0;
CString CancelSaveDialog(const CString& proposed) {
    g_proposed = proposed;
    ++g_saveDialogs;
    return CString();
}

// The menu never lists the result and graph items; what acts on a
// simulation is greyed without a selection; start and stop follow the run.
TEST_F(SimListTest, ContextMenuItemsFollowTheSelectionAndTheRun) {
    Open();
    CSimulation* pIdle = Add("idle");
    CSimulation* pRunning = Add("running", CSimRun::stateRunning, 1700000000);
    CRect rect;
    List().GetWindowRect(rect);

    List().ShowContextMenu(rect.CenterPoint());
    UiPump();
    std::vector<MenuItem> items = OpenMenuItems();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(Find(items, ID_RESULT_DELETE), nullptr);
    EXPECT_EQ(Find(items, ID_GRAPH_DELETE), nullptr);
    EXPECT_FALSE(items.back().separator) << "a separator closes the menu";
    ASSERT_NE(Find(items, ID_SIM_PROPERTIES), nullptr);
    EXPECT_EQ(Find(items, ID_SIM_PROPERTIES)->text, "&Propiedades\tP");
    for (UINT id : {ID_SIM_PROPERTIES, ID_SIM_START, ID_SIM_STOP, ID_SIM_REMOVE, ID_SIM_SAVE_AS, ID_SIM_DUPLICATE})
        EXPECT_FALSE(Find(items, id)->enabled) << id;
    EXPECT_TRUE(Find(items, ID_FILE_NEW)->enabled);
    EXPECT_FALSE(Find(items, ID_SIM_REPLICATE)->enabled);
    CloseMenu();

    const struct {
        CSimulation* pSim;
        bool bStart, bStop;
    } cases[] = {{pIdle, true, false}, {pRunning, false, true}};
    for (const auto& c : cases) {
        Select(List().FindSimulation(c.pSim));
        List().ShowContextMenu(CPoint(-1, -1));
        UiPump();
        items = OpenMenuItems();
        ASSERT_FALSE(items.empty());
        // From the keyboard the menu opens below the selected row, not at
        // the screen's corner.
        CRect menu, row;
        CKivPPopupMenu::m_pActivePopupMenu->GetWindowRect(menu);
        List().GetItemRect(List().GetSelectionMark(), &row, LVIR_LABEL);
        List().ClientToScreen(row);
        EXPECT_EQ(menu.TopLeft(), CPoint(row.left, row.bottom)) << c.pSim->m_strName;
        EXPECT_EQ(Find(items, ID_SIM_START)->enabled, c.bStart) << c.pSim->m_strName;
        EXPECT_EQ(Find(items, ID_SIM_STOP)->enabled, c.bStop) << c.pSim->m_strName;
        for (UINT id : {ID_SIM_PROPERTIES, ID_SIM_REMOVE, ID_SIM_SAVE_AS, ID_SIM_DUPLICATE})
            EXPECT_TRUE(Find(items, id)->enabled) << id;
        CloseMenu();
    }

    // A chosen item comes back to the list, which tells the main frame.
    Select(List().FindSimulation(pIdle));
    List().ShowContextMenu(rect.CenterPoint());
    UiPump();
    ASSERT_NE(CKivPPopupMenu::m_pActivePopupMenu, nullptr);
    CKivPPopupMenu::m_pActivePopupMenu->ChooseCommand(ID_SIM_PROPERTIES);
    UiPump();
    const auto* pEdit = m_pFrame->Last(WM_SIM_EDIT);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->first, 0u);
    EXPECT_EQ(pEdit->second, reinterpret_cast<LPARAM>(pIdle));
    CloseMenu();
}

// Each command sends its message with the selected simulation; start and
// stop only where they apply; nothing at all without a selection.
TEST_F(SimListTest, CommandsSendTheirMessagesForTheSelectedSimulation) {
    Open();
    CSimulation* pIdle = Add("idle");
    CSimulation* pRunning = Add("running", CSimRun::stateRunning, 1700000000);
    auto command = [&](UINT id) {
        List().SendMessage(WM_COMMAND, id, 0);
        UiPump();
    };
    for (UINT id : {ID_SIM_PROPERTIES, ID_SIM_START, ID_SIM_STOP, ID_SIM_REMOVE, ID_SIM_DUPLICATE, ID_SIM_SAVE_AS})
        command(id);
    EXPECT_TRUE(m_pFrame->m_got.empty() || m_pFrame->Count(WM_SIM_SORT) == static_cast<int>(m_pFrame->m_got.size()));

    CSimulation::SaveDialogHook pOld = CSimulation::SetSaveDialogHook(CancelSaveDialog);
    Select(List().FindSimulation(pIdle));
    m_pFrame->m_got.clear();
    for (UINT id : std::vector<UINT>{ID_SIM_PROPERTIES, ID_SIM_REMOVE, ID_SIM_DUPLICATE, ID_SIM_START, ID_SIM_STOP,
                                     ID_SIM_SAVE_AS, ID_FILE_NEW})
        command(id);
    const LPARAM idle = reinterpret_cast<LPARAM>(pIdle);
    const std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> expected = {
        {WM_SIM_EDIT, {0, idle}},
        {WM_SIM_CLOSE, {0, idle}},
        {WM_SIM_COPY, {static_cast<WPARAM>(idle), 0}},
        {WM_SIM_RUN, {static_cast<WPARAM>(idle), 0}},
        {WM_COMMAND, {ID_FILE_NEW, 0}},
    };
    EXPECT_EQ(m_pFrame->m_got, expected);
    // Save as asks for a name (and the cancelled dialog saves nothing).
    EXPECT_EQ(g_saveDialogs, 1);

    Select(List().FindSimulation(pRunning));
    m_pFrame->m_got.clear();
    command(ID_SIM_START);
    command(ID_SIM_STOP);
    ASSERT_EQ(m_pFrame->m_got.size(), 1u);
    EXPECT_EQ(m_pFrame->m_got[0].first, WM_SIM_STOP);
    EXPECT_EQ(m_pFrame->m_got[0].second.first, reinterpret_cast<WPARAM>(pRunning));
    CSimulation::SetSaveDialogHook(pOld);
}

// A row moves when its name or run changes under the list's sort: the
// commands then still act on the simulation shown selected, whether the
// selected row moved or another row moved across it.
TEST_F(SimListTest, TheSelectionFollowsItsRowWhenRowsMove) {
    Open();
    CSimulation* pA = Add("as-amorphous");
    CSimulation* pB = Add("boron");
    CSimulation* pS = Add("si-boron");
    struct Step {
        CSimulation* selected;
        CSimulation* changed;
        const char* newName;
        BYTE newState;
    } steps[] = {
        {pA, pA, "zz-arsenic", 0},        // the selected row moves down
        {pS, pA, "aa-arsenic", 0},        // another row moves up across it
        {pB, pA, "zz-arsenic", 0},        // ... and down across it
        {pA, pA, "aa-arsenic", 0},        // the selected row moves up
    };
    for (const Step& st : steps) {
        Select(List().FindSimulation(st.selected));
        st.changed->m_strName = st.newName;
        st.changed->m_pRun->m_nState = st.newState;
        m_pBar->UpdateSimulation(st.changed);
        UiPump();
        EXPECT_EQ(List().GetSelectedSimulation(), st.selected) << st.selected->m_strName.GetString();
        EXPECT_EQ(List().GetItemState(List().FindSimulation(st.selected), LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    }
    EXPECT_EQ(Column(0), (std::vector<std::string>{"aa-arsenic", "boron", "si-boron"}));

    // Sorted by state: the run of the selected row starts, then another's.
    ClickColumn(1);
    Select(List().FindSimulation(pS));
    pS->m_pRun->m_nState = CSimRun::stateRunning;
    m_pBar->UpdateSimulation(pS);
    UiPump();
    EXPECT_EQ(List().FindSimulation(pS), 2);
    EXPECT_EQ(List().GetSelectedSimulation(), pS);
    pB->m_pRun->m_nState = CSimRun::stateFinished;
    m_pBar->UpdateSimulation(pB);
    UiPump();
    EXPECT_EQ(List().GetSelectedSimulation(), pS);
    m_pFrame->m_got.clear();
    List().SendMessage(WM_COMMAND, ID_SIM_REMOVE, 0);
    ASSERT_EQ(m_pFrame->Count(WM_SIM_CLOSE), 1);
    for (const auto& got : m_pFrame->m_got) {
        if (got.first == WM_SIM_CLOSE) EXPECT_EQ(got.second.second, reinterpret_cast<LPARAM>(pS));
    }
}

// A double click on a row opens its properties on the first page; on the
// empty part of the list it makes a new simulation.
TEST_F(SimListTest, DoubleClickEditsTheRowUnderTheCursorOrMakesANewSimulation) {
    Open();
    Add("uno");
    CSimulation* pDos = Add("dos");
    auto doubleClick = [&](CPoint ptClient) {
        CPoint pt = ptClient;
        List().ClientToScreen(&pt);
        ::SetCursorPos(pt.x, pt.y);
        NMITEMACTIVATE nm = {};
        nm.hdr.hwndFrom = List().m_hWnd;
        nm.hdr.idFrom = CSimListBar::kListID;
        nm.hdr.code = NM_DBLCLK;
        nm.ptAction = ptClient;
        m_pBar->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        UiPump();
    };
    CRect row;
    ASSERT_TRUE(List().GetItemRect(List().FindSimulation(pDos), &row, LVIR_BOUNDS));
    m_pFrame->m_got.clear();
    doubleClick(CPoint(row.left + 30, row.CenterPoint().y));
    ASSERT_EQ(m_pFrame->m_got.size(), 1u);
    EXPECT_EQ(m_pFrame->m_got[0].first, WM_SIM_EDIT);
    EXPECT_EQ(m_pFrame->m_got[0].second, (std::pair<WPARAM, LPARAM>{0, reinterpret_cast<LPARAM>(pDos)}));
    EXPECT_EQ(List().GetSelectionMark(), List().FindSimulation(pDos));

    CRect client;
    List().GetClientRect(client);
    m_pFrame->m_got.clear();
    doubleClick(CPoint(client.left + 30, client.bottom - 5));
    ASSERT_EQ(m_pFrame->m_got.size(), 1u);
    EXPECT_EQ(m_pFrame->m_got[0].first, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(LOWORD(m_pFrame->m_got[0].second.first), ID_FILE_NEW);
    EXPECT_EQ(List().GetSelectionMark(), -1);
}

// What the user sees: the pane with a few rows, framed by a line in the
// button-shadow colour, each row with its run image.
TEST_F(SimListTest, PaneWithRowsAsDrawn) {
    Open();
    const __time64_t t0 = 1700000000;
    CSimulation* pA = Add("Boro 5keV", CSimRun::stateFinished, t0, t0 + 3909);
    pA->m_dWinA = 2000;
    pA->m_dWinB = 2000;
    pA->m_dImplantationArea = 4e6;
    pA->m_dCutTha = 0.5;
    pA->m_dCutPhi = 1;
    pA->m_pRun->m_Version.m_strName = "zorsim 1.0";
    m_pBar->UpdateSimulation(pA);
    Add("Arsenico 20keV", CSimRun::stateRunning, t0 + 60);
    Add("Fosforo", CSimRun::stateStopped, t0, t0 + 7);
    Add("Indio");
    Select(1);
    List().SetFocus();
    m_pFrame->RecalcLayout();
    UiPump();
    List().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME);
    m_pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    UiPump();

    UiCapture frame(m_pFrame->m_hWnd);
    frame.SavePng("simlist_pane");
    UiCapture pane(m_pBar->m_hWnd);
    pane.SavePng("simlist_pane_only");

    // The list fills the pane but for a one-pixel line around it.
    CRect list, client;
    List().GetWindowRect(list);
    m_pBar->ScreenToClient(list);
    m_pBar->GetClientRect(client);
    client.DeflateRect(1, 1);
    EXPECT_EQ(list, client);
    EXPECT_EQ(pane.Pixel(list.left - 1, list.top + 20), ::GetSysColor(COLOR_BTNSHADOW));
    // Row images: green for the running row, red for the stopped one.
    UiCapture rows(List().m_hWnd);
    for (const auto& c : {std::make_pair(0, RGB(200, 45, 40)), std::make_pair(1, RGB(40, 160, 60))}) {
        int nRow = c.first == 0 ? List().FindSimulation(m_rows[2].sim.get()) : List().FindSimulation(m_rows[1].sim.get());
        CRect icon;
        ASSERT_TRUE(List().GetItemRect(nRow, &icon, LVIR_ICON));
        COLORREF got = rows.Pixel(icon.left + 4, icon.top + (icon.Height() - 16) / 2 + 8);
        EXPECT_EQ(got, c.second) << "row " << nRow;
    }
    // Texts are drawn: the row's name area is not plain background.
    CRect label;
    ASSERT_TRUE(List().GetItemRect(0, &label, LVIR_LABEL));
    bool bInk = false;
    for (int x = label.left; x < label.right && !bInk; ++x)
        for (int y = label.top; y < label.bottom && !bInk; ++y) bInk = rows.Pixel(x, y) == RGB(0, 0, 0);
    EXPECT_TRUE(bInk);
}

// With the English library as the resource module: the headings are its
// English, and the pictures, which it does not carry, are the pane's own
// (the sort arrow and the state icons still show).
TEST_F(SimListTest, EnglishLibraryGivesTheHeadingsAndThePaneKeepsItsPictures) {
    HMODULE hEnglish = ::LoadLibraryExA(zor_windows_path(ZOR_EN_EN_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hEnglish, nullptr);
    const HINSTANCE hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(hEnglish);
    Open();
    CSimulation* pStopped = Add("Boro", CSimRun::stateStopped);
    Add("Arsenico", CSimRun::stateRunning, 1700000000, 0);
    EXPECT_EQ(Heading(0), "Name");
    EXPECT_EQ(Heading(6), "Window Width");
    ClickColumn(1);
    HDITEMA hdi = {};
    hdi.mask = HDI_FORMAT | HDI_BITMAP;
    List().GetHeaderCtrl()->SendMessage(HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&hdi));
    EXPECT_NE(hdi.fmt & HDF_BITMAP, 0);
    EXPECT_NE(hdi.hbm, nullptr);
    CImageList* pImages = List().GetImageList(LVSIL_SMALL);
    ASSERT_NE(pImages, nullptr);
    EXPECT_EQ(pImages->GetImageCount(), 3);
    UiCapture rows(List().m_hWnd);
    CRect icon;
    ASSERT_TRUE(List().GetItemRect(List().FindSimulation(pStopped), &icon, LVIR_ICON));
    EXPECT_EQ(rows.Pixel(icon.left + 4, icon.top + (icon.Height() - 16) / 2 + 8), RGB(200, 45, 40));
    Close();
    AfxSetResourceHandle(hOld);
    ::FreeLibrary(hEnglish);
}

}  // namespace
