// CFrameWnd: creation from one resource id, command routing through the
// active view, accelerators, menu updates, layout and titles.
#include <algorithm>
#include <vector>

#include "threadstate.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_ENABLE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERIDLE()
    ON_WM_DROPFILES()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_MESSAGE(WM_ACTIVATETOPLEVEL, OnActivateTopLevel)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_UPDATE_COMMAND_UI(ID_CONTEXT_HELP, OnUpdateContextHelp)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_hMenuDefault(nullptr), m_hAccelTable(nullptr), m_nWindow(0), m_nIDHelp(0), m_nIDTracking(0),
      m_nIDLastMessage(0), m_pViewActive(nullptr), m_bHelpMode(FALSE), m_bAutoMenuEnable(TRUE),
      m_bInRecalcLayout(FALSE), m_nIdleFlags(0), m_pNotifyHook(nullptr), m_nShowDelay(-1), m_dwPromptContext(0),
      m_pFloatingFrameClass(nullptr), m_cModalStack(0), m_phWndDisable(nullptr), m_hWndFocusSeen(nullptr),
      m_nIDMenuResource(0) {}

// Accelerator tables loaded from resources belong to the module: not freed here.
CFrameWnd::~CFrameWnd() { delete[] m_phWndDisable; }

// ---- Creation

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == nullptr) {
        AfxRegisterLayerClasses();
        cs.lpszClass = s_szFrameOrViewClass;
    }
    // Captions read "document - application".
    if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    HMENU hMenu = nullptr;
    if (lpszMenuName != nullptr) {
        HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
        hMenu = ::LoadMenuA(hInst, lpszMenuName);
        if (hMenu == nullptr) {
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, AfxSafeHwnd(pParentWnd), hMenu, static_cast<LPVOID>(pContext))) {
        if (hMenu != nullptr) ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

LPCTSTR CFrameWnd::GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource) {
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(nIDResource), RT_GROUP_ICON);
    HICON hIcon = ::LoadIconA(hInst, MAKEINTRESOURCEA(nIDResource));
    if (hIcon == nullptr) return nullptr;
    CREATESTRUCT cs{};
    cs.style = dwDefaultStyle;
    PreCreateWindow(cs);
    WNDCLASSA wc{};
    if (cs.lpszClass != nullptr) ::GetClassInfoA(::GetModuleHandleA(nullptr), cs.lpszClass, &wc);
    return AfxRegisterWndClass(wc.style, wc.hCursor, wc.hbrBackground, hIcon);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    m_nIDMenuResource = nIDResource;
    CString strFullString;
    if (strFullString.LoadString(nIDResource)) AfxExtractSubString(m_strTitle, strFullString, 0);
    LPCTSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
    CString strTitle = m_strTitle;
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCEA(nIDResource), 0,
                pContext))
        return FALSE;
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(nIDResource), RT_ACCELERATOR);
    m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(nIDResource));
    // Views created without a context get their first update now.
    if (pContext == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
    if (m_hAccelTable != nullptr) return FALSE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR);
    m_hAccelTable = ::LoadAcceleratorsA(hInst, lpszResourceName);
    return m_hAccelTable != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    CCreateContext* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (GetStyle() & WS_CHILD) {
        // An MDI child's creation parameters are the MDICREATESTRUCT's.
        if (lpcs->lpCreateParams != nullptr && (GetExStyle() & WS_EX_MDICHILD))
            pContext = reinterpret_cast<CCreateContext*>(static_cast<LPMDICREATESTRUCTA>(lpcs->lpCreateParams)->lParam);
    }
    m_hMenuDefault = ::GetMenu(m_hWnd);
    if (!OnCreateClient(lpcs, pContext)) return -1;
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr) {
        if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr) return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete pObject;
        return nullptr;
    }
    auto* pView = static_cast<CWnd*>(pObject);
    // Views delete themselves when their window goes (PostNcDestroy), also
    // when creation fails.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    return pView;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* pView = nullptr;
    if (GetActiveView() == nullptr) {
        CWnd* pWnd = GetDlgItem(AFX_IDW_PANE_FIRST);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = static_cast<CView*>(pWnd);
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView != nullptr) pView->OnActivateView(TRUE, pView, pView);
        int nCmdShow = -1;
        if (pDoc == nullptr) {
            CWinApp* pApp = AfxGetApp();
            if (pApp != nullptr && pApp->m_pMainWnd == this) {
                nCmdShow = pApp->m_nCmdShow;
                pApp->m_nCmdShow = -1;
            }
        }
        ActivateFrame(nCmdShow);
        if (pView != nullptr) pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc != nullptr) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1) {
        if (!IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic()) nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
    if (GetStyle() & WS_CHILD) return;
    // A top-level frame that is shown comes to the front with its pop-ups.
    CWnd* pLastActive = GetLastActivePopup();
    if (pLastActive != nullptr && pLastActive != this && pLastActive->IsWindowVisible()) pLastActive->BringWindowToTop();
}

// ---- Views and documents

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) return;
    m_pViewActive = nullptr;
    if (bNotify && pViewOld != nullptr) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew != nullptr) {
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
    }
    m_nIdleFlags |= idleMenu;
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* pView = GetActiveView();
    return pView != nullptr ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

// ---- Routing

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active view (and through it the document and its template) first,
    // then the frame itself, then the application.
    CView* pView = GetActiveView();
    if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    UINT nID = LOWORD(wParam);
    // In help mode a command asks for its help instead of running.
    if (m_bHelpMode && hWndCtrl == nullptr && nID != ID_HELP && nID != ID_DEFAULT_HELP && nID != ID_CONTEXT_HELP) {
        if (!SendMessage(WM_COMMANDHELP, 0, HID_BASE_COMMAND + nID)) SendMessage(WM_COMMAND, ID_DEFAULT_HELP);
        return TRUE;
    }
    if (m_pNotifyHook != nullptr && m_pNotifyHook->OnCommand(wParam, lParam)) return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

HACCEL CFrameWnd::GetDefaultAccelerator() {
    HACCEL hAccel = m_hAccelTable;
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != nullptr && pDoc->GetDocTemplate() != nullptr &&
        pDoc->GetDocTemplate()->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))) {
        HACCEL hDocAccel = static_cast<CMultiDocTemplate*>(pDoc->GetDocTemplate())->m_hAccelTable;
        if (hDocAccel != nullptr) hAccel = hDocAccel;
    }
    return hAccel;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (m_pNotifyHook != nullptr && m_pNotifyHook->PreTranslateMessage(pMsg)) return TRUE;
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        return hAccel != nullptr && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A notification hook (an in-place frame's container) sees every message first.
    if (m_pNotifyHook != nullptr && message == WM_ACTIVATE && m_pNotifyHook->m_hWnd != nullptr)
        m_pNotifyHook->SendMessage(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- Menus

HMENU CFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
    if (hMenuBar == nullptr) return nullptr;
    // The popup that holds the Window commands (ids 0xE130..0xE13F).
    int iItem = ::GetMenuItemCount(hMenuBar);
    while (iItem--) {
        HMENU hMenuPop = ::GetSubMenu(hMenuBar, iItem);
        if (hMenuPop == nullptr) continue;
        int iItemMax = ::GetMenuItemCount(hMenuPop);
        for (int iItemPop = 0; iItemPop < iItemMax; iItemPop++) {
            UINT nID = ::GetMenuItemID(hMenuPop, iItemPop);
            if (nID >= AFX_IDM_WINDOW_FIRST && nID <= AFX_IDM_WINDOW_LAST) return hMenuPop;
        }
    }
    return nullptr;
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    if (hMenuAlt == nullptr) {
        CDocument* pDoc = GetActiveDocument();
        if (pDoc != nullptr && pDoc->GetDocTemplate() != nullptr &&
            pDoc->GetDocTemplate()->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)))
            hMenuAlt = static_cast<CMultiDocTemplate*>(pDoc->GetDocTemplate())->m_hMenuShared;
        if (hMenuAlt == nullptr) hMenuAlt = m_hMenuDefault;
    }
    if (hMenuAlt != nullptr && ::GetMenu(m_hWnd) != hMenuAlt) ::SetMenu(m_hWnd, hMenuAlt);
}

void CFrameWnd::UpdateMenuPopup(HMENU hMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || hMenu == nullptr) return;
    CCmdUI state;
    state.m_hMenu = hMenu;
    state.m_pMenu = AfxMenuFromHandle(hMenu);
    state.m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(hMenu));
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = ::GetMenuItemID(hMenu, static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;  // separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A nested popup: its own item follows its first command, and
            // is never disabled for want of a handler.
            HMENU hSub = ::GetSubMenu(hMenu, static_cast<int>(state.m_nIndex));
            state.m_pSubMenu = AfxMenuFromHandle(hSub);
            if (hSub == nullptr) continue;
            state.m_nID = ::GetMenuItemID(hSub, 0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) {
                state.m_pSubMenu = nullptr;
                continue;
            }
            // The sub-popup's handle being set tells CCmdUI not to change this item.
            CCmdUI sub = state;
            sub.m_pSubMenu = reinterpret_cast<CMenu*>(hSub);  // non-null marker only
            sub.DoUpdate(this, FALSE);
            state.m_pSubMenu = nullptr;
        } else {
            state.m_pSubMenu = nullptr;
            // System commands (0xF000 and above) are the system's business.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // Handlers may have added or removed items.
        UINT nCount = static_cast<UINT>(::GetMenuItemCount(hMenu));
        if (nCount < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && ::GetMenuItemID(hMenu, static_cast<int>(state.m_nIndex)) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu) {
    HMENU hMenu = AfxHandleFromMenu(pMenu);
    if (hMenu == nullptr) {
        const MSG* pMsg = GetCurrentMessage();
        if (pMsg->message == WM_INITMENUPOPUP) hMenu = reinterpret_cast<HMENU>(pMsg->wParam);
    }
    UpdateMenuPopup(hMenu, nIndex, bSysMenu);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
    // The status bar shows the prompt of the item under the mouse.
    if (nFlags == 0xFFFF && hSysMenu == nullptr) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        return;
    }
    if (nItemID != 0 && !(nFlags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = nItemID;
        SendMessage(WM_SETMESSAGESTRING, nItemID);
    }
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho) {
    CWnd::OnEnterIdle(nWhy, pWho);
    if (nWhy != MSGF_MENU || m_nIDTracking == m_nIDLastMessage) return;
    SetMessageText(m_nIDTracking);
}

// ---- Status texts

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    // The prompt is the string resource's part before the tool-tip's '\n'.
    CString strFull;
    if (strFull.LoadString(nID)) AfxExtractSubString(rMessage, strFull, 0);
    else if (LPCTSTR psz = AfxDefaultString(nID)) rMessage = psz;
    else rMessage.Empty();
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR); }

void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText)); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    UINT nIDLast = m_nIDLastMessage;
    m_nIDLastMessage = static_cast<UINT>(wParam);
    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar != nullptr) {
        CString strMessage;
        LPCTSTR lpsz = nullptr;
        if (lParam != 0) {
            lpsz = reinterpret_cast<LPCTSTR>(lParam);
        } else if (wParam != 0) {
            if (wParam == AFX_IDS_IDLEMESSAGE && m_bHelpMode) m_nIDLastMessage = AFX_IDS_HELPMODEMESSAGE;
            GetMessageString(m_nIDLastMessage, strMessage);
            lpsz = strMessage;
        }
        pMessageBar->SetWindowText(lpsz);
    }
    m_nIDTracking = m_nIDLastMessage;
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
    if (m_nFlags & WF_NOPOPMSG) return 0;
    return SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
}

BOOL CFrameWnd::IsTracking() const {
    return m_nIDTracking != 0 && m_nIDTracking != AFX_IDS_HELPMODEMESSAGE && m_nIDTracking != AFX_IDS_IDLEMESSAGE;
}

// ---- Idle work

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    if (m_nIdleFlags & idleMenu) OnUpdateFrameMenu(nullptr);
    if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout) RecalcLayout(m_nIdleFlags & idleNotify);
    m_nIdleFlags = 0;
    // The window system may bring the frame forward without telling it: a
    // click that activates it, and, with X under wine and no window manager,
    // every move of the focus into the frame (the screen window holding the
    // focus is raised while the window order stays). Its floating windows
    // come back in front; after the focus came in, the shown ones are placed
    // again, or they would stay hidden behind the frame on the screen, out
    // of the pointer's reach. A frame that owns no window has nothing to do.
    if (!(GetStyle() & WS_CHILD)) {
        const HWND hFocus = ::GetFocus();
        const BOOL bFocusCame =
            hFocus != m_hWndFocusSeen && hFocus != nullptr && ::GetAncestor(hFocus, GA_ROOT) == m_hWnd;
        m_hWndFocusSeen = hFocus;
        const std::vector<HWND> owned = OwnedWindows();
        if (!owned.empty()) {
            const std::vector<HWND> behind = OwnedBehind(owned);
            if (bFocusCame || !behind.empty()) RestackOwnedWindows(owned, behind);
        }
    }
    return 0;
}

// ---- Layout

void CFrameWnd::RecalcLayout(BOOL bNotify) {
    if (m_bInRecalcLayout) return;
    m_bInRecalcLayout = TRUE;
    if (bNotify && m_pNotifyHook != nullptr) m_pNotifyHook->RecalcLayout(bNotify);
    // Bars first; m_rectBorder is the room they leave around the view.
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectLeft;
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST, reposQuery, &rectLeft,
                   &rectClient);
    m_rectBorder.SetRect(rectLeft.left - rectClient.left, rectLeft.top - rectClient.top,
                         rectClient.right - rectLeft.right, rectClient.bottom - rectLeft.bottom);
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST, reposDefault, nullptr,
                   &rectClient);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify) { m_nIdleFlags |= idleLayout | (bNotify ? static_cast<UINT>(idleNotify) : 0u); }

BOOL CFrameWnd::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) {
    CRect border, request;
    switch (nBorderCmd) {
        case borderGet:
            RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, reposQuery, lpRectBorder);
            break;
        case borderRequest:
            return TRUE;
        case borderSet:
            if (lpRectBorder == nullptr) {
                if (!m_rectBorder.IsRectNull()) {
                    m_rectBorder.SetRectEmpty();
                    return TRUE;
                }
                return FALSE;
            }
            if (!::EqualRect(&m_rectBorder, lpRectBorder)) {
                m_rectBorder.CopyRect(lpRectBorder);
                return TRUE;
            }
            return FALSE;
        default:
            break;
    }
    return TRUE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    // The view covers the client area: erasing under it would only flicker.
    if (m_pViewActive != nullptr) return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

// ---- Titles

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument != nullptr) UpdateFrameTitleForDocument(pDocument->GetTitle());
    else UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
    CString WindowText;
    if (GetStyle() & FWS_PREFIXTITLE) {
        // "doc:n - app"
        if (lpszDocName != nullptr) {
            WindowText += lpszDocName;
            if (m_nWindow > 0) WindowText.AppendFormat(":%u", m_nWindow);
            WindowText += " - ";
        }
        WindowText += m_strTitle;
    } else {
        WindowText += m_strTitle;
        if (lpszDocName != nullptr) {
            WindowText += " - ";
            WindowText += lpszDocName;
            if (m_nWindow > 0) WindowText.AppendFormat(":%u", m_nWindow);
        }
    }
    SetWindowText(WindowText);
}

// ---- Activation, focus, closing

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive != nullptr) m_pViewActive->SetFocus();
    else CWnd::OnSetFocus(pOldWnd);
}

namespace {

// Whether hWnd is hWndOwner or lies below it through parents and owners.
bool IsOwnedBy(HWND hWnd, HWND hWndOwner) {
    for (; hWnd != nullptr; hWnd = ::GetParent(hWnd))
        if (hWnd == hWndOwner) return true;
    return false;
}

struct FloatStatusNotice {
    HWND hWndOwner;
    DWORD dwFlags;
};

BOOL CALLBACK SendFloatStatus(HWND hWnd, LPARAM lParam) {
    const auto* pNotice = reinterpret_cast<const FloatStatusNotice*>(lParam);
    if (hWnd != pNotice->hWndOwner && IsOwnedBy(hWnd, pNotice->hWndOwner))
        ::SendMessageA(hWnd, WM_FLOATSTATUS, pNotice->dwFlags, 0);
    return TRUE;
}

}  // namespace

void CFrameWnd::NotifyFloatingWindows(DWORD dwFlags) {
    CFrameWnd* pTop = (GetStyle() & WS_CHILD) ? this : GetTopLevelFrame();
    if (pTop == nullptr) return;
    if (dwFlags & (FS_ACTIVATE | FS_DEACTIVATE)) {
        const BOOL bActive = (dwFlags & FS_ACTIVATE) != 0 && pTop->IsWindowEnabled();
        // A floating window that activates its owner keeps its own state:
        // it may refuse the activation change this sends back to it.
        if (bActive && pTop != this) m_nFlags |= WF_KEEPMINIACTIVE;
        pTop->SendMessage(WM_NCACTIVATE, bActive);
        m_nFlags &= ~WF_KEEPMINIACTIVE;
    }
    FloatStatusNotice notice{pTop->m_hWnd, dwFlags};
    ::EnumThreadWindows(::GetCurrentThreadId(), &SendFloatStatus, reinterpret_cast<LPARAM>(&notice));
}

void CFrameWnd::SyncFloatingActivation(CWnd* pActive) {
    // The top-level frame's caption stays active while the window that
    // has the activation is the frame or one of its floating windows that
    // keeps its activation in step with it (MFS_SYNCACTIVE); those follow
    // the frame.
    CFrameWnd* pTop = (GetStyle() & WS_CHILD) ? this : GetTopLevelFrame();
    if (pTop == nullptr) return;
    const bool bStayActive =
        pActive != nullptr && (pActive == pTop || (IsOwnedBy(pActive->m_hWnd, pTop->m_hWnd) &&
                                                   pActive->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE) != 0));
    if (bStayActive) pTop->m_nFlags |= WF_STAYACTIVE;
    else pTop->m_nFlags &= ~WF_STAYACTIVE;
    NotifyFloatingWindows(bStayActive ? FS_ACTIVATE : FS_DEACTIVATE);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    SyncFloatingActivation(nState == WA_INACTIVE ? pWndOther : this);
    CFrameWnd* pActiveFrame = GetActiveFrame();
    if (pActiveFrame == nullptr) return;
    CView* pActiveView = pActiveFrame->GetActiveView();
    if (nState != WA_INACTIVE && !bMinimized) {
        if (pActiveView != nullptr) pActiveView->OnActivateFrame(nState, pActiveFrame);
        m_nIdleFlags |= idleMenu;
    } else if (pActiveView != nullptr) {
        pActiveView->OnActivateFrame(WA_INACTIVE, pActiveFrame);
    }
}

BOOL CFrameWnd::OnNcActivate(BOOL bActive) {
    // While a modal pop-up of this frame is up, the frame keeps its active caption.
    if (m_nFlags & WF_STAYACTIVE) bActive = TRUE;
    if (!IsWindowEnabled()) bActive = FALSE;
    return static_cast<BOOL>(DefWindowProc(WM_NCACTIVATE, bActive, 0));
}

void CFrameWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    CWnd::OnWindowPosChanged(lpwndpos);
    if (lpwndpos != nullptr && !(lpwndpos->flags & SWP_NOZORDER) && !(GetStyle() & WS_CHILD))
        BringOwnedWindowsForward();
}

namespace {

struct OwnedSearch {
    HWND hOwner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwned(HWND hWnd, LPARAM lParam) {
    auto* pSearch = reinterpret_cast<OwnedSearch*>(lParam);
    if (::GetWindow(hWnd, GW_OWNER) == pSearch->hOwner && !(::GetWindowLongPtrA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST))
        pSearch->found.push_back(hWnd);
    return TRUE;
}

}  // namespace

std::vector<HWND> CFrameWnd::OwnedWindows() const {
    // The windows a frame owns are its thread's (its floating bars, its
    // dialogs), listed in the window order. Windows that stay on top are in
    // front of it anyway.
    OwnedSearch search{m_hWnd, {}};
    ::EnumThreadWindows(::GetWindowThreadProcessId(m_hWnd, nullptr), &CollectOwned,
                        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> CFrameWnd::OwnedBehind(const std::vector<HWND>& owned) const {
    // The windows in front of the frame are walked from the nearest up
    // until every owned one was met: they lie just in front of it when all
    // is well, and the walk ends there.
    std::vector<HWND> behind = owned;
    for (HWND h = ::GetWindow(m_hWnd, GW_HWNDPREV); h != nullptr && !behind.empty(); h = ::GetWindow(h, GW_HWNDPREV))
        behind.erase(std::remove(behind.begin(), behind.end(), h), behind.end());
    return behind;
}

void CFrameWnd::BringOwnedWindowsForward() {
    if (GetStyle() & WS_CHILD) return;
    const std::vector<HWND> owned = OwnedWindows();
    RestackOwnedWindows(owned, OwnedBehind(owned));
}

void CFrameWnd::RestackOwnedWindows(const std::vector<HWND>& owned, const std::vector<HWND>& behind) {
    // The shown ones, and those that lie behind the frame, shown or not yet.
    std::vector<HWND> placed;
    for (HWND h : owned)
        if (::IsWindowVisible(h) || std::find(behind.begin(), behind.end(), h) != behind.end()) placed.push_back(h);
    // Each is made the first window, the lowest first, so that the highest
    // ends first and they keep their order. A window system that keeps its
    // own order of screen windows (X under wine) raises a screen window
    // only when its window becomes the first shown one, never lower in the
    // order: one placed anywhere else stays where that order has it. A
    // window that is first already is put behind the frame before, as a
    // move to where it is changes nothing.
    const UINT nFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (!::IsWindow(*it)) continue;
        if (::GetWindow(*it, GW_HWNDFIRST) == *it) ::SetWindowPos(*it, m_hWnd, 0, 0, 0, 0, nFlags);
        ::SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, nFlags);
    }
}

void CFrameWnd::OnEnable(BOOL bEnable) {
    CWnd::OnEnable(bEnable);
    // A modal dialog that disables the frame disables its floating windows.
    NotifyFloatingWindows(bEnable ? FS_ENABLE : FS_DISABLE);
    // No idle pass runs while the dialog is up, and the frame may have come
    // forward on the screen just before (the focus came back to it from a
    // menu whose command opens the dialog): its floating windows are placed
    // in front of it now, and the dialog, shown after, in front of them.
    if (!bEnable) BringOwnedWindowsForward();
}

LRESULT CFrameWnd::OnActivateTopLevel(WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == WA_INACTIVE) CancelToolTips(TRUE);
    return 0;
}

void CFrameWnd::OnClose() {
    CWinApp* pApp = AfxGetApp();
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != nullptr && !pDocument->CanCloseFrame(this)) return;
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        // Closing the main window ends the application: every document
        // must agree (save prompts) first.
        if (pDocument == nullptr && !pApp->SaveAllModified()) return;
        pApp->HideApplication();
        pApp->CloseAllDocuments(FALSE);
        if (pApp->m_pMainWnd == nullptr) return;  // closing the documents destroyed us
    }
    if (pDocument != nullptr) pDocument->PreCloseFrame(this);
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault) {
        // The menu shown belongs to a document template: give the window
        // its own menu back so that DestroyWindow frees only ours.
        ::SetMenu(m_hWnd, m_hMenuDefault);
    }
    if (CWinApp* pApp = AfxGetApp()) {
        if (pApp->m_pMainWnd == this) pApp->WinHelpInternal(0, HELP_QUIT);
    }
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::OnQueryEndSession() {
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) return pApp->SaveAllModified();
    return TRUE;
}

void CFrameWnd::OnEndSession(BOOL bEnding) {
    if (!bEnding) return;
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        pApp->CloseAllDocuments(TRUE);
        pApp->ExitInstance();
    }
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
    SetActiveWindow();
    CWinApp* pApp = AfxGetApp();
    UINT nFiles = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    for (UINT iFile = 0; iFile < nFiles && pApp != nullptr; iFile++) {
        char szFileName[MAX_PATH];
        ::DragQueryFileA(hDropInfo, iFile, szFileName, MAX_PATH);
        pApp->OpenDocumentFile(szFileName);
    }
    ::DragFinish(hDropInfo);
}

// ---- Modal state (a modal dialog disables the frame and its pop-ups)

void CFrameWnd::BeginModalState() {
    if (m_cModalStack++ > 0) return;
    // Disable every enabled pop-up owned by this frame, and the frame.
    std::vector<HWND> disabled;
    HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD);
    while (hWnd != nullptr) {
        if (::IsWindowEnabled(hWnd) && FromHandle(hWnd)->GetTopLevelOwner() == this && hWnd != m_hWnd) {
            ::EnableWindow(hWnd, FALSE);
            disabled.push_back(hWnd);
        }
        hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
    }
    delete[] m_phWndDisable;
    m_phWndDisable = new HWND[disabled.size() + 1];
    for (size_t i = 0; i < disabled.size(); i++) m_phWndDisable[i] = disabled[i];
    m_phWndDisable[disabled.size()] = nullptr;
    EnableWindow(FALSE);
}

void CFrameWnd::EndModalState() {
    if (m_cModalStack == 0 || --m_cModalStack > 0) return;
    EnableWindow(TRUE);
    if (m_phWndDisable != nullptr) {
        for (HWND* ph = m_phWndDisable; *ph != nullptr; ph++)
            if (::IsWindow(*ph)) ::EnableWindow(*ph, TRUE);
        delete[] m_phWndDisable;
        m_phWndDisable = nullptr;
    }
}

void CFrameWnd::ShowOwnedWindows(BOOL bShow) {
    HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD);
    while (hWnd != nullptr) {
        if (::GetWindow(hWnd, GW_OWNER) == m_hWnd) ::ShowOwnedPopups(m_hWnd, bShow);
        hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
    }
    ::ShowOwnedPopups(m_hWnd, bShow);
}

// ---- Print preview

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState*) {
    // The frame's own menu and bars stay as they are; a preview view
    // derived from the library takes the client area on its own.
    m_nIdleFlags |= idleMenu | idleLayout;
    if (!bPreview) RecalcLayout();
}

// ---- Control bars

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CWnd* pBar = GetDescendantWindow(pCmdUI->m_nID);
    if (pBar != nullptr) {
        pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
        return;
    }
    pCmdUI->ContinueRouting();
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CWnd* pBar = GetDescendantWindow(nID);
    if (pBar == nullptr) return FALSE;
    pBar->ShowWindow((pBar->GetStyle() & WS_VISIBLE) ? SW_HIDE : SW_SHOWNOACTIVATE);
    RecalcLayout();
    return TRUE;
}

void CFrameWnd::EnableDocking(DWORD) {}

// ---- Help

BOOL CFrameWnd::CanEnterHelpMode() {
    // Only one frame at a time, and only while nothing has the capture.
    return !m_bHelpMode && ::GetCapture() == nullptr;
}

void CFrameWnd::ExitHelpMode() {
    if (!m_bHelpMode) return;
    PostMessage(WM_KICKIDLE);
    m_bHelpMode = FALSE;
}

void CFrameWnd::OnContextHelp() {
    // Shift+F1: the next click asks for help on what it hits.
    if (!CanEnterHelpMode()) return;
    m_bHelpMode = TRUE;
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_HELPMODEMESSAGE);
    HCURSOR hCursor = ::LoadCursorA(nullptr, IDC_HELP);
    HCURSOR hOld = ::SetCursor(hCursor);
    ::SetCapture(m_hWnd);
    DWORD dwContext = 0;
    BOOL bClicked = FALSE;
    MSG msg;
    while (m_bHelpMode && ::GetCapture() == m_hWnd) {
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONDOWN) {
            CPoint pt(msg.lParam);
            ::ClientToScreen(msg.hwnd, &pt);
            HWND hWndHit = ::WindowFromPoint(pt);
            // The window under the point answers with its context id.
            for (HWND h = hWndHit; h != nullptr && dwContext == 0; h = ::GetParent(h)) {
                CPoint ptClient = pt;
                ::ScreenToClient(h, &ptClient);
                dwContext = static_cast<DWORD>(::SendMessageA(h, WM_HELPHITTEST, 0, MAKELONG(ptClient.x, ptClient.y)));
                if (dwContext == 0) {
                    int nID = ::GetDlgCtrlID(h);
                    if (nID != 0 && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) dwContext = HID_BASE_CONTROL + nID;
                }
            }
            bClicked = TRUE;
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
        if (msg.message == WM_COMMAND || msg.message == WM_SYSCOMMAND) {
            dwContext = HID_BASE_COMMAND + LOWORD(msg.wParam);
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    ::ReleaseCapture();
    ::SetCursor(hOld);
    m_bHelpMode = FALSE;
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    // The answer goes through the frame's own WinHelp, even a click on
    // nothing that has help (context 0): a frame may take that as a reason
    // to stay in help mode.
    if (dwContext != 0 || bClicked) WinHelp(dwContext, HELP_CONTEXT);
}

void CFrameWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    // Help context 0 names no topic: nothing to show, and no failure to
    // report either.
    if (nCmd == HELP_CONTEXT && dwData == 0) return;
    CWnd::WinHelp(dwData, nCmd);
}

void CFrameWnd::OnUpdateContextHelp(CCmdUI* pCmdUI) {
    if (CWinApp* pApp = AfxGetApp()) pCmdUI->Enable(pApp->m_pszHelpFilePath != nullptr);
    pCmdUI->SetCheck(m_bHelpMode);
}

void CFrameWnd::OnHelp() {
    // F1: the help of the command or window that has the user's attention.
    DWORD dwContext = 0;
    if (IsTracking()) dwContext = HID_BASE_COMMAND + m_nIDTracking;
    else if (m_nIDHelp != 0) dwContext = HID_BASE_RESOURCE + m_nIDHelp;
    if (dwContext == 0 || !SendMessage(WM_COMMANDHELP, 0, dwContext)) {
        if (CWinApp* pApp = AfxGetApp()) pApp->WinHelpInternal(0, HELP_FINDER);
    }
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam) {
    if (lParam == 0) {
        if (IsTracking()) lParam = HID_BASE_COMMAND + m_nIDTracking;
        else lParam = HID_BASE_RESOURCE + m_nIDHelp;
    }
    if (lParam != 0) {
        if (CWinApp* pApp = AfxGetApp()) pApp->WinHelpInternal(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
        return TRUE;
    }
    return FALSE;
}

LRESULT CFrameWnd::OnHelpPromptAddr(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(&m_dwPromptContext); }
