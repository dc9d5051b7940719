// kivdemo's "Extra" part: the tool bar 129 with a combo box, an edit box and
// a drop-down button (its alternatives are the hidden bar 130), a tabbed
// tool bar holding the bars 131 and 132 (131 has a combo and an edit like
// those of 129), and a caption bar under the tool bars.
//
// Verbs: press BAR IDX and release BAR IDX (the mouse button down or up on
// a button; a press on the drop-down button logs "HOLD timing" and leaves
// the length of the hold to the script), hold-timer (the drop-down button's
// half-second timer fires now; logs "DROPDOWN open ABOVE|BELOW L T R B"
// when its frame opens),
// choose IDX (a click on a button of the open drop-down frame), type BAR
// IDX TEXT (the text typed into a combo or edit button; logs "LIKE cmd
// text1|text2..." of every button with that command, then "SETS cmd n1
// n2..." of the texts each of their edits was given meanwhile), unlock BAR
// (the bar takes part in customisation), extra-dock BAR SIDE,
// caption-click (a click on the caption bar's button), caption-menu (a
// right click on the caption bar), customize on|off (the frame is moved
// with the frames part's move), drag-button BAR IDX TOBAR IDX [ctrl|alt]
// (a real drag of a button onto another's place; with --customize that
// part's verb of the same name may take it). BAR is Extra, Source,
// Tabbed, Format, Tools, Caption, or a bar id.
#include "demo_extension.h"

#include "afxole.h"
#include "demo_hand.h"

#include "KivPCaptionBar.h"
#include "KivPDockManager.h"
#include "KivPDockBar.h"
#include "KivPDockingCBWrapper.h"
#include "KivPDropDownToolbarButton.h"
#include "KivPFrameDocking.h"
#include "KivPTabbedToolbar.h"
#include "KivPToolBar.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPToolbarEditBoxButton.h"
#include "KivPWorkspace.h"
#include "demo_bars.h"
#include "uiharness.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace {

const UINT kExtraBar = 129, kSourceBar = 130, kFormatBar = 131, kToolsBar = 132, kTabbedBar = 133;
// The frame lays out bars whose ids are in its control-bar range.
const UINT kCaptionBar = AFX_IDW_CONTROLBAR_FIRST + 40;
const UINT kCmdFont = 33010, kCmdSize = 33011, kCmdCaption = 33020;
// The drop-down button's alternatives: the first four "Standard" images
// with their own commands (New, Open, Save, Cut), which the frame handles.
const UINT kDrawCmds[] = {57600, 57601, 57603, 57635};

// The demo's commands have no handlers (the frame only logs them): its bars
// keep them enabled.
class CDemoBar : public CKivPToolBar {
public:
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) override { CKivPToolBar::OnUpdateCmdUI(pTarget, FALSE); }
};

CDemoBar g_wndExtra;
CKivPDropDownToolBar g_wndSource;
CDemoBar g_wndFormat, g_wndTools;
CKivPTabbedToolbar g_wndTabbed;
CKivPCaptionBar g_wndCaption;

// Three panes that dock ordinary edit controls (ids 211-213).
const UINT kWrapperIds[] = {211, 212, 213};
const char* const kWrapperNames[] = {"Notes", "Log", "Scratch"};
CKivPDockingCBWrapper* g_pWrappers[3] = {};
CEdit* g_pWrapperEdits[3] = {};

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

CWnd* FindBar(const std::string& name) {
    struct Named {
        const char* name;
        UINT id;
        CWnd* pBar;
    };
    const Named bars[] = {{"Extra", kExtraBar, &g_wndExtra},     {"Source", kSourceBar, &g_wndSource},
                          {"Format", kFormatBar, &g_wndFormat},  {"Tools", kToolsBar, &g_wndTools},
                          {"Tabbed", kTabbedBar, &g_wndTabbed},  {"Caption", kCaptionBar, &g_wndCaption},
                          {"Standard", AFX_IDW_TOOLBAR, DemoStandardBar()}};
    for (const Named& b : bars)
        if (name == b.name || name == std::to_string(b.id)) return b.pBar;
    return nullptr;
}

CKivPToolBar* FindToolBar(const std::string& name) { return DYNAMIC_DOWNCAST(CKivPToolBar, FindBar(name)); }

// One of this part's bars, else any tool bar of the process with that
// window text (another part's bar).
CKivPToolBar* FindAnyToolBar(const std::string& name) {
    if (CKivPToolBar* pBar = FindToolBar(name)) return pBar;
    CObList& bars = CKivPToolBar::GetAllToolbars();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
        if (pBar->GetSafeHwnd() != nullptr && UiWindowText(pBar->m_hWnd) == name) return pBar;
    }
    return nullptr;
}

// A locked bar with the "Standard" images: with pIds, those commands on the
// first images in turn; else the "Standard" buttons whose commands are in
// pKeep (0 keeps a separator).
BOOL CreateLockedBar(CKivPToolBar& bar, CWnd* pParent, UINT nID, const char* pszName, const UINT* pIds, int nIds,
                     DWORD dwStyle, const std::vector<UINT>& keep = {}) {
    if (!bar.CreateEx(pParent, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID)) return FALSE;
    if (!bar.LoadToolBar(128, 128, 0, TRUE, 0, 0, 129)) return FALSE;
    if (pIds != nullptr && !bar.SetButtons(pIds, nIds)) return FALSE;
    if (pIds == nullptr) {
        std::vector<UINT> wanted = keep;
        for (int i = bar.GetCount() - 1; i >= 0; i--) {
            CKivPToolbarButton* pButton = bar.GetButton(i);
            if (pButton == nullptr) continue;
            const UINT uiCmd = pButton->IsSeparator() ? 0 : pButton->m_nID;
            bool bKeep = false;
            for (UINT& w : wanted)
                if (w == uiCmd && (uiCmd != 0 || i > 0)) {
                    bKeep = true;
                    w = (UINT)-2;
                    break;
                }
            if (!bKeep) bar.RemoveButton(i);
        }
    }
    bar.SetWindowText(pszName);
    bar.m_bDisableControlsIfNoHandler = FALSE;
    return TRUE;
}

void AddFontCombo(CKivPToolBar& bar, int iAt) {
    // The images show in a vertical bar, where the windows hide.
    CKivPToolbarComboBoxButton combo(kCmdFont, 7, CBS_DROPDOWN, 120);
    for (const char* face : {"Arial", "Courier New", "Tahoma", "Times New Roman"}) combo.AddItem(face);
    combo.SelectItem(0, FALSE);
    bar.InsertButtonCopy(combo, iAt);
}

void AddSizeEdit(CKivPToolBar& bar, int iAt) {
    CKivPToolbarEditBoxButton edit(kCmdSize, 8, ES_AUTOHSCROLL, 70);
    edit.EnableCalculator(TRUE);
    edit.SetContents("12");
    bar.InsertButtonCopy(edit, iAt);
}

// The frame's dock manager lays out its bars, the groups of panes, the
// caption bar and the MDI client, in the order they joined it.
void LayoutPanes(CFrameWnd* pFrame) { pFrame->RecalcLayout(); }

BOOL Create(CFrameWnd* pFrame) {
    // Each run starts from the bars' resource layout: buttons copied onto
    // "Standard" by the last run's drags are not read back.
    if (CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance()) pWorkspace->CleanState();
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY;
    // The alternatives of the drop-down button: a hidden, locked bar.
    if (!CreateLockedBar(g_wndSource, pFrame, kSourceBar, "Drawing", kDrawCmds, 4, WS_CHILD | CBRS_TOP))
        return FALSE;

    if (!CreateLockedBar(g_wndExtra, pFrame, kExtraBar, "Extra", nullptr, 0, dwStyle, {})) return FALSE;
    AddFontCombo(g_wndExtra, -1);
    AddSizeEdit(g_wndExtra, -1);
    g_wndExtra.InsertButtonCopy(CKivPDropDownToolbarButton("Drawing", &g_wndSource));
    g_wndExtra.EnableDocking(CBRS_ALIGN_ANY);
    g_wndExtra.m_nDockMode = 1;
    if (!KivPDockControlBar(pFrame, &g_wndExtra, CBRS_ALIGN_TOP)) return FALSE;
    g_wndExtra.AdjustLayout();

    // The tabbed bar: "Format" (a combo and an edit like those of Extra)
    // and "Tools".
    if (!g_wndTabbed.CreateEx(pFrame, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), kTabbedBar)) return FALSE;
    g_wndTabbed.SetWindowText("Tabbed");
    if (!CreateLockedBar(g_wndFormat, pFrame, kFormatBar, "Format", nullptr, 0, dwStyle, {57635, 57634})) return FALSE;
    AddFontCombo(g_wndFormat, -1);
    AddSizeEdit(g_wndFormat, -1);
    if (!CreateLockedBar(g_wndTools, pFrame, kToolsBar, "Tools", nullptr, 0, dwStyle, {57636, 0, 57607})) return FALSE;
    if (!g_wndTabbed.AddTab(&g_wndTools) || !g_wndTabbed.AddTab(&g_wndFormat)) return FALSE;
    g_wndTabbed.EnableDocking(CBRS_ALIGN_ANY);
    g_wndTabbed.m_nDockMode = 1;
    if (!KivPDockControlBar(pFrame, &g_wndTabbed, CBRS_ALIGN_TOP)) return FALSE;
    g_wndTabbed.AdjustLayout();

    // The caption bar under the tool bars.
    if (!g_wndCaption.Create(WS_CHILD | WS_VISIBLE | CBRS_TOP, pFrame, kCaptionBar)) return FALSE;
    // A frame with a dock manager lays out only the bars it knows.
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame)) pManager->AddControlBar(&g_wndCaption);
    g_wndCaption.SetIcon(::LoadIcon(nullptr, IDI_INFORMATION));
    g_wndCaption.SetText("The Extra bars: combo, edit, drop-down and tabbed tool bars");
    g_wndCaption.SetButton("Options", kCmdCaption, CKivPCaptionBar::ALIGN_RIGHT, TRUE);
    pFrame->RecalcLayout();

    // Notes above Log at the right edge, Scratch along the bottom.
    for (int i = 0; i < 3; i++) {
        g_pWrappers[i] = new CKivPDockingCBWrapper;
        g_pWrapperEdits[i] = new CEdit;
        const DWORD dwAlign = i == 2 ? CBRS_ALIGN_BOTTOM : CBRS_ALIGN_RIGHT;
        if (!g_pWrappers[i]->Create(kWrapperNames[i], pFrame, i == 2 ? CRect(0, 0, 400, 90) : CRect(0, 0, 180, 160),
                                    TRUE, kWrapperIds[i], WS_CHILD | WS_VISIBLE | dwAlign) ||
            !g_pWrapperEdits[i]->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                                        CRect(0, 0, 10, 10), pFrame, 1000 + i))
            return FALSE;
        g_pWrapperEdits[i]->SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        g_pWrapperEdits[i]->SetWindowText((std::string(kWrapperNames[i]) + ": an edit control docked as a pane").c_str());
        g_pWrappers[i]->SetWrappedWnd(g_pWrapperEdits[i]);
    }
    if (!g_pWrappers[0]->DockToFrameEdge(CBRS_ALIGN_RIGHT) ||
        !g_pWrappers[1]->DockToBarSide(g_pWrappers[0], CBRS_ALIGN_BOTTOM) ||
        !g_pWrappers[2]->DockToFrameEdge(CBRS_ALIGN_BOTTOM))
        return FALSE;
    LayoutPanes(pFrame);
    return TRUE;
}

void Exit() {
    for (int i = 0; i < 3; i++) {
        if (g_pWrappers[i] != nullptr && g_pWrappers[i]->GetSafeHwnd() != nullptr) g_pWrappers[i]->DestroyWindow();
        delete g_pWrappers[i];
        g_pWrappers[i] = nullptr;
        if (g_pWrapperEdits[i] != nullptr && g_pWrapperEdits[i]->GetSafeHwnd() != nullptr)
            g_pWrapperEdits[i]->DestroyWindow();
        delete g_pWrapperEdits[i];
        g_pWrapperEdits[i] = nullptr;
    }
}

std::string JsonRect(const CRect& r) {
    return UiFormat("[%ld, %ld, %ld, %ld]", r.left, r.top, r.right, r.bottom);
}

CRect ScreenRect(CWnd* pWnd) {
    CRect r;
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) pWnd->GetWindowRect(r);
    return r;
}

void DumpButton(std::ostream& out, CKivPToolbarButton* pButton) {
    out << "{\"class\": " << DemoJsonString(pButton->GetRuntimeClass()->m_lpszClassName) << ", \"id\": " << pButton->m_nID
        << ", \"rect\": " << JsonRect(pButton->Rect());
    if (HWND hWnd = pButton->GetHwnd()) out << ", \"windowVisible\": " << (::IsWindowVisible(hWnd) ? "true" : "false");
    if (auto* pCombo = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, pButton))
        out << ", \"text\": " << DemoJsonString(pCombo->GetText()) << ", \"selection\": " << pCombo->GetCurSel();
    if (auto* pEdit = DYNAMIC_DOWNCAST(CKivPToolbarEditBoxButton, pButton))
        out << ", \"text\": " << DemoJsonString(static_cast<LPCTSTR>(pEdit->GetContents()))
            << ", \"calculator\": " << (pEdit->IsCalculatorEnabled() ? "true" : "false");
    if (auto* pDrop = DYNAMIC_DOWNCAST(CKivPDropDownToolbarButton, pButton)) {
        out << ", \"defaultImage\": " << pDrop->GetDefaultImage()
            << ", \"frameOpen\": " << (pDrop->GetDropDownFrame() != nullptr ? "true" : "false");
        if (CKivPDropDownFrame* pFrame = pDrop->GetDropDownFrame()) out << ", \"frame\": " << JsonRect(ScreenRect(pFrame));
    }
    out << "}";
}

void DumpToolBar(std::ostream& out, CKivPToolBar& bar) {
    out << "{\"id\": " << bar.GetDlgCtrlID() << ", \"window\": " << JsonRect(ScreenRect(&bar))
        << ", \"gripper\": " << ((bar.GetBarStyle() & CBRS_GRIPPER) ? "true" : "false") << ", \"buttons\": [";
    for (int i = 0; i < bar.GetCount(); i++) {
        if (i > 0) out << ", ";
        DumpButton(out, bar.GetButton(i));
    }
    out << "]}";
}

void Dump(std::ostream& out, CFrameWnd*) {
    out << ", \"extra\": {\"bars\": [";
    DumpToolBar(out, g_wndExtra);
    out << ", ";
    DumpToolBar(out, g_wndFormat);
    out << ", ";
    DumpToolBar(out, g_wndTools);
    // The bar that takes the buttons copied off the Extra bar.
    if (CKivPToolBar* pStandard = DemoStandardBar()) {
        out << ", ";
        DumpToolBar(out, *pStandard);
    }
    out << "], \"tabs\": [";
    if (CKivPTabWnd* pTabs = g_wndTabbed.GetTabWnd())
        for (int i = 0; i < pTabs->GetTabsNum(); i++) {
            CString strLabel;
            pTabs->GetTabLabel(i, strLabel);
            out << (i > 0 ? ", " : "") << DemoJsonString(static_cast<LPCTSTR>(strLabel));
        }
    // The labels of the tabs the strip shows.
    out << "], \"tabsShown\": [";
    if (CKivPTabWnd* pTabs = g_wndTabbed.GetTabWnd()) {
        bool bFirst = true;
        for (int i = 0; i < pTabs->GetTabsNum(); i++) {
            if (!pTabs->IsTabVisible(i)) continue;
            CString strLabel;
            pTabs->GetTabLabel(i, strLabel);
            out << (bFirst ? "" : ", ") << DemoJsonString(static_cast<LPCTSTR>(strLabel));
            bFirst = false;
        }
    }
    out << "], \"tabbed\": " << JsonRect(ScreenRect(&g_wndTabbed)) << ", \"caption\": {\"window\": "
        << JsonRect(ScreenRect(&g_wndCaption)) << ", \"height\": " << g_wndCaption.GetCurrentHeight()
        << ", \"text\": " << JsonRect(g_wndCaption.GetTextRect()) << ", \"button\": "
        << JsonRect(g_wndCaption.GetButtonRect()) << ", \"image\": " << JsonRect(g_wndCaption.GetImageRect())
        << "}, \"wrappers\": [";
    for (int i = 0; i < 3; i++) {
        CKivPDockingCBWrapper* p = g_pWrappers[i];
        if (p == nullptr || p->GetSafeHwnd() == nullptr) continue;
        out << (i > 0 ? ", " : "") << "{\"id\": " << p->GetDlgCtrlID() << ", \"text\": " << DemoJsonString(UiWindowText(p->m_hWnd))
            << ", \"alignment\": " << p->GetEnabledAlignment() << ", \"window\": " << JsonRect(ScreenRect(p))
            << ", \"wrapped\": " << JsonRect(ScreenRect(p->GetWrappedWnd())) << "}";
    }
    out << "]}";
}

bool ButtonPoint(const std::vector<std::string>& words, CKivPToolBar*& pBar, int& iButton, CPoint& pt,
                 std::string& error) {
    pBar = words.size() >= 2 ? FindToolBar(words[0]) : nullptr;
    if (pBar == nullptr) {
        error = "needs a tool bar and a button index";
        return false;
    }
    iButton = std::atoi(words[1].c_str());
    if (pBar->GetButton(iButton) == nullptr) {
        error = "no button " + words[1];
        return false;
    }
    CRect rect;
    pBar->GetItemRect(iButton, &rect);
    pt = rect.CenterPoint();
    return true;
}

CKivPDropDownToolbarButton* ExtraDropDown() {
    for (int i = 0; i < g_wndExtra.GetCount(); i++)
        if (auto* p = DYNAMIC_DOWNCAST(CKivPDropDownToolbarButton, g_wndExtra.GetButton(i))) return p;
    return nullptr;
}

// The window a user types into: a combo button's edit, an edit button's
// edit.
CWnd* TypingWindow(CObject* pButton) {
    CWnd* pWnd = nullptr;
    if (auto* pCombo = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, pButton)) pWnd = pCombo->GetEditCtrl();
    else if (auto* pEdit = DYNAMIC_DOWNCAST(CKivPToolbarEditBoxButton, pButton)) pWnd = pEdit->GetEditBox();
    return pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr ? pWnd : nullptr;
}

void LogLike(UINT uiCmd, const DemoLog& log) {
    CObList list;
    CKivPToolBar::GetCommandButtons(uiCmd, list);
    std::string line = UiFormat("LIKE %u", uiCmd);
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CObject* p = list.GetNext(pos);
        if (auto* pCombo = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, p)) line += std::string(" ") + pCombo->GetText();
        else if (auto* pEdit = DYNAMIC_DOWNCAST(CKivPToolbarEditBoxButton, p))
            line += std::string(" ") + static_cast<LPCTSTR>(pEdit->GetContents());
    }
    log(line);
}

// Counts the texts set on the edit windows of a command's buttons while a
// text is typed into one of them: one on each means every like button was
// told once and none echoed the change back.
std::map<HWND, std::pair<WNDPROC, int>> g_setTexts;

LRESULT CALLBACK CountSetText(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& entry = g_setTexts[hWnd];
    if (message == WM_SETTEXT) entry.second++;
    return ::CallWindowProcA(entry.first, hWnd, message, wParam, lParam);
}

std::vector<HWND> WatchSetTexts(UINT uiCmd) {
    std::vector<HWND> watched;
    CObList list;
    CKivPToolBar::GetCommandButtons(uiCmd, list);
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CWnd* pWnd = TypingWindow(list.GetNext(pos));
        if (pWnd == nullptr || g_setTexts.count(pWnd->m_hWnd) != 0) continue;
        g_setTexts[pWnd->m_hWnd] = {reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
                                        pWnd->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountSetText))),
                                    0};
        watched.push_back(pWnd->m_hWnd);
    }
    return watched;
}

std::string UnwatchSetTexts(const std::vector<HWND>& watched) {
    std::string counts;
    for (HWND hWnd : watched) {
        const auto& entry = g_setTexts[hWnd];
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry.first));
        counts += UiFormat(" %d", entry.second);
    }
    g_setTexts.clear();
    return counts;
}

// drag-button BAR IDX TOBAR IDX [ctrl|alt]: a real drag of a button (Alt:
// also a combo or edit button, whose control would take a plain click)
// onto another bar's button; logs "BUTTONS bar ids..." of both bars.
BOOL DragButton(const std::vector<std::string>& words, std::string& error, const DemoLog& log) {
    CKivPToolBar* pFrom = words.size() >= 4 ? FindAnyToolBar(words[0]) : nullptr;
    CKivPToolBar* pTo = words.size() >= 4 ? FindAnyToolBar(words[2]) : nullptr;
    // A drag between bars none of which is this part's is left to the
    // other parts.
    if (words.size() >= 4 && FindToolBar(words[0]) == nullptr && FindToolBar(words[2]) == nullptr) return FALSE;
    const int iFrom = words.size() >= 4 ? std::atoi(words[1].c_str()) : -1;
    const int iTo = words.size() >= 4 ? std::atoi(words[3].c_str()) : -1;
    if (pFrom == nullptr || pTo == nullptr || pFrom->GetButton(iFrom) == nullptr || pTo->GetButton(iTo) == nullptr) {
        error = "drag-button needs BAR IDX TOBAR IDX";
        return TRUE;
    }
    CRect rectFrom, rectTo;
    pFrom->GetItemRect(iFrom, &rectFrom);
    pFrom->ClientToScreen(&rectFrom);
    pTo->GetItemRect(iTo, &rectTo);
    pTo->ClientToScreen(&rectTo);
    const CPoint ptFrom = rectFrom.CenterPoint(), ptTo(rectTo.left + 3, rectTo.CenterPoint().y);
    const bool bCtrl = std::find(words.begin(), words.end(), "ctrl") != words.end();
    const bool bAlt = std::find(words.begin(), words.end(), "alt") != words.end();
    DemoHandDrag(ptFrom, ptTo, bCtrl, bAlt);
    log(UiFormat("BUTTONS %s%s", words[0].c_str(), DemoButtonIds(pFrom).c_str()));
    if (pTo != pFrom) log(UiFormat("BUTTONS %s%s", words[2].c_str(), DemoButtonIds(pTo).c_str()));
    return TRUE;
}

BOOL Verb(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error,
          const DemoLog& log) {
    const std::vector<std::string> words = Words(args);
    if (name == "drag-button") return DragButton(words, error, log);
    if (name == "press" || name == "release") {
        CKivPToolBar* pBar = nullptr;
        int iButton = -1;
        CPoint pt;
        if (!ButtonPoint(words, pBar, iButton, pt, error)) return TRUE;
        ::SendMessageA(pBar->m_hWnd, name == "press" ? WM_LBUTTONDOWN : WM_LBUTTONUP,
                       name == "press" ? MK_LBUTTON : 0, MAKELPARAM(pt.x, pt.y));
        // A press on a drop-down button starts its half-second hold. The
        // script says how long the button is held (release, or hold-timer),
        // not the speed of the machine: the window timer is stopped, the
        // button still counts as timing.
        if (name == "press") {
            if (CKivPDropDownToolbarButton::GetRunningTimerButton() != nullptr) {
                ::KillTimer(pBar->m_hWnd, CKivPDropDownToolbarButton::nTimerId);
                log("HOLD timing");
            }
        }
        UiPump();
        log(UiFormat("%s %d %x", name == "press" ? "PRESSED" : "RELEASED", iButton, pBar->GetButtonStyle(iButton)));
        return TRUE;
    }
    if (name == "hold-timer") {
        CKivPDropDownToolbarButton* pDrop = ExtraDropDown();
        if (pDrop == nullptr || CKivPDropDownToolbarButton::GetRunningTimerButton() == nullptr) {
            error = "no drop-down timer runs";
            return TRUE;
        }
        CKivPDropDownToolbarButton::OnTimerElapsed();
        UiPump();
        if (CKivPDropDownFrame* pDropFrame = pDrop->GetDropDownFrame()) {
            const CRect rectFrame = ScreenRect(pDropFrame);
            CRect rectButton = pDrop->Rect();
            g_wndExtra.ClientToScreen(rectButton);
            log(UiFormat("DROPDOWN open %s %ld %ld %ld %ld", rectFrame.bottom <= rectButton.top ? "ABOVE" : "BELOW",
                         rectFrame.left, rectFrame.top, rectFrame.right, rectFrame.bottom));
        } else {
            log("DROPDOWN closed");
        }
        return TRUE;
    }
    if (name == "choose") {
        CKivPDropDownToolbarButton* pDrop = ExtraDropDown();
        CKivPDropDownFrame* pDropFrame = pDrop != nullptr ? pDrop->GetDropDownFrame() : nullptr;
        if (pDropFrame == nullptr || words.empty()) {
            error = "choose needs an open drop-down frame and an index";
            return TRUE;
        }
        CKivPToolBar& bar = pDropFrame->GetToolBar();
        CRect rect;
        bar.GetItemRect(std::atoi(words[0].c_str()), &rect);
        UiClick(bar.m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
        UiPump();
        log(UiFormat("DEFAULT %u %d", pDrop->m_nID, pDrop->GetDefaultImage()));
        return TRUE;
    }
    if (name == "type") {
        CKivPToolBar* pBar = nullptr;
        int iButton = -1;
        CPoint pt;
        if (!ButtonPoint(words, pBar, iButton, pt, error)) return TRUE;
        std::istringstream in(args);
        std::string skip, text;
        in >> skip >> skip;
        std::getline(in, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        CKivPToolbarButton* pButton = pBar->GetButton(iButton);
        CWnd* pWnd = TypingWindow(pButton);
        if (pWnd == nullptr) {
            error = "button " + words[1] + " has no edit window";
            return TRUE;
        }
        const std::vector<HWND> watched = WatchSetTexts(pButton->m_nID);
        pWnd->SetWindowText(text.c_str());
        UiPump();
        const std::string counts = UnwatchSetTexts(watched);
        LogLike(pButton->m_nID, log);
        log(UiFormat("SETS %u%s", pButton->m_nID, counts.c_str()));
        return TRUE;
    }
    if (name == "extra-dock") {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPControlBar, words.size() >= 2 ? FindBar(words[0]) : nullptr);
        const DWORD dwSide = words.size() < 2         ? 0
                             : words[1] == "top"    ? CBRS_ALIGN_TOP
                             : words[1] == "bottom" ? CBRS_ALIGN_BOTTOM
                             : words[1] == "left"   ? CBRS_ALIGN_LEFT
                             : words[1] == "right"  ? CBRS_ALIGN_RIGHT
                                                    : 0;
        if (pBar == nullptr || dwSide == 0 || !KivPDockControlBar(pFrame, pBar, dwSide)) {
            error = "extra-dock needs a bar and a side";
            return TRUE;
        }
        if (auto* pToolBar = DYNAMIC_DOWNCAST(CKivPToolBar, pBar)) pToolBar->AdjustLayout();
        LayoutPanes(pFrame);
        UiPump();
        if (auto* pToolBar = DYNAMIC_DOWNCAST(CKivPToolBar, pBar)) {
            log(UiFormat("DOCKED %s", words[1].c_str()));
            for (int i = 0; i < pToolBar->GetCount(); i++)
                if (HWND hWnd = pToolBar->GetButton(i)->GetHwnd())
                    log(UiFormat("WINDOW %d %s", i, ::IsWindowVisible(hWnd) ? "visible" : "hidden"));
        }
        return TRUE;
    }
    if (name == "caption-click" || name == "caption-menu") {
        const CRect rect = g_wndCaption.GetButtonRect();
        const CPoint pt = name == "caption-click" ? rect.CenterPoint() : CPoint(10, 5);
        if (name == "caption-click") {
            ::SendMessageA(g_wndCaption.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
            ::SendMessageA(g_wndCaption.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
            ::SendMessageA(g_wndCaption.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        } else {
            ::SendMessageA(g_wndCaption.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        }
        UiPump();
        return TRUE;
    }
    if (name == "unlock") {
        // A locked bar takes no part in customisation; unlocked, it gives
        // and takes buttons as a user's bar does (its pictures are those of
        // the shared "Standard" images it was locked with).
        CKivPToolBar* pBar = words.empty() ? nullptr : FindToolBar(words[0]);
        if (pBar == nullptr) {
            error = "unlock needs a tool bar";
            return TRUE;
        }
        pBar->m_bLocked = FALSE;
        pBar->AdjustLayout();
        UiPump();
        return TRUE;
    }
    if (name == "customize") {
        CKivPToolBar::SetCustomizeMode(!words.empty() && words[0] == "on");
        UiPump();
        return TRUE;
    }
    if (name == "layout") {
        LayoutPanes(pFrame);
        UiPump();
        return TRUE;
    }
    if (name == "wrappers-save") {
        // What the frame saves of the panes at its close.
        for (CKivPDockingCBWrapper* p : g_pWrappers)
            if (p != nullptr && p->GetSafeHwnd() != nullptr && !p->SaveState(CKivPWorkspace::WorkspaceInstance()
                                                                                 ? CKivPWorkspace::WorkspaceInstance()->GetRegSectionPath()
                                                                                 : CString())) {
                error = "a wrapper's state was not saved";
                return TRUE;
            }
        log("WRAPPERS saved");
        return TRUE;
    }
    return FALSE;
}

// Only with --extra: the other parts' scripts lay out and dump the frame
// without these bars.
// Buttons travel between bars by OLE drag and drop (drag-button).
DemoRegistration g_registration(DemoOptionalExtension("extra", "--extra", Create, Verb, Dump, Exit,
                                                      [] { AfxOleInit(); }));

}  // namespace
