// The "Windows" dialog over an MDI frame of the framework with plain MDI
// children: what it lists and selects, which buttons it allows, and what
// arranging, minimising and closing do to the children.
#include "uiharness.h"

#include "KivPWindowsDialog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// An MDI frame with n children titled "Child 1".."Child n" (the last
// created is active); destroyed with the fixture.
class MdiFixture {
public:
    explicit MdiFixture(int n) {
        HMENU hMenu = ::CreateMenu();
        // The popup belongs to hMenu once appended, and a window's menu is destroyed with the
        // window, so neither handle is freed here.
        HMENU hWindow = ::CreatePopupMenu();
        ::AppendMenuA(hWindow, MF_STRING, 0xE130, "&Cascade");
        ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hWindow), "&Window");
        // A frame window deletes its own C++ object when its window is destroyed, so m_pFrame is
        // not deleted by hand.
        m_pFrame = new CMDIFrameWnd;
        UI_CHECK(m_pFrame->CreateEx(0, nullptr, "windows dialog", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                    hMenu),
                 "the MDI frame was not created");
        m_pFrame->ShowWindow(SW_SHOWNORMAL);
        for (int i = 1; i <= n; i++) Add(UiFormat("Child %d", i));
        UiPump();
    }
    ~MdiFixture() {
        // The dialog goes first because the frame owns its window: destroying the frame would take
        // that window away while m_dialog still refers to it. The window is also destroyed before
        // reset() deletes the C++ object behind it.
        if (m_dialog && ::IsWindow(m_dialog->GetSafeHwnd())) m_dialog->DestroyWindow();
        m_dialog.reset();
        if (::IsWindow(m_pFrame->GetSafeHwnd())) m_pFrame->DestroyWindow();
        UiPump();
    }
    CMDIChildWnd* Add(const std::string& title) {
        auto* pChild = new CMDIChildWnd;
        UI_CHECK(pChild->Create(nullptr, title.c_str(), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                CRect(0, 0, 300, 200), m_pFrame),
                 "child %s", title.c_str());
        // Only the handle is kept, in creation order. A closed child's C++ object is gone, but its
        // handle can still be tested with IsWindow.
        m_children.push_back(pChild->GetSafeHwnd());
        return pChild;
    }
    // The dialog, modeless over the frame, as OnInitDialog leaves it.
    CKivPWindowsDialog& Dialog() {
        // A second call replaces the dialog, so a reference returned by an earlier call is no
        // longer valid.
        if (m_dialog && ::IsWindow(m_dialog->GetSafeHwnd())) m_dialog->DestroyWindow();
        m_dialog = std::make_unique<CKivPWindowsDialog>(m_pFrame);
        // WM_INITDIALOG is handled inside this call, so whatever a test needs the dialog to find
        // at start-up has to be prepared before Dialog() is called.
        UI_CHECK(m_dialog->CreateIndirect(CKivPWindowsDialog::GetTemplate(), m_pFrame), "dialog not created");
        UiPump();
        return *m_dialog;
    }
    // Needs an earlier Dialog() call, as do Click and Select: they all go through m_dialog.
    BOOL Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(m_dialog->GetSafeHwnd(), id)); }
    void Click(int id) {
        // The notification goes straight to the dialog and not through the button, so a disabled
        // button does not hold it back; tests check that state with Enabled.
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                              reinterpret_cast<LPARAM>(::GetDlgItem(m_dialog->GetSafeHwnd(), id)));
        UiPump();
    }
    // Selects exactly the listed windows, as the user would with Ctrl.
    void Select(const std::vector<HWND>& windows) {
        CListBox& list = m_dialog->m_wndList;
        for (int i = 0; i < list.GetCount(); i++) {
            // Each row carries its child's handle as item data, so rows are matched by window and
            // the order of the list does not matter. Rows not in the vector are deselected, and an
            // empty vector clears the selection.
            HWND h = reinterpret_cast<HWND>(list.GetItemData(i));
            list.SetSel(i, std::find(windows.begin(), windows.end(), h) != windows.end());
        }
        // SetSel does not notify the parent as a user's click does. Without this message the
        // dialog would not hear of the new selection and its buttons would keep their old state.
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CKivPWindowsDialog::IdList, LBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
        UiPump();
    }
    CMDIFrameWnd* m_pFrame = nullptr;
    std::vector<HWND> m_children;
    std::unique_ptr<CKivPWindowsDialog> m_dialog;
};

}  // namespace

UI_TEST(UiWindowsDialogListsChildrenAndSelectsTheActive) {
    MdiFixture mdi(3);
    CKivPWindowsDialog& dlg = mdi.Dialog();
    UI_CHECK_EQ_STR(UiWindowText(dlg.GetSafeHwnd()), "Windows");
    struct Control {
        int id;
        const char* text;
    } controls[] = {{CKivPWindowsDialog::IdActivate, "&Activate"},  {IDOK, "&OK"},
                    {CKivPWindowsDialog::IdSave, "&Save"},          {CKivPWindowsDialog::IdClose, "&Close Window(s)"},
                    {CKivPWindowsDialog::IdCascade, "Cascade"},     {CKivPWindowsDialog::IdTileHorz, "Tile &Horizontally"},
                    {CKivPWindowsDialog::IdTileVert, "Tile &Vertically"}, {CKivPWindowsDialog::IdMinimize, "&Minimize"},
                    {57670, "&Help"}};
    for (const Control& c : controls)
        UI_CHECK_EQ_STR(UiWindowText(::GetDlgItem(dlg.GetSafeHwnd(), c.id)), c.text);
    UI_CHECK(!::IsWindowVisible(::GetDlgItem(dlg.GetSafeHwnd(), 57670)), "Help hidden without the help setting");

    const std::vector<HWND> listed = dlg.GetListedWindows();
    UI_CHECK(listed.size() == 3, "%d listed", static_cast<int>(listed.size()));
    // With the size already known to be 3, finding each child proves that nothing else is listed,
    // whatever the order.
    for (HWND h : mdi.m_children)
        UI_CHECK(std::find(listed.begin(), listed.end(), h) != listed.end(), "a child is missing");
    const std::vector<HWND> selected = dlg.GetSelectedWindows();
    // The MDI client window, not the frame, answers this message with the handle of the active
    // child.
    HWND hActive = reinterpret_cast<HWND>(::SendMessageA(mdi.m_pFrame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    UI_CHECK(selected.size() == 1 && selected[0] == hActive, "the active child is the one selection");

    // One selected: activate, close and minimise; not the arranging ones;
    // two: the arranging ones and no activate. Save never.
    struct Step {
        size_t nSelect;
        BOOL activate, close, minimize, arrange;
    } steps[] = {{1, TRUE, TRUE, TRUE, FALSE}, {2, FALSE, TRUE, TRUE, TRUE}, {0, FALSE, FALSE, FALSE, FALSE}};
    for (const Step& s : steps) {
        // Takes the first nSelect children: 2 selects Child 1 and Child 2, and 0 gives an empty
        // vector that clears the selection.
        mdi.Select(std::vector<HWND>(mdi.m_children.begin(), mdi.m_children.begin() + static_cast<long>(s.nSelect)));
        UI_CHECK(mdi.Enabled(CKivPWindowsDialog::IdActivate) == s.activate, "%d selected: activate", (int)s.nSelect);
        UI_CHECK(mdi.Enabled(CKivPWindowsDialog::IdClose) == s.close, "%d selected: close", (int)s.nSelect);
        UI_CHECK(mdi.Enabled(CKivPWindowsDialog::IdMinimize) == s.minimize, "%d selected: minimize", (int)s.nSelect);
        for (int id : {CKivPWindowsDialog::IdCascade, CKivPWindowsDialog::IdTileHorz, CKivPWindowsDialog::IdTileVert})
            UI_CHECK(mdi.Enabled(id) == s.arrange, "%d selected: arrange %d", (int)s.nSelect, id);
        UI_CHECK(!mdi.Enabled(CKivPWindowsDialog::IdSave), "Save enabled with %d selected", (int)s.nSelect);
    }
    // Activate with one selected: that child becomes the active one.
    mdi.Select({mdi.m_children[0]});
    // Child 3 was created last and started as the active one, so finding Child 1 active afterwards
    // shows that the button did the work.
    mdi.Click(CKivPWindowsDialog::IdActivate);
    hActive = reinterpret_cast<HWND>(::SendMessageA(mdi.m_pFrame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    UI_CHECK(hActive == mdi.m_children[0], "Activate made another child active");
}

UI_TEST(UiWindowsDialogTilingTwoOfFiveMinimisesTheOthers) {
    MdiFixture mdi(5);
    CKivPWindowsDialog& dlg = mdi.Dialog();
    // Child 2 and Child 4; after each arranging button Child 1, 3 and 5 must be icons.
    const std::vector<HWND> chosen = {mdi.m_children[1], mdi.m_children[3]};
    // The passes share one set of children, so the second and third start with the unchosen ones
    // already minimised.
    for (int id : {CKivPWindowsDialog::IdTileHorz, CKivPWindowsDialog::IdTileVert, CKivPWindowsDialog::IdCascade}) {
        mdi.Select(chosen);
        mdi.Click(id);
        for (HWND h : mdi.m_children) {
            const bool bChosen = std::find(chosen.begin(), chosen.end(), h) != chosen.end();
            // Holds when exactly one of "is an icon" and "was chosen" is true: Child 2 has to be
            // open, Child 1 has to be an icon.
            UI_CHECK((::IsIconic(h) != 0) == !bChosen, "button %d: %s %s", id, UiWindowText(h).c_str(),
                     ::IsIconic(h) ? "minimised" : "shown");
        }
        UI_CHECK(dlg.GetSelectedWindows().size() == 2, "the selection survives");
        UI_CHECK(!mdi.Enabled(CKivPWindowsDialog::IdSave), "Save enabled after arranging");
    }
    // Tiled side by side: the two do not overlap.
    mdi.Select(chosen);
    // The loop ended with Cascade, which lays windows over each other, so the two are tiled again
    // before their rectangles are compared.
    mdi.Click(CKivPWindowsDialog::IdTileVert);
    CRect a, b, both;
    ::GetWindowRect(chosen[0], &a);
    ::GetWindowRect(chosen[1], &b);
    // IntersectRect returns zero for an empty intersection, so windows that merely share an edge
    // pass.
    UI_CHECK(!both.IntersectRect(a, b), "tiled windows overlap");

    // Minimize: the selected go to icons, the list keeps all five.
    mdi.Select({mdi.m_children[1]});
    // This child was tiled just before and is open, so the icon state found below comes from this
    // click.
    mdi.Click(CKivPWindowsDialog::IdMinimize);
    UI_CHECK(::IsIconic(mdi.m_children[1]), "Minimize left the child open");
    UI_CHECK(dlg.GetListedWindows().size() == 5, "%d listed", (int)dlg.GetListedWindows().size());
}

// Close needs every selected child to be closable: Child 2 alone or together with Child 1 disables
// it, while Child 1 alone or with Child 3 leaves it enabled.
UI_TEST(UiWindowsDialogCloseKeepsChildrenWithoutClose) {
    // GetSystemMenu with FALSE returns a menu copy that belongs to this one child, so greying its
    // Close leaves the other children's menus alone.
    MdiFixture mdi(3);
    // The second child's Close is greyed in its system menu.
    ::EnableMenuItem(::GetSystemMenu(mdi.m_children[1], FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    CKivPWindowsDialog& dlg = mdi.Dialog();
    struct Case {
        std::vector<HWND> selection;
        BOOL close;
    } cases[] = {{{mdi.m_children[1]}, FALSE},
                 {{mdi.m_children[0]}, TRUE},
                 {{mdi.m_children[0], mdi.m_children[1]}, FALSE},
                 {{mdi.m_children[0], mdi.m_children[2]}, TRUE}};
    for (const Case& c : cases) {
        mdi.Select(c.selection);
        // The check fails only when the button differs from c.close, so the message prints
        // !c.close as the state that was found.
        UI_CHECK(mdi.Enabled(CKivPWindowsDialog::IdClose) == c.close, "%d selected: close %d",
                 (int)c.selection.size(), !c.close);
        // The greyed Close does not stop arranging.
        UI_CHECK(mdi.Enabled(CKivPWindowsDialog::IdMinimize), "minimize");
    }
    // Closing the other two leaves the one that cannot be closed.
    mdi.Select({mdi.m_children[0], mdi.m_children[2]});
    // Click pumps messages before it returns, which gives the closing children time to go before
    // their handles are tested.
    mdi.Click(CKivPWindowsDialog::IdClose);
    UI_CHECK(!::IsWindow(mdi.m_children[0]) && !::IsWindow(mdi.m_children[2]), "children not closed");
    const std::vector<HWND> listed = dlg.GetListedWindows();
    UI_CHECK(listed.size() == 1 && listed[0] == mdi.m_children[1], "%d listed", (int)listed.size());
}

UI_TEST(UiWindowsDialogChildWithoutSystemMenuStopsArranging) {
    MdiFixture mdi(3);
    HWND hPlain = mdi.m_children[2];
    ::SetWindowLongPtrA(hPlain, GWL_STYLE, ::GetWindowLongPtrA(hPlain, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
    // The style is changed before the dialog is created because m_bMDIActions is checked straight
    // after creation, with no selection made by the test.
    CKivPWindowsDialog& dlg = mdi.Dialog();
    UI_CHECK(!dlg.m_bMDIActions, "arrangeable with a child without system menu");
    for (size_t n : {size_t{1}, size_t{2}, size_t{3}}) {
        // Only n = 3 includes hPlain. With 1 or 2 the selected children all have system menus and
        // the buttons must still be off, so one plain child blocks arranging for the whole dialog.
        mdi.Select(std::vector<HWND>(mdi.m_children.begin(), mdi.m_children.begin() + static_cast<long>(n)));
        for (int id : {CKivPWindowsDialog::IdCascade, CKivPWindowsDialog::IdTileHorz, CKivPWindowsDialog::IdTileVert,
                       CKivPWindowsDialog::IdMinimize})
            UI_CHECK(!mdi.Enabled(id), "%d selected: button %d enabled", (int)n, id);
    }
    // Without a system menu there is no Close command either.
    mdi.Select({hPlain});
    UI_CHECK(!mdi.Enabled(CKivPWindowsDialog::IdClose), "close enabled");
}

UI_TEST(UiWindowsDialogLongTitlesAreCutAt256) {
    MdiFixture mdi(1);
    mdi.Add(std::string(300, 'x'));
    CKivPWindowsDialog& dlg = mdi.Dialog();
    int nLongest = 0;
    // The list holds "Child 1" with 7 characters and the 300-character title, so the maximum is
    // the length of the cut one.
    for (int i = 0; i < dlg.m_wndList.GetCount(); i++) nLongest = std::max(nLongest, dlg.m_wndList.GetTextLen(i));
    UI_CHECK(nLongest == 256, "longest item %d characters", nLongest);
    // The list draws (owner-drawn) without trouble, and the screenshot shows it.
    dlg.ShowWindow(SW_SHOW);
    // Painting has to be finished before the capture, or the picture could show rows not yet
    // drawn.
    dlg.RedrawWindow();
    UiPump();
    UiCapture(dlg.GetSafeHwnd()).SavePng("windows_dialog");
    // The active child's row is drawn selected, the other one plain; the
    // icon sits at the left of each row.
    const UiCapture list(dlg.m_wndList.GetSafeHwnd());
    // The long-titled child was added last and is active, so the two rows cover both the selected
    // and the plain case.
    for (int i = 0; i < 2; i++) {
        CRect row;
        dlg.m_wndList.GetItemRect(i, &row);
        const bool bSelected = dlg.m_wndList.GetSel(i) > 0;
        // Samples the background near the right edge at half height, well away from the icon: a
        // row ending at 200 is read at x = 197.
        const COLORREF clr = list.Pixel(row.right - 3, row.CenterPoint().y);
        // A failure prints the COLORREF in hex with blue first, so RGB(10, 36, 106) appears as
        // 6a240a.
        UI_CHECK(clr == (bSelected ? RGB(10, 36, 106) : RGB(255, 255, 255)), "row %d: %06lx", i, clr);
    }
}
