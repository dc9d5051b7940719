// The options tree in a window: clicks and the space bar on check boxes and
// radio buttons, the boxes' drawing, and the in-place editors (Enter
// stores, Escape keeps the entry as it was).
#include "uiharness.h"

#include "TreeOptionsCtrl.h"

#include <vector>

namespace {

// The tree's parent: records what the tree announces.
class CTreeHost : public CWnd {
public:
    struct Notice {
        HTREEITEM hItem;
        LPARAM lParam;
        bool bCheckedThen;  // the entry's check state when the notice came
    };
    std::vector<Notice> notices;
    CTreeOptionsCtrl* pTree = nullptr;

    afx_msg LRESULT OnItemChanged(WPARAM wParam, LPARAM lParam) {
        HTREEITEM h = reinterpret_cast<HTREEITEM>(wParam);
        const CTreeOptionsItemData* p = pTree != nullptr ? pTree->GetOptionData(h) : nullptr;
        notices.push_back({h, lParam, p != nullptr && p->m_bChecked});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTreeHost, CWnd)
    ON_MESSAGE(WM_TOC_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

class CLookCombo : public CTreeOptionsCombo {
    DECLARE_DYNCREATE(CLookCombo)
public:
    void FillList() override {
        AddString("Cl\xe1sico");
        AddString("Office XP");
        AddString("Office 2003");
    }
};
IMPLEMENT_DYNCREATE(CLookCombo, CTreeOptionsCombo)

struct TreeFixture {
    CTreeHost host;
    CTreeOptionsCtrlEx tree;
    HTREEITEM hPanes, hList, hTree, hOutlook, hLook, hClassic, hXP, h2003, hDisabled, hRefresh, hStyle;

    TreeFixture() {
        UiSetFixedSysColors();
        UI_CHECK(host.CreateEx(0, "STATIC", "Opciones", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 420, 360, nullptr,
                               nullptr),
                 "host window");
        host.pTree = &tree;
        UI_CHECK(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                 TVS_SHOWSELALWAYS,
                             CRect(4, 4, 400, 320), &host, 1000),
                 "tree");
        hPanes = tree.InsertCheckBox("Paneles", TVI_ROOT, FALSE);
        hList = tree.InsertCheckBox("Lista", hPanes, FALSE);
        hTree = tree.InsertCheckBox("\xc1rbol", hPanes, FALSE);
        hOutlook = tree.InsertCheckBox("Outlook", hPanes, FALSE);
        hLook = tree.InsertGroup("Aspecto", 0, TVI_ROOT);
        hClassic = tree.InsertRadioButton("Cl\xe1sico", hLook, TRUE);
        hXP = tree.InsertRadioButton("Office XP", hLook, FALSE);
        h2003 = tree.InsertRadioButton("Office 2003", hLook, FALSE);
        hDisabled = tree.InsertCheckBox("Bloqueada", TVI_ROOT, TRUE);
        tree.SetCheckBoxEnable(hDisabled, FALSE);
        hRefresh = tree.InsertGroup("Refresco", 0, TVI_ROOT);
        tree.AddEditBox(hRefresh, RUNTIME_CLASS(CNumTreeOptionsEdit), RUNTIME_CLASS(CTreeOptionsSpinCtrl));
        tree.SetEditText(hRefresh, "5000");
        hStyle = tree.InsertGroup("Estilo", 0, TVI_ROOT);
        tree.AddComboBox(hStyle, RUNTIME_CLASS(CLookCombo));
        tree.SetEditText(hStyle, "Office XP");
        tree.Expand(hPanes, TVE_EXPAND);
        tree.Expand(hLook, TVE_EXPAND);
        // The host's activation comes back from the display late under Wine.
        UiPumpUntil([this] { return ::GetForegroundWindow() == host.m_hWnd; }, 3000);
    }
    ~TreeFixture() {
        tree.DestroyWindow();
        host.DestroyWindow();
    }

    CRect Box(HTREEITEM h) {
        CRect r;
        UI_CHECK(tree.GetImageRect(h, &r), "image rectangle");
        return r;
    }
    void ClickBox(HTREEITEM h) {
        CRect r = Box(h);
        UiClick(tree.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
    }
    void ClickLabel(HTREEITEM h) {
        CRect r;
        tree.GetItemRect(h, &r, TRUE);
        UiClick(tree.m_hWnd, r.left + 4, r.CenterPoint().y);
    }
    bool Checked(HTREEITEM h) { return tree.GetOptionData(h)->m_bChecked; }
    bool Semi(HTREEITEM h) { return tree.GetOptionData(h)->m_bSemiChecked; }
    // A pixel just inside a box's frame, in the host's capture.
    COLORREF InsideBox(const UiCapture& cap, HTREEITEM h) {
        CRect r = Box(h);
        CPoint pt(r.left + 3, r.top + 3);
        tree.ClientToScreen(&pt);
        host.ScreenToClient(&pt);
        return cap.Pixel(pt.x, pt.y);
    }
};

}  // namespace

// Clicks on the boxes toggle check boxes, and the parent follows its
// children: two of three checked shows it checked and semi-checked (drawn
// with the face colour inside), the third clears semi-checked. A disabled
// check box ignores both clicks and the space bar.
UI_TEST(OptionsTreeCheckBoxesFollowClicks) {
    TreeFixture f;
    f.ClickBox(f.hList);
    UI_CHECK(f.Checked(f.hList), "a click checks");
    f.ClickBox(f.hList);
    UI_CHECK(!f.Checked(f.hList), "a second click unchecks");

    f.ClickBox(f.hList);
    f.ClickLabel(f.hTree);  // anywhere on the row counts
    UI_CHECK(f.Checked(f.hTree), "a click on the label toggles too");
    UI_CHECK(f.Checked(f.hPanes) && f.Semi(f.hPanes), "parent checked and semi-checked");
    UiPump();
    UiCapture(f.host.m_hWnd).SavePng("options_tree_semichecked");
    f.ClickBox(f.hOutlook);
    UI_CHECK(f.Checked(f.hPanes) && !f.Semi(f.hPanes), "all three checked");
    // The derived tree tells its parent after each toggle, with the new state.
    UI_CHECK(!f.host.notices.empty() && f.host.notices.back().hItem == f.hOutlook &&
                 f.host.notices.back().bCheckedThen,
             "notice after the toggle");

    // Only the image counts when asked.
    f.tree.SetToggleOverIconOnly(TRUE);
    f.ClickLabel(f.hTree);
    UI_CHECK(f.Checked(f.hTree), "label click ignored");
    f.ClickBox(f.hTree);
    UI_CHECK(!f.Checked(f.hTree), "image click toggles");

    f.ClickBox(f.hDisabled);
    UI_CHECK(f.Checked(f.hDisabled), "disabled box ignores the click");
    f.tree.SelectItem(f.hDisabled);
    UiPostAndPump(f.tree.m_hWnd, WM_CHAR, VK_SPACE, 0);
    UI_CHECK(f.Checked(f.hDisabled), "disabled box ignores the space bar");
    f.tree.SelectItem(f.hList);
    UiPostAndPump(f.tree.m_hWnd, WM_CHAR, VK_SPACE, 0);
    UI_CHECK(!f.Checked(f.hList), "the space bar toggles the selected box");
}

// Choosing a radio button unchecks its siblings; the parent hears before
// the change; the group's index follows.
UI_TEST(OptionsTreeRadioGroup) {
    TreeFixture f;
    f.ClickBox(f.h2003);
    UI_CHECK(f.Checked(f.h2003) && !f.Checked(f.hClassic) && !f.Checked(f.hXP), "one radio checked");
    UI_CHECK(!f.host.notices.empty() && f.host.notices.back().hItem == f.h2003 && !f.host.notices.back().bCheckedThen,
             "notice before the selection");
    int index = -1;
    HTREEITEM hChecked = nullptr;
    UI_CHECK(f.tree.GetRadioButton(f.hLook, index, hChecked) && index == 2 && hChecked == f.h2003, "index %d", index);
    UI_CHECK(f.tree.SetRadioButton(f.hLook, 1) && f.Checked(f.hXP) && !f.Checked(f.h2003), "by index");
    UI_CHECK(!f.tree.SetRadioButton(f.hLook, 3), "no fourth radio");
    BOOL b = FALSE;
    UI_CHECK(!f.tree.GetCheckBox(f.hXP, b) && !f.tree.SetCheckBox(f.hLook, TRUE), "wrong kinds refuse");
    UiPump();
    UiCapture(f.host.m_hWnd).SavePng("options_tree_radios");
}

// The in-place editor opens over the value when its entry is selected;
// Enter stores what was typed, Escape leaves the entry as it was; a
// numeric edit announces its changes but not its own filling.
UI_TEST(OptionsTreeInPlaceEditor) {
    TreeFixture f;
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(f.hRefresh)), "Refresco: 5000");
    f.host.notices.clear();
    f.tree.SelectItem(f.hRefresh);
    UiPump();
    CTreeOptionsEdit* pEdit = f.tree.GetEditEditor();
    UI_CHECK(pEdit != nullptr && f.tree.GetEditedItem() == f.hRefresh, "editor open");
    UI_CHECK(f.tree.GetSpinHelper() != nullptr, "spin beside it");
    UI_CHECK_EQ_STR(UiWindowText(pEdit->m_hWnd), "5000");
    UI_CHECK(f.host.notices.empty(), "no notice while filling");
    CRect rEdit, rLabel;
    pEdit->GetWindowRect(&rEdit);
    f.tree.ScreenToClient(&rEdit);
    f.tree.GetItemRect(f.hRefresh, &rLabel, TRUE);
    UI_CHECK(rEdit.left > rLabel.left + 20 && rEdit.top >= rLabel.top - 2, "editor over the value part");
    pEdit->SetFocus();
    pEdit->SetWindowText("7000");
    UI_CHECK(!f.host.notices.empty() && f.host.notices.back().lParam == EN_CHANGE, "change announced");
    UiPump();
    UiCapture(f.host.m_hWnd).SavePng("options_tree_editor");
    UiKey(pEdit->m_hWnd, VK_RETURN);
    UiPump();
    UI_CHECK(f.tree.GetEditEditor() == nullptr && f.tree.GetEditedItem() == nullptr, "Enter closes the editor");
    UI_CHECK_EQ_STR(std::string(f.tree.GetEditText(f.hRefresh)), "7000");
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(f.hRefresh)), "Refresco: 7000");

    f.tree.SelectItem(f.hList);
    f.tree.SelectItem(f.hRefresh);
    UiPump();
    pEdit = f.tree.GetEditEditor();
    UI_CHECK(pEdit != nullptr, "editor open again");
    pEdit->SetFocus();
    pEdit->SetWindowText("123");
    UiKey(pEdit->m_hWnd, VK_ESCAPE);
    UiPump();
    UI_CHECK(f.tree.GetEditEditor() == nullptr, "Escape closes the editor");
    UI_CHECK_EQ_STR(std::string(f.tree.GetEditText(f.hRefresh)), "7000");
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(f.hRefresh)), "Refresco: 7000");

    // Moving to another entry stores the open editor's value. (Selecting
    // the entry that is selected already opens nothing: a click does.)
    f.tree.SelectItem(f.hList);
    f.tree.SelectItem(f.hRefresh);
    UiPump();
    UI_CHECK(f.tree.GetEditEditor() != nullptr, "editor open a third time");
    f.tree.GetEditEditor()->SetWindowText("42");
    f.tree.SelectItem(f.hList);
    UiPump();
    UI_CHECK_EQ_STR(std::string(f.tree.GetEditText(f.hRefresh)), "42");

    // The drop-down list starts on the entry's value and stores the choice.
    f.tree.SelectItem(f.hStyle);
    UiPump();
    CTreeOptionsCombo* pCombo = f.tree.GetComboEditor();
    UI_CHECK(pCombo != nullptr && pCombo->GetCurSel() == 1, "combo on the value");
    pCombo->SetFocus();
    pCombo->SetCurSel(2);
    UiKey(pCombo->m_hWnd, VK_RETURN);
    UiPump();
    UI_CHECK(f.tree.GetComboEditor() == nullptr, "Enter closes the list");
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(f.hStyle)), "Estilo: Office 2003");
}

// Without the theme library the boxes are drawn in the classic flat style:
// a checked box holds a dark check mark on the window colour, a
// semi-checked one is filled with the face colour.
UI_TEST(OptionsTreeClassicBoxes) {
    TreeFixture f;
    f.tree.UnloadThemeLibrary();
    f.tree.HandleCheckBox(f.hList, FALSE);
    UI_CHECK(!f.tree.GetUseThemes(), "classic drawing");
    f.tree.Invalidate();
    UiPump();
    UiCapture cap(f.host.m_hWnd);
    cap.SavePng("options_tree_classic");
    CRect r = f.Box(f.hList);
    int dark = 0;
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x) {
            CPoint pt(x, y);
            f.tree.ClientToScreen(&pt);
            f.host.ScreenToClient(&pt);
            const COLORREF c = cap.Pixel(pt.x, pt.y);
            if (GetRValue(c) < 160 && GetGValue(c) < 160 && GetBValue(c) < 160) ++dark;
        }
    UI_CHECK(dark >= 5, "check mark pixels: %d", dark);
    UI_CHECK(f.InsideBox(cap, f.hTree) == ::GetSysColor(COLOR_WINDOW), "unchecked box inside");
    UI_CHECK(f.InsideBox(cap, f.hList) == ::GetSysColor(COLOR_WINDOW), "checked box inside");
    UI_CHECK(f.Semi(f.hPanes) && f.InsideBox(cap, f.hPanes) == ::GetSysColor(COLOR_BTNFACE),
             "semi-checked box is %06lx", static_cast<unsigned long>(f.InsideBox(cap, f.hPanes)));
}

// Date, address and multi-line entries: each opens its own editor over the
// entry, starts from the stored value and stores what the user left in it
// (a date only when valid, an address only when all four parts are
// filled); Escape keeps the value.
UI_TEST(OptionsTreeDateAddressAndMultiLineEditors) {
    TreeFixture f;
    const HTREEITEM hDate = f.tree.InsertGroup("Fecha", 0, TVI_ROOT);
    const HTREEITEM hHost = f.tree.InsertGroup("Servidor", 0, TVI_ROOT);
    const HTREEITEM hNotes = f.tree.InsertGroup("Notas", 0, TVI_ROOT);
    UI_CHECK(f.tree.AddDateTime(hDate, RUNTIME_CLASS(CTreeOptionsDateCtrl)), "date entry");
    UI_CHECK(f.tree.AddIPAddress(hHost, RUNTIME_CLASS(CTreeOptionsIPAddressCtrl)), "address entry");
    UI_CHECK(f.tree.AddMultiLineEditBox(hNotes, RUNTIME_CLASS(CMultiLineEditFrameWnd)), "multi-line entry");
    // Editors of the wrong kind are refused.
    UI_CHECK(!f.tree.AddDateTime(hDate, RUNTIME_CLASS(CTreeOptionsEdit)) &&
                 !f.tree.AddIPAddress(hHost, RUNTIME_CLASS(CTreeOptionsDateCtrl)) &&
                 !f.tree.AddMultiLineEditBox(hNotes, RUNTIME_CLASS(CTreeOptionsEdit)),
             "editor classes of another kind");

    // Values set by the program show in the labels.
    auto shortDate = [](const SYSTEMTIME& st) {
        char sz[128] = {};
        ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, sz, sizeof sz);
        return std::string(sz);
    };
    SYSTEMTIME march{};
    march.wYear = 2026;
    march.wMonth = 3;
    march.wDay = 15;
    UI_CHECK(f.tree.SetDateTime(hDate, march), "set date");
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(hDate)), "Fecha: " + shortDate(march));
    f.tree.SetIPAddress(hHost, MAKEIPADDRESS(192, 168, 1, 20));
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(hHost)), "Servidor: 192.168.1.20");
    f.tree.SetEditText(hNotes, "Primera l\xednea\r\nSegunda");
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(hNotes)), "Notas: Primera l\xednea...");

    // The date picker starts on the entry's date; Enter stores its date.
    f.tree.SelectItem(hDate);
    UiPump();
    CTreeOptionsDateCtrl* pDate = f.tree.GetDateEditor();
    UI_CHECK(pDate != nullptr && f.tree.GetEditedItem() == hDate, "date editor open");
    SYSTEMTIME st{};
    UI_CHECK(pDate->GetDate(st) && st.wYear == 2026 && st.wMonth == 3 && st.wDay == 15, "picker on %u-%u-%u", st.wYear,
             st.wMonth, st.wDay);
    SYSTEMTIME june = march;
    june.wMonth = 6;
    june.wDay = 2;
    pDate->SetDate(june);
    pDate->SetFocus();
    UiKey(pDate->m_hWnd, VK_RETURN);
    UiPump();
    UI_CHECK(f.tree.GetDateEditor() == nullptr, "Enter closes the picker");
    UI_CHECK(f.tree.GetDateTime(hDate, st) && st.wMonth == 6 && st.wDay == 2, "stored %u-%u", st.wMonth, st.wDay);
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(hDate)), "Fecha: " + shortDate(june));

    // The address field: a part left empty stores nothing; four parts do.
    f.tree.SelectItem(hHost);
    UiPump();
    CTreeOptionsIPAddressCtrl* pAddress = f.tree.GetIPAddressEditor();
    UI_CHECK(pAddress != nullptr, "address editor open");
    DWORD dw = 0;
    UI_CHECK(pAddress->GetAddress(dw) == 4 && dw == MAKEIPADDRESS(192, 168, 1, 20), "field on the address");
    ::SendMessageA(pAddress->m_hWnd, IPM_CLEARADDRESS, 0, 0);
    f.tree.HandleEndEdit();
    UI_CHECK(f.tree.GetIPAddress(hHost) == MAKEIPADDRESS(192, 168, 1, 20), "an empty field stored %08lx",
             static_cast<unsigned long>(f.tree.GetIPAddress(hHost)));
    f.tree.SelectItem(f.hList);
    f.tree.SelectItem(hHost);
    UiPump();
    pAddress = f.tree.GetIPAddressEditor();
    UI_CHECK(pAddress != nullptr, "address editor open again");
    pAddress->SetAddress(MAKEIPADDRESS(10, 0, 0, 7));
    // Moving to another entry stores the address.
    f.tree.SelectItem(f.hList);
    UiPump();
    UI_CHECK(f.tree.GetIPAddressEditor() == nullptr, "the field closed");
    UI_CHECK(f.tree.GetIPAddress(hHost) == MAKEIPADDRESS(10, 0, 0, 7), "stored %08lx",
             static_cast<unsigned long>(f.tree.GetIPAddress(hHost)));
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(hHost)), "Servidor: 10.0.0.7");

    // The multi-line frame opens below the entry with the whole text;
    // Escape keeps the value, moving away stores the new text.
    f.tree.SelectItem(hNotes);
    UiPump();
    CMultiLineEditFrameWnd* pFrame = f.tree.GetMultiLineEditor();
    UI_CHECK(pFrame != nullptr, "multi-line editor open");
    UI_CHECK_EQ_STR(std::string(pFrame->GetText()), "Primera l\xednea\r\nSegunda");
    CRect rEntry, rFrame;
    f.tree.GetItemRect(hNotes, &rEntry, FALSE);
    pFrame->GetWindowRect(&rFrame);
    f.tree.ScreenToClient(&rFrame);
    UI_CHECK(rFrame.top >= rEntry.bottom && rFrame.Height() > 2 * rEntry.Height(), "frame %ld..%ld below %ld",
             rFrame.top, rFrame.bottom, rEntry.bottom);
    pFrame->SetText("Otra");
    pFrame->GetEdit().SetFocus();
    UiKey(pFrame->GetEdit().m_hWnd, VK_ESCAPE);
    UiPump();
    UI_CHECK(f.tree.GetMultiLineEditor() == nullptr, "Escape closes the frame");
    UI_CHECK_EQ_STR(std::string(f.tree.GetEditText(hNotes)), "Primera l\xednea\r\nSegunda");
    f.tree.SelectItem(f.hList);
    f.tree.SelectItem(hNotes);
    UiPump();
    pFrame = f.tree.GetMultiLineEditor();
    UI_CHECK(pFrame != nullptr, "multi-line editor open again");
    pFrame->SetText("Una\r\nDos\r\nTres");
    f.tree.SelectItem(f.hList);
    UiPump();
    UI_CHECK_EQ_STR(std::string(f.tree.GetEditText(hNotes)), "Una\r\nDos\r\nTres");
    UI_CHECK_EQ_STR(std::string(f.tree.GetItemText(hNotes)), "Notas: Una...");
}
