/*
 * Hosts a tab window that fills the client area of a docking bar, and answers how another bar may
 * be dropped on it: as a page, at a side or not at all. The tab window is made in OnCreate, so the
 * other methods allow for it being null. SaveState stores the custom pages' ids and captions in
 * one registry record, and each page stores its own state under its control id. LoadState creates
 * the pages again with the same ids, which is how each finds its state.
 */
#include "KivPOutlookBar.h"

#include "KivPMemDC.h"
#include "KivPOutlookRecord.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPStateVersion.h"
#include "KivPVisualManager.h"

#include <cstdlib>

IMPLEMENT_SERIAL(CKivPOutlookBar, CKivPDockingControlBar, 1)

BEGIN_MESSAGE_MAP(CKivPOutlookBar, CKivPDockingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

const char* const CKivPOutlookBar::kRecordValue = "KivPOutlookCustomPages";

namespace {

const UINT kTabWndId = 101;
// Library style bit: dock at every side, at the frame's default place.
const DWORD kDockAtFrame = 0x10;
// The style of a page made from the record.
const DWORD kOutlookPageStyle = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_HIDE_INPLACE;

}  // namespace

CKivPOutlookBar::CKivPOutlookBar() = default;

CKivPOutlookBar::~CKivPOutlookBar() {
    for (CKivPOutlookBarPane* pPage : m_lstCustomPages) delete pPage;
    delete m_pTabWnd;
}

BOOL CKivPOutlookBar::Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, UINT nID, DWORD dwStyle,
                             DWORD dwLibraryStyle, CCreateContext* pContext) {
    if (!CKivPDockingControlBar::CreateEx(0, lpszCaption, pParentWnd, rect, FALSE, nID, dwStyle, 0x40,
                                          dwLibraryStyle, pContext))
        return FALSE;
    // Without this bit Create leaves docking to the caller.
    if (dwLibraryStyle & kDockAtFrame) {
        EnableDocking(CBRS_ALIGN_ANY);
        DockToFrame();
    }
    return TRUE;
}

int CKivPOutlookBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPDockingControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    m_pTabWnd = new CKivPOutlookWnd;
    CRect rect;
    GetClientRect(rect);
    if (!m_pTabWnd->Create(rect, this, kTabWndId)) {
        delete m_pTabWnd;
        m_pTabWnd = nullptr;
        // -1 from WM_CREATE makes the window creation fail, so Create returns FALSE rather than
        // leaving a bar without tabs.
        return -1;
    }
    return 0;
}

void CKivPOutlookBar::OnSize(UINT nType, int cx, int cy) {
    CKivPDockingControlBar::OnSize(nType, cx, cy);
    // A size message may come while there is no tab window to resize.
    if (m_pTabWnd != nullptr && m_pTabWnd->GetSafeHwnd() != nullptr)
        m_pTabWnd->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// OnPaint fills the whole client area through a memory bitmap, so erasing first would just
// flicker.
BOOL CKivPOutlookBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPOutlookBar::OnPaint() {
    CPaintDC dcPaint(this);
    CKivPMemDC memDC(dcPaint, this);
    CRect rectClient;
    GetClientRect(rectClient);
    CKivPVisualManager::GetInstance()->OnFillBarBackground(&memDC.GetDC(), this, rectClient, rectClient);
}

void CKivPOutlookBar::AddTab(CWnd* pWnd, LPCTSTR lpszLabel, UINT uiImageId, BOOL bDetachable) {
    if (m_pTabWnd == nullptr || pWnd == nullptr) return;
    // The page becomes the last tab, so GetTabsNum() - 1 below is its index.
    m_pTabWnd->AddTab(pWnd, lpszLabel, uiImageId, bDetachable);
    // A page of a bar that may float may be torn off it.
    if (bDetachable && CanFloat() && pWnd->IsKindOf(RUNTIME_CLASS(CKivPOutlookBarPane)))
        m_pTabWnd->SetTabDetachable(m_pTabWnd->GetTabsNum() - 1, TRUE);
}

BOOL CKivPOutlookBar::CanAcceptBar(const CKivPBaseControlBar* pBar) const {
    if (pBar == nullptr) return FALSE;
    if (CanFloat()) {
        // A docking bar, or a bar that sits in one.
        const CWnd* pParent = pBar->GetParent();
        return pBar->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar)) ||
               (pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar)));
    }
    // A bar that cannot float takes nothing but outlook pages and other outlook bars.
    return pBar->IsKindOf(RUNTIME_CLASS(CKivPOutlookBarPane)) || pBar->IsKindOf(RUNTIME_CLASS(CKivPOutlookBar));
}

void CKivPOutlookBar::GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const {
    rectTabAreaTop.SetRectEmpty();
    rectTabAreaBottom.SetRectEmpty();
    if (CanFloat()) {
        if (m_pTabWnd != nullptr) m_pTabWnd->GetTabArea(rectTabAreaTop, rectTabAreaBottom);
        return;
    }
    // For a bar that cannot float the whole client area, in screen coordinates, counts as the
    // upper tab area, so a page may be dropped anywhere on it.
    GetClientRect(rectTabAreaTop);
    ClientToScreen(rectTabAreaTop);
}

int CKivPOutlookBar::GetDockingStatus(CPoint pt, int nSensitivity) {
    if (m_pTabWnd == nullptr) return 0;
    // With no visible tab there is no tab area to aim at, so each point counts as attaching a
    // page.
    if (m_pTabWnd->GetTabsNum() == 0 || m_pTabWnd->GetVisibleTabsNum() == 0) return 3;
    if (HitTest(pt, TRUE) == 2) return 3;
    CRect rectTop, rectBottom;
    GetTabArea(rectTop, rectBottom);
    // Both areas grow towards the middle by the sensitivity. One that GetTabArea left empty stays
    // zero wide and so catches no point.
    rectTop.bottom += nSensitivity;
    rectBottom.top -= nSensitivity;
    if (rectTop.PtInRect(pt) || rectBottom.PtInRect(pt)) return 3;
    // Docking at a side of this bar is the frame's business; a bar that
    // cannot float takes nothing at its sides.
    CRect rectWindow;
    GetWindowRect(rectWindow);
    CRect rectInner = rectWindow;
    rectInner.DeflateRect(nSensitivity, nSensitivity);
    // Status 2 is a band along the inside of the window's edge: with a sensitivity of 10, a point
    // 4 pixels from the left edge is in it, one in the centre is not.
    const int nStatus = rectWindow.PtInRect(pt) && !rectInner.PtInRect(pt) ? 2 : 0;
    return nStatus == 2 && !CanFloat() ? 0 : nStatus;
}

CString CKivPOutlookBar::GetRegistryKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) const {
    const CString strSection = BuildRegistryPath("KivPOutlookBars", lpszProfileName);
    // -1 stands for the bar's own control id, so bars with different ids get different keys
    // without the caller numbering them.
    if (nIndex == -1) nIndex = GetDlgCtrlID();
    CString strKey;
    if (uiID == (UINT)-1)
        strKey.Format("%sKivPOutlookBar-%d", static_cast<LPCTSTR>(strSection), nIndex);
    else
        strKey.Format("%ssKivPOutlookBar-%d%x", static_cast<LPCTSTR>(strSection), nIndex, uiID);
    return strKey;
}

BOOL CKivPOutlookBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    CKivPDockingControlBar::SaveState(lpszProfileName, nIndex, uiID);
    for (CKivPOutlookBarPane* pPage : m_lstCustomPages) {
        const int nID = pPage->GetDlgCtrlID();
        // The control id serves as both index and id; LoadState passes the same pair, so the two
        // calls must change together.
        pPage->SaveState(lpszProfileName, nID, static_cast<UINT>(nID));
    }
    KivPOutlookRecord record;
    for (CKivPOutlookBarPane* pPage : m_lstCustomPages) {
        KivPOutlookPageRecord page;
        page.nID = pPage->GetDlgCtrlID();
        // A page in a tab has its own caption, else its wrapper has it.
        CWnd* pNamed = pPage;
        if (m_pTabWnd == nullptr || m_pTabWnd->GetTabFromHwnd(pPage->GetSafeHwnd()) < 0) {
            if (CWnd* pParent = pPage->GetParent()) pNamed = pParent;
        }
        pNamed->GetWindowText(page.strName);
        record.pages.push_back(page);
    }
    // -1 records that there was no tab window to ask for a count.
    record.nVisiblePageButtons = m_pTabWnd != nullptr ? m_pTabWnd->GetVisiblePageButtons() : -1;
    std::vector<BYTE> bytes;
    try {
        bytes = KivPOutlookRecordToBytes(record);
    } catch (CException* e) {
        // If the record cannot be built, nothing is written and the one already stored stays as it
        // was.
        e->Delete();
        return TRUE;
    }
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    if (reg.CreateKey(GetRegistryKey(lpszProfileName, nIndex, uiID)))
        reg.Write(kRecordValue, bytes.data(), static_cast<UINT>(bytes.size()));
    return TRUE;
}

BOOL CKivPOutlookBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    CKivPDockingControlBar::LoadState(lpszProfileName, nIndex, uiID);
    KivPOutlookRecord record;
    // Older records end before the visible-buttons count.
    const BOOL bReadVisible = KivPStateVersion::IsUnknown() || KivPStateVersion::IsAtLeast(6, 71);
    {
        // The holder lives in this block alone, so it is gone before the pages below load their
        // own state.
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        if (!reg.Open(GetRegistryKey(lpszProfileName, nIndex, uiID))) return FALSE;
        BYTE* pData = nullptr;
        UINT nBytes = 0;
        if (!reg.Read(kRecordValue, &pData, &nBytes) || pData == nullptr) return FALSE;
        const BOOL bOk = KivPOutlookRecordFromBytes(pData, nBytes, bReadVisible, record);
        // The buffer from Read belongs to this function and is released before the result is
        // tested, so a malformed record does not leak it.
        free(pData);
        if (!bOk) return FALSE;
    }
    CWnd* pOwner = GetOwner() != nullptr ? GetOwner() : GetParent();
    for (const KivPOutlookPageRecord& stored : record.pages) {
        auto* pPage = new CKivPOutlookBarPane;
        // A page that cannot be created is dropped and the remaining ones are still restored.
        if (!pPage->Create(this, kOutlookPageStyle, static_cast<UINT>(stored.nID))) {
            delete pPage;
            continue;
        }
        pPage->SetOwner(pOwner);
        pPage->SetWindowText(stored.strName);
        pPage->LoadState(lpszProfileName, stored.nID, static_cast<UINT>(stored.nID));
        // From here on the bar owns the page: the destructor deletes it and SaveState writes it
        // out again.
        m_lstCustomPages.push_back(pPage);
        AddTab(pPage, stored.strName, (UINT)-1, TRUE);
    }
    // Set after the loop, when the page buttons it counts exist. For a record too old to hold the
    // count, the tab window keeps its own setting.
    if (m_pTabWnd != nullptr && bReadVisible) m_pTabWnd->SetVisiblePageButtons(record.nVisiblePageButtons);
    return TRUE;
}
