// The MDI frame (with its MDICLIENT and Window menu) and the MDI child frame.
#include "threadstate.h"

// Keeps one frame window, its MDICLIENT window and a set of child frames in step by sending
// WM_MDI... messages to the client, which holds the list of children and knows the active one.
// Commands start at the frame, which finds that child through MDIGetActive and offers it the
// command before handling it itself; keys go the other way, from the child's accelerators to the
// frame's. Children are made and destroyed by the client, so the client must exist before the
// first child is created. Some menu and title changes are only marked in the frame's m_nIdleFlags.
// A small tool-window frame without MDI ties comes last.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MENUCHAR()
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr), m_hMenuWindow(nullptr) {}

// The menu is read after the base call because there is no window to ask before it. MDISetMenu
// later swaps the frame's menu, so m_hMenuDefault is what OnUpdateFrameMenu goes back to when no
// child is active.
BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    // The frame's own menu is the one shown while no document is open.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

// The Window popup is looked up in the menu the frame already carries, so the client can list its
// children there from the start.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
    return CreateClientWithMenu(lpcs, GetWindowMenuPopup(::GetMenu(m_hWnd)));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT lpcs, CMenu* pWindowMenu) {
    return CreateClientWithMenu(lpcs, AfxHandleFromMenu(pWindowMenu));
}

// Shared end of both ways to create the client. Edge and scroll bar styles requested for the frame
// are moved to the client, because the client is the window that shows and scrolls the children.
// The client starts with zero size and gets its real place when RecalcLayout runs.
BOOL CMDIFrameWnd::CreateClientWithMenu(LPCREATESTRUCT lpcs, HMENU hWindowMenu) {
    // MDIS_ALLCHILDSTYLES lets a child have whatever styles WM_MDICREATE passes; without it the
    // client accepts only a few of them and adds its own defaults.
    DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_BORDER | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES;
    DWORD dwExStyle = 0;
    // The client edge goes to the MDI client rather than the frame.
    if (lpcs->dwExStyle & WS_EX_CLIENTEDGE) {
        dwStyle &= ~WS_BORDER;
        // The edge is taken off the frame as it is given to the client, or it would be drawn
        // twice. The client's plain border goes too, since the edge replaces it.
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
        dwExStyle |= WS_EX_CLIENTEDGE;
    }
    if (lpcs->style & (WS_HSCROLL | WS_VSCROLL)) {
        dwStyle |= lpcs->style & (WS_HSCROLL | WS_VSCROLL);
        ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_NOREDRAW | SWP_FRAMECHANGED);
    }
    CLIENTCREATESTRUCT ccs{};
    ccs.hWindowMenu = hWindowMenu;
    // The client numbers its children upwards from this ID, so the third child gets
    // AFX_IDM_FIRST_MDICHILD + 2. OnCommand tests against the same constant, so the two must stay
    // equal.
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    m_hMenuWindow = hWindowMenu;
    m_hWndMDIClient = ::CreateWindowExA(dwExStyle, "mdiclient", nullptr, dwStyle, 0, 0, 0, 0, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                        AfxGetInstanceHandle(), &ccs);
    if (m_hWndMDIClient == nullptr) return FALSE;
    ::BringWindowToTop(m_hWndMDIClient);
    return TRUE;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) { return CFrameWnd::GetWindowMenuPopup(hMenuBar); }

// An MDI frame has to end in DefFrameProc instead of the plain default procedure, as it carries
// out the child entries of the Window menu and the MDI menu keys. OnCommand and OnMenuChar rely on
// this override.
LRESULT CMDIFrameWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, nMsg, wParam, lParam);
}

// Asks the client for its active window and accepts it only if a permanent CMDIChildWnd object is
// attached to the handle. Null therefore means no client, no active child, or an active window of
// another kind. pbMaximized may be null; without a client it is set to FALSE.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    if (m_hWndMDIClient == nullptr) {
        if (pbMaximized != nullptr) *pbMaximized = FALSE;
        return nullptr;
    }
    HWND hWnd = reinterpret_cast<HWND>(
        ::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pbMaximized)));
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) return nullptr;
    return static_cast<CMDIChildWnd*>(pWnd);
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->GetSafeHwnd()), 0);
}
void CMDIFrameWnd::MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}
void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
// A non-zero lParam reverses WM_MDINEXT, and the null wParam makes the client start from the
// active child. MDINext differs only in its zero lParam.
void CMDIFrameWnd::MDIPrev() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}
// Returns the frame menu that was replaced, without destroying it. The message does not redraw the
// menu bar, so callers follow up with DrawMenuBar.
HMENU CMDIFrameWnd::MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu) {
    HMENU hOld = reinterpret_cast<HMENU>(::SendMessageA(m_hWndMDIClient, WM_MDISETMENU,
                                                        reinterpret_cast<WPARAM>(hFrameMenu),
                                                        reinterpret_cast<LPARAM>(hWindowMenu)));
    // A null window menu tells the client to keep the popup it has, so the stored handle stays as
    // it is too.
    if (hWindowMenu != nullptr) m_hMenuWindow = hWindowMenu;
    return hOld;
}
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
    return AfxMenuFromHandle(MDISetMenu(AfxHandleFromMenu(pFrameMenu), AfxHandleFromMenu(pWindowMenu)));
}
// Zero is the value of MDITILE_VERTICAL, so this form tiles side by side, just as
// MDITile(MDITILE_VERTICAL) does.
void CMDIFrameWnd::MDITile() { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, 0, 0); }
void CMDIFrameWnd::MDITile(int nType) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDICascade(int nType) {
    ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, static_cast<WPARAM>(nType), 0);
}

// Does not return null: with no active child the frame stands for itself. OnCommand uses this by
// comparing the result with this.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild == nullptr) return this;
    return pActiveChild;
}

// If the child does not handle the message, the frame's normal routing still gets it, so a handler
// in the frame serves as the fallback for its children.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active child (and its view, document, template) before this frame.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != nullptr && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The system's entries for the children in the Window menu.
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    UINT nID = LOWORD(wParam);
    // A null control handle means a menu or accelerator command; notifications from controls pass
    // by even when their ID is this high. DefFrameProc then activates the child that belongs to
    // the entry.
    if (hWndCtrl == nullptr && nID >= AFX_IDM_FIRST_MDICHILD) {
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    CFrameWnd* pFrame = GetActiveFrame();
    // Control notifications stay with the frame that owns the control, and in help mode the
    // command goes to the frame's own handling. The qualified call below picks CWnd's version, so
    // an override of OnCommand in the child's class is not run.
    if (pFrame != this && hWndCtrl == nullptr && m_bHelpMode == FALSE) {
        // Commands reach the active child as if they were its own (so that
        // its command-enable checks apply).
        if (pFrame->CWnd::OnCommand(wParam, lParam)) return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

// The frame's own table is tried before the system's MDI keys such as Ctrl+F4 and Ctrl+F6, so an
// application can bind those keys to its own commands.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        // The active child's document accelerators are not used here: the
        // child translates its own before this frame is asked.
        if (m_hAccelTable != nullptr && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
        // These keys act on the active child, so they are not tried when there is none.
        if (MDIGetActive() != nullptr && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) return TRUE;
    }
    return FALSE;
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

// Shows the document name in the frame's caption only while the active child is not maximised. For
// a maximised child the system itself adds the child's caption to the frame's, and the name would
// appear twice.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
    CMDIChildWnd* pActiveChild = nullptr;
    CDocument* pDocument = GetActiveDocument();
    // The order of the tests matters: pActiveChild is assigned in here, and only if bAddToTitle is
    // set. With bAddToTitle FALSE it stays null, so the else branch passes a null title. The
    // document is taken from the child when the frame itself reports none.
    if (bAddToTitle && (pActiveChild = MDIGetActive()) != nullptr && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0 &&
        (pDocument != nullptr || (pDocument = pActiveChild->GetActiveDocument()) != nullptr)) {
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    } else {
        LPCTSTR lpstrTitle = nullptr;
        // Declared outside the inner block because lpstrTitle may point into its buffer until the
        // title has been updated.
        CString strTitle;
        if (pActiveChild != nullptr && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0) {
            strTitle = pActiveChild->GetTitle();
            if (!strTitle.IsEmpty()) lpstrTitle = strTitle;
        }
        UpdateFrameTitleForDocument(lpstrTitle);
    }
}

// The active child chooses the menu, since it depends on the child's document type. With no child,
// a null hMenuAlt falls back on m_hMenuDefault, and the null window menu leaves the client's popup
// unchanged.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CMDIChildWnd* pActiveWnd = MDIGetActive();
    if (pActiveWnd != nullptr) {
        pActiveWnd->OnUpdateFrameMenu(TRUE, pActiveWnd, hMenuAlt);
    } else {
        if (hMenuAlt == nullptr) hMenuAlt = m_hMenuDefault;
        MDISetMenu(hMenuAlt, nullptr);
        ::DrawMenuBar(m_hWnd);
    }
}

// Sets the idle flag and leaves the menu alone for now, so several requests in a row lead to one
// update. The handle passed in is not kept.
void CMDIFrameWnd::DelayUpdateFrameMenu(HMENU) { m_nIdleFlags |= idleMenu; }

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) { CFrameWnd::RecalcLayout(bNotify); }

void CMDIFrameWnd::OnSize(UINT nType, int, int) {
    // The MDI client gets the room the bars leave (DefFrameProc would give
    // it the whole client area).
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CMDIFrameWnd::OnDestroy() {
    CFrameWnd::OnDestroy();
    // The Window popup belongs to the menu that is destroyed with the window.
    m_hMenuWindow = nullptr;
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
    switch (nID) {
        case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
        case ID_WINDOW_CASCADE: MDICascade(); break;
        case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
        case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
        // FALSE from an ON_COMMAND_EX handler lets the command travel on to other handlers, while
        // TRUE ends the routing.
        default: return FALSE;
    }
    return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// Does nothing unless the active child has a document made by a template, because the template
// knows which frame and view classes to create. The active child is passed as the model for the
// new frame.
void CMDIFrameWnd::OnWindowNew() {
    // A second frame on the active document.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument = pActiveChild != nullptr ? pActiveChild->GetActiveDocument() : nullptr;
    if (pDocument == nullptr) return;
    CDocTemplate* pTemplate = pDocument->GetDocTemplate();
    if (pTemplate == nullptr) return;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
    if (pFrame == nullptr) return;
    // CreateNewFrame only builds the frame; this step sends the views their initial update and
    // shows the window.
    pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

LRESULT CMDIFrameWnd::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
    // With no help context given while a menu is being tracked, the highlighted command supplies
    // it: tracked ID 100 gives HID_BASE_COMMAND + 100. This comes before the child is asked, so
    // the child sees the filled-in value.
    if (lParam == 0 && IsTracking()) lParam = HID_BASE_COMMAND + m_nIDTracking;
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != nullptr && AfxCallWndProc(pActiveChild, pActiveChild->m_hWnd, WM_COMMANDHELP, wParam, lParam))
        return TRUE;
    return CFrameWnd::OnCommandHelp(wParam, lParam);
}

// Hands on the original message, untouched by the handler's decoded arguments, to DefFrameProc.
// That is what makes Alt+minus open the system menu of the active child.
LRESULT CMDIFrameWnd::OnMenuChar(UINT, UINT, CMenu*) {
    const MSG* pMsg = GetCurrentMessage();
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

// Makes a child without a document or template, which is why menu and accelerators are passed in.
// An object of the wrong class is deleted and null returned.
CMDIChildWnd* CMDIFrameWnd::CreateNewChild(CRuntimeClass* pClass, UINT nResources, HMENU hMenu, HACCEL hAccel) {
    CObject* pObject = pClass->CreateObject();
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CMDIChildWnd*>(pObject);
    // Must come before LoadFrame, so that the menu is known if the child is activated while its
    // window is being created.
    pFrame->SetHandles(hMenu, hAccel);
    // pFrame is not deleted on failure, because the failure paths of Create already run
    // PostNcDestroy, where a frame object deletes itself. The style has no WS_VISIBLE;
    // InitialUpdateFrame shows the window.
    if (!pFrame->LoadFrame(nResources, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, this, nullptr)) return nullptr;
    pFrame->InitialUpdateFrame(nullptr, TRUE);
    return pFrame;
}

// ---- The MDI child

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MOUSEACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_MDIACTIVATE()
    ON_WM_CREATE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_DESTROY()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(nullptr) {}

// The MDI client can only hold child windows, so WS_CHILD is forced whatever the caller asked for.
// WS_POPUP has to go, as the two exclude each other.
BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~static_cast<DWORD>(WS_POPUP);
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

// Creates the window by asking the client with WM_MDICREATE instead of calling CreateWindowEx. A
// null parent means the application's main window, which must then be an MDI frame. After FALSE
// the object should be taken as deleted.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    if (pParentWnd == nullptr) {
        CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd == nullptr || !pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
            // No window exists yet, so no WM_NCDESTROY will arrive to trigger the usual cleanup;
            // it is run by hand here, and again if PreCreateWindow refuses.
            PostNcDestroy();
            return FALSE;
        }
        pParentWnd = static_cast<CMDIFrameWnd*>(pMainWnd);
    }
    // A new child opens maximised when the active one is.
    BOOL bMaximized = FALSE;
    pParentWnd->MDIGetActive(&bMaximized);
    // The flag is kept in dwStyle alone. It is masked out of the creation styles and takes effect
    // through ShowWindow at the end, and only for a child created visible; ActivateFrame makes the
    // same choice for one shown later.
    if (bMaximized) dwStyle |= WS_MAXIMIZE;

    CREATESTRUCT cs{};
    cs.style = dwStyle & ~static_cast<DWORD>(WS_MAXIMIZE | WS_VISIBLE);
    // Lets PreCreateWindow see that this is an MDI child. MDICREATESTRUCT has no field for
    // extended styles, so the value is not passed on.
    cs.dwExStyle = WS_EX_MDICHILD;
    cs.hwndParent = pParentWnd->m_hWnd;
    cs.hMenu = nullptr;
    cs.hInstance = AfxGetInstanceHandle();
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.lpCreateParams = pContext;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    MDICREATESTRUCTA mcs{};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Masked a second time because PreCreateWindow may have changed cs.style. Later steps read
    // dwStyle, so setting WS_VISIBLE or WS_MAXIMIZE in PreCreateWindow has no effect.
    mcs.style = cs.style & ~static_cast<DWORD>(WS_MAXIMIZE | WS_VISIBLE);
    mcs.lParam = reinterpret_cast<LPARAM>(cs.lpCreateParams);
    m_strTitle = lpszWindowName;
    // The client creates the window, so the hook attaches this object to the new handle in time
    // for its first messages. It must be set right before WM_MDICREATE, or it could catch another
    // window.
    AfxHookWindowCreate(this);
    HWND hWnd = reinterpret_cast<HWND>(
        ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    // A FALSE result means the hook was not used up, so no window was attached and the object has
    // to be cleaned up here. It may be gone afterwards, which is why the next test uses the local
    // hWnd and no member.
    if (!AfxUnhookWindowCreate()) PostNcDestroy();
    if (hWnd == nullptr) return FALSE;
    if (dwStyle & WS_VISIBLE) {
        ::BringWindowToTop(hWnd);
        if (dwStyle & WS_MINIMIZE) ShowWindow(SW_SHOWMINIMIZED);
        else if (dwStyle & WS_MAXIMIZE) ShowWindow(SW_SHOWMAXIMIZED);
        else ShowWindow(SW_SHOWNORMAL);
        // Activation comes after ShowWindow, and the Window menu is refreshed last so that it
        // lists the child in its final state.
        pParentWnd->MDIActivate(this);
        ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    // The menu and accelerators come from the document template (or
    // SetHandles); only the title and icon come from the resource here.
    m_nIDHelp = nIDResource;
    CString strFullString, strTitle;
    if (strFullString.LoadString(nIDResource)) AfxExtractSubString(strTitle, strFullString, 0);
    if (pContext != nullptr && pContext->m_pNewDocTemplate != nullptr &&
        pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))) {
        auto* pTemplate = static_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate);
        // Handles given earlier through SetHandles win; the template only fills those still null.
        if (m_hMenuShared == nullptr) m_hMenuShared = pTemplate->m_hMenuShared;
        if (m_hAccelTable == nullptr) m_hAccelTable = pTemplate->m_hAccelTable;
    }
    // Stays null for a parent of another class, and Create then turns to the main window.
    CMDIFrameWnd* pMDIFrame = nullptr;
    if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        pMDIFrame = static_cast<CMDIFrameWnd*>(pParentWnd);
    LPCTSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pMDIFrame, pContext)) return FALSE;
    m_strTitle = strTitle;
    // With a context, whoever created the frame sends the initial update, as OnWindowNew does
    // through InitialUpdateFrame. Without one, it is sent here.
    if (pContext == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

void CMDIChildWnd::SetHandles(HMENU hMenu, HACCEL hAccel) {
    m_hMenuShared = hMenu;
    m_hAccelTable = hAccel;
}

// A child's direct parent is the MDICLIENT window, so the frame is two steps up. Returns null if
// that window has no CMDIFrameWnd object, which callers have to check.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    HWND hWndMDIClient = ::GetParent(m_hWnd);
    CWnd* pFrame = FromHandlePermanent(::GetParent(hWndMDIClient));
    if (pFrame == nullptr || !pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return nullptr;
    return static_cast<CMDIFrameWnd*>(pFrame);
}

void CMDIChildWnd::MDIDestroy() {
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIActivate() {
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIMaximize() {
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIRestore() {
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    // An MDI child is destroyed by its client, which also updates the
    // Window menu and activates the next child.
    MDIDestroy();
    // The object may have deleted itself during MDIDestroy, so nothing of it is touched any more.
    return TRUE;
}

// DefMDIChildProc is needed for an MDI child; among other things it handles maximising within the
// client and the keys of the child's system menu.
LRESULT CMDIChildWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return ::DefMDIChildProcA(m_hWnd, nMsg, wParam, lParam);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
    // The child's own accelerators (its view's document's) first, then the
    // MDI frame's.
    if (CFrameWnd::PreTranslateMessage(pMsg)) return TRUE;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        // The command is sent to the frame's window, not the child's. The frame's OnCommand then
        // offers it back to the active child, so shared shortcuts still reach the document.
        if (pFrame->m_hAccelTable != nullptr && ::TranslateAcceleratorA(pFrame->m_hWnd, pFrame->m_hAccelTable, pMsg))
            return TRUE;
    }
    return FALSE;
}

// With -1 the show command is chosen here: a hidden child opens maximised if the active one is,
// otherwise normal; a visible minimised one is restored; a visible normal one keeps -1 and is not
// shown again. Visibility and the active child are read first, because ShowWindow can change both.
void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    BOOL bVisibleThen = (GetStyle() & WS_VISIBLE) != 0;
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActiveFrame = pFrameWnd != nullptr ? pFrameWnd->MDIGetActive(&bMaximized) : nullptr;
    if (nCmdShow == -1) {
        if (!bVisibleThen) nCmdShow = bMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        else if (IsIconic()) nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) ShowWindow(nCmdShow);
    if (pFrameWnd != nullptr && pActiveFrame != this) pFrameWnd->MDIActivate(this);
    // A child that was hidden until now is new to the Window menu, so the list is rebuilt and the
    // bar redrawn.
    if (!bVisibleThen && pFrameWnd != nullptr) {
        ::SendMessageA(pFrameWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
        pFrameWnd->DrawMenuBar();
    }
}

// The frame's caption is updated first, even if this child lacks FWS_ADDTOTITLE and keeps its own
// caption as it is.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != nullptr) pFrame->OnUpdateFrameTitle(bAddToTitle);
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
    CDocument* pDocument = GetActiveDocument();
    CString WindowText;
    if (bAddToTitle && pDocument != nullptr) {
        WindowText = pDocument->GetTitle();
        // Tells several windows on one document apart: title "Report" with m_nWindow 2 becomes
        // "Report:2". Zero adds no number.
        if (m_nWindow > 0) WindowText.AppendFormat(":%u", m_nWindow);
    } else {
        WindowText = m_strTitle;
    }
    SetWindowText(WindowText);
}

// On activation the menu is taken from the first source that has one: hMenuAlt, then the template
// of the active document, then m_hMenuShared, which serves children without a document.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr) return;
    if (hMenuAlt == nullptr && bActivate) {
        CDocument* pDoc = GetActiveDocument();
        if (pDoc != nullptr && pDoc->GetDocTemplate() != nullptr &&
            pDoc->GetDocTemplate()->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)))
            hMenuAlt = static_cast<CMultiDocTemplate*>(pDoc->GetDocTemplate())->m_hMenuShared;
    }
    if (hMenuAlt == nullptr && bActivate) hMenuAlt = m_hMenuShared;
    if (hMenuAlt != nullptr && bActivate) {
        // The popup is searched in the menu being installed, so the client lists the children in
        // the menu the user now sees.
        pFrame->MDISetMenu(hMenuAlt, pFrame->GetWindowMenuPopup(hMenuAlt));
    } else if (hMenuAlt != nullptr && !bActivate && pActivateWnd == nullptr) {
        pFrame->MDISetMenu(pFrame->m_hMenuDefault, nullptr);
    } else {
        return;
    }
    pFrame->DrawMenuBar();
}

// Both the child losing activation and the one gaining it get this message. The old view is told
// first and the new view only after its menu is in place. A child that loses to another one leaves
// the menu alone, since the other installs its own.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
    CView* pActiveView = GetActiveView();
    if (!bActivate && pActiveView != nullptr) pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
    // The shared menu of the activated child (or the frame's when none is left).
    if (bActivate || pActivateWnd == nullptr) OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
    if (bActivate && pActiveView != nullptr) pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->OnUpdateFrameTitle(TRUE);
}

// A refusal from the base class is respected. Otherwise the child is activated only if it is not
// already active, which spares a needless message on most clicks.
int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    int nResult = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
    // Clicking a child activates it in the MDI client.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != nullptr && pFrame->MDIGetActive() != this) MDIActivate();
    return nResult;
}

// Goes straight to DefMDIChildProc through the override above, passing by CFrameWnd's own handling
// of this message.
BOOL CMDIChildWnd::OnNcActivate(BOOL bActive) {
    return static_cast<BOOL>(DefWindowProc(WM_NCACTIVATE, bActive, 0));
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) { return CFrameWnd::OnCreate(lpcs); }

void CMDIChildWnd::OnWindowPosChanging(WINDOWPOS* lpWndPos) { CFrameWnd::OnWindowPosChanging(lpWndPos); }

void CMDIChildWnd::OnDestroy() {
    CFrameWnd::OnDestroy();
    // When the last child goes, the frame shows its own menu again.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // Only marked here: during WM_DESTROY the window still exists, so GetMDIFrame works, but the
    // client has not finished removing the child.
    if (pFrame != nullptr) pFrame->m_nIdleFlags |= idleMenu | idleTitle;
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    // Maximising or restoring changes whether the frame's caption names the document, so it has to
    // be worked out again.
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->m_nIdleFlags |= idleTitle;
}

// Children have no message bar of their own and share the frame's.
CWnd* CMDIChildWnd::GetMessageBar() {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    return pFrame != nullptr ? pFrame->GetMessageBar() : nullptr;
}

BOOL CMDIChildWnd::UpdateClientEdge(LPRECT) { return FALSE; }

// ---- The mini frame

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() = default;

// The base class is not called, so its style changes do not apply to mini frames. The layer's
// classes must be registered before the default class name is used.
BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == nullptr) {
        AfxRegisterLayerClasses();
        cs.lpszClass = s_szWndClass;
    }
    return TRUE;
}

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // A tool window: small caption, no taskbar button, owned by the parent.
    m_strTitle = lpWindowName;
    // These bits belong to the framework, not to Windows. They are dropped before creation, so
    // GetStyle will not report them.
    dwStyle &= ~static_cast<DWORD>(MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU);
    if (!(dwStyle & WS_CHILD)) dwExStyle |= WS_EX_TOOLWINDOW;
    // The menu argument of CreateWindowEx means a control ID for a child and a menu handle for
    // other windows. nID is therefore used only with WS_CHILD; passed otherwise, it would be taken
    // for a menu.
    return CWnd::CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, AfxSafeHwnd(pParentWnd),
                          (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr);
}
