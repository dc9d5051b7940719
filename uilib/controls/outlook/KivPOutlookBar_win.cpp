/*
 * Implements a docking bar whose pages are tabs in a single tab window, and keeps its custom pages
 * in the registry between runs. Creation of the bar window triggers OnCreate, which sets
 * m_pTabWnd; the other methods reach the tabs through that pointer and test it for null. LoadState
 * rebuilds the custom pages from a byte record and passes them to AddTab, while SaveState writes
 * that record from m_lstCustomPages. Whether the bar can float decides how pages detach, which
 * bars it accepts and where a dragged bar may be dropped.
 */
#include "KivPOutlookBar.h"

#include "KivPDockManager.h"
#include "KivPMemDC.h"
#include "KivPOutlookBarDockingPane.h"
#include "KivPOutlookRecord.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPStateVersion.h"
#include "KivPVisualManager.h"

#include <cstdlib>

IMPLEMENT_SERIAL(CKivPOutlookBar, CKivPBaseTabbedBar, 1)

BEGIN_MESSAGE_MAP(CKivPOutlookBar, CKivPBaseTabbedBar)
    ON_WM_CREATE()
    ON_WM_PAINT()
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

// The bar owns the pages in m_lstCustomPages, which LoadState fills. Pages handed to AddTab by
// other callers are not in the list and are not deleted here.
CKivPOutlookBar::~CKivPOutlookBar() {
    for (CKivPOutlookBarPane* pPage : m_lstCustomPages) delete pPage;
}

// Null until OnCreate has succeeded, and the cast keeps null as null, so callers have to test the
// result.
CKivPOutlookWnd* CKivPOutlookBar::GetUnderlinedWindow() const {
    // Only OnCreate makes the tab window, and always of this class.
    return static_cast<CKivPOutlookWnd*>(m_pTabWnd);
}

BOOL CKivPOutlookBar::Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, UINT nID, DWORD dwStyle,
                             DWORD dwLibraryStyle, CCreateContext* pContext) {
    if (!CKivPBaseTabbedBar::CreateEx(0, lpszCaption, pParentWnd, rect, FALSE, nID, dwStyle, 0x40, dwLibraryStyle,
                                      pContext))
        return FALSE;
    // OnCreate has already run inside CreateEx, so the tab window exists before the bar is docked.
    if (dwLibraryStyle & kDockAtFrame) {
        EnableDocking(CBRS_ALIGN_ANY);
        DockToFrame();
    } else if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pParentWnd)) {
        // The frame lays the bar out where its style puts it.
        pManager->AddControlBar(this, TRUE, FALSE);
    }
    return TRUE;
}

int CKivPOutlookBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPBaseTabbedBar::OnCreate(lpCreateStruct) == -1) return -1;
    auto* pTabWnd = new CKivPOutlookWnd;
    CRect rect;
    GetClientRect(rect);
    // m_pTabWnd is set only after this succeeds. On failure the object is deleted here, and
    // returning -1 makes creation of the bar fail too.
    if (!pTabWnd->Create(rect, this, kTabWndId)) {
        delete pTabWnd;
        return -1;
    }
    // The panes of a group stay alive when their tab goes (they float, or
    // dock elsewhere).
    pTabWnd->SetAutoDestroyWindows(FALSE);
    // A page torn off floats in a docking pane that other panes can join.
    pTabWnd->SetTornOffPageWrapper(RUNTIME_CLASS(CKivPOutlookBarDockingPane));
    m_pTabWnd = pTabWnd;
    return 0;
}

void CKivPOutlookBar::OnPaint() {
    CPaintDC dcPaint(this);
    // Built on dcPaint, so it must be declared after it: locals are destroyed in reverse order,
    // and the memory DC has to go first.
    CKivPMemDC memDC(dcPaint, this);
    CRect rectClient;
    GetClientRect(rectClient);
    CKivPVisualManager::GetInstance()->OnFillBarBackground(&memDC.GetDC(), this, rectClient, rectClient);
}

// Does nothing without a tab window or a page. The detachable step addresses the new tab as the
// last one, so it relies on the tab window appending pages at the end.
void CKivPOutlookBar::AddTab(CWnd* pWnd, LPCTSTR lpszLabel, UINT uiImageId, BOOL bDetachable) {
    CKivPOutlookWnd* pTabWnd = GetUnderlinedWindow();
    if (pTabWnd == nullptr || pWnd == nullptr) return;
    pTabWnd->AddTab(pWnd, lpszLabel, uiImageId, bDetachable);
    // A page of a bar that may float may be torn off it.
    if (bDetachable && CanFloat() && pWnd->IsKindOf(RUNTIME_CLASS(CKivPOutlookBarPane)))
        pTabWnd->SetTabDetachable(pTabWnd->GetTabsNum() - 1, TRUE);
}

BOOL CKivPOutlookBar::CanAcceptBar(const CKivPBaseControlBar* pBar) const {
    if (pBar == nullptr) return FALSE;
    if (CanFloat()) return IsInDockingBar(pBar);
    return pBar->IsKindOf(RUNTIME_CLASS(CKivPOutlookBarDockingPane)) || pBar->IsKindOf(RUNTIME_CLASS(CKivPOutlookBarPane)) ||
           pBar->IsKindOf(RUNTIME_CLASS(CKivPOutlookBar));
}

// Both areas are empty unless filled below. A bar that cannot float offers its whole client area,
// in screen coordinates, as the top area and leaves the bottom one empty.
void CKivPOutlookBar::GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const {
    rectTabAreaTop.SetRectEmpty();
    rectTabAreaBottom.SetRectEmpty();
    if (CanFloat()) {
        if (m_pTabWnd != nullptr && m_pTabWnd->GetSafeHwnd() != nullptr)
            m_pTabWnd->GetTabArea(rectTabAreaTop, rectTabAreaBottom);
        return;
    }
    GetClientRect(rectTabAreaTop);
    ClientToScreen(rectTabAreaTop);
}

int CKivPOutlookBar::GetDockingStatus(CPoint pt, int nSensitivity) {
    if (m_pTabWnd == nullptr) return 0;
    // A bar with no visible tab has no tab area to aim at, so it gives this answer for every
    // point, before any geometry is tried.
    if (m_pTabWnd->GetTabsNum() == 0 || m_pTabWnd->GetVisibleTabsNum() == 0) return 3;
    if (HitTest(pt, TRUE) == 2) return 3;
    CRect rectTop, rectBottom;
    GetTabArea(rectTop, rectBottom);
    // The areas grow towards the middle of the bar. With a sensitivity of 10, a top area ending at
    // y = 120 accepts points down to y = 129, as PtInRect leaves out the bottom edge. An empty
    // bottom area still has no width after this and matches nothing.
    rectTop.bottom += nSensitivity;
    rectBottom.top -= nSensitivity;
    if (rectTop.PtInRect(pt) || rectBottom.PtInRect(pt)) return 3;
    // Elsewhere the docking bar decides; a bar that cannot float takes
    // nothing at its sides.
    const int nStatus = CKivPBaseTabbedBar::GetDockingStatus(pt, nSensitivity);
    return nStatus == KIVP_DOCK_STATUS_BESIDE && !CanFloat() ? KIVP_DOCK_STATUS_NONE : nStatus;
}

CString CKivPOutlookBar::GetRegistryKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) const {
    const CString strSection = BuildRegistryPath("KivPOutlookBars", lpszProfileName);
    // An index of -1 stands for the bar's own control id. With id 7 and uiID -1, the key is the
    // section followed by "KivPOutlookBar-7". Saving and loading must pass the same arguments to
    // meet at the same key.
    if (nIndex == -1) nIndex = GetDlgCtrlID();
    CString strKey;
    if (uiID == (UINT)-1)
        strKey.Format("%sKivPOutlookBar-%d", static_cast<LPCTSTR>(strSection), nIndex);
    else
        strKey.Format("%ssKivPOutlookBar-%d%x", static_cast<LPCTSTR>(strSection), nIndex, uiID);
    return strKey;
}

BOOL CKivPOutlookBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    CKivPBaseTabbedBar::SaveState(lpszProfileName, nIndex, uiID);
    // A group the library made has no id of its own: its place is in the
    // layout's groups, and it has no custom pages to keep.
    if (nIndex == -1 && GetDlgCtrlID() == -1 && m_lstCustomPages.empty()) return TRUE;
    for (CKivPOutlookBarPane* pPage : m_lstCustomPages) {
        // The page's control id serves as both index and uiID. LoadState passes the recorded nID
        // in the same two places, so ids must be unique among the pages and stay the same between
        // runs.
        const int nID = pPage->GetDlgCtrlID();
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
    record.nVisiblePageButtons = GetUnderlinedWindow() != nullptr ? GetUnderlinedWindow()->GetVisiblePageButtons() : -1;
    std::vector<BYTE> bytes;
    try {
        // The bytes are made before the registry is opened, so if this throws, the record from an
        // earlier save stays as it was.
        bytes = KivPOutlookRecordToBytes(record);
    } catch (CException* e) {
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
    CKivPBaseTabbedBar::LoadState(lpszProfileName, nIndex, uiID);
    if (nIndex == -1 && GetDlgCtrlID() == -1) return FALSE;
    KivPOutlookRecord record;
    // Older records end before the visible-buttons count.
    const BOOL bReadVisible = KivPStateVersion::IsUnknown() || KivPStateVersion::IsAtLeast(6, 71);
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        if (!reg.Open(GetRegistryKey(lpszProfileName, nIndex, uiID))) return FALSE;
        BYTE* pData = nullptr;
        UINT nBytes = 0;
        if (!reg.Read(kRecordValue, &pData, &nBytes) || pData == nullptr) return FALSE;
        // The result is held in bOk so that the buffer is freed whether or not decoding succeeds.
        const BOOL bOk = KivPOutlookRecordFromBytes(pData, nBytes, bReadVisible, record);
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
        // From here the destructor deletes the page, and the next SaveState includes it in the
        // record.
        m_lstCustomPages.push_back(pPage);
        AddTab(pPage, stored.strName, (UINT)-1, TRUE);
    }
    // With an older record the count was never read, so the tab window keeps the one it has.
    if (GetUnderlinedWindow() != nullptr && bReadVisible)
        GetUnderlinedWindow()->SetVisiblePageButtons(record.nVisiblePageButtons);
    return TRUE;
}
