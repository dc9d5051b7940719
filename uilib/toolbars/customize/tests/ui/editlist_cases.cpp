// The edit list: its caption buttons and their keys, new items edited in
// place (and dropped when left empty), moves, and the caption's layout.
#include "customize2_support.h"

#include "KivPButton.h"
#include "KivPEditListBox.h"

#include <vector>

namespace {

// Records the hooks the list calls.
class CRecordingList : public CKivPEditListBox {
public:
    // Hook calls in the order they arrive, as text such as "add 0". It keeps growing until a case
    // clears it.
    std::vector<std::string> events;
    void OnAfterAddItem(int i) override { events.push_back(UiFormat("add %d", i)); }
    void OnAfterRenameItem(int i) override { events.push_back(UiFormat("rename %d", i)); }
    void OnAfterMoveItemUp(int i) override { events.push_back(UiFormat("up %d", i)); }
    void OnAfterMoveItemDown(int i) override { events.push_back(UiFormat("down %d", i)); }
    // Logs first and then calls the base, so the key is recorded whatever the base does with it.
    void OnKey(WORD wKey, BYTE fFlags) override {
        events.push_back(UiFormat("key %u %u", wKey, fFlags));
        CKivPEditListBox::OnKey(wKey, fFlags);
    }
    // Calls the handler by button index with no mouse message. Index 0 starts a new item and 3
    // moves the selection down.
    void Click(int iButton) { OnClickButton(iButton); }
};

// A popup window with the list as its child. The destructor body destroys the host window, and the
// child window with it, before the two C++ members are destroyed.
struct EditListHost {
    CWnd host;
    CRecordingList list;
    EditListHost() {
        UiSetFixedSysColors();
        if (!host.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "edit list",
                           WS_POPUP | WS_VISIBLE, 60, 60, 260, 180, nullptr, nullptr))
            UiFail("host not created");
        host.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)));
        if (!list.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 250, 170), &host, 100)) UiFail("list not created");
        list.SetWindowText("&Menu contents:");
        // Called without a mask; the first case expects this to give all four buttons.
        list.SetStandardButtons();
        UiPump();
    }
    ~EditListHost() {
        if (host.m_hWnd) host.DestroyWindow();
    }
    // Ends the open label edit with a text (empty: Escape).
    void EndEdit(const char* text) {
        // Fetched anew on every call, because an edit window lives only as long as one label edit.
        HWND hEdit = list.GetEditWnd();
        if (hEdit == nullptr) UiFail("no label edit open");
        // The text must not be null. Return commits it; Escape drops a new item but leaves an
        // existing one with its old text.
        if (*text) {
            ::SetWindowTextA(hEdit, text);
            ::SendMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
        } else {
            ::SendMessageA(hEdit, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        UiPump();
    }
    // Goes the way a user does: New, then text, then Return. An empty text would take the Escape
    // path and leave no item.
    void AddNamed(const char* text) {
        list.Click(0);
        UiPump();
        EndEdit(text);
    }
};

// Sends a key to the list with the given modifiers held (thread key state).
void KeyWith(HWND hList, UINT vk, bool bCtrl, bool bAlt) {
    // SetKeyboardState changes the calling thread's key table, and SendMessage to a window of the
    // same thread returns only after the key is handled. So the list sees the faked modifiers, and
    // the real state is back before any other message is pumped.
    BYTE state[256];
    ::GetKeyboardState(state);
    BYTE saved[256];
    memcpy(saved, state, sizeof saved);
    // The high bit, 0x80, marks a key as down.
    state[VK_CONTROL] = bCtrl ? 0x80 : 0;
    // With Alt the key goes out as WM_SYSKEYDOWN with bit 29 of lParam set, the context code
    // Windows uses for Alt combinations.
    state[VK_MENU] = bAlt ? 0x80 : 0;
    // Cleared so that a Shift key held during the run can't change what the list sees.
    state[VK_SHIFT] = 0;
    ::SetKeyboardState(state);
    ::SendMessageA(hList, bAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, bAlt ? (1 << 29) : 0);
    ::SetKeyboardState(saved);
    UiPump();
}

UI_TEST(EditListStandardButtonsSitAtTheCaptionsRightEnd) {
    EditListHost h;
    UI_CHECK(h.list.GetButtonCount() == 4, "%d buttons", h.list.GetButtonCount());
    // The command IDs are negative, so they are compared as int. They are separate from the child
    // window IDs, which run from 2 to 5 (index + 2).
    const int ids[] = {-11, -12, -13, -14};
    CRect rectClient;
    h.list.GetClientRect(rectClient);
    const CRect rectCaption = h.list.GetCaptionRect();
    // The x position where the next button must end. Button 0 ends one pixel inside the client
    // area and each later one ends where the one before it starts, so the indexes run from right
    // to left without gaps.
    int nRight = rectClient.right - 1;
    for (int i = 0; i < 4; i++) {
        UI_CHECK(static_cast<int>(h.list.GetButtonID(i)) == ids[i], "button %d has %d", i,
                 static_cast<int>(h.list.GetButtonID(i)));
        CKivPButton* pButton = h.list.GetButton(i);
        UI_CHECK(pButton != nullptr && pButton->GetDlgCtrlID() == i + 2, "button %d id", i);
        CRect rect;
        pButton->GetWindowRect(rect);
        h.list.ScreenToClient(rect);
        UI_CHECK(rect.right == nRight && rect.top == rectCaption.top + 1 && rect.bottom == rectCaption.bottom - 1,
                 "button %d at %ld,%ld,%ld,%ld", i, rect.left, rect.top, rect.right, rect.bottom);
        nRight = rect.left;
    }
    CRect rectList;
    h.list.GetListWnd()->GetWindowRect(rectList);
    h.list.ScreenToClient(rectList);
    // The inner list takes all the height below the caption.
    UI_CHECK(rectList.top == rectCaption.bottom && rectList.bottom == rectClient.bottom, "list %ld..%ld",
             rectList.top, rectList.bottom);
    UI_CHECK(h.list.GetStandardButtons() == 0x0F, "mask %x", h.list.GetStandardButtons());
    UiCapture shot = UiCapture(h.host.m_hWnd);
    shot.SavePng("editlist_empty");
}

UI_TEST(EditListNewItemsAreEditedAndEmptyOnesDropped) {
    EditListHost h;
    h.list.Click(0);
    UiPump();
    // The item is already in the list while its label is being typed, so the count is 1 before
    // anything is committed.
    UI_CHECK(h.list.GetCount() == 1 && h.list.GetEditWnd() != nullptr, "new item count %d", h.list.GetCount());
    UI_CHECK(h.list.IsNewItem(), "new-item flag");
    UI_CHECK(!h.list.GetButton(0)->IsWindowEnabled(), "buttons stay off while a label is edited");
    h.EndEdit("");
    UI_CHECK(h.list.GetCount() == 0, "an escaped new item leaves %d items", h.list.GetCount());
    UI_CHECK(h.list.GetButton(0)->IsWindowEnabled(), "buttons back on");
    // The add hook waits for a committed label; creating the item and dropping it again must both
    // stay silent.
    UI_CHECK(h.list.events.empty(), "no hook for a dropped item");

    h.AddNamed("Notepad");
    h.AddNamed("Calc");
    UI_CHECK(h.list.GetCount() == 2, "%d items", h.list.GetCount());
    UI_CHECK_EQ_STR(std::string(h.list.GetItemText(1)), "Calc");
    // The hook gets the index of the item added, and it has fired once for each label committed.
    UI_CHECK(h.list.events.size() == 2 && h.list.events[0] == "add 0" && h.list.events[1] == "add 1", "events");

    // Renaming to nothing keeps the old text (the item is not new).
    h.list.EditItem(0);
    UiPump();
    h.EndEdit("");
    UI_CHECK(h.list.GetCount() == 2, "%d items after an empty rename", h.list.GetCount());
    UI_CHECK_EQ_STR(std::string(h.list.GetItemText(0)), "Notepad");
    h.list.EditItem(0);
    UiPump();
    h.EndEdit("Editor");
    UI_CHECK_EQ_STR(std::string(h.list.GetItemText(0)), "Editor");
    UI_CHECK(h.list.events.back() == "rename 0", "last event %s", h.list.events.back().c_str());
    UiCapture(h.host.m_hWnd).SavePng("editlist_items");
}

UI_TEST(EditListMovesKeepDataAndStopAtTheEnds) {
    EditListHost h;
    h.AddNamed("a");
    h.AddNamed("b");
    h.AddNamed("c");
    // Gives a, b and c the values 100, 101 and 102, so a move that swaps only the texts is
    // noticed.
    for (int i = 0; i < 3; i++) h.list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
    // Drops the three "add" entries, so that an empty log below means no move was reported.
    h.list.events.clear();
    HWND hList = h.list.GetListWnd()->m_hWnd;

    h.list.SelectItem(2);
    KeyWith(hList, VK_DOWN, false, true);  // Alt+Down on the last item
    UI_CHECK_EQ_STR(std::string(h.list.GetItemText(2)), "c");
    UI_CHECK(h.list.events.empty(), "nothing moved");

    KeyWith(hList, VK_UP, false, true);  // Alt+Up
    UI_CHECK_EQ_STR(std::string(h.list.GetItemText(1)), "c");
    // The order is now a, c, b: index 1 holds c's 102 and index 2 holds b's 101.
    UI_CHECK(h.list.GetItemData(1) == 102 && h.list.GetItemData(2) == 101, "data %lu %lu",
             static_cast<unsigned long>(h.list.GetItemData(1)), static_cast<unsigned long>(h.list.GetItemData(2)));
    // The selection follows the moved item from 2 to 1, and the hook is given the new index too.
    UI_CHECK(h.list.GetSelItem() == 1, "selection %d", h.list.GetSelItem());
    UI_CHECK(h.list.events.size() == 1 && h.list.events[0] == "up 1", "events %d", (int)h.list.events.size());

    h.list.SelectItem(0);
    // Moves a below c, from a, c, b to c, a, b. The hook again reports where the item landed, 1.
    h.list.Click(3);  // Move Down button
    UI_CHECK_EQ_STR(std::string(h.list.GetItemText(0)), "c");
    UI_CHECK_EQ_STR(std::string(h.list.GetItemText(1)), "a");
    UI_CHECK(h.list.events.back() == "down 1", "last %s", h.list.events.back().c_str());

    // Delete removes the selection.
    h.list.SelectItem(1);
    KeyWith(hList, VK_DELETE, false, false);
    UI_CHECK(h.list.GetCount() == 2, "%d after Delete", h.list.GetCount());
}

UI_TEST(EditListKeysWithOtherModifiersGoToOnKey) {
    EditListHost h;
    HWND hList = h.list.GetListWnd()->m_hWnd;
    KeyWith(hList, VK_INSERT, true, false);  // Ctrl+Insert: not New
    UI_CHECK(h.list.GetCount() == 0, "%d items", h.list.GetCount());
    // OnKey receives the modifier as a flag, here FCONTROL, beside the key code.
    UI_CHECK(!h.list.events.empty() && h.list.events.back() == UiFormat("key %u %u", VK_INSERT, FCONTROL),
             "events %d", (int)h.list.events.size());
    KeyWith(hList, VK_INSERT, false, false);  // Insert: New, with its edit open
    UI_CHECK(h.list.GetCount() == 1 && h.list.GetEditWnd() != nullptr, "%d items", h.list.GetCount());
    h.EndEdit("x");
    // F2 edits the selection.
    KeyWith(hList, VK_F2, false, false);
    // No SelectItem call comes before F2, so this also relies on the new item being selected once
    // its edit has ended.
    UI_CHECK(h.list.GetEditWnd() != nullptr, "F2 opens the edit");
    h.EndEdit("");
}

UI_TEST(EditListClicksStartEditing) {
    EditListHost h;
    h.AddNamed("first");
    h.AddNamed("second");
    CListCtrl& list = h.list.GetList();
    HWND hList = list.m_hWnd;
    // A double click below the items makes a new one.
    CRect rectClient;
    list.GetClientRect(rectClient);
    // Five pixels above the bottom edge, clear of the two short rows at the top. The messages
    // below follow the order Windows uses for a double click: down, up, double click, up.
    const LPARAM below = MAKELPARAM(20, rectClient.bottom - 5);
    ::SendMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, below);
    ::SendMessageA(hList, WM_LBUTTONUP, 0, below);
    ::SendMessageA(hList, WM_LBUTTONDBLCLK, MK_LBUTTON, below);
    ::SendMessageA(hList, WM_LBUTTONUP, 0, below);
    UiPump();
    // The third item is the new one, still being edited; Escape then takes the count back to 2.
    UI_CHECK(h.list.GetCount() == 3 && h.list.GetEditWnd() != nullptr, "%d items after a double click",
             h.list.GetCount());
    h.EndEdit("");
    UI_CHECK(h.list.GetCount() == 2, "%d items", h.list.GetCount());

    // A click on the label of the selected, focused item edits it on release.
    h.list.SelectItem(1);
    // Selection and focus are set beforehand, so that the next press is a click on an item that
    // already has both.
    list.SetFocus();
    UiPump();
    CRect rectLabel;
    // LVIR_LABEL gives the rectangle of the text alone, without the icon.
    list.GetItemRect(1, rectLabel, LVIR_LABEL);
    const LPARAM onLabel = MAKELPARAM(rectLabel.left + 4, rectLabel.CenterPoint().y);
    ::SendMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, onLabel);
    // Checked between press and release, because the edit may open only when the button comes up.
    UI_CHECK(h.list.GetEditWnd() == nullptr, "editing on the press");
    ::SendMessageA(hList, WM_LBUTTONUP, 0, onLabel);
    UiPump();
    UI_CHECK(h.list.GetEditWnd() != nullptr, "no edit after the release");
    h.EndEdit("");
    UI_CHECK_EQ_STR(std::string(h.list.GetItemText(1)), "second");
}

UI_TEST(EditListDisabledGreysItsParts) {
    EditListHost h;
    h.list.EnableWindow(FALSE);
    UiPump();
    // Windows does not change the enabled state of child windows when their parent is disabled, so
    // the control has to pass it on to its list and buttons itself.
    UI_CHECK(!h.list.GetListWnd()->IsWindowEnabled(), "list enabled");
    for (int i = 0; i < 4; i++) UI_CHECK(!h.list.GetButton(i)->IsWindowEnabled(), "button %d enabled", i);
    h.list.EnableWindow(TRUE);
    UiPump();
    UI_CHECK(h.list.GetListWnd()->IsWindowEnabled() && h.list.GetButton(0)->IsWindowEnabled(), "on again");
}

}  // namespace
