// The user-tools page in a property sheet: the manager's tools listed,
// fields bound to the selected tool, the range limit, macros from the
// menu buttons, deletion and the sheet's veto on leaving.
#include "customize2_support.h"

#include "afxdlgs.h"

#include "KivPCustomize2Res.h"
#include "KivPCustomizeHooks.h"
#include "KivPMenuButton.h"
#include "KivPToolsPage.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"

#include <memory>

namespace {

// Both ends belong to the range: 28869 - 28860 + 1 = 10. The limit case counts on this number.
const UINT kFirstTool = 28860, kLastTool = 28869;  // ten tools

// A sheet that offers the page's hooks and records them.
class CToolsSheet : public CPropertySheet, public CKivPCustomizeHooks {
public:
    CToolsSheet() : CPropertySheet("Customize") {}
    std::vector<std::string> events;
    // The answer CheckToolsValidity gives; a case sets it to FALSE to make the sheet refuse.
    BOOL bValid = TRUE;
    void OnInitToolsPage() override { events.push_back("init"); }
    void OnBeforeChangeTool(CKivPUserTool* p) override {
        // The hook can be called without a tool, which is logged as "-". The cast makes both
        // branches plain C strings.
        events.push_back("before " + std::string(p != nullptr ? static_cast<LPCTSTR>(p->m_strLabel) : "-"));
    }
    void OnAfterChangeTool(CKivPUserTool* p) override {
        events.push_back("after " + std::string(p != nullptr ? static_cast<LPCTSTR>(p->m_strLabel) : "-"));
    }
    BOOL CheckToolsValidity(const CObList&) override { return bValid; }
};

class COtherPage : public CPropertyPage {
public:
    // Borrows the tools page's dialog template just to have a second page to switch to; none of
    // CKivPToolsPage's behaviour comes with it.
    COtherPage() : CPropertyPage(KIVP_IDD_TOOLS_PAGE) {}
};

// Members are destroyed in reverse order, sheet, page and then manager, so the tools outlive the
// page that shows them. The sheet's window is already gone by then, destroyed in the destructor
// body.
struct ToolsFixture {
    std::unique_ptr<CKivPUserToolsManager> manager;
    CKivPToolsPage page;
    CToolsSheet sheet;
    ToolsFixture() {
        UiSetFixedSysColors();
        manager = std::make_unique<CKivPUserToolsManager>(kFirstTool, kLastTool, nullptr, 28850, 28850);
        const char* labels[] = {"Notepad", "Calc"};
        const char* commands[] = {"notepad.exe", "calc.exe"};
        for (int i = 0; i < 2; i++) {
            // The tools are filled in before the sheet is created, so the page finds them when it
            // sets itself up. The fixture keeps no pointer and deletes none.
            CKivPUserTool* pTool = manager->CreateNewTool();
            pTool->m_strLabel = labels[i];
            pTool->SetCommand(commands[i]);
            // The two tools differ in every field, so a value stored in the wrong one shows up.
            pTool->m_strArguments = i == 0 ? "readme.txt" : "";
            pTool->m_strInitialDirectory = i == 0 ? "C:\\docs" : "C:\\";
        }
        sheet.AddPage(&page);
        if (!sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME))
            UiFail("sheet not created");
        UiPump();
    }
    ~ToolsFixture() {
        if (sheet.m_hWnd) sheet.DestroyWindow();
    }
    CKivPToolsListBox& List() { return page.GetToolsList(); }
    std::string Field(UINT nID) { return UiWindowText(page.GetDlgItem(nID)->m_hWnd); }
    void SetField(UINT nID, const char* text) {
        // Setting the text of a single-line edit sends EN_CHANGE to its parent as typing does, so
        // the page gets the same notice.
        page.GetDlgItem(nID)->SetWindowText(text);
        UiPump();
    }
    int ToolCount() const { return static_cast<int>(manager->GetUserTools().GetCount()); }
    // Presses the real New button and commits with Return even when the label is empty, unlike
    // EditListHost, which uses Escape for that. The label edit must open, or the case fails here.
    void NewTool(const char* label) {
        List().GetButton(0)->SendMessage(BM_CLICK);
        UiPump();
        HWND hEdit = List().GetEditWnd();
        if (hEdit == nullptr) UiFail("no edit for the new tool");
        ::SetWindowTextA(hEdit, label);
        ::SendMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
        UiPump();
    }
};

UI_TEST(ToolsPageListsToolsAndBindsTheFields) {
    ToolsFixture f;
    UI_CHECK(f.sheet.events.size() >= 1 && f.sheet.events[0] == "init", "hooks %d", (int)f.sheet.events.size());
    UI_CHECK(f.List().GetCount() == 2, "%d items", f.List().GetCount());
    UI_CHECK_EQ_STR(std::string(f.List().GetItemText(0)), "Notepad");
    const UINT fields[] = {KIVP_IDC_TOOL_COMMAND, KIVP_IDC_TOOL_ARGUMENTS, KIVP_IDC_TOOL_INITDIR,
                           KIVP_IDC_TOOL_BROWSE, KIVP_IDC_TOOL_ARGS_MENU, KIVP_IDC_TOOL_INITDIR_MENU};
    // With no tool selected there is nothing to store into, so the fields must be off.
    for (UINT id : fields) UI_CHECK(!f.page.GetDlgItem(id)->IsWindowEnabled(), "%u enabled without a selection", id);
    // The macro menus exist, so their buttons show.
    UI_CHECK(f.page.GetDlgItem(KIVP_IDC_TOOL_ARGS_MENU)->IsWindowVisible(), "arguments menu button hidden");

    f.List().SelectItem(0);
    UiPump();
    for (UINT id : fields) UI_CHECK(f.page.GetDlgItem(id)->IsWindowEnabled(), "%u disabled with a selection", id);
    UI_CHECK_EQ_STR(f.Field(KIVP_IDC_TOOL_COMMAND), "notepad.exe");
    UI_CHECK_EQ_STR(f.Field(KIVP_IDC_TOOL_ARGUMENTS), "readme.txt");
    UI_CHECK(f.page.GetSelTool() != nullptr && f.page.GetSelTool()->m_strLabel == "Notepad", "current tool");
    // The hook names the newly selected tool, so it runs after the switch.
    UI_CHECK(f.sheet.events.back() == "after Notepad", "last hook %s", f.sheet.events.back().c_str());

    // Changing the selection stores nothing: the second tool keeps its own
    // (empty) arguments and folder, the first its own.
    f.List().SelectItem(1);
    UiPump();
    // The manager keeps the tools in the order they were created, so the head is Notepad and the
    // tail Calc. The list stores base class pointers, hence the casts.
    CKivPUserTool* pFirst = static_cast<CKivPUserTool*>(f.manager->GetUserTools().GetHead());
    CKivPUserTool* pSecond = static_cast<CKivPUserTool*>(f.manager->GetUserTools().GetTail());
    UI_CHECK_EQ_STR(std::string(pSecond->m_strArguments), "");
    UI_CHECK_EQ_STR(std::string(pSecond->m_strInitialDirectory), "C:\\");
    UI_CHECK_EQ_STR(std::string(pFirst->m_strArguments), "readme.txt");
    UI_CHECK_EQ_STR(f.Field(KIVP_IDC_TOOL_COMMAND), "calc.exe");

    // Typing stores at once.
    f.SetField(KIVP_IDC_TOOL_ARGUMENTS, "/s");
    f.SetField(KIVP_IDC_TOOL_COMMAND, "C:\\bin\\calc.exe");
    UI_CHECK_EQ_STR(std::string(pSecond->m_strArguments), "/s");
    UI_CHECK_EQ_STR(std::string(pSecond->GetCommand()), "C:\\bin\\calc.exe");
    // The edits above must reach only the selected tool.
    UI_CHECK_EQ_STR(std::string(pFirst->m_strArguments), "readme.txt");

    f.sheet.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    UiPump();
    UiCapture(f.sheet.m_hWnd).SavePng("tools_page");
}

UI_TEST(ToolsPageRefusesMoreToolsThanTheRange) {
    ToolsFixture f;
    // Two tools exist already, so this adds eight, "Tool 2" to "Tool 9".
    for (int i = f.ToolCount(); i < 10; i++) f.NewTool(UiFormat("Tool %d", i).c_str());
    UI_CHECK(f.ToolCount() == 10 && f.List().GetCount() == 10, "%d tools, %d items", f.ToolCount(),
             f.List().GetCount());
    // The new tool took the item's text and is current.
    UI_CHECK(f.page.GetSelTool() != nullptr && f.page.GetSelTool()->m_strLabel == "Tool 9", "current tool");
    {
        // Created after the eight additions, so that it counts just the message caused by the
        // eleventh tool.
        UiMessageBoxReader reader(IDOK);
        // NewTool fails if no edit opens, so even at the limit the label can be typed; the refusal
        // comes when it is committed.
        f.NewTool("Eleventh");
        UI_CHECK(reader.Count() == 1, "%d message boxes", reader.Count());
        UI_CHECK_EQ_STR(reader.Text(), "You may define up to 10 tools.");
    }
    UI_CHECK(f.ToolCount() == 10 && f.List().GetCount() == 10, "%d tools, %d items", f.ToolCount(),
             f.List().GetCount());

    // A new item left empty is removed without a tool.
    f.List().SelectItem(9);
    UiPump();
    f.List().GetButton(1)->SendMessage(BM_CLICK);  // Delete
    UiPump();
    // Deleting the selected tool leaves no current tool, rather than moving on to a neighbour.
    UI_CHECK(f.ToolCount() == 9 && f.page.GetSelTool() == nullptr, "%d tools after Delete", f.ToolCount());
    // Nine of ten places are taken, so the empty label and not the limit is what keeps this tool
    // out.
    f.NewTool("");
    UI_CHECK(f.ToolCount() == 9 && f.List().GetCount() == 9, "%d tools, %d items", f.ToolCount(),
             f.List().GetCount());
}

UI_TEST(ToolsPageMovesRenamesAndTypesMacros) {
    ToolsFixture f;
    f.List().SelectItem(1);
    UiPump();
    f.List().GetButton(2)->SendMessage(BM_CLICK);  // Move Up
    UiPump();
    CKivPUserTool* pHead = static_cast<CKivPUserTool*>(f.manager->GetUserTools().GetHead());
    // Moving the item in the list must reorder the manager's tools as well, not just the display.
    UI_CHECK(pHead->m_strLabel == "Calc", "manager head %s", static_cast<LPCTSTR>(pHead->m_strLabel));

    f.List().EditItem(0);
    UiPump();
    ::SetWindowTextA(f.List().GetEditWnd(), "Calculator");
    ::SendMessageA(f.List().GetEditWnd(), WM_KEYDOWN, VK_RETURN, 0);
    UiPump();
    // pHead was fetched before the rename, so this shows that the same tool object was relabelled
    // and not replaced.
    UI_CHECK(pHead->m_strLabel == "Calculator", "label %s", static_cast<LPCTSTR>(pHead->m_strLabel));

    // A macro picked from the arguments menu is typed at the caret.
    f.List().SelectItem(0);
    UiPump();
    f.SetField(KIVP_IDC_TOOL_ARGUMENTS, "-f ");
    CEdit* pArgs = static_cast<CEdit*>(f.page.GetDlgItem(KIVP_IDC_TOOL_ARGUMENTS));
    // "-f " has three characters, so position 3 puts the caret at the end, where the macro must go
    // in.
    pArgs->SetSel(3, 3);
    // FromHandlePermanent returns just the object already attached to the window and makes no
    // temporary wrapper, so a control the page did not bind gives null.
    auto* pMenuButton = static_cast<CKivPMenuButton*>(CWnd::FromHandlePermanent(
        f.page.GetDlgItem(KIVP_IDC_TOOL_ARGS_MENU)->m_hWnd));
    UI_CHECK(pMenuButton != nullptr, "menu button not bound");
    // Stands for the user's choice in the menu. The click is then sent as a command, and the page
    // reads this result.
    pMenuButton->m_nMenuResult = 28851;
    f.page.SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_TOOL_ARGS_MENU, BN_CLICKED),
                       reinterpret_cast<LPARAM>(pMenuButton->m_hWnd));
    UiPump();
    UI_CHECK_EQ_STR(f.Field(KIVP_IDC_TOOL_ARGUMENTS), "-f $(FilePath)");
    // Text typed by the macro must be stored in the tool just like text typed by hand.
    UI_CHECK_EQ_STR(std::string(pHead->m_strArguments), "-f $(FilePath)");
}

UI_TEST(ToolsPageStaysWhileTheSheetRejectsTheTools) {
    ToolsFixture f;
    COtherPage other;
    f.sheet.AddPage(&other);
    UiPump();
    f.sheet.bValid = FALSE;
    f.sheet.SetActivePage(1);
    UiPump();
    // The page asks the sheet through CheckToolsValidity before it is left; FALSE keeps index 0
    // active.
    UI_CHECK(f.sheet.GetActiveIndex() == 0, "left for page %d", f.sheet.GetActiveIndex());
    f.sheet.bValid = TRUE;
    f.sheet.SetActivePage(1);
    UiPump();
    // The same call now succeeds, so the answer from the sheet was what held the page back.
    UI_CHECK(f.sheet.GetActiveIndex() == 1, "still on page %d", f.sheet.GetActiveIndex());
}

}  // namespace
