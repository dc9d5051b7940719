// Message-map look-up and command dispatch, and command-update objects.
#include "threadstate.h"

// This map ends every walk up the chain: it has no base-map function, and its only entry is the
// end marker.
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// The first match in table order wins, and both ends of the id range belong to it. Codes are
// compared in their low 16 bits, so -1 and 0xFFFF are equal.
const AFX_MSGMAP_ENTRY* PASCAL CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                                            UINT nID) {
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && static_cast<WORD>(lpEntry->nCode) == static_cast<WORD>(nCode) &&
            nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Commands and control notifications come as (code, WM_COMMAND); WM_NOTIFY
    // and reflected messages carry their message in the high word.
    UINT nMsg = WM_COMMAND;
    UINT nNotify = static_cast<UINT>(nCode);
    // The update code is one whole value and must not be split. Others are: 0x004E0003 becomes
    // message 0x004E (WM_NOTIFY) with code 3, while a plain 0 has no high word and becomes
    // WM_COMMAND.
    if (static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(static_cast<UINT>(nCode));
        nNotify = LOWORD(static_cast<UINT>(nCode));
        if (nMsg == 0) nMsg = WM_COMMAND;
    }
    // The most derived map is searched first, so a class's entry hides an equal one in its base.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nSig != AfxSig_cmd || e->nMessage != nMsg) continue;
            if (static_cast<WORD>(e->nCode) != static_cast<WORD>(nNotify)) continue;
            if (nID < e->nID || nID > e->nLastID) continue;
            // With pHandlerInfo the call only asks who would handle the command: the handler is
            // reported and not run.
            if (pHandlerInfo != nullptr) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pmf = e->pfn;
                return TRUE;
            }
            AFX_MSGARGS args{nMsg, 0, 0, nID, static_cast<int>(nNotify), pExtra, 0};
            // The thunk's result ends the search in this object. On FALSE the base maps are not
            // tried, but a router such as CFrameWnd::OnCmdMsg goes on to its next target.
            return e->pfnThunk(this, e->pfn, args);
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(1);
}
void CCmdTarget::EndWaitCursor() {
    if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(-1);
}
void CCmdTarget::RestoreWaitCursor() {
    if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(0);
}

// ---- CCmdUI

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(nullptr), m_pSubMenu(nullptr), m_pOther(nullptr), m_nIndexMax(0),
      m_pParentMenu(nullptr), m_hMenu(nullptr), m_bEnableChanged(FALSE), m_bContinueRouting(FALSE) {}

namespace {

// The raw handle goes before the menu object. Null means that no menu is being updated, and the
// callers then turn to m_pOther.
HMENU MenuOf(const CCmdUI* p) {
    if (p->m_hMenu != nullptr) return p->m_hMenu;
    return p->m_pMenu != nullptr ? AfxHandleFromMenu(p->m_pMenu) : nullptr;
}

}  // namespace

void CCmdUI::Enable(BOOL bOn) {
    if (HMENU hMenu = MenuOf(this)) {
        if (m_pSubMenu != nullptr) return;  // a popup's own item is not greyed by its commands
        ::EnableMenuItem(hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != nullptr) {
        // A control that loses the enabled state while it has the focus
        // hands the focus on first, so that keyboard input does not stop.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            HWND hParent = ::GetParent(m_pOther->m_hWnd);
            if (hParent != nullptr) ::SendMessageA(hParent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    // Set for either value of bOn: DoUpdate must see that a handler has decided, or it could grey
    // the item over that decision.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (HMENU hMenu = MenuOf(this)) {
        if (m_pSubMenu != nullptr) return;
        ::CheckMenuItem(hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != nullptr) {
        // Only a control that reports itself as a button gets the check. It receives nCheck
        // unchanged, so 2 gives a three-state button its indeterminate state, where a menu item is
        // simply checked.
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
    }
}

void CCmdUI::SetRadio(BOOL bOn) {
    SetCheck(bOn ? 1 : 0);
    if (HMENU hMenu = MenuOf(this)) {
        if (m_pSubMenu != nullptr) return;
        // The range is this one item, so it gets the radio bullet but no neighbour loses its mark;
        // each of those is cleared by its own update.
        if (bOn) ::CheckMenuRadioItem(hMenu, m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
    }
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (HMENU hMenu = MenuOf(this)) {
        if (m_pSubMenu != nullptr) return;
        // Keep the item's id and state; only the text changes.
        UINT nState = ::GetMenuState(hMenu, m_nIndex, MF_BYPOSITION);
        // Type bits would clash with MF_STRING, and for a popup the high byte holds its item
        // count. Checked (0x8) and greyed (0x1) pass through.
        nState &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | 0xFF00);
        ::ModifyMenuA(hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    } else if (m_pOther != nullptr) {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    // The low-word test also catches the -1 that GetMenuItemID gives for a popup.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and invalid ids
    // One object serves a whole menu in turn, so the previous item's mark has to go first.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        // No update handler called Enable, so a second, query-only pass looks for a command
        // handler; without one the item is greyed. The return value still tells only about the
        // update pass.
        if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info)) Enable(FALSE);
    }
    return bResult;
}
