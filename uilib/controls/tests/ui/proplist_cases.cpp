// The property list as a window: editing rows with the mouse and the
// keyboard (switches, list-only option rows, composite rows, refused and
// discarded text), the one change notice per edit, the column divider, the
// drop-down list from the keyboard, scrolling, the look of a list with
// groups, an open editor and the description area, and the rows' buttons
// in each look.
#include "uiharness.h"

#include "KivPColorBar.h"
#include "KivPColorProp.h"
#include "KivPFileProp.h"
#include "KivPLibrary.h"
#include "KivPMaskEdit.h"
#include "KivPThemedSpinButton.h"
#include "KivPPropList.h"
#include "KivPSystemData.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"
#include "../../../tests/ui/uicore_support.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The child id given to the list in Create. The change notice brings it back in wParam, and the
// cases compare it there to see that the notice came from this list.
constexpr UINT kListId = 4711;

// The list's owner: records every change notice.
class CPropHost : public CWnd {
public:
    // One recorded notice. strValue is a copy made when the message arrived, so later edits leave
    // it alone, while pProp only points at the row and is compared by identity.
    struct Notice {
        WPARAM wParam;
        CKivPProp* pProp;
        CString strValue;  // the row's text when the notice came
    };
    // Grows for as long as the fixture lives and is not cleared between steps, so the counts
    // checked in a case are running totals: a step that must send nothing is checked by the total
    // staying the same.
    std::vector<Notice> notices;

    // The row's text is read inside the handler, so a row has to hold its new value before it
    // sends the notice; a row that told its owner first and stored afterwards would record its old
    // text here.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == KIVM_PROPERTYCHANGED) {
            auto* pProp = reinterpret_cast<CKivPProp*>(lParam);
            notices.push_back({wParam, pProp, pProp->FormatProperty()});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The host window with the list filling it, plus helpers that play the user. Rows are made with
// new and given to the list; the only row that a case deletes itself is one it has taken out again
// with RemoveRow.
struct PropFixture {
    CPropHost host;
    CKivPPropList list;

    // The host is a bare pop-up without a border, so the list at (0,0) with the size cx by cy
    // covers it completely. The default list style has a one-pixel border, which makes the list's
    // client area two pixels smaller in both directions.
    explicit PropFixture(int cx = 320, int cy = 240, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER) {
        if (!host.CreateEx(0, AfxRegisterWndClass(0), "proplist", WS_POPUP | WS_VISIBLE, 40, 40, cx, cy, nullptr,
                           nullptr))
            UiFail("host not created");
        if (!list.Create(dwStyle, CRect(0, 0, cx, cy), &host, kListId)) UiFail("list not created");
        // Type and Key send to whatever window has the focus, so the host has to be the active
        // window before a case starts to type.
        host.SetForegroundWindow();
        // Activation comes back from the display late under Wine.
        UiPumpUntil([this] { return ::GetForegroundWindow() == host.m_hWnd; }, 3000);
    }
    // Destroying the host window destroys the list's window with it, while both C++ objects are
    // still alive. The members go afterwards, the list before the host.
    ~PropFixture() { host.DestroyWindow(); }

    HWND Hwnd() const { return list.GetSafeHwnd(); }
    // A point in the middle of a row's value or name part.
    CPoint Value(const CKivPProp* p) const {
        // Worked out from the current layout, in the list's client coordinates: with the divider
        // at 159 and the row's right edge at 318 it gives x = 238. The row has to be laid out and
        // visible, because a row inside a collapsed group has an empty rectangle.
        return CPoint((list.GetColumnDividerX() + p->GetRect().right) / 2, (p->GetRect().top + p->GetRect().bottom) / 2);
    }
    // The extra 10 pixels move the point away from the left margin, where the expand box takes
    // clicks: from 0 to a divider at 159 the middle is 79 and the point 89. A very narrow name
    // column would put it past the divider.
    CPoint Name(const CKivPProp* p) const {
        return CPoint((p->GetRect().left + list.GetColumnDividerX()) / 2 + 10,
                      (p->GetRect().top + p->GetRect().bottom) / 2);
    }
    // Posts straight to the list whatever window lies at that point, so a press reaches the list
    // even where an open editor covers the value. The coordinates are the list's client
    // coordinates.
    void Mouse(UINT msg, CPoint pt, WPARAM wParam = 0) { UiPostAndPump(Hwnd(), msg, wParam, MAKELPARAM(pt.x, pt.y)); }
    void Click(CPoint pt) {
        Mouse(WM_LBUTTONDOWN, pt, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, pt);
    }
    // The button down, up, double click and up of a real double click.
    void DoubleClick(CPoint pt) {
        // The ordinary click comes first, as with a real mouse, so whatever a single click does
        // (opening the editor on a value, for instance) has already happened when the double click
        // arrives. The cases that count toggles rely on that first click not toggling.
        Click(pt);
        Mouse(WM_LBUTTONDBLCLK, pt, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, pt);
    }
    // Characters typed into the window with the focus.
    void Type(const char* text) {
        // The focus is asked for again at every character, because the first one can open an
        // editor that takes the focus: of "4,5" the 4 goes to the list and the rest to the editor.
        // The BYTE cast keeps characters above 127 from being sign-extended into a wrong WPARAM.
        for (const char* p = text; *p; ++p) UiPostAndPump(::GetFocus(), WM_CHAR, static_cast<BYTE>(*p), 1);
    }
    void Key(UINT vk) { UiKey(::GetFocus(), vk); }
    std::string EditorText(const CKivPProp* p) const {
        return p->GetInPlaceWnd() != nullptr ? UiWindowText(p->GetInPlaceWnd()->GetSafeHwnd()) : std::string("<none>");
    }
};

// Reads the row's stored value as text, not the editor: while "7,x" stands refused in the editor
// of a composite row, this still gives "4, 5, 3".
std::string Shown(CKivPProp* p) { return std::string(p->FormatProperty()); }

}  // namespace

// A switch row goes through its two values by double click and by the blank key, and the running
// total of notices shows that a toggle sends exactly one.
UI_TEST(PropListSwitchTogglesOnDoubleClickWithOneNotice) {
    PropFixture f;
    auto* pGroup = new CKivPProp("Options", 1);
    auto* pSwitch = new CKivPProp("Crear", KivPBoolValue(false), "A switch", 2);
    pGroup->AddSubItem(pSwitch);
    f.list.AddProperty(pGroup);
    UI_CHECK_EQ_STR(Shown(pSwitch), "False");

    f.DoubleClick(f.Value(pSwitch));
    UI_CHECK_EQ_STR(Shown(pSwitch), "True");
    UI_CHECK(f.host.notices.size() == 1, "%d notices", (int)f.host.notices.size());
    UI_CHECK(f.host.notices[0].wParam == kListId && f.host.notices[0].pProp == pSwitch, "notice of the list and row");
    UI_CHECK_EQ_STR(std::string(f.host.notices[0].strValue), "True");
    // The editor is a read-only field over a list of exactly the two texts.
    UI_CHECK(pSwitch->IsInPlaceEditing(), "editing");
    UI_CHECK_EQ_STR(f.EditorText(pSwitch), "True");
    UI_CHECK(pSwitch->GetInPlaceWnd()->GetStyle() & ES_READONLY, "read-only field");
    CComboBox* pCombo = pSwitch->GetComboWnd();
    UI_CHECK(pCombo != nullptr && pCombo->GetCount() == 2, "two options");
    CString s0, s1;
    pCombo->GetLBText(0, s0);
    pCombo->GetLBText(1, s1);
    // The order is fixed, True before False, although the row started as False and has been
    // toggled since.
    UI_CHECK(s0 == "True" && s1 == "False", "options %s, %s", (LPCTSTR)s0, (LPCTSTR)s1);

    // A second double click goes back; the texts follow the list's labels.
    f.DoubleClick(f.Value(pSwitch));
    UI_CHECK_EQ_STR(Shown(pSwitch), "False");
    UI_CHECK(f.host.notices.size() == 2, "%d notices", (int)f.host.notices.size());
    f.Key(VK_RETURN);
    // The two options exist only while the editor is open: the row is given them for its list and
    // loses them when Enter closes it. This Enter changes nothing, so it must not add a notice
    // either.
    UI_CHECK(!pSwitch->IsInPlaceEditing() && pSwitch->GetOptionCount() == 0, "closed, options dropped");
    // New labels change only how the value is written. The row is False at this point, so its text
    // turns from "False" to "No" without an edit and without a notice.
    f.list.SetBoolLabels("S\xed", "No");
    UI_CHECK_EQ_STR(Shown(pSwitch), "No");
    f.DoubleClick(f.Value(pSwitch));
    UI_CHECK_EQ_STR(Shown(pSwitch), "S\xed");
    // Looks at the stored variant itself, because the text now depends on the labels and would not
    // show a wrong value behind a right label.
    UI_CHECK(pSwitch->GetValue().boolVal == VARIANT_TRUE, "true");
    // The blank toggles too.
    f.Key(VK_SPACE);
    UI_CHECK_EQ_STR(Shown(pSwitch), "No");
    // Four in total: three double clicks and the blank. Neither the Enter that closed the editor
    // nor the change of labels has added one.
    UI_CHECK(f.host.notices.size() == 4, "%d notices", (int)f.host.notices.size());
}

// The search for a letter ignores case, starts after the current option and wraps round. With
// Apple, tomato, Tea and "tomato" current, T gives "Tea"; the next T finds nothing after "Tea",
// starts again at the top, passes Apple and gives "tomato".
UI_TEST(PropListListOnlyRowChoosesByFirstLetter) {
    PropFixture f;
    CKivPTextValue tomato("tomato");
    auto* pRow = new CKivPProp("Fruta", tomato, "", 3);
    for (const char* s : {"Apple", "tomato", "Tea"}) pRow->AddOption(s);
    pRow->AllowEdit(FALSE);
    auto* pOther = new CKivPProp("Otro", KivPLongValue(1));
    f.list.AddProperty(pRow);
    f.list.AddProperty(pOther);
    // A click on the name selects the row but leaves the focus on the list, which is what lets the
    // next key be typed on the list and not into an editor.
    f.Click(f.Name(pRow));
    UI_CHECK(f.list.GetCurSel() == pRow, "selected");

    // Typed on the list: the editor opens, the choice is made, it closes.
    UiKey(f.Hwnd(), 'T');
    UI_CHECK_EQ_STR(Shown(pRow), "Tea");
    UI_CHECK(f.host.notices.size() == 1 && f.host.notices[0].pProp == pRow, "%d notices", (int)f.host.notices.size());
    UI_CHECK(!pRow->IsInPlaceEditing(), "editor closed");
    // No option begins with X, so the choice stays, nobody is told, and the list still has the
    // focus with no editor left open.
    UiKey(::GetFocus(), 'X');
    UI_CHECK_EQ_STR(Shown(pRow), "Tea");
    UI_CHECK(f.host.notices.size() == 1, "%d notices", (int)f.host.notices.size());
    UI_CHECK(!pRow->IsInPlaceEditing(), "editor closed");
    UI_CHECK(::GetFocus() == f.Hwnd(), "focus on the list");

    // Typed into the open editor: the same choice, after the current one.
    f.Click(f.Value(pRow));
    UI_CHECK(pRow->IsInPlaceEditing(), "editing");
    UI_CHECK(::GetFocus() == pRow->GetInPlaceWnd()->GetSafeHwnd(), "focus in the editor");
    UiKey(::GetFocus(), 'T');
    UI_CHECK_EQ_STR(Shown(pRow), "tomato");
    UI_CHECK(f.host.notices.size() == 2, "%d notices", (int)f.host.notices.size());
    // An arrow closes the editor and moves the selection.
    f.Click(f.Value(pRow));
    // The key goes to the editor, which has the focus, and yet it must act on the list: the editor
    // closes without a change and the selection moves to the next row.
    f.Key(VK_DOWN);
    UI_CHECK(f.list.GetCurSel() == pOther && !pRow->IsInPlaceEditing(), "moved down");
}

UI_TEST(PropListCompositeRowTakesTypedPieces) {
    PropFixture f;
    // The TRUE makes the parent a composite row: its text is that of its sub rows joined by a
    // comma and a blank, and text typed into it is split at the commas and handed back to them.
    auto* pPoint = new CKivPProp("Punto", 5, TRUE);
    for (long n : {1, 2, 3}) pPoint->AddSubItem(new CKivPProp("c", KivPLongValue(n)));
    f.list.AddProperty(pPoint);
    UI_CHECK_EQ_STR(Shown(pPoint), "1, 2, 3");
    f.Click(f.Name(pPoint));
    UI_CHECK(f.list.GetCurSel() == pPoint, "selected");
    f.Type("4,5");
    UI_CHECK(pPoint->IsInPlaceEditing(), "typing opened the editor");
    // Typing on the list starts a fresh text; the first character replaces the old "1, 2, 3" and
    // is not added to it.
    UI_CHECK_EQ_STR(f.EditorText(pPoint), "4,5");
    f.Key(VK_RETURN);
    // Two pieces were typed for three sub rows, so the first two take 4 and 5 and the third keeps
    // its 3.
    UI_CHECK_EQ_STR(Shown(pPoint), "4, 5, 3");
    // Two sub rows changed, but the owner hears once, and the notice names the composite row and
    // not the sub rows.
    UI_CHECK(f.host.notices.size() == 1 && f.host.notices[0].pProp == pPoint, "%d notices",
             (int)f.host.notices.size());
    UI_CHECK(!pPoint->IsInPlaceEditing() && ::GetFocus() == f.Hwnd(), "closed, focus on the list");

    // A piece that is no number: beep, the editor stays, nothing changes.
    f.Type("7,x");
    f.Key(VK_RETURN);
    UI_CHECK(pPoint->IsInPlaceEditing(), "the editor stays open");
    // The first piece, 7, is a proper number, yet it is not stored either: one bad piece refuses
    // the whole text, so the row never ends up half changed.
    UI_CHECK_EQ_STR(Shown(pPoint), "4, 5, 3");
    UI_CHECK(f.host.notices.size() == 1, "%d notices", (int)f.host.notices.size());
    f.Key(VK_ESCAPE);
    UI_CHECK(!pPoint->IsInPlaceEditing(), "Escape drops it");
    UI_CHECK_EQ_STR(Shown(pPoint), "4, 5, 3");
}

// Follows one number row through the three ends an edit can have: dropped by Escape, refused
// because the text is no number, and taken when the user moves on to another row.
UI_TEST(PropListEscapeRestoresAndRefusedTextKeepsTheEditor) {
    PropFixture f;
    auto* pNumber = new CKivPProp("N\xfamero", KivPLongValue(5), "", 7);
    auto* pOther = new CKivPProp("Otro", KivPLongValue(8));
    f.list.AddProperty(pNumber);
    f.list.AddProperty(pOther);
    f.Click(f.Value(pNumber));
    UI_CHECK(pNumber->IsInPlaceEditing(), "editing");
    UI_CHECK_EQ_STR(f.EditorText(pNumber), "5");
    // Puts the text in without any key messages. The row finds it because it reads the editor's
    // text when the edit ends, not character by character.
    pNumber->GetInPlaceWnd()->SetWindowText("77");
    f.Key(VK_ESCAPE);
    UI_CHECK(!pNumber->IsInPlaceEditing(), "closed");
    UI_CHECK(pNumber->GetValue().lVal == 5, "old value %ld", (long)pNumber->GetValue().lVal);
    UI_CHECK(f.host.notices.empty(), "no notice");

    // Text that is no number: Enter beeps and keeps the editor, a click on
    // another row is swallowed, the value stays.
    f.Click(f.Value(pNumber));
    pNumber->GetInPlaceWnd()->SetWindowText("abc");
    f.Key(VK_RETURN);
    UI_CHECK(pNumber->IsInPlaceEditing(), "still editing");
    UI_CHECK(::GetFocus() == pNumber->GetInPlaceWnd()->GetSafeHwnd(), "focus stays in the editor");
    f.Click(f.Value(pOther));
    UI_CHECK(f.list.GetCurSel() == pNumber && pNumber->IsInPlaceEditing(), "the press elsewhere is swallowed");
    UI_CHECK(pNumber->GetValue().lVal == 5 && f.host.notices.empty(), "nothing stored");
    // Mended text goes in with one notice; a click elsewhere commits it.
    pNumber->GetInPlaceWnd()->SetWindowText("12");
    // One click does two things here: it stores 12 in the row being edited, and as that succeeded
    // it goes on to select the row that was pressed. With the refused text before, the same click
    // did neither.
    f.Click(f.Value(pOther));
    UI_CHECK(pNumber->GetValue().lVal == 12, "stored %ld", (long)pNumber->GetValue().lVal);
    UI_CHECK(f.host.notices.size() == 1 && f.host.notices[0].pProp == pNumber, "%d notices",
             (int)f.host.notices.size());
    UI_CHECK(f.list.GetCurSel() == pOther, "the press selected the other row");
}

// Drags the divider beyond both ends to find its limits, then sets it by release, by key and
// through the header, which have to stay in step with the same column width.
UI_TEST(PropListColumnDividerStopsAtItsLimits) {
    PropFixture f(320, 240);
    for (int i = 0; i < 3; ++i) f.list.AddProperty(new CKivPProp("Fila", KivPLongValue(i)));
    CRect rectClient;
    f.list.GetClientRect(rectClient);
    // With a one-pixel border the client is 318 wide, so the column starts at 159.
    UI_CHECK(f.list.GetLeftColumnWidth() == rectClient.Width() / 2, "half the width: %d",
             f.list.GetLeftColumnWidth());
    int y = f.list.GetListRect().top + 5;
    // One pixel beside the divider still takes hold of it, so the press need not hit the line
    // exactly.
    f.Mouse(WM_LBUTTONDOWN, CPoint(f.list.GetColumnDividerX() + 1, y), MK_LBUTTON);
    UI_CHECK(f.list.IsTrackingDivider(), "tracking");
    f.Mouse(WM_MOUSEMOVE, CPoint(5000, y), MK_LBUTTON);
    // Room for a scroll bar and 5 more pixels is kept at the right even while no bar is shown.
    // With a client width of 318 and a bar 17 wide the limit is 318 - 17 - 5 = 296.
    int nMax = rectClient.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 5;
    UI_CHECK(f.list.GetLeftColumnWidth() == nMax, "width %d, limit %d", f.list.GetLeftColumnWidth(), nMax);
    HDITEM item{};
    item.mask = HDI_WIDTH;
    f.list.GetHeaderCtrl().GetItem(0, &item);
    UI_CHECK(item.cxy == nMax + 2, "header item 0 follows: %d", item.cxy);
    // Negative positions happen when the mouse is captured and leaves the window at the left.
    // MAKELPARAM keeps the low 16 bits, so -300 arrives intact only if the list reads the
    // coordinate as signed; the column then stops at one row height.
    f.Mouse(WM_MOUSEMOVE, CPoint(-300, y), MK_LBUTTON);
    UI_CHECK(f.list.GetLeftColumnWidth() == f.list.GetRowHeight(), "left limit %d", f.list.GetLeftColumnWidth());
    // No move comes before this release, so the release itself has to place the divider, and x =
    // 90 in the client area is a column width of 90.
    f.Mouse(WM_LBUTTONUP, CPoint(90, y));
    UI_CHECK(!f.list.IsTrackingDivider() && f.list.GetLeftColumnWidth() == 90, "dropped at 90: %d",
             f.list.GetLeftColumnWidth());
    UI_CHECK(::GetCapture() != f.Hwnd(), "capture released");
    // Ctrl+Right moves it by 5.
    UiKey(f.Hwnd(), VK_RIGHT, true);
    UI_CHECK(f.list.GetLeftColumnWidth() == 95, "%d", f.list.GetLeftColumnWidth());
    // The header's divider sets it too (its item is 2 pixels wider).
    item.cxy = 122;
    f.list.GetHeaderCtrl().SetItem(0, &item);
    UiPump();
    UI_CHECK(f.list.GetLeftColumnWidth() == 120, "from the header: %d", f.list.GetLeftColumnWidth());
}

UI_TEST(PropListAltDownOpensTheListAndEnterTakesTheChoice) {
    PropFixture f;
    CKivPTextValue apple("Apple");
    auto* pRow = new CKivPProp("Fruta", apple);
    for (const char* s : {"Apple", "tomato", "Tea"}) pRow->AddOption(s);
    f.list.AddProperty(pRow);
    f.Click(f.Name(pRow));
    UI_CHECK(::GetFocus() == f.Hwnd(), "focus on the list");
    UINT scan = ::MapVirtualKeyA(VK_DOWN, 0);
    // Alt+Down as Windows reports it: repeat count 1 in the low word, the scan code from bit 16
    // and bit 29 set for Alt held down. With scan code 0x50 the value is 0x20500001. It is sent as
    // a message, so no Alt key is really down for the keys that follow.
    UiPostAndPump(f.Hwnd(), WM_SYSKEYDOWN, VK_DOWN, 1 | (static_cast<LPARAM>(scan) << 16) | (1L << 29));
    UiPump();
    CComboBox* pCombo = pRow->GetComboWnd();
    UI_CHECK(pRow->IsInPlaceEditing() && pCombo != nullptr, "editor with its list");
    UI_CHECK(pCombo->GetDroppedState(), "the list is down");
    UI_CHECK(pRow->IsButtonPressed(), "button drawn pressed");
    // The list opens on the option the row shows, so the Down below moves from 0 to 1 and Enter
    // takes "tomato". An unset selection would make the same key choose "Apple".
    UI_CHECK(pCombo->GetCurSel() == 0, "the shown option is chosen: %d", pCombo->GetCurSel());
    f.Key(VK_DOWN);
    UI_CHECK(pCombo->GetCurSel() == 1, "moved to %d", pCombo->GetCurSel());
    f.Key(VK_RETURN);
    UiPump();
    UI_CHECK_EQ_STR(Shown(pRow), "tomato");
    UI_CHECK(f.host.notices.size() == 1 && f.host.notices[0].pProp == pRow, "%d notices",
             (int)f.host.notices.size());
    UI_CHECK(!pCombo->GetDroppedState(), "closed up");
}

UI_TEST(PropListScrollBarAppearsWithMoreRowsThanFit) {
    PropFixture f(300, 160);
    auto* pGroup = new CKivPProp("Grupo", 1);
    f.list.AddProperty(pGroup);
    for (int i = 0; i < 3; ++i) pGroup->AddSubItem(new CKivPProp("Fila", KivPLongValue(i), "", 10 + i));
    // The rows go into the group here and not through the list, and the layout is done again
    // before the bar and the row rectangles are read.
    f.list.AdjustLayout();
    CRect rectBar;
    f.list.GetVertScrollBar().GetWindowRect(rectBar);
    // When everything fits, the bar's window still exists and can be asked for its rectangle, but
    // it has no size.
    UI_CHECK(rectBar.IsRectEmpty(), "no scroll bar for 4 rows");
    for (int i = 0; i < 12; ++i) pGroup->AddSubItem(new CKivPProp("M\xe1s", KivPLongValue(i), "", 20 + i));
    f.list.AdjustLayout();
    f.list.GetVertScrollBar().GetWindowRect(rectBar);
    CRect rectClient;
    f.list.GetClientRect(rectClient);
    UI_CHECK(rectBar.Width() == ::GetSystemMetrics(SM_CXVSCROLL), "bar width %d", rectBar.Width());
    UI_CHECK(f.list.GetListRect().right == rectClient.right - rectBar.Width(), "the list narrows");
    // End selects the last row and scrolls it into view; Home goes back.
    f.Click(f.Name(pGroup));
    f.Key(VK_END);
    // 3 and 12 sub rows make 15, so the last has index 14; with the group itself there are 16
    // rows.
    CKivPProp* pLast = pGroup->GetSubItem(14);
    UI_CHECK(f.list.GetCurSel() == pLast, "last row selected");
    UI_CHECK(pLast->GetRect().bottom <= f.list.GetListRect().bottom, "in view: %d", (int)pLast->GetRect().bottom);
    // The offset counts rows, not pixels, and the bar's position is the same number, so the two
    // can be compared directly.
    UI_CHECK(f.list.GetVertScrollBar().GetScrollPos() == f.list.m_nVertScrollOffset, "bar follows");
    f.Key(VK_HOME);
    UI_CHECK(f.list.GetCurSel() == pGroup && f.list.m_nVertScrollOffset == 0, "back at the top");
    // Page Down moves the selection a page and keeps it in view; the wheel
    // scrolls a line per notch, within the range.
    f.Key(VK_NEXT);
    int nPage = f.list.m_nVertScrollPage;
    // The group is row 0, so a page down from it lands on row nPage, which is its sub item nPage -
    // 1: with a page of 8 rows that is GetSubItem(7).
    UI_CHECK(f.list.GetCurSel() == pGroup->GetSubItem(nPage - 1), "a page down (%d rows)", nPage);
    UI_CHECK(f.list.GetCurSel()->GetRect().bottom <= f.list.GetListRect().bottom, "in view");
    f.Key(VK_HOME);
    CRect rectWnd;
    f.list.GetWindowRect(rectWnd);
    // A wheel message carries screen coordinates, unlike the button messages, so the point comes
    // from the window rectangle. The turn is signed in the high word: -2 * 120 = -240, and the
    // cast to WORD keeps its bits as 0xFF10.
    UiPostAndPump(f.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), MAKELPARAM(rectWnd.left + 5, rectWnd.top + 40));
    UI_CHECK(f.list.m_nVertScrollOffset == 2, "two notches down: %d", f.list.m_nVertScrollOffset);
    // Far more notches than the list is scrolled by: from offset 2 the 20 notches up have to stop
    // at 0.
    UiPostAndPump(f.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 20 * WHEEL_DELTA), MAKELPARAM(rectWnd.left + 5, rectWnd.top + 40));
    UI_CHECK(f.list.m_nVertScrollOffset == 0, "back up, not beyond: %d", f.list.m_nVertScrollOffset);
    // Collapsing with Left: everything fits again.
    f.Key(VK_LEFT);
    UI_CHECK(!pGroup->IsExpanded() && f.list.m_nVertScrollTotal == 0, "collapsed, nothing to scroll");
}

UI_TEST(PropListTooltipsForCutNamesAndDisabledRows) {
    PropFixture f(240, 160);
    auto* pLong = new CKivPProp("A very long property name that cannot fit", KivPLongValue(1));
    auto* pShort = new CKivPProp("Corto", KivPLongValue(2));
    auto* pOff = new CKivPProp("Apagado", KivPLongValue(3));
    pOff->Enable(FALSE);
    f.list.AddProperty(pLong);
    f.list.AddProperty(pShort);
    f.list.AddProperty(pOff);
    f.list.RedrawWindow();
    UiPump();
    UI_CHECK(!pLong->GetNameTooltip().IsEmpty(), "a cut name has a tip");
    UI_CHECK(pShort->GetNameTooltip().IsEmpty(), "a name that fits has none");
    // The tip asks the list for the text of the row under the cursor.
    auto tipText = [&f](CPoint pt) {
        f.list.ClientToScreen(&pt);
        ::SetCursorPos(pt.x, pt.y);
        NMTTDISPINFOA info{};
        info.hdr.hwndFrom = f.list.GetToolTipCtrl().GetSafeHwnd();
        info.hdr.code = TTN_NEEDTEXTA;
        info.hdr.idFrom = 1;
        f.list.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&info));
        return std::string(info.lpszText != nullptr ? info.lpszText : "");
    };
    UI_CHECK_EQ_STR(tipText(f.Name(pLong)), "A very long property name that cannot fit");
    UI_CHECK_EQ_STR(tipText(f.Name(pShort)), "");
    UI_CHECK_EQ_STR(tipText(f.Value(pShort)), "");
    // A disabled row opens a read-only editor and ignores typing.
    f.Click(f.Value(pOff));
    UI_CHECK(pOff->IsInPlaceEditing() && (pOff->GetInPlaceWnd()->GetStyle() & ES_READONLY), "read-only editor");
    f.Key(VK_ESCAPE);
    // With the editor closed this goes to the list. On a row that can be edited a typed character
    // opens the editor and starts a new text; on the disabled one it must do nothing.
    f.Type("9");
    UI_CHECK(pOff->GetValue().lVal == 3 && f.host.notices.empty(), "typing does nothing");
}

UI_TEST(PropListLooksRight) {
    PropFixture f(360, 300);
    KivGlobalData().RefreshSystemColours();
    f.list.EnableHeaderCtrl(TRUE, "Propiedades", "Valores");
    f.list.EnableDescriptionArea(TRUE);
    // The size is unchanged; SWP_FRAMECHANGED is what counts, as it makes Windows ask the list for
    // its client area again.
    f.list.SetWindowPos(nullptr, 0, 0, 360, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    auto* pGroup = new CKivPProp("Capa 1", 1);
    CKivPTextValue name("Silicio");
    pGroup->AddSubItem(new CKivPProp("Nombre", name, "Nombre de la capa", 2));
    pGroup->AddSubItem(new CKivPProp("Espesor", KivPLongValue(250), "Espesor en nm", 3));
    auto* pSwitch = new CKivPProp("Cristalina", KivPBoolValue(true), "La capa es un cristal", 4);
    pGroup->AddSubItem(pSwitch);
    auto* pPos = new CKivPProp("Posici\xf3n", 5, TRUE);
    for (long n : {1, 2, 3}) pPos->AddSubItem(new CKivPProp("c", KivPLongValue(n)));
    pGroup->AddSubItem(pPos);
    auto* pSecond = new CKivPProp("Capa 2", 1);
    pSecond->AddSubItem(new CKivPProp("Espesor", KivPLongValue(80), "Espesor en nm", 3));
    f.list.AddProperty(pGroup);
    f.list.AddProperty(pSecond);
    UiPump();
    // Three and a half rows in whole numbers, multiplied before dividing: a row height of 17 gives
    // 119 / 2 = 59. Written as 7 / 2 first it would come out as three rows.
    UI_CHECK(f.list.GetDescriptionHeight() == f.list.GetRowHeight() * 7 / 2, "description 3.5 rows: %d",
             f.list.GetDescriptionHeight());
    CRect rectClient;
    f.list.GetClientRect(rectClient);
    UI_CHECK(rectClient.Width() == 358 && rectClient.Height() == 298, "a one-pixel border: %d x %d",
             rectClient.Width(), rectClient.Height());

    f.Click(f.Value(pSwitch));
    UI_CHECK(pSwitch->IsInPlaceEditing(), "editor open");
    // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN takes the open editor
    // along, so the capture shows a finished list.
    f.list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UiPump();
    UiCapture shot(f.Hwnd());
    shot.SavePng("proplist_groups_editor_description");

    // The column divider in the shadow colour, the name of a plain group on
    // white, the selected row's name in the highlight (the list has the
    // focus through its editor? no: the editor has it, so the face colour).
    int xDiv = f.list.GetColumnDividerX();
    // The middle of the "Espesor" row, which is not the selected one, so the divider is seen
    // between plain name and value cells. The checks index the capture with the list's client
    // coordinates.
    int yRow = (pGroup->GetSubItem(1)->GetRect().top + pGroup->GetSubItem(1)->GetRect().bottom) / 2;
    UI_CHECK(shot.Pixel(xDiv, yRow) == KivGlobalData().barShadowColor, "divider %06lx",
             (unsigned long)shot.Pixel(xDiv, yRow));
    CRect rcSel(pSwitch->GetRect().left, pSwitch->GetRect().top, pSwitch->GetRect().right, pSwitch->GetRect().bottom);
    COLORREF clrSel = shot.Pixel(xDiv - 3, rcSel.top + 3);
    UI_CHECK(clrSel == KivGlobalData().highlightColor || clrSel == KivGlobalData().barFaceColor,
             "selected name %06lx", (unsigned long)clrSel);
    // The description area: face colour inside its frame.
    CRect rectList = f.list.GetListRect();
    UI_CHECK(shot.Pixel(3, rectList.bottom + 2) == KivGlobalData().barFaceColor, "description face %06lx",
             (unsigned long)shot.Pixel(3, rectList.bottom + 2));
    UI_CHECK(shot.Pixel(1, rectList.bottom + 6) == KivGlobalData().barShadowColor, "description frame %06lx",
             (unsigned long)shot.Pixel(1, rectList.bottom + 6));
    // The drop button at the selected row's right end.
    KivPRc rb = pSwitch->GetButtonRect();
    UI_CHECK(!rb.IsEmpty() && rb.right == f.list.GetListRect().right, "button at the row's end");

    // The alternate look shades the margins.
    f.Key(VK_ESCAPE);
    f.list.SetAlternateLook(TRUE);
    UiPump();
    UiCapture alt(f.Hwnd());
    alt.SavePng("proplist_alternate_look");
    COLORREF clrMargin = alt.Pixel(3, yRow);
    UI_CHECK(clrMargin != KivGlobalData().windowColor, "margin shaded %06lx", (unsigned long)clrMargin);
}

UI_TEST(PropListDescriptionDividerAndExpandBoxes) {
    PropFixture f(300, 300);
    f.list.EnableDescriptionArea(TRUE);
    f.list.SetWindowPos(nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    auto* pGroup = new CKivPProp("Grupo", 1);
    for (int i = 0; i < 3; ++i) pGroup->AddSubItem(new CKivPProp("Fila", KivPLongValue(i)));
    f.list.AddProperty(pGroup);
    UiPump();
    int nRow = f.list.GetRowHeight();
    UI_CHECK(f.list.GetDescriptionHeight() == nRow * 7 / 2, "first height %d", f.list.GetDescriptionHeight());

    // Dragged up to y = 100: the area reaches from there to the bottom.
    CRect rectClient;
    f.list.GetClientRect(rectClient);
    // The strip by which the description area is dragged lies just below the rows; 4 pixels under
    // the list's end is inside it.
    int yDivider = f.list.GetListRect().bottom + 4;
    f.Mouse(WM_LBUTTONDOWN, CPoint(50, yDivider), MK_LBUTTON);
    UI_CHECK(f.list.IsTrackingDescription(), "tracking");
    f.Mouse(WM_MOUSEMOVE, CPoint(50, 100), MK_LBUTTON);
    f.Mouse(WM_LBUTTONUP, CPoint(50, 100));
    UI_CHECK(!f.list.IsTrackingDescription(), "dropped");
    // The divider sits 2 pixels above the mouse. For a client height of 298 the area becomes 298 -
    // 100 + 2 = 200 high, and the rows end at 98.
    UI_CHECK(f.list.GetDescriptionHeight() == rectClient.Height() - 100 + 2, "height %d",
             f.list.GetDescriptionHeight());
    UI_CHECK(f.list.GetListRect().bottom == rectClient.bottom - f.list.GetDescriptionHeight(), "the list ends above");
    // Dragged far down: one row height is left.
    yDivider = f.list.GetListRect().bottom + 4;
    f.Mouse(WM_LBUTTONDOWN, CPoint(50, yDivider), MK_LBUTTON);
    // The release alone, far below the window, has to bring the area to its least height: one row
    // and the same 2 pixels, so 19 for a row height of 17.
    f.Mouse(WM_LBUTTONUP, CPoint(50, 5000));
    UI_CHECK(f.list.GetDescriptionHeight() == nRow + 2, "height %d", f.list.GetDescriptionHeight());

    // The expand box collapses and expands; a double click on the name too.
    CKivPProp* pFirst = pGroup->GetSubItem(0);
    // The expand box is centred in a square as wide as the row is high, at the row's left end.
    CPoint ptBox(pGroup->GetRect().left + nRow / 2, (pGroup->GetRect().top + pGroup->GetRect().bottom) / 2);
    f.Click(ptBox);
    // A row hidden in a collapsed group is given an empty rectangle, which is how the cases tell
    // whether it is shown.
    UI_CHECK(!pGroup->IsExpanded() && pFirst->GetRect().IsEmpty(), "collapsed");
    f.Click(ptBox);
    UI_CHECK(pGroup->IsExpanded() && !pFirst->GetRect().IsEmpty(), "expanded");
    f.DoubleClick(f.Name(pGroup));
    UI_CHECK(!pGroup->IsExpanded(), "a double click on the name collapses");
}

UI_TEST(PropListSpinAndMaskedEditors) {
    PropFixture f;
    auto* pCount = new CKivPProp("Iones", KivPLongValue(5));
    pCount->EnableSpinControl(TRUE, 0, 10);
    // The mask, the template and the value are all 10 characters long and are read position by
    // position: the blanks in the mask fall on the slashes of the template, the Ds on its
    // underscores.
    auto* pDate = new CKivPProp("Fecha", CKivPTextValue("01/02/2003"), "", 0, "DD DD DDDD", "__/__/____");
    // The literal is split after \xf3 because a hexadecimal escape takes in as many hex digits as
    // follow, and the d of "digo" is one.
    auto* pDigits = new CKivPProp("C\xf3" "digo", KivPLongValue(12), "", 0, nullptr, nullptr, "0123456789");
    f.list.AddProperty(pCount);
    f.list.AddProperty(pDate);
    f.list.AddProperty(pDigits);

    f.Click(f.Value(pCount));
    CSpinButtonCtrl* pSpin = pCount->GetSpinWnd();
    UI_CHECK(pSpin != nullptr && pSpin->IsKindOf(RUNTIME_CLASS(CKivPThemedSpinButton)), "themed spin");
    // Values outside the range expected, so a GetRange32 that left them alone would fail the
    // check.
    int lo = -1, hi = -1;
    pSpin->GetRange32(lo, hi);
    UI_CHECK(lo == 0 && hi == 10, "range %d..%d", lo, hi);
    UI_CHECK(pSpin->GetBuddy()->GetSafeHwnd() == pCount->GetInPlaceWnd()->GetSafeHwnd(), "buddy is the edit");
    CRect rectSpin, rectEdit;
    pSpin->GetWindowRect(rectSpin);
    pCount->GetInPlaceWnd()->GetWindowRect(rectEdit);
    // The spin takes a square of the row's height at the right, and the edit is shortened by it,
    // so the two do not overlap.
    UI_CHECK(rectEdit.right <= rectSpin.left && rectSpin.Width() == f.list.GetRowHeight(), "spin beside the edit");
    // Moving the spin writes 7 into its buddy edit. The row takes it at the Enter below, and the
    // single notice belongs to that, not to the spin's move.
    pSpin->SetPos32(7);
    f.Key(VK_RETURN);
    UI_CHECK(pCount->GetValue().lVal == 7, "spun to %ld", (long)pCount->GetValue().lVal);
    UI_CHECK(f.host.notices.size() == 1, "%d notices", (int)f.host.notices.size());

    f.Click(f.Value(pDate));
    UI_CHECK(pDate->GetInPlaceWnd() != nullptr && pDate->GetInPlaceWnd()->IsKindOf(RUNTIME_CLASS(CKivPMaskEdit)),
             "a masked edit for a row with a mask");
    f.Key(VK_ESCAPE);
    f.Click(f.Value(pDigits));
    UI_CHECK(pDigits->GetInPlaceWnd() != nullptr && pDigits->GetInPlaceWnd()->IsKindOf(RUNTIME_CLASS(CKivPMaskEdit)),
             "a masked edit for a row with valid characters");
    f.Key(VK_ESCAPE);
}

UI_TEST(PropListColourRowAndRowsTakenOutWhileEdited) {
    PropFixture f;
    auto* pColour = new CKivPColorProp("Color", RGB(255, 0, 0));
    auto* pNumber = new CKivPProp("N", KivPLongValue(4));
    f.list.AddProperty(pColour);
    f.list.AddProperty(pNumber);
    // UpdateColor is given no row: it works on the selected one, so the colour row has to be
    // selected first.
    f.list.SetCurSel(pColour);
    f.list.UpdateColor(RGB(0, 0, 255));
    // The colour is kept twice, as the row's colour and as its long value, and both have to
    // follow. A COLORREF has blue in its third byte, so blue is stored as 0xFF0000, 16711680.
    UI_CHECK(pColour->GetColor() == RGB(0, 0, 255) && pColour->GetValue().lVal == (LONG)RGB(0, 0, 255), "taken");
    UI_CHECK(f.host.notices.size() == 1 && f.host.notices[0].pProp == pColour, "%d notices",
             (int)f.host.notices.size());
    f.list.UpdateColor(RGB(0, 0, 255));
    UI_CHECK(f.host.notices.size() == 1, "the same colour again is no change");

    // A row taken out while its editor is open: the editor goes with it.
    f.Click(f.Value(pNumber));
    UI_CHECK(pNumber->IsInPlaceEditing(), "editing");
    // The handle is saved because the editor's object cannot be asked any more once the row has
    // closed it.
    HWND hEditor = pNumber->GetInPlaceWnd()->GetSafeHwnd();
    UI_CHECK(f.list.RemoveRow(pNumber), "removed");
    UI_CHECK(!pNumber->IsInPlaceEditing() && !::IsWindow(hEditor), "editor closed");
    UI_CHECK(::GetCapture() != f.Hwnd(), "the list lets the mouse go");
    UI_CHECK(f.list.GetCurSel() == nullptr && f.list.GetPropertyCount() == 1, "selection cleared");
    // RemoveRow takes the row out without deleting it, so it belongs to the case from here on.
    delete pNumber;
    f.list.AdjustLayout();
    UiPump();
}

namespace {

// The cell of a colour in an open colour pop-up's bar, or -1.
int ColourCell(CKivPColorBar& bar, COLORREF color) {
    for (int i = 0; i < bar.GetCount(); ++i) {
        CColorButton* p = bar.GetColorButton(i);
        if (p != nullptr && !p->IsText() && !p->m_bIsCurrentBox && p->m_Color == color && !p->m_bIsHidden) return i;
    }
    return -1;
}

}  // namespace

UI_TEST(PropListColourRowChoosesFromItsPopupWithOneNotice) {
    PropFixture f;
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    auto* pColour = new CKivPColorProp("Color", red, "The colour");
    auto* pNumber = new CKivPProp("N", KivPLongValue(4));
    f.list.AddProperty(pColour);
    f.list.AddProperty(pNumber);
    UI_CHECK_EQ_STR(Shown(pColour), "255, 0, 0");

    // A click on the value opens a read-only editor beside the swatch; the
    // drop button at the row's right opens the palette under the value.
    f.Click(f.Value(pColour));
    UI_CHECK(pColour->IsInPlaceEditing(), "editing");
    CWnd* pEditor = pColour->GetInPlaceWnd();
    UI_CHECK(pEditor != nullptr && (pEditor->GetStyle() & ES_READONLY), "read-only editor");
    CRect rectEditor;
    pEditor->GetWindowRect(rectEditor);
    // The editor's rectangle arrives in screen coordinates and is turned into the list's, in which
    // the divider and the row are given.
    f.list.ScreenToClient(rectEditor);
    UI_CHECK(rectEditor.left > f.list.GetColumnDividerX() + pColour->GetRect().Height() - 6, "editor right of the swatch");
    const KivPRc& rb = pColour->GetButtonRect();
    UI_CHECK(rb.right > rb.left, "a drop button");
    f.Click(CPoint((rb.left + rb.right) / 2, (rb.top + rb.bottom) / 2));
    CColorPopup* pPopup = pColour->GetPopup();
    UI_CHECK(pPopup != nullptr && ::IsWindow(pPopup->GetSafeHwnd()), "the colour pop-up is open");
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == pPopup, "tracked as the active pop-up");
    UI_CHECK(pColour->IsButtonPressed(), "the button looks pressed while it is open");
    CRect rectPopup;
    pPopup->GetWindowRect(rectPopup);
    CPoint ptBelow(f.list.GetColumnDividerX(), pColour->GetRect().bottom);
    f.list.ClientToScreen(&ptBelow);
    UI_CHECK(rectPopup.TopLeft() == ptBelow, "under the value: %ld,%ld", rectPopup.left, rectPopup.top);
    UI_CHECK(f.host.notices.empty(), "opening it changes nothing");
    UiPump();
    UiCapture shot(pPopup->m_hWnd);
    shot.SavePng("proplist_colour_popup");

    // A click on the blue cell: the row takes blue, one notice, the pop-up goes.
    CKivPColorBar& bar = pPopup->GetColorBar();
    const int iBlue = ColourCell(bar, blue);
    UI_CHECK(iBlue >= 0, "a blue cell");
    const CPoint ptBlue = bar.GetButton(iBlue)->Rect().CenterPoint();
    UiClick(bar.m_hWnd, ptBlue.x, ptBlue.y);
    UiPump();
    UI_CHECK(pColour->GetColor() == blue && pColour->GetValue().vt == VT_I4 &&
                 pColour->GetValue().lVal == static_cast<LONG>(blue),
             "blue taken: %06lx", static_cast<unsigned long>(pColour->GetColor()));
    UI_CHECK(f.host.notices.size() == 1, "%d notices", static_cast<int>(f.host.notices.size()));
    UI_CHECK(f.host.notices[0].wParam == kListId && f.host.notices[0].pProp == pColour, "notice of the list and row");
    // The text gives red, green and blue in that order, although the stored number has them the
    // other way round from its top byte.
    UI_CHECK_EQ_STR(std::string(f.host.notices[0].strValue), "0, 0, 255");
    UI_CHECK(pColour->GetPopup() == nullptr && CKivPPopupMenu::m_pActivePopupMenu == nullptr, "pop-up closed");
    UI_CHECK(!pColour->IsButtonPressed(), "button released");

    // What the user sees: the swatch in the value part is blue.
    f.list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UiPump();
    UiCapture list(f.Hwnd());
    list.SavePng("proplist_colour_row");
    const int h = pColour->GetRect().bottom - pColour->GetRect().top;
    // The middle of the swatch: 1 pixel past the divider, a margin of 4, then half the swatch,
    // which is 6 pixels less wide than the row is high. For a row 17 high that is 1 + 4 + 5 = 10
    // pixels right of the divider.
    const CPoint ptSwatch(f.list.GetColumnDividerX() + 1 + 4 + (h - 6) / 2, (pColour->GetRect().top + pColour->GetRect().bottom) / 2);
    UI_CHECK(list.Pixel(ptSwatch.x, ptSwatch.y) == blue, "swatch pixel %06lx",
             static_cast<unsigned long>(list.Pixel(ptSwatch.x, ptSwatch.y)));

    // From the keyboard: Alt+Down opens it again, Escape closes it and
    // nothing changes; the same colour chosen again is no change either.
    f.list.SetFocus();
    UiPostAndPump(f.Hwnd(), WM_SYSKEYDOWN, VK_DOWN, 1 | (1 << 29));
    pPopup = pColour->GetPopup();
    UI_CHECK(pPopup != nullptr, "Alt+Down opened it");
    f.Key(VK_ESCAPE);
    UiPump();
    UI_CHECK(pColour->GetPopup() == nullptr && pColour->GetColor() == blue, "Escape closed it, blue kept");
    UiPostAndPump(f.Hwnd(), WM_SYSKEYDOWN, VK_DOWN, 1 | (1 << 29));
    pPopup = pColour->GetPopup();
    UI_CHECK(pPopup != nullptr, "open once more");
    const CPoint ptSame = pPopup->GetColorBar().GetButton(ColourCell(pPopup->GetColorBar(), blue))->Rect().CenterPoint();
    UiClick(pPopup->GetColorBar().m_hWnd, ptSame.x, ptSame.y);
    UiPump();
    UI_CHECK(pColour->GetPopup() == nullptr, "closed");
    UI_CHECK(f.host.notices.size() == 1, "the same colour is no change: %d notices",
             static_cast<int>(f.host.notices.size()));

    // Enter on the open editor keeps the colour: its text is never read as a number.
    f.Click(f.Value(pColour));
    UI_CHECK(pColour->IsInPlaceEditing(), "editing again");
    f.Key(VK_RETURN);
    UI_CHECK(!pColour->IsInPlaceEditing() && pColour->GetColor() == blue && pColour->GetValue().lVal == (LONG)blue,
             "Enter keeps blue: %ld", static_cast<long>(pColour->GetValue().lVal));
    UI_CHECK(f.host.notices.size() == 1, "no notice for Enter");
}

namespace {

// A browse row whose button can be held down, as it is while its dialog is
// open.
class CHeldBrowseRow : public CKivPFileProp {
public:
    CHeldBrowseRow() : CKivPFileProp("Fichero", TRUE, "capa.dam") {}
    // Sets the flag and repaints, without a press and without opening a dialog, so the held button
    // stays on show for as long as a capture needs it.
    void Hold(BOOL bDown) {
        m_bButtonIsDown = bDown;
        Redraw();
    }
};

// The share of the look's drop button (drawn over the face colour, as the
// row fills its button) that the capture shows at rect.
int DropButtonShownPercent(const UiCapture& shot, const CRect& rect) {
    const CRect rectCanvas(CPoint(0, 0), rect.Size());
    UiCoreCanvas canvas(rect.Width(), rect.Height(), KivGlobalData().barFaceColor);
    CKivPVisualManager::GetInstance()->OnDrawComboDropButton(canvas.Dc(), rectCanvas, FALSE, FALSE, FALSE, nullptr);
    int nShown = 0;
    for (int y = 0; y < rect.Height(); y++)
        for (int x = 0; x < rect.Width(); x++) nShown += shot.Pixel(rect.left + x, rect.top + y) == canvas.Pixel(x, y);
    return nShown * 100 / (rect.Width() * rect.Height());
}

}  // namespace

// The buttons of the selected row are the look's tool-bar buttons: a row
// with a list (and a colour row) shows the look's combo drop button on the
// face, a browse row "..." in the look's button border, raised while up and
// pressed (with the look's pressed face) while held down.
UI_TEST(PropListButtonsAreTheLooksToolBarButtons) {
    struct LookCase {
        const char* name;
        CRuntimeClass* pLook;
    };
    const LookCase looks[] = {{"classic", RUNTIME_CLASS(CKivPVisualManager)},
                              {"xp", RUNTIME_CLASS(CKivPVisualManagerXP)},
                              {"2003", RUNTIME_CLASS(CKivPVisualManager2003)}};
    const CKivPSystemData& g = KivGlobalData();
    for (const LookCase& look : looks) {
        // The look is chosen before the fixture is built, so the list and its rows are made and
        // painted under it from the start.
        CKivPVisualManager::SelectVisualTheme(look.pLook);
        CKivPVisualManager* pLook = CKivPVisualManager::GetInstance();
        // Null for a look that is not derived from the XP one; this decides below which border
        // colours are expected.
        auto* pXP = DYNAMIC_DOWNCAST(CKivPVisualManagerXP, pLook);
        PropFixture f;
        auto* pOptions = new CKivPProp("Modelo", CKivPTextValue("Lindhard"), "", 1);
        pOptions->AddOption("Lindhard");
        pOptions->AddOption("Ziegler");
        auto* pBrowse = new CHeldBrowseRow;
        auto* pColour = new CKivPColorProp("Color", RGB(255, 0, 0));
        f.list.AddProperty(pOptions);
        f.list.AddProperty(pBrowse);
        f.list.AddProperty(pColour);
        UiPump();
        // Selects the row first, because the button belongs to the selected row, and reads the
        // button's rectangle after that and the repaint. The capture is moved out together with
        // the rectangle, which the callers use to find their pixels in it.
        auto shotOf = [&](CKivPProp* p, const char* state) {
            f.list.SetCurSel(p, TRUE);
            f.list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            UiPump();
            UiCapture shot(f.Hwnd());
            shot.SavePng(UiFormat("proplist_button_%s_%s", state, look.name).c_str());
            const KivPRc& rc = p->GetButtonRect();
            UI_CHECK(!rc.IsEmpty(), "%s: %s has its button", look.name, state);
            return std::make_pair(std::move(shot), CRect(rc.left, rc.top, rc.right, rc.bottom));
        };

        for (CKivPProp* p : {pOptions, static_cast<CKivPProp*>(pColour)}) {
            const auto [shot, rect] = shotOf(p, p == pOptions ? "list" : "colour");
            const int nPercent = DropButtonShownPercent(shot, rect);
            UI_CHECK(nPercent >= 98, "%s: %d%% of the look's drop button shown", look.name, nPercent);
        }

        {
            const auto [shot, rect] = shotOf(pBrowse, "browse");
            const int yMid = rect.CenterPoint().y;
            // Raised: the classic look's light edge at the left and dark at
            // the right; the other looks frame it in their highlight border.
            if (pXP == nullptr) {
                UI_CHECK(shot.Pixel(rect.left, yMid) == g.barHighlightColor &&
                             shot.Pixel(rect.right - 1, yMid) == g.barShadowColor,
                         "%s: raised border %06lx %06lx", look.name, shot.Pixel(rect.left, yMid),
                         shot.Pixel(rect.right - 1, yMid));
            } else {
                // The right side is read at right - 2, one pixel further in than for the classic
                // look; the left side is read at the outermost column for both.
                UI_CHECK(shot.Pixel(rect.left, yMid) == pXP->highlightBorderColor &&
                             shot.Pixel(rect.right - 2, yMid) == pXP->highlightBorderColor,
                         "%s: the look's border %06lx %06lx", look.name, shot.Pixel(rect.left, yMid),
                         shot.Pixel(rect.right - 2, yMid));
            }
            UI_CHECK(shot.Pixel(rect.left + 2, rect.top + 2) == g.barFaceColor, "%s: face %06lx", look.name,
                     shot.Pixel(rect.left + 2, rect.top + 2));
            int nDots = 0;
            // Stays 2 pixels inside the button, so that a border in the text colour could not be
            // counted as dots. Three pixels is one for each dot.
            for (int x = rect.left + 2; x < rect.right - 2; x++)
                for (int y = rect.top + 2; y < rect.bottom - 2; y++) nDots += shot.Pixel(x, y) == g.barTextColor;
            UI_CHECK(nDots >= 3, "%s: the dots (%d pixels)", look.name, nDots);
        }

        // shotOf selects this same row again for the next picture, and the held state has to last
        // through that.
        pBrowse->Hold(TRUE);
        {
            const auto [shot, rect] = shotOf(pBrowse, "browse_pressed");
            const int yMid = rect.CenterPoint().y;
            if (pXP == nullptr) {
                UI_CHECK(shot.Pixel(rect.left, yMid) == g.barShadowColor &&
                             shot.Pixel(rect.right - 1, yMid) == g.barHighlightColor,
                         "%s: pressed border %06lx %06lx", look.name, shot.Pixel(rect.left, yMid),
                         shot.Pixel(rect.right - 1, yMid));
                UI_CHECK(shot.Pixel(rect.left + 2, rect.top + 2) == g.barFaceColor, "%s: face %06lx", look.name,
                         shot.Pixel(rect.left + 2, rect.top + 2));
            } else {
                // The look's pressed face inside its border.
                UI_CHECK(shot.Pixel(rect.left, yMid) == pXP->highlightBorderColor, "%s: the look's border %06lx",
                         look.name, shot.Pixel(rect.left, yMid));
                const COLORREF crFace = shot.Pixel(rect.left + 2, rect.top + 2);
                // The exact pressed colour is asked only of the XP look; the 2003 look need only
                // show something other than the plain face.
                UI_CHECK(crFace != g.barFaceColor && (look.pLook != RUNTIME_CLASS(CKivPVisualManagerXP) ||
                                                      crFace == pXP->pressedHighlightColor),
                         "%s: pressed face %06lx", look.name, crFace);
            }
        }
        pBrowse->Hold(FALSE);
    }
    // The look is shared by the whole program, so without this the last one tried would stay on
    // for the cases that run next.
    CKivPVisualManager::SelectVisualTheme(nullptr);
}

namespace {

// Writes red first, so RGB(255, 0, 0) reads ff0000; printing the COLORREF itself with %06lx would
// give 0000ff.
std::string HexColour(COLORREF clr) {
    return UiFormat("%02x%02x%02x", GetRValue(clr), GetGValue(clr), GetBValue(clr));
}

// Whether the list on the screen is what it draws afresh: "" or where not.
std::string ListDrawn(PropFixture& f, const std::string& shot) {
    UiPumpFor(100);
    UiFlushToScreen();
    // Taken before the comparison, which makes the list paint again and so wipes out the very
    // pixels that were wrong. It is saved only when some were found.
    const UiCapture screen(::GetDesktopWindow());
    POINT pt{};
    const int nLeft = UiPixelsLeftOver(f.Hwnd(), &pt);
    if (nLeft != 0) screen.SavePng(shot.c_str());
    return nLeft == 0 ? std::string()
                      : UiFormat("%d pixels change when the list paints again, the first at (%ld,%ld) showing %s", nLeft,
                                 pt.x, pt.y, HexColour(UiScreenPixel(pt.x, pt.y)).c_str());
}

}  // namespace

// Every way the list scrolls repaints what it scrolls: the open editor of a
// list-only row (which moves with its row) shows its own value, not the
// row's that the scroll brought under it, and the value column is not left
// drawn twice. The steps walk the wheel (real input through the X server,
// and the message), the scroll bar's arrows and page area, the keys and
// expanding and collapsing; each prints what it did when it fails.
UI_TEST(PropListEveryScrollRepaintsWhatItScrolls) {
    UiSetFixedSysColors();
    PropFixture f(300, 200);
    auto* pGroup = new CKivPProp("Celda", 1);
    f.list.AddProperty(pGroup);
    std::vector<CKivPProp*> rows;
    for (int i = 0; i < 16; ++i) {
        // Neighbouring rows show different texts, so after a scroll by one row an editor that was
        // painted with the row under it shows a text that is not its own.
        CKivPTextValue value(i % 2 == 0 ? "Indefinido" : "Centrado de cara");
        auto* pRow = new CKivPProp(UiFormat("Fila %d", i).c_str(), value, "", 10 + i);
        for (const char* s : {"Indefinido", "Centrado de cara", "Centrado de cuerpo"}) pRow->AddOption(s);
        pRow->AllowEdit(FALSE);
        pGroup->AddSubItem(pRow);
        rows.push_back(pRow);
    }
    // A second group below the first, so that folding the first moves rows up into its place.
    auto* pLast = new CKivPProp("Otro", 2);
    f.list.AddProperty(pLast);
    pLast->AddSubItem(new CKivPProp("Dentro", KivPLongValue(3)));
    f.list.EnableDescriptionArea(TRUE);
    f.list.SetAlternateLook(TRUE);
    f.list.AdjustLayout();
    UiPump();
    UI_CHECK(f.list.m_nVertScrollTotal > 0, "nothing to scroll");
    CRect rectWnd;
    f.list.GetWindowRect(rectWnd);

    // One way of scrolling. The act is kept as a function and run later, in the loop; it refers to
    // the case's own variables, so a step must not outlive the case.
    struct Step {
        const char* what;
        bool bEditor;  // the editor of the fourth row is opened first
        std::function<void()> act;
    };
    // Under X the wheel is a pair of buttons, 4 for up and 5 for down, one click for a notch. The
    // pointer is first moved over the rows, and --sync waits until it is there, because real wheel
    // input goes to the window under it.
    auto wheelX = [&](int nButton, int nClicks) {
        UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld click --repeat %d --delay 80 %d", rectWnd.left + 60,
                                rectWnd.top + 60, nClicks, nButton)),
                 "xdotool");
    };
    auto wheelMsg = [&](int nNotches) {
        UiPostAndPump(f.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(nNotches * WHEEL_DELTA)),
                      MAKELPARAM(rectWnd.left + 60, rectWnd.top + 60));
    };
    // For the page area it aims 3 pixels inside the arrow, otherwise at the arrow's middle. With a
    // bar from 100 to 250 and arrows 17 high, the page below is clicked at 230 and the down arrow
    // at 242.
    auto barClick = [&](bool bDown, bool bPage) {
        CRect rectBar;
        f.list.GetVertScrollBar().GetWindowRect(rectBar);
        const int cyArrow = ::GetSystemMetrics(SM_CYVSCROLL);
        const int y = bPage ? (bDown ? rectBar.bottom - cyArrow - 3 : rectBar.top + cyArrow + 3)
                            : (bDown ? rectBar.bottom - cyArrow / 2 : rectBar.top + cyArrow / 2);
        UI_CHECK(UiXdoClick(CPoint(rectBar.CenterPoint().x, y)), "xdotool");
    };
    // The order matters, as the steps share one list and start from where the last one left it:
    // the up arrow needs something scrolled before it, Home follows End, and the plus needs the
    // group that the minus collapsed and left selected.
    const Step steps[] = {
        {"three notches of the real wheel down", true, [&] { wheelX(5, 3); }},
        {"one notch of the real wheel up", true, [&] { wheelX(4, 1); }},
        {"two notches down by message", true, [&] { wheelMsg(-2); }},
        {"two notches up by message", true, [&] { wheelMsg(2); }},
        {"the scroll bar's down arrow", false, [&] { barClick(true, false); }},
        {"the scroll bar's page below the thumb", false, [&] { barClick(true, true); }},
        {"the scroll bar's up arrow", false, [&] { barClick(false, false); }},
        {"End", false, [&] { f.list.SetFocus(); f.Key(VK_END); }},
        {"Home", false, [&] { f.list.SetFocus(); f.Key(VK_HOME); }},
        {"Page Down", false, [&] { f.list.SetFocus(); f.Key(VK_NEXT); }},
        {"Down", false, [&] { f.list.SetFocus(); f.Key(VK_DOWN); }},
        {"collapsed by the keypad's minus", false,
         [&] {
             f.list.SetFocus();
             f.list.SetCurSel(pGroup);
             f.Key(VK_SUBTRACT);
         }},
        {"expanded by the keypad's plus", false, [&] { f.list.SetFocus(); f.Key(VK_ADD); }},
    };
    std::string fails;
    for (const Step& step : steps) {
        if (step.bEditor) {
            f.list.EnsureVisible(rows[3]);
            UiPump();
            f.Click(f.Value(rows[3]));
            UI_CHECK(rows[3]->GetInPlaceWnd() != nullptr, "%s: no editor opened", step.what);
        }
        // Read after the editor has been opened, since bringing the fourth row into view can
        // scroll by itself and must not pass for the step's own scroll.
        const int nBefore = f.list.m_nVertScrollOffset;
        step.act();
        // Real input arrives some time after xdotool returns, so the offset is watched for up to
        // two seconds. A step that leaves the offset as it is just waits that out.
        UiPumpUntil([&] { return f.list.m_nVertScrollOffset != nBefore; }, 2000);
        // The step is a reference into the array, so the difference of the addresses is its index,
        // which gives a bad step its own picture name.
        const std::string drawn = ListDrawn(f, UiFormat("proplist_scroll_left_over_%d", static_cast<int>(&step - steps)));
        std::printf("  %s: first row %d, was %d%s%s\n", step.what, f.list.m_nVertScrollOffset, nBefore,
                    drawn.empty() ? "" : ": ", drawn.c_str());
        // Failures are gathered and reported together at the end, so one bad step does not hide
        // what the later ones do.
        if (!drawn.empty()) fails += UiFormat("%s: %s; ", step.what, drawn.c_str());
        if (step.bEditor && f.list.m_nVertScrollOffset == nBefore)
            fails += UiFormat("%s: the list did not scroll; ", step.what);
    }
    UI_CHECK(fails.empty(), "%s", fails.c_str());
}
