// Control wrappers on real controls inside a window of the layer: texts,
// items, states and rectangles read back through the wrappers, owner
// drawing reflected from the parent, and painting through CPaintDC.
#include <gtest/gtest.h>

#include <string>

#include "afxcmn.h"
#include "afxwin.h"

namespace {

// Empties the queue ten times with a 10 ms pause after each pass, so messages that arrive a little
// late are handled too. PeekMessage returns at once on an empty queue, where GetMessage would
// block the test.
void Pump() {
    for (int i = 0; i < 10; i++) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ::Sleep(10);
    }
}

// A button that draws itself and remembers what it was asked to draw.
class OwnerDrawnButton : public CButton {
public:
    int draws = 0;
    UINT drawnId = 0;
    // Runs while the parent handles WM_DRAWITEM. The DC belongs to the sender of that message, so
    // it is wrapped with FromHandle for this call and not released here.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
        draws++;
        drawnId = lpDIS->CtlID;
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(0, 0, 255));
    }
};

// A window that paints its client area through CPaintDC.
class PaintedWnd : public CWnd {
public:
    CRect painted;
    // WM_PAINT is answered completely here and does not reach CWnd. The CPaintDC must still be
    // built, because its BeginPaint validates the update region; without that Windows would go on
    // sending WM_PAINT.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            // Copied out because dc ends with this block, while the test compares the rectangle
            // after UpdateWindow has returned.
            painted = dc.m_ps.rcPaint;
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(&client, RGB(255, 0, 0));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives each test a new visible parent window for its controls. The common controls and the layer
// are set up once for the whole suite, before the first parent is created.
class ControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        // GoogleTest provides the entry point, so the layer's own start-up has to be called by
        // hand before a window class is registered.
        AfxWinInit(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(""), SW_SHOW);
    }
    void SetUp() override {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        // A popup without caption or border, so the whole 500 by 400 is client area for the
        // controls.
        ASSERT_TRUE(m_parent.CreateEx(0, cls, "controls", WS_POPUP | WS_VISIBLE, 10, 10, 500, 400, nullptr, nullptr));
    }
    void TearDown() override {
        // Destroying the parent takes its remaining child windows with it. The temporary wrappers,
        // such as the one CDC::FromHandle gives, are then freed by hand, since no idle processing
        // runs here to do it.
        m_parent.DestroyWindow();
        AfxDeleteTempMaps();
    }
    // Takes a width and height where CRect wants right and bottom: Rect(160, 0, 150, 200) becomes
    // (160, 0, 310, 200).
    static CRect Rect(int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); }

    CWnd m_parent;
};

TEST_F(ControlsTest, ListCtrlItemsTextsDataAndSelection) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, Rect(0, 0, 300, 200), &m_parent, 100));
    // Extended styles are set by a message after creation, not through Create. Without the check
    // boxes, SetCheck below would have no state to show.
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(0, list.InsertColumn(0, "Nombre", LVCFMT_LEFT, 120));
    EXPECT_EQ(1, list.InsertColumn(1, "Estado", LVCFMT_LEFT, 80));
    EXPECT_EQ(120, list.GetColumnWidth(0));
    const std::string longText(700, 'x');  // longer than a first read buffer
    for (int i = 0; i < 4; i++) {
        CString name;
        name.Format("sim%d", i);
        ASSERT_EQ(i, list.InsertItem(i, name));
        EXPECT_TRUE(list.SetItemData(i, (DWORD_PTR)(0x1000 + i)));
    }
    EXPECT_TRUE(list.SetItemText(2, 1, longText.c_str()));
    EXPECT_EQ(4, list.GetItemCount());
    EXPECT_STREQ("sim3", list.GetItemText(3, 0));
    // The control cuts a text to the buffer it is offered, so the wrapper has to notice a full
    // buffer and read again to return all 700 characters.
    EXPECT_EQ(longText, std::string(list.GetItemText(2, 1)));
    EXPECT_STREQ("", list.GetItemText(0, 1));
    EXPECT_EQ((DWORD_PTR)0x1002, list.GetItemData(2));

    // The last argument is the mask: the selection bit changes and the item's other states stay.
    // The list allows multiple selection, so item 1 stays selected when item 3 is added.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(2u, list.GetSelectedCount());
    POSITION pos = list.GetFirstSelectedItemPosition();
    std::string seen;
    // GetNextSelectedItem returns the index at pos and advances pos, to null after the last
    // selected item. Items 1 and 3 therefore give "13".
    while (pos != nullptr)
        seen += std::to_string(list.GetNextSelectedItem(pos));
    EXPECT_EQ("13", seen);

    EXPECT_TRUE(list.SetCheck(2));
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_FALSE(list.GetCheck(1));

    CRect item;
    ASSERT_TRUE(list.GetItemRect(1, &item, LVIR_BOUNDS));
    UINT flags = 0;
    EXPECT_EQ(1, list.HitTest(item.CenterPoint(), &flags));
    // LVHT_ONITEM combines the icon, label and state icon bits, so one of them being set is
    // enough.
    EXPECT_NE(0u, flags & LVHT_ONITEM);
    EXPECT_NE(nullptr, list.GetHeaderCtrl());
    EXPECT_EQ(2, list.GetHeaderCtrl()->SendMessage(HDM_GETITEMCOUNT));
}

TEST_F(ControlsTest, TreeCtrlHierarchyTextsAndHitTest) {
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS, Rect(0, 0, 300, 300), &m_parent,
                            101));
    // Items without a parent go to the root level, and siblings keep the order of insertion, so
    // "a" comes before "b".
    HTREEITEM root = tree.InsertItem("Simulaciones");
    HTREEITEM a = tree.InsertItem("a", root);
    HTREEITEM b = tree.InsertItem("b", root);
    HTREEITEM a1 = tree.InsertItem("a1", a);
    ASSERT_TRUE(root && a && b && a1);
    EXPECT_TRUE(tree.SetItemData(b, 42));

    EXPECT_EQ(root, tree.GetRootItem());
    EXPECT_EQ(a, tree.GetChildItem(root));
    EXPECT_EQ(b, tree.GetNextSiblingItem(a));
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(b));
    EXPECT_EQ(a, tree.GetParentItem(a1));
    EXPECT_TRUE(tree.ItemHasChildren(a));
    EXPECT_FALSE(tree.ItemHasChildren(b));
    EXPECT_EQ(4u, tree.GetCount());
    EXPECT_STREQ("Simulaciones", tree.GetItemText(root));
    EXPECT_EQ((DWORD_PTR)42, tree.GetItemData(b));
    EXPECT_TRUE(tree.SetItemText(b, "bb"));
    EXPECT_STREQ("bb", tree.GetItemText(b));

    // The root must be expanded first, as a child of a collapsed item has no rectangle to read or
    // hit.
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree.SelectItem(b));
    EXPECT_EQ(b, tree.GetSelectedItem());
    CRect rb;
    // TRUE asks for the rectangle of the text alone, which is why its centre hits the label.
    ASSERT_TRUE(tree.GetItemRect(b, &rb, TRUE));
    EXPECT_FALSE(rb.IsRectEmpty());
    UINT flags = 0;
    EXPECT_EQ(b, tree.HitTest(rb.CenterPoint(), &flags));
    EXPECT_NE(0u, flags & TVHT_ONITEMLABEL);
    // a1 is hidden in the collapsed "a": it has no rectangle.
    CRect hidden;
    EXPECT_FALSE(tree.GetItemRect(a1, &hidden, TRUE));

    EXPECT_TRUE(tree.DeleteItem(a));
    EXPECT_EQ(2u, tree.GetCount()) << "deleting an item deletes its children";
}

TEST_F(ControlsTest, ListAndComboTextsIncludingMissingItems) {
    CListBox lb;
    ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, Rect(0, 0, 150, 100), &m_parent, 102));
    CComboBox cb;
    ASSERT_TRUE(cb.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, Rect(160, 0, 150, 200), &m_parent, 103));
    const char* items[] = {"Silicio", "Germanio", "Arseniuro de galio"};
    // Neither box has a sort style, so an index is the position in this array.
    for (const char* s : items) {
        lb.AddString(s);
        cb.AddString(s);
    }
    struct {
        int index;
        const char* expected;
    } cases[] = {{0, "Silicio"}, {2, "Arseniuro de galio"}, {3, ""}, {-1, ""}};
    for (const auto& c : cases) {
        // The old contents prove that a failed read empties the string. Index 3 is one past the
        // last entry and -1 lies before the first.
        CString a = "stale", b = "stale";
        lb.GetText(c.index, a);
        cb.GetLBText(c.index, b);
        EXPECT_STREQ(c.expected, a) << c.index;
        EXPECT_STREQ(c.expected, b) << c.index;
    }
    // Starting at -1 searches from the first entry, and the comparison ignores case.
    EXPECT_EQ(1, cb.FindStringExact(-1, "germanio"));
    EXPECT_EQ(1, cb.SetCurSel(1));
    EXPECT_EQ(1, cb.GetCurSel());
    EXPECT_EQ(CB_ERR, cb.FindStringExact(-1, "Carbono"));
}

TEST_F(ControlsTest, EditLinesSpinRangesProgressAndToolTips) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, Rect(0, 0, 200, 80), &m_parent, 104));
    edit.SetWindowText("primera\r\nsegunda");
    EXPECT_EQ(2, edit.GetLineCount());
    char line[32] = {};
    // Lines count from zero, and EM_GETLINE writes no terminating null, so the text is taken by
    // the returned length of 7.
    EXPECT_EQ(7, edit.GetLine(1, line, (int)sizeof line - 1));
    EXPECT_EQ("segunda", std::string(line, 7));

    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, Rect(210, 0, 20, 30), &m_parent, 105));
    spin.SetRange(-50, 120);
    int lower = 0, upper = 0;
    spin.GetRange(lower, upper);
    EXPECT_EQ(-50, lower) << "a negative lower bound keeps its sign";
    EXPECT_EQ(120, upper);
    spin.SetPos(-7);
    // The position travels in the low 16 bits: -7 arrives as 65529 and the cast to short restores
    // its sign.
    EXPECT_EQ(-7, (short)LOWORD(spin.GetPos()));

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, Rect(0, 100, 200, 20), &m_parent, 106));
    progress.SetRange32(0, 1000);
    progress.GetRange(lower, upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(1000, upper);
    progress.SetStep(250);
    // SetPos and StepIt both return the position before the change: 0, then 500, after which the
    // step of 250 leaves 750.
    EXPECT_EQ(0, progress.SetPos(500));
    EXPECT_EQ(500, progress.StepIt());
    EXPECT_EQ(750, progress.GetPos());

    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&m_parent));
    CRect area(0, 0, 50, 50);
    EXPECT_TRUE(tips.AddTool(&edit, "Texto del campo"));           // the whole window
    // A rectangle tool is identified by its window and id together, so the same 7 is needed to
    // change or read its text.
    EXPECT_TRUE(tips.AddTool(&m_parent, "Zona", &area, 7));        // a rectangle
    EXPECT_EQ(2, tips.GetToolCount());
    CString text;
    tips.GetText(text, &edit);
    EXPECT_STREQ("Texto del campo", text);
    tips.UpdateTipText("Zona nueva", &m_parent, 7);
    tips.GetText(text, &m_parent, 7);
    EXPECT_STREQ("Zona nueva", text);
    tips.DelTool(&edit);
    EXPECT_EQ(1, tips.GetToolCount());
    tips.DestroyWindow();
}

TEST_F(ControlsTest, OwnerDrawReachesTheControlAndPaintDcPaintsTheWindow) {
    OwnerDrawnButton button;
    ASSERT_TRUE(button.Create("x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Rect(20, 20, 60, 30), &m_parent, 107));
    button.Invalidate();
    // UpdateWindow paints at once: the button sends WM_DRAWITEM to m_parent, which passes it back
    // to DrawItem. Windows may ask for further drawing, so the count is checked as a minimum.
    button.UpdateWindow();
    Pump();
    EXPECT_GE(button.draws, 1) << "the parent reflects WM_DRAWITEM to the button";
    EXPECT_EQ(107u, button.drawnId);
    {
        CClientDC dc(&button);
        EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(30, 15));
    }

    PaintedWnd painted;
    // The class is registered without a background brush, so the red pixels can come from the
    // WM_PAINT handler alone.
    ASSERT_TRUE(painted.Create(AfxRegisterWndClass(0), "painted", WS_CHILD | WS_VISIBLE, Rect(200, 200, 100, 80), &m_parent, 108));
    painted.Invalidate();
    painted.UpdateWindow();
    EXPECT_EQ(CRect(0, 0, 100, 80), painted.painted);
    CClientDC dc(&painted);
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(50, 40));
    // Right and bottom edges lie outside a rectangle, so (99, 79) is the last pixel of a 100 by 80
    // client area.
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(99, 79));
    painted.DestroyWindow();
}

}  // namespace
