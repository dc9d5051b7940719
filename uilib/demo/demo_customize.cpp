// kivdemo's customisation part (only with --customize): a second tool bar
// "Custom" (the Standard bar's buttons) under the Standard bar, and the
// customisation sheet.
//
// Verbs: customize open|close (the sheet; opening switches customise mode
// on), customize page N (the sheet's page N), customize snap FILE.png (the
// sheet's window), customize list (logs "TOOLBARS name=check..." of the
// Toolbars page), customize commands N (logs "COMMANDS category: text, ..."
// of category N on the Commands page), buttons BAR (logs "BUTTONS BAR id id
// | id ..."), mode [LABEL] (logs "MODE [LABEL ]on|off"), drag-button BAR
// IDX TOBAR IDX [ctrl|alt] (logs "DRAG began=B cancelled=C own=O ..." and
// the bars' buttons after a real mouse drag from button IDX of BAR to the
// left part of button IDX of TOBAR; IDX -1 is the bar's gripper; TOBAR "off" drops it on the frame's
// client area, away from every bar; own=1 when the dragging bar took the
// drop itself). BAR is Standard, Custom or a bar id. The part starts from
// the bars' resource layout: its profile's saved state is dropped.
// drag-command ITEM TOBAR IDX drags entry ITEM of the Commands page's list
// onto TOBAR before button IDX.
#include "demo_extension.h"

#include "afxole.h"

#include "KivPCustomizePage.h"
#include "KivPDockManager.h"
#include "KivPFrameDocking.h"
#include "KivPToolBar.h"
#include "KivPToolbarCustomize.h"
#include "KivPToolbarDropSource.h"
#include "KivPToolbarsPage.h"
#include "KivPWorkspace.h"
#include "demo_bars.h"
#include "demo_hand.h"
#include "uiharness.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

const UINT kCustomBarId = 0xE8A0;
CKivPToolBar g_wndCustom;

std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool Has(const std::vector<std::string>& words, const char* w) {
    for (const std::string& s : words)
        if (s == w) return true;
    return false;
}

CKivPToolBar* FindToolBar(CFrameWnd* pFrame, const std::string& name) {
    if (name == "Standard") return DemoStandardBar();
    if (name == "Custom") return &g_wndCustom;
    const UINT nID = static_cast<UINT>(std::strtoul(name.c_str(), nullptr, 0));
    return nID != 0 ? DYNAMIC_DOWNCAST(CKivPToolBar, pFrame->GetDlgItem(static_cast<int>(nID))) : nullptr;
}

BOOL Create(CFrameWnd* pFrame) {
    if (!g_wndCustom.CreateEx(pFrame, TBSTYLE_FLAT,
                              WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC,
                              CRect(1, 1, 1, 1), kCustomBarId) ||
        !g_wndCustom.LoadToolBar(128, 128, 0, FALSE, 0, 0, 129))
        return FALSE;
    g_wndCustom.SetWindowText("Custom");
    g_wndCustom.EnableDocking(CBRS_ALIGN_ANY);
    if (!KivPDockControlBar(pFrame, &g_wndCustom, CBRS_ALIGN_TOP)) return FALSE;
    g_wndCustom.AdjustLayout();
    pFrame->RecalcLayout();
    return TRUE;
}

// A real mouse drag from ptFrom to ptTo (screen points), with Ctrl or Alt
// held; logs what the drop source saw.
void Hand(CPoint ptFrom, CPoint ptTo, bool bCtrl, bool bAlt, const DemoLog& log) {
    DemoHandDrag(ptFrom, ptTo, bCtrl, bAlt);
    const CKivPToolbarDropSource& ds = KivPToolbarDropSource();
    log(UiFormat("DRAG began=%d cancelled=%d own=%d from %ld,%ld to %ld,%ld", ds.m_bDragBegan, ds.m_bCancelled,
                 ds.m_bDroppedOnSource, ptFrom.x, ptFrom.y, ptTo.x, ptTo.y));
}

BOOL DragButton(CFrameWnd* pFrame, const std::vector<std::string>& words, std::string& error, const DemoLog& log) {
    const bool bOff = words.size() >= 3 && words[2] == "off";
    CKivPToolBar* pFrom = words.size() >= (bOff ? 3u : 4u) ? FindToolBar(pFrame, words[0]) : nullptr;
    CKivPToolBar* pTo = words.size() >= 4 && !bOff ? FindToolBar(pFrame, words[2]) : nullptr;
    if (pFrom == nullptr || (pTo == nullptr && !bOff)) {
        error = "drag-button needs BAR IDX TOBAR IDX";
        return TRUE;
    }
    CRect rectFrom;
    pFrom->GetItemRect(std::atoi(words[1].c_str()), &rectFrom);
    pFrom->ClientToScreen(&rectFrom);
    CPoint ptTo;
    if (bOff) {
        CRect rectFrame;
        pFrame->GetWindowRect(&rectFrame);
        ptTo = CPoint(rectFrame.left + 60, rectFrame.CenterPoint().y);
    } else {
        const int iTo = std::atoi(words[3].c_str());
        CRect rectTo;
        if (iTo < 0) {
            // Over the bar's gripper, outside the buttons.
            pTo->GetWindowRect(&rectTo);
            ptTo = CPoint(rectTo.left + 3, rectTo.CenterPoint().y);
        } else {
            pTo->GetItemRect(iTo, &rectTo);
            pTo->ClientToScreen(&rectTo);
            ptTo = CPoint(rectTo.left + 3, rectTo.CenterPoint().y);
        }
    }
    const bool bCtrl = Has(words, "ctrl"), bAlt = Has(words, "alt");
    Hand(rectFrom.CenterPoint(), ptTo, bCtrl, bAlt, log);
    log(UiFormat("BUTTONS %s%s", words[0].c_str(), DemoButtonIds(pFrom).c_str()));
    if (pTo != nullptr && pTo != pFrom) log(UiFormat("BUTTONS %s%s", words[2].c_str(), DemoButtonIds(pTo).c_str()));
    return TRUE;
}

BOOL Verb(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error,
          const DemoLog& log) {
    const std::vector<std::string> words = Split(args);
    if (name == "customize" && !words.empty()) {
        CKivPToolbarCustomize* pSheet = CKivPToolbarCustomize::GetActiveSheet();
        const std::string& what = words[0];
        if (what == "open") {
            if (pSheet == nullptr) {
                pSheet = new CKivPToolbarCustomize(pFrame, TRUE, 0x0F);
                pSheet->EnableUserDefinedToolbars(TRUE);
                if (!pSheet->Create()) {
                    delete pSheet;
                    error = "the customisation sheet could not be opened";
                    return TRUE;
                }
            }
            // The sheet stands off the bars, at the frame's bottom right.
            CRect rectFrame, rectSheet;
            pFrame->GetWindowRect(&rectFrame);
            pSheet->GetWindowRect(&rectSheet);
            pSheet->SetWindowPos(nullptr, rectFrame.right - rectSheet.Width() - 10,
                                 rectFrame.bottom - rectSheet.Height() - 10, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            UiPump();
            log("CUSTOMIZE open");
            return TRUE;
        }
        if (pSheet == nullptr) {
            if (what == "on" || what == "off") return FALSE;  // the Extra part's verb
            error = "the customisation sheet is not open";
            return TRUE;
        }
        if (what == "close") {
            pSheet->SendMessage(WM_COMMAND, IDCANCEL);
            UiPump();
            log("CUSTOMIZE closed");
        } else if (what == "page" && words.size() >= 2) {
            pSheet->SetActivePage(std::atoi(words[1].c_str()));
            UiPump();
        } else if (what == "snap" && words.size() >= 2) {
            UiPump();
            UiCapture shot(pSheet->m_hWnd);
            if (!shot.SavePngTo(words[1])) error = "cannot write " + words[1];
        } else if (what == "list") {
            UiPump();
            pSheet->SetActivePage(1);
            CKivPToolbarsCheckList& list = pSheet->GetToolbarsPage()->List();
            std::string s = "TOOLBARS";
            for (int i = 0; i < list.GetCount(); i++) {
                CString strText;
                list.GetText(i, strText);
                s += UiFormat(" %s=%d", strText.GetString(), list.GetCheck(i));
            }
            log(s);
        } else if (what == "commands" && words.size() >= 2) {
            pSheet->SetActivePage(0);
            CKivPCustomizePage* pPage = pSheet->GetCommandsPage();
            const int iCategory = std::atoi(words[1].c_str());
            pPage->Categories().SetCurSel(iCategory);
            pPage->SelectCategory(iCategory);
            CString strCategory;
            pPage->Categories().GetText(iCategory, strCategory);
            std::string s = std::string("COMMANDS ") + strCategory.GetString() + ":";
            for (int i = 0; i < pPage->Commands().GetCount(); i++) {
                CString strText;
                pPage->Commands().GetText(i, strText);
                s += std::string(" ") + strText.GetString() + ",";
            }
            log(s);
        } else {
            error = "customize open|close|page N|snap FILE|list|commands N";
        }
        return TRUE;
    }
    if (name == "buttons") {
        CKivPToolBar* pBar = words.empty() ? nullptr : FindToolBar(pFrame, words[0]);
        if (pBar == nullptr) {
            error = "buttons needs a bar";
            return TRUE;
        }
        log(UiFormat("BUTTONS %s%s", words[0].c_str(), DemoButtonIds(pBar).c_str()));
        return TRUE;
    }
    if (name == "mode") {
        const std::string label = words.empty() ? std::string() : words[0] + " ";
        log("MODE " + label + (CKivPToolBar::IsCustomizeMode() ? "on" : "off"));
        return TRUE;
    }
    if (name == "drag-button") return DragButton(pFrame, words, error, log);
    if (name == "drag-command") {
        // drag-command ITEM TOBAR IDX: from the Commands page's list.
        CKivPToolbarCustomize* pSheet = CKivPToolbarCustomize::GetActiveSheet();
        CKivPToolBar* pTo = words.size() >= 3 ? FindToolBar(pFrame, words[1]) : nullptr;
        if (pSheet == nullptr || pTo == nullptr) {
            error = "drag-command needs the sheet open, ITEM TOBAR IDX";
            return TRUE;
        }
        pSheet->SetActivePage(0);
        // Without a window manager the frame, clicked last, may cover it.
        ::SetWindowPos(pSheet->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        UiPump();
        CListBox& list = pSheet->GetCommandsPage()->Commands();
        CRect rectItem;
        if (list.GetItemRect(std::atoi(words[0].c_str()), &rectItem) == LB_ERR) {
            error = "no such command in the list";
            return TRUE;
        }
        list.ClientToScreen(&rectItem);
        CRect rectTo;
        pTo->GetItemRect(std::atoi(words[2].c_str()), &rectTo);
        pTo->ClientToScreen(&rectTo);
        Hand(rectItem.CenterPoint(), CPoint(rectTo.left + 3, rectTo.CenterPoint().y), false, false, log);
        log(UiFormat("BUTTONS %s%s", words[1].c_str(), DemoButtonIds(pTo).c_str()));
        return TRUE;
    }
    return FALSE;
}

// Only with --customize. Buttons travel by OLE drag and drop: the bars
// register as drop targets when they are made, after the option is read.
// Only with --customize. Buttons travel by OLE drag and drop: the bars
// register as drop targets when they are made, after the option is read.
DemoRegistration g_registration([] {
    auto create = [](CFrameWnd* pFrame) {
        if (CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance()) pWorkspace->CleanState();
        return Create(pFrame);
    };
    DemoExtension e = DemoOptionalExtension("customize", "--customize", create, Verb, {}, {}, [] { AfxOleInit(); });
    // With or without the option: no sheet outlives the program.
    e.exit = [] {
        if (CKivPToolbarCustomize* pSheet = CKivPToolbarCustomize::GetActiveSheet()) pSheet->DestroyWindow();
    };
    return e;
}());

}  // namespace
