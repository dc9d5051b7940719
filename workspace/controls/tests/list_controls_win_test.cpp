// The GUI's list controls as windows: the sorted list with its columns and
// their state in the preferences, the history combo in the registry, and
// the wide check-list box.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GUIListCtrl.h"
#include "HScrollCheckListBox.h"
#include "HScrollListBox.h"
#include "HistoryCombo.h"
#include "Prefs.h"
#include "SortKey.h"
#include "afxwin.h"
#include "uiharness.h"

namespace {

// Names the registry key below Software that these tests write to and delete as a whole, so it
// must not be a key in real use.
const char kKey[] = "Tesmor GUI Test";
const char kApp[] = "zorlistcontrols_win_test";
// The application object that AfxGetApp gives the combo box. Its name is one step of the registry
// path that Value builds.
CWinApp theApp(kApp);

// Runs once around all the tests: it readies the window layer and the common controls before the
// first and removes the registry tree after the last.
class ControlsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char cmdLine[] = "";
        // The command line parameter is a writable string, hence the static array instead of a
        // literal.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_USEREX_CLASSES};
        ASSERT_TRUE(::InitCommonControlsEx(&icc));
        // From here on the profile functions go to the registry; LoadHistory and SaveHistory
        // depend on it.
        theApp.SetRegistryKey(kKey);
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str()); }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

// Rows carry a pointer to one of these; the list compares their keys.
struct Record {
    int key;
};

// Only the direction is taken from the sort value, not the column, so each column sorts by the
// same key. Keys 2 and 7 give -1 with sort value 1 and 1 with sort value 101.
int CALLBACK CompareKeys(LPARAM a, LPARAM b, LPARAM sort) {
    int ka = reinterpret_cast<const Record*>(a)->key, kb = reinterpret_cast<const Record*>(b)->key;
    int r = ka < kb ? -1 : ka > kb ? 1 : 0;
    return sort >= kSortDescendingOffset ? -r : r;
}

// The list as the simulation list uses it: a click on a header sorts by
// that column's key, flipping the direction on a second click.
class CTestList : public CGUIListCtrl {
public:
    // The 0 means column 0 ascending, which the initial values of the two sort members repeat;
    // they have to agree for the first click to work out the right direction.
    CTestList() : CGUIListCtrl(CompareKeys, 0) {}
    int m_nSortItem = 0;
    bool m_bAscending = true;
    int m_nClicks = 0;

protected:
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
        ++m_nClicks;
        // For a column click iSubItem holds the column. The members are updated first because both
        // the indicator and the sort below read them.
        ZorSortByClickedColumn(m_nSortItem, m_bAscending, reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
        SetSortIndicator(m_nSortItem, m_bAscending ? 153 : 155);
        // Column 1 gives the value 1 on the first click and 101 on the second.
        SortItems(CompareKeys, static_cast<DWORD_PTR>(ZorSortKey(m_nSortItem, m_bAscending)));
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestList, CGUIListCtrl)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

// A top-level window of the layer, so that notifications are reflected to
// the controls inside it.
class CHost : public CWnd {
public:
    // The window is made in the constructor, so a fixture that holds a host can create its
    // controls in SetUp at once.
    CHost() {
        CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "host",
                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640, 420, nullptr, nullptr);
    }
    ~CHost() override { DestroyWindow(); }
    std::vector<WPARAM> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Noted before the base class handles it, so a test can look afterwards for the
        // notifications its controls sent.
        m_commands.push_back(wParam);
        return CWnd::OnCommand(wParam, lParam);
    }
};

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A constructor cannot report a failed creation, so it is checked here.
        ASSERT_NE(m_host.m_hWnd, nullptr);
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(0, 0, 600, 380), &m_host, 100));
        // The widths are 60, 70, 80 and 90; the column tests below count on the 80 of column 2 and
        // the 90 of column 3.
        for (int col = 0; col < 4; ++col) {
            std::string title = "Col " + std::to_string(col);
            m_list.InsertColumn(col, title.c_str(), LVCFMT_LEFT, 60 + 10 * col);
        }
    }
    // Reads the rows from top to bottom through their item data, so it shows the order the list
    // really has.
    std::vector<int> Keys() {
        std::vector<int> keys;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            keys.push_back(reinterpret_cast<const Record*>(m_list.GetItemData(i))->key);
        return keys;
    }
    // The row keeps the address of the record, so the record must outlive the row's use. The index
    // is only a wish: the sorted list may put the row elsewhere.
    int AddRow(Record& r, int at) {
        return m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, at, std::to_string(r.key).c_str(), 0, 0, 0,
                                 reinterpret_cast<LPARAM>(&r));
    }

    // Declared before the list, so it is built first and destroyed last; the list is its child
    // window.
    CHost m_host;
    CTestList m_list;
};

TEST_F(ListTest, RowsGoToTheirSortedPlaceAndAnEditedRowMoves) {
    Record records[] = {{5}, {1}, {3}, {4}, {2}, {3}};
    // Each row asks for the end, so only the comparison can bring about the order expected below.
    for (Record& r : records) AddRow(r, m_list.GetItemCount());
    EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3, 3, 4, 5}));
    // The second 3 came last and sits after the first.
    EXPECT_EQ(m_list.GetItemData(3), reinterpret_cast<DWORD_PTR>(&records[5]));

    // The owner changes a row's data and its text: the row moves once the
    // posted command arrives, with its other texts.
    int row = 0;
    // Set in another column before the move, to show that the row takes all its texts along.
    m_list.SetItemText(row, 2, "moved");
    // The key has to change before the text below, whose setting is what makes the list look at
    // the row again.
    records[1].key = 9;
    m_list.SetItemText(row, 1, "9");
    // Lets the posted command arrive; until then the row may still be at its old place.
    UiPump();
    // The row with key 9 went from index 0 to index 5, and the others moved up by one.
    EXPECT_EQ(Keys(), (std::vector<int>{2, 3, 3, 4, 5, 9}));
    EXPECT_STREQ(m_list.GetItemText(5, 2), "moved");
    EXPECT_STREQ(m_list.GetItemText(5, 1), "9");
}

TEST_F(ListTest, AColumnClickedTwiceSortsAscendingThenDescending) {
    Record records[] = {{2}, {7}, {4}};
    // Here the rows ask for the top, again against the order they have to end in.
    for (Record& r : records) AddRow(r, 0);
    // The header's wrapper is a temporary object that idle time deletes.
    HWND hHeader = m_list.GetHeaderCtrl()->GetSafeHwnd();
    ASSERT_NE(hHeader, nullptr);
    // The header's item click as the header tells the list; the list turns
    // it into the column click its parent hands back to it.
    auto click = [&] {
        NMHEADERA nm = {};
        nm.hdr.hwndFrom = hHeader;
        nm.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hHeader));
        nm.hdr.code = HDN_ITEMCLICKA;
        // Column 1 differs from the initial sort column 0, so the first click starts ascending and
        // only the second flips.
        nm.iItem = 1;
        nm.iButton = 0;
        // WM_NOTIFY carries the sender's identifier in wParam and the structure in lParam, which
        // need only live until SendMessage returns.
        m_list.SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        UiPump();
    };
    click();
    EXPECT_EQ(m_list.m_nSortItem, 1);
    EXPECT_TRUE(m_list.m_bAscending);
    EXPECT_EQ(Keys(), (std::vector<int>{2, 4, 7}));
    EXPECT_EQ(m_list.GetSortIndicatorColumn(), 1);
    click();
    EXPECT_EQ(m_list.m_nClicks, 2);
    EXPECT_FALSE(m_list.m_bAscending);
    EXPECT_EQ(Keys(), (std::vector<int>{7, 4, 2}));
    // Later rows keep to the new order.
    Record extra{5};
    // Index 3 is the end of the list. In descending order 5 belongs between 7 and 4, so the row
    // lands at index 1.
    AddRow(extra, 3);
    EXPECT_EQ(Keys(), (std::vector<int>{7, 5, 4, 2}));
}

TEST_F(ListTest, HiddenColumnsLeaveTheMenuUncheckedAndComeBack) {
    HMENU hMenu = m_list.BuildColumnMenu();
    ASSERT_EQ(::GetMenuItemCount(hMenu), 3);  // never column 0
    // Position 0 of the menu stands for column 1, so a menu position is one less than its column.
    EXPECT_EQ(::GetMenuItemID(hMenu, 0), CGUIListCtrl::kFirstColumnCommand + 1);
    char text[64] = "";
    ::GetMenuStringA(hMenu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Col 2");
    // Position 1 is column 2, and a check mark means that the column shows.
    EXPECT_TRUE(::GetMenuState(hMenu, 1, MF_BYPOSITION) & MF_CHECKED);
    ::DestroyMenu(hMenu);

    // The command switches the column over: it was showing, so it is hidden now.
    m_list.OnColumnMenuCommand(CGUIListCtrl::kFirstColumnCommand + 2);
    EXPECT_TRUE(m_list.IsColumnHidden(2));
    EXPECT_EQ(m_list.GetColumnWidth(2), 0);
    // A hidden column has width 0 and goes to the front of the display order, which turns 0, 1, 2,
    // 3 into 2, 0, 1, 3.
    EXPECT_EQ(m_list.GetColumnOrder(), (std::vector<int>{2, 0, 1, 3}));
    hMenu = m_list.BuildColumnMenu();
    EXPECT_FALSE(::GetMenuState(hMenu, 1, MF_BYPOSITION) & MF_CHECKED);
    ::DestroyMenu(hMenu);

    // Hiding every other column leaves column 0 showing.
    m_list.HideColumn(1);
    m_list.HideColumn(3);
    // The other three columns are hidden by now, so this request has to be refused.
    m_list.HideColumn(0);
    EXPECT_FALSE(m_list.IsColumnHidden(0));
    EXPECT_GT(m_list.GetColumnWidth(0), 0);

    m_list.ShowColumn(1);
    m_list.ShowColumn(2);
    m_list.ShowColumn(3);
    // The width from before the hiding, 60 + 10 * 2, comes back.
    EXPECT_EQ(m_list.GetColumnWidth(2), 80);
    // The columns return to their old places too, though they were shown again in another sequence
    // than they were hidden.
    EXPECT_EQ(m_list.GetColumnOrder(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ListTest, ColumnStateGoesThroughThePreferences) {
    // Differs from the 70 that column 1 was made with, so a width that was not saved would be
    // noticed.
    m_list.SetColumnWidth(1, 123);
    // The array goes from display place to column: column 3 stands second here.
    std::vector<int> order = {0, 3, 1, 2};
    m_list.SendMessage(LVM_SETCOLUMNORDERARRAY, 4, reinterpret_cast<LPARAM>(order.data()));
    m_list.HideColumn(2);
    CPrefs prefs;
    m_list.SaveColumnState(prefs);
    EXPECT_EQ(prefs.ColumnWidths[1], 123);
    EXPECT_EQ(prefs.ColumnWidths[2], 80);  // the width it had before it was hidden
    EXPECT_EQ(prefs.ColumnHidden[2], 1);
    // Hiding column 2 made the display order 2, 0, 3, 1, so column 1 is at place 3.
    EXPECT_EQ(prefs.ColumnOrder[3], 1);

    CTestList other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &m_host, 101));
    // All widths start at 50, so the values found below can only have come from the preferences.
    for (int col = 0; col < 4; ++col) other.InsertColumn(col, "c", LVCFMT_LEFT, 50);
    other.LoadColumnState(prefs);
    EXPECT_EQ(other.GetColumnWidth(1), 123);
    EXPECT_TRUE(other.IsColumnHidden(2));
    EXPECT_EQ(other.GetColumnOrder(), (std::vector<int>{2, 0, 3, 1}));
    other.ShowColumn(2);
    EXPECT_EQ(other.GetColumnWidth(2), 80);
    // Showing column 2 restores the order set before it was hidden, even in a list that only
    // loaded the state.
    EXPECT_EQ(other.GetColumnOrder(), (std::vector<int>{0, 3, 1, 2}));

    // An order that is no permutation is not applied; narrow widths neither.
    CPrefs bad;
    // Column 1 appears twice, so the order cannot be a permutation.
    bad.ColumnOrder[0] = bad.ColumnOrder[1] = 1;
    bad.ColumnWidths[3] = 1;
    other.LoadColumnState(bad);
    EXPECT_EQ(other.GetColumnOrder(), (std::vector<int>{0, 3, 1, 2}));
    // Still the 90 loaded from the first list, neither the 1 just refused nor the 50 of the
    // creation.
    EXPECT_EQ(other.GetColumnWidth(3), 90);
    other.DestroyWindow();
}

class HistoryTest : public ::testing::Test {
protected:
    // Clears what an earlier test saved, since LoadHistory would otherwise pick it up.
    void SetUp() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
        ASSERT_TRUE(m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 300, 200), &m_host, 200));
    }
    static std::string Value(const char* name) {
        char buf[256] = "";
        DWORD size = sizeof buf;
        // The profile's path: the registry key, the application's name and then the section.
        std::string key = std::string("Software\\") + kKey + "\\" + kApp + "\\Preferencias\\History";
        if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
            return "<none>";
        return buf;
    }
    // Copies to std::string so that the test macros can compare and print the entries.
    static std::vector<std::string> Texts(CHistoryCombo& combo) {
        std::vector<std::string> texts;
        for (const CString& s : combo.GetEntries()) texts.emplace_back(s);
        return texts;
    }

    CHost m_host;
    CHistoryCombo m_combo;
};

TEST_F(HistoryTest, MostRecentFirstWithoutDuplicatesThroughTheRegistry) {
    // Nothing is stored yet, so the answer is empty. The call is still needed: it sets the section
    // and prefix without which AddHistoryItem would insert without trimming or removing
    // duplicates.
    EXPECT_STREQ(m_combo.LoadHistory("Preferencias\\History", "Hosts"), "");
    // The third text is trimmed to "alpha" and replaces the older one: beta, alpha becomes alpha,
    // beta, and gamma then goes on top.
    for (const char* host : {"alpha", "beta", " alpha  ", "gamma"}) m_combo.AddHistoryItem(host);
    EXPECT_EQ(Texts(m_combo), (std::vector<std::string>{"gamma", "alpha", "beta"}));
    EXPECT_EQ(m_combo.GetCurSel(), 0);

    // What the user typed becomes the newest entry and the current text.
    m_combo.GetEditCtrl()->SetWindowText("beta");
    // The push turns gamma, alpha, beta into beta, gamma, alpha before the values are written.
    m_combo.SaveHistory(TRUE);
    EXPECT_EQ(Value("Hosts0"), "beta");
    EXPECT_EQ(Value("Hosts1"), "gamma");
    EXPECT_EQ(Value("Hosts2"), "alpha");
    EXPECT_EQ(Value("Hosts3"), "<none>");
    // No name was given for the current text, so it is stored under the prefix itself.
    EXPECT_EQ(Value("Hosts"), "beta");

    CHistoryCombo again;
    ASSERT_TRUE(again.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 40, 300, 200), &m_host, 201));
    // A second box shares nothing with the first but the registry, so its contents prove the round
    // trip.
    EXPECT_STREQ(again.LoadHistory("Preferencias\\History", "Hosts"), "beta");
    EXPECT_EQ(Texts(again), (std::vector<std::string>{"beta", "gamma", "alpha"}));
    EXPECT_EQ(again.GetCurSel(), 0);
    again.DestroyWindow();
}

TEST_F(HistoryTest, TheDefaultMaximumWritesElevenValues) {
    // With a name of its own, the current text goes to LastUser and not to Users.
    m_combo.LoadHistory("Preferencias\\History", "Users", TRUE, "LastUser");
    // The box itself is not cut to the maximum; all 15 entries stay in it and only the saving
    // limits them.
    for (int i = 0; i < 15; ++i) m_combo.AddHistoryItem(("user" + std::to_string(i)).c_str());
    // FALSE skips the push, but the current text is still written.
    m_combo.SaveHistory(FALSE);
    EXPECT_EQ(Value("Users0"), "user14");
    // The newest, user14, has number 0, so number 10 is user4. The count is min(15, 10 + 1) = 11,
    // numbers 0 to 10.
    EXPECT_EQ(Value("Users10"), "user4");
    EXPECT_EQ(Value("Users11"), "<none>");
    EXPECT_EQ(Value("LastUser"), "user14");
}

TEST(CheckListBox, ExtentFollowsTheWidestEntryAndStatesSurviveAReplace) {
    CHost host;
    CHScrollCheckListBox box;
    // Without LBS_SORT the entries stay in the order they are added, so the index kept in nLong
    // holds through the replacement.
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | LBS_NOTIFY, CRect(0, 0, 150, 200), &host,
                           300));
    // The font comes before the texts, because the extent is measured as each one is added.
    box.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    const char* longText = "C:\\simulaciones\\una carpeta muy larga\\resultados\\perfil_de_profundidad.dat [1:2]";
    box.AddString("short");
    int nLong = box.AddString(longText);
    box.AddString("mid length entry");
    // The same sum as GetTextWidth: the text, the check box of 14 and one pixel more.
    int nWidth = CHScrollListBox::MeasureText(box, longText) + 14 + 1;
    EXPECT_EQ(box.GetHorizontalExtent(), nWidth);

    box.SetCheck(nLong, 1);
    box.SetItemData(nLong, 77);
    box.SetCurSel(nLong);
    // Check, data and selection are set beforehand, because the replacement removes the entry and
    // has to restore all three.
    ASSERT_TRUE(box.ReplaceString(nLong, "renamed"));
    EXPECT_EQ(box.GetCheck(nLong), 1);
    EXPECT_EQ(box.GetItemData(nLong), 77u);
    EXPECT_EQ(box.GetCurSel(), nLong);
    CString text;
    box.GetText(nLong, text);
    EXPECT_STREQ(text, "renamed");
    // The widest text is gone, so the extent has to shrink and not merely stay.
    EXPECT_LT(box.GetHorizontalExtent(), nWidth);

    // A click on a check box turns it and tells the parent.
    CRect rcItem;
    box.GetItemRect(0, &rcItem);
    UiPump();
    // Seven pixels in is the middle of a check box 14 wide.
    box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcItem.left + 7, rcItem.CenterPoint().y));
    box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rcItem.left + 7, rcItem.CenterPoint().y));
    EXPECT_EQ(box.GetCheck(0), 1);
    // The notification comes as WM_COMMAND, with the control's number 300 in the low word and the
    // code in the high word.
    EXPECT_NE(std::find(host.m_commands.begin(), host.m_commands.end(), MAKEWPARAM(300, CLBN_CHKCHANGE)),
              host.m_commands.end());

    while (box.GetCount() > 0) box.DeleteString(0);
    // With the last entry gone there is no text left to measure.
    EXPECT_EQ(box.GetHorizontalExtent(), 0);
    box.DestroyWindow();
}

}  // namespace

namespace {

// A picture of the list with a selected and a marked row and of the
// check-list box, for the eye; the selected row's colour is checked.
TEST_F(ListTest, RowsPaintInTheBlendedColours) {
    Record records[] = {{1}, {2}, {3}, {4}};
    for (Record& r : records) {
        int row = AddRow(r, m_list.GetItemCount());
        m_list.SetItemText(row, 1, ("value " + std::to_string(r.key)).c_str());
    }
    // Row 1 is the row whose colour is checked at the end; the marked row 3 is only there for the
    // picture.
    m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemState(3, 0x10, 0x10);
    CHScrollCheckListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL, CRect(400, 200, 590, 300), &m_host, 301));
    box.AddString("Dsi.in\\depth.dat [1:2]");
    box.AddString("Dsi.in\\damage.dat [1:3]");
    box.SetCheck(0, 1);
    // A selected row has another blend when the list lacks the focus, so the focus is set before
    // painting.
    m_list.SetFocus();
    m_host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    UiPump();
    CRect rc;
    m_list.GetItemRect(1, &rc, LVIR_BOUNDS);
    // Taken after the forced redraw and the pump, so the windows have painted their present state.
    UiCapture shot(m_host.m_hWnd);
    shot.SavePng("workspace_list_controls");
    COLORREF want = m_list.GetRowBackground(1, LVIS_SELECTED, true);
    // Twenty pixels from the right end lies in the last column, which has no text, so the probe
    // meets plain background.
    CPoint probe(rc.right - 20, rc.CenterPoint().y);
    // The probe is in the list's coordinates but the picture is of the host, so the point has to
    // be converted.
    m_list.MapWindowPoints(&m_host, &probe, 1);
    EXPECT_EQ(shot.Pixel(probe.x, probe.y), want);
    box.DestroyWindow();
}

TEST_F(ListTest, RowsDrawThemselvesAndErasingLeavesThem) {
    Record records[] = {{1}, {2}, {3}};
    for (Record& r : records) {
        int row = AddRow(r, m_list.GetItemCount());
        m_list.SetItemText(row, 1, "42");
    }
    LVCOLUMN column{};
    // Only the format is marked as valid, so title and width of the column stay.
    column.mask = LVCF_FMT;
    column.fmt = LVCFMT_RIGHT;
    m_list.SetColumn(1, &column);
    m_list.SetItemState(2, 0x10, 0x10);
    CRect rcRow, rcCell, rcClient;
    m_list.GetItemRect(2, &rcRow, LVIR_BOUNDS);
    m_list.GetSubItemRect(2, 1, LVIR_LABEL, rcCell);
    m_list.GetClientRect(&rcClient);

    // Erasing paints around the rows, not over them.
    CDC* pScreen = m_list.GetDC();
    CDC mem;
    mem.CreateCompatibleDC(pScreen);
    CBitmap bmp;
    // Made from the screen's context: a fresh memory context holds a monochrome bitmap, and a
    // bitmap compatible with it would have no colours.
    bmp.CreateCompatibleBitmap(pScreen, rcClient.Width(), rcClient.Height());
    m_list.ReleaseDC(pScreen);
    CBitmap* pOld = mem.SelectObject(&bmp);
    // A colour the list does not use: where it is still found after the erasing, nothing was
    // painted.
    mem.FillSolidRect(&rcClient, RGB(255, 0, 255));
    // The message draws into the context it is given, so erasing can be looked at apart from the
    // drawing of the rows.
    m_list.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.m_hDC), 0);
    EXPECT_EQ(mem.GetPixel(rcRow.CenterPoint()), RGB(255, 0, 255)) << "a row was erased";
    EXPECT_EQ(mem.GetPixel(rcClient.CenterPoint().x, rcClient.bottom - 5), ::GetSysColor(COLOR_WINDOW))
        << "the part below the rows is not painted";
    // The rows end with the last column; what lies right of it beside them
    // is no row's to paint.
    ASSERT_LT(rcRow.right + 20, rcClient.right) << "the columns fill the list";
    const CPoint ptBeside((rcRow.right + rcClient.right) / 2, rcRow.CenterPoint().y);
    EXPECT_EQ(mem.GetPixel(ptBeside), ::GetSysColor(COLOR_WINDOW)) << "right of the last column is not painted";
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // before both objects are destroyed.
    mem.SelectObject(pOld);

    // A picture left right of the columns (where the list grew into room
    // that showed something else) goes when the list is drawn afresh.
    CDC* pDC = m_list.GetDC();
    // Painted straight onto the window, behind the list's back, to stand for the leftover picture.
    pDC->FillSolidRect(CRect(rcRow.right, rcRow.top, rcClient.right, rcRow.bottom), RGB(128, 128, 128));
    m_list.ReleaseDC(pDC);

    // The row: the marked blend across, its text on the right of a
    // right-aligned column.
    m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    UiPump();
    UiCapture shot(m_list.m_hWnd);
    shot.SavePng("workspace_list_rows");
    EXPECT_EQ(shot.Pixel(ptBeside.x, ptBeside.y), ::GetSysColor(COLOR_WINDOW)) << "the old picture stays";
    const COLORREF marked = m_list.GetRowBackground(2, 0x10, false);
    // Two pixels inside the left edge is clear of the right-aligned text, so the marked blend
    // itself shows.
    EXPECT_EQ(shot.Pixel(rcCell.left + 2, rcRow.CenterPoint().y), marked);
    // A pixel that differs from the row's background counts as text, on the side of the cell's
    // middle where it lies. "42" is short enough to fit in the right half, so nothing may be found
    // on the left.
    int leftInk = 0, rightInk = 0;
    for (int y = rcRow.top; y < rcRow.bottom; y++)
        for (int x = rcCell.left; x < rcCell.right; x++) {
            if (shot.Pixel(x, y) == marked) continue;
            (x < rcCell.CenterPoint().x ? leftInk : rightInk)++;
        }
    EXPECT_GT(rightInk, 0) << "no text in the right-aligned cell";
    EXPECT_EQ(leftInk, 0) << "text on the left of a right-aligned cell";
}

}  // namespace
