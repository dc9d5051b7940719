// A small window program for the driver's test: a list view and a tree view
// with known items, a button, an edit and a status bar. The button and command 200 change
// the window's title, so the test can see that they arrived. It ends when
// closed, or after a minute on its own.
#include <windows.h>

#include <commctrl.h>

namespace {

// Opens a top-level window, fills it with child controls of fixed ids (100 to 105) and fixed
// contents, then pumps messages until the window is gone. WinMain creates each control before
// filling it, because the filling is done by messages to the control's handle. The handle kept
// here is the parent of the controls and the owner of the timer; MainProc works with the handle it
// is passed instead, since its first messages arrive while CreateWindowExA is still running.
// Texts, ids and column widths are repeated as expected values in the driver's test, so a change
// here needs one there.
HWND g_hMain;

// A close request goes to DefWindowProcA, which destroys the window; the timer destroys it
// directly. Both ways lead to WM_DESTROY, whose quit message ends the loop in WinMain.
LRESULT CALLBACK MainProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            // Only the low word, the id, is compared. Commands from other controls, such as the
            // edit's notifications or tool bar buttons 201 to 203, match neither id and leave the
            // title alone.
            if (LOWORD(wParam) == 102) ::SetWindowTextA(hWnd, "Pulsado");
            // No control has id 200, so this title shows that a WM_COMMAND was posted to the
            // window itself.
            if (LOWORD(wParam) == 200) ::SetWindowTextA(hWnd, "Orden 200");
            return 0;
        case WM_TIMER: ::DestroyWindow(hWnd); return 0;
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        default: return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

// The driver takes the number of fields per row from the list's header, so these three columns
// give three fields.
void FillList(HWND hList) {
    const char* columns[] = {"Nombre", "Estado", "Iones"};
    for (int i = 0; i < 3; i++) {
        LVCOLUMNA col{};
        // The mask tells the control which fields to read; without LVCF_WIDTH the 100 below would
        // be ignored.
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 100;
        col.pszText = const_cast<char*>(columns[i]);
        ::SendMessageA(hList, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
    }
    // The empty last cell checks that a row keeps its field when there is no text. The escape \xF3
    // ends by itself, because the n after it is no hexadecimal digit.
    const char* rows[2][3] = {{"si-boron", "Finalizada", "2000"}, {"Simulaci\xF3n 2", "Parada", ""}};
    for (int r = 0; r < 2; r++) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.pszText = const_cast<char*>(rows[r][0]);
        ::SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // Column 0 is the item's own text, set by the insertion, so the loop starts at 1. The row
        // goes in wParam here; the structure supplies only the subitem and the text.
        for (int c = 1; c < 3; c++) {
            item.iSubItem = c;
            item.pszText = const_cast<char*>(rows[r][c]);
            ::SendMessageA(hList, LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&item));
        }
    }
}

// Returns the new item's handle, which the caller passes as hParent to nest further items.
// TVI_LAST keeps siblings in the order of the calls.
HTREEITEM AddTreeItem(HWND hTree, HTREEITEM hParent, const char* text) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = hParent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char*>(text);
    return reinterpret_cast<HTREEITEM>(::SendMessageA(hTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    // Registers the window classes of the list, tree, status bar and tool bar, which must exist
    // before the controls are created.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = hInstance;
    // A system colour used as a class brush is given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "UiDriverFixture";
    ::RegisterClassA(&wc);
    // The test finds the window by this class name and this exact title.
    g_hMain = ::CreateWindowExA(0, "UiDriverFixture", "Fixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 640, 400,
                                nullptr, nullptr, hInstance, nullptr);
    // For a child window the menu argument carries the control's id. LVS_REPORT gives the list the
    // header and columns that the driver reads.
    HWND hList = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 5, 5, 320, 200,
                                   g_hMain, reinterpret_cast<HMENU>(100), hInstance, nullptr);
    FillList(hList);
    HWND hTree = ::CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES, 330, 5, 200,
                                   200, g_hMain, reinterpret_cast<HMENU>(101), hInstance, nullptr);
    // The parent is given explicitly, so "Salida" lands beside "Propiedades" although "Iones" was
    // added in between.
    HTREEITEM hRoot = AddTreeItem(hTree, TVI_ROOT, "si-boron");
    HTREEITEM hProps = AddTreeItem(hTree, hRoot, "Propiedades");
    AddTreeItem(hTree, hProps, "Iones");
    AddTreeItem(hTree, hRoot, "Salida");
    // The literal is split because f is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    AddTreeItem(hTree, TVI_ROOT, "Gr\xE1" "ficas");
    ::CreateWindowExA(0, "Button", "Pulsar", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 220, 90, 26, g_hMain,
                      reinterpret_cast<HMENU>(102), hInstance, nullptr);
    ::CreateWindowExA(0, "Edit", "texto inicial", WS_CHILD | WS_VISIBLE | WS_BORDER, 100, 220, 200, 24, g_hMain,
                      reinterpret_cast<HMENU>(103), hInstance, nullptr);
    // The zero position and size do no harm: a status bar places itself along the bottom of its
    // parent.
    HWND hStatus = ::CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, g_hMain,
                                     reinterpret_cast<HMENU>(104), hInstance, nullptr);
    // These are the right edges of the panes, not their widths: the second pane runs from about
    // 200 to 300.
    const int edges[] = {200, 300};
    ::SendMessageA(hStatus, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    ::SendMessageA(hStatus, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Listo"));
    ::SendMessageA(hStatus, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("CAP"));
    // A tool bar: an enabled button, a separator, a greyed one, a checked
    // one.
    HWND hBar = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | CCS_NOPARENTALIGN |
                                  CCS_NORESIZE | CCS_NODIVIDER, 5, 260, 400, 30, g_hMain,
                                  reinterpret_cast<HMENU>(105), hInstance, nullptr);
    ::SendMessageA(hBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The strings are separated by zeros and the list ends with two, the second being the
    // literal's own terminator. The result is the index of "Nueva"; the buttons below count on
    // from it.
    const INT_PTR first = ::SendMessageA(hBar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Nueva\0Abrir\0Ver\0"));
    TBBUTTON buttons[4] = {};
    buttons[0] = {I_IMAGENONE, 201, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_SHOWTEXT, {}, 0, first};
    // In a separator the first field is a width, not an image. It has command 0 and no string.
    buttons[1] = {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1};
    // Without TBSTATE_ENABLED the button is greyed.
    buttons[2] = {I_IMAGENONE, 202, 0, BTNS_BUTTON | BTNS_SHOWTEXT, {}, 0, first + 1};
    buttons[3] = {I_IMAGENONE, 203, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK | BTNS_SHOWTEXT, {}, 0, first + 2};
    ::SendMessageA(hBar, TB_ADDBUTTONSA, 4, reinterpret_cast<LPARAM>(buttons));
    ::SetTimer(g_hMain, 1, 60000, nullptr);
    MSG msg;
    // Ends on WM_QUIT (0) and also on an error (-1).
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return 0;
}
