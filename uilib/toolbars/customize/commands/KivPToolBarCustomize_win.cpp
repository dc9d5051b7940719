// Customise mode of the tool bars: while the customisation sheet is open (or
// for one Alt+drag) a click selects a button, a drag moves it to another
// place or bar through OLE drag and drop (Ctrl copies, off every bar
// deletes), a press on the right edge of a control widens it, a drop on a
// button's own place adds or removes the separator before it, and a right
// click opens the customise context menu.
#include "KivPToolBar.h"

#include <algorithm>
#include <vector>

#include "KivPCommandManager.h"
#include "KivPCustomizeRes.h"
#include "KivPCustomizeRules.h"
#include "KivPToolbarClipboard.h"
#include "KivPToolbarCustomize.h"
#include "KivPToolbarDropSource.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"
#include "KivPBarGlobals.h"
#include "KivPButtonAppearanceDlg.h"

namespace {

// The bar last pressed or right-clicked while customising. It is a plain pointer that owns
// nothing, so it is cleared when that bar is hidden in customise mode or through
// KivPForgetCustomizeBar.
CKivPToolBar* g_pCurrentCustomizeBar = nullptr;
// Customise mode switched on for the length of one Alt+drag.
BOOL g_bAltDrag = FALSE;
// The bar that captured the mouse before a stretch began, and whether the
// stretch outline is on the screen.
HWND g_hwndCaptureBeforeStretch = nullptr;
BOOL g_bTrackDrawn = FALSE;

// The same width serves three times: to start a stretch, to show the stretch cursor, and as the
// smallest change that the end of a stretch ignores.
const int kStretchZone = 6;  // pixels left of a control's right edge

// The handle is loaded once and kept; when the program carries no such cursor resource, the
// system's west-east arrow takes its place.
HCURSOR StretchCursor() {
    static HCURSOR h = nullptr;
    if (h == nullptr) h = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(KIVP_IDC_SPLIT_WE));
    if (h == nullptr) h = ::LoadCursor(nullptr, IDC_SIZEWE);
    return h;
}

BOOL IsUserToolCmd(UINT nID) {
    CKivPUserToolsManager* p = CKivPUserToolsManager::Instance();
    return p != nullptr && nID >= p->GetFirstCmd() && nID <= p->GetLastCmd();
}

// The customise context menu from the library's resource, or built here
// when the program does not carry it.
HMENU LoadCustomizeMenu() {
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(KIVP_IDR_CUSTOMIZE_MENU));
    if (hMenu != nullptr) return hMenu;
    // The popup is wrapped in an outer menu because the caller takes submenu 0, as it does with
    // the resource. Destroying the outer menu destroys the popup with it.
    hMenu = ::CreateMenu();
    HMENU hPopup = ::CreatePopupMenu();
    ::AppendMenuA(hPopup, MF_STRING, KIVP_ID_RESET_TO_DEFAULT, "&Reset to Default");
    ::AppendMenuA(hPopup, MF_STRING, KIVP_ID_COPY_IMAGE, "&Copy Button Image");
    ::AppendMenuA(hPopup, MF_STRING, KIVP_ID_DELETE_BUTTON, "&Delete");
    ::AppendMenuA(hPopup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hPopup, MF_STRING, KIVP_ID_APPEARANCE, "&Button Appearance...");
    ::AppendMenuA(hPopup, MF_STRING, KIVP_ID_IMAGE_ONLY, "&Image");
    ::AppendMenuA(hPopup, MF_STRING, KIVP_ID_TEXT_ONLY, "&Text");
    ::AppendMenuA(hPopup, MF_STRING, KIVP_ID_IMAGE_AND_TEXT, "Image &and Text");
    ::AppendMenuA(hPopup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hPopup, MF_STRING, KIVP_ID_START_GROUP, "&Start Group");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), "Customize");
    return hMenu;
}

// A bar can sit on a tab window that itself belongs to another tool bar. A change in the inner
// bar's buttons then needs a new layout of the outer one; in any other place this does nothing.
void RelayoutOwnerTabbedBar(CKivPToolBar* pBar) {
    CWnd* pParent = pBar->GetParent();
    if (pParent == nullptr || !KivPIsKindOfName(pParent, "CKivPTabWnd")) return;
    if (auto* pOwner = DYNAMIC_DOWNCAST(CKivPToolBar, pParent->GetParent())) pOwner->AdjustLayout();
}

}  // namespace

// Program-wide switch for Alt+drag. OnCustomizePress reads it together with the bar's own
// AllowAltCustomization, and both must agree.
BOOL CKivPToolBar::m_bAltCustomization = TRUE;
// Null means that the library's own dialog is used. A program's replacement must return IDOK to
// accept, as the callers take any other result for a cancel.
INT_PTR (*CKivPToolBar::m_pfnEditButtonAppearance)(CKivPToolbarButton*, CKivPToolBar*, BOOL) = nullptr;

void KivPForgetCustomizeBar() { g_pCurrentCustomizeBar = nullptr; }

namespace {

// The appearance dialog for one button: the program's own when it put one
// in, else the library's. Every bar asks the same way whether a sheet was
// ever made or not, so a button without image and text always gets its
// dialog.
INT_PTR KivPEditButtonAppearance(CKivPToolbarButton* pButton, CKivPToolBar* pBar, BOOL bMenuMode) {
    if (CKivPToolBar::m_pfnEditButtonAppearance != nullptr)
        return CKivPToolBar::m_pfnEditButtonAppearance(pButton, pBar, bMenuMode);
    CKivPButtonAppearanceDlg dlg(pButton, CKivPToolBar::UserImages(), pBar, 0, bMenuMode);
    return dlg.DoModal();
}

}  // namespace

CKivPToolBar* CKivPToolBar::GetCurrentCustomizeBar() { return g_pCurrentCustomizeBar; }

BOOL CKivPToolBar::IsAltCustomizeMode() { return g_bAltDrag; }

// ---- Drag over and drop ---------------------------------------------------------------------

DROPEFFECT CKivPToolBar::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    // Entering runs the same code as moving, so the marker is there from the first message on and
    // not only after the next move.
    return OnDragOverButtons(pDataObject, dwKeyState, point);
}

DROPEFFECT CKivPToolBar::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    return OnDragOverButtons(pDataObject, dwKeyState, point);
}

DROPEFFECT CKivPToolBar::OnDragOverButtons(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    if (!IsCustomizable()) return DROPEFFECT_NONE;
    // The button is rebuilt from the drag data on each call just to ask whether it may land here,
    // so this copy has to be deleted again before any return.
    CKivPToolbarButton* pButton = KivPButtonFromOleData(pDataObject);
    if (pButton == nullptr) return DROPEFFECT_NONE;
    const BOOL bCanDrop = pButton->CanBeDropped(this);
    delete pButton;
    if (!bCanDrop) return DROPEFFECT_NONE;
    // Ctrl is read anew on each move, so the user can change between copying and moving in the
    // middle of a drag.
    m_bIsDragCopy = (dwKeyState & MK_CONTROL) != 0;
    // No drag button of our own means that the drag started elsewhere. The selection is dropped
    // before the button is invalidated, so that it is painted without its frame.
    if (m_pDragButton == nullptr && m_iSelected >= 0) {
        const int iOld = m_iSelected;
        m_iSelected = -1;
        InvalidateButton(iOld);
    }
    CRect rectMarker;
    const int iIndex = FindDropIndex(point, rectMarker);
    // Repainting only when the marker or the index changed keeps the bar from flickering while the
    // mouse moves within the same half of a button.
    if (rectMarker != m_rectDrag || iIndex != m_iDragIndex) {
        if (GetSafeHwnd() != nullptr) {
            // Both the old and the new place are invalidated, each 2 pixels larger all round, so
            // that no rest of the old marker stays behind.
            CRect rectOld = m_rectDrag;
            rectOld.InflateRect(2, 2);
            InvalidateRect(&rectOld);
            CRect rectNew = rectMarker;
            rectNew.InflateRect(2, 2);
            InvalidateRect(&rectNew);
        }
        m_rectDrag = rectMarker;
        m_iDragIndex = iIndex;
        // The fields are set first and the paint is forced after, because the painting reads
        // m_rectDrag.
        if (GetSafeHwnd() != nullptr) UpdateWindow();
    }
    const int iHot = HitTest(point);
    if (iHot != m_iHot) {
        m_iHot = iHot;
    }
    if (iIndex < 0) return DROPEFFECT_NONE;
    return m_bIsDragCopy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Also called by OnDrop to wipe the marker. It sets m_iDragIndex to -1, so a caller that still
// needs the index must copy it first.
void CKivPToolBar::OnDragLeave() {
    if (!IsCustomizable()) return;
    if (GetSafeHwnd() != nullptr && !m_rectDrag.IsRectEmpty()) {
        CRect rect = m_rectDrag;
        rect.InflateRect(2, 2);
        InvalidateRect(&rect);
        UpdateWindow();
    }
    m_rectDrag.SetRectEmpty();
    m_iDragIndex = -1;
    KivPToolbarDropSource().m_bLeftBar = TRUE;
}

int CKivPToolBar::FindDropIndex(CPoint point, CRect& rectDrag) const {
    // The chevron and the hidden buttons take no part: the rule works on the
    // shown buttons, the answer is mapped back to the bar's indexes.
    std::vector<KivPRc> rects;
    // Runs parallel to rects: entry k holds the bar index of the k-th shown button. With four
    // buttons of which number 1 is hidden, it is {0, 2, 3}.
    std::vector<int> indexes;
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        if (pButton == m_pCustomizeBtn || pButton->m_bIsHidden || !pButton->IsVisible()) continue;
        const CRect r = pButton->Rect();
        // A button with an empty rectangle has no edge at which a marker could stand, so it is
        // left out like a hidden one.
        if (r.IsRectEmpty()) continue;
        rects.push_back({r.left, r.top, r.right, r.bottom});
        indexes.push_back(i);
    }
    CRect rectClient;
    GetClientRect(&rectClient);
    KivPRc marker;
    const int k = KivPFindDropIndex(rects, IsHorizontal() != FALSE, {point.x, point.y},
                                    {rectClient.left, rectClient.top, rectClient.right, rectClient.bottom}, marker);
    rectDrag.SetRect(marker.left, marker.top, marker.right, marker.bottom);
    int iIndex = 0;
    // For indexes {0, 2, 3}, an answer of 1 maps to bar index 2, and 3, past the last shown
    // button, maps to 3 + 1 = 4. With no shown button the drop goes to index 0.
    if (!indexes.empty())
        iIndex = k < static_cast<int>(indexes.size()) ? indexes[static_cast<size_t>(k)] : indexes.back() + 1;
    return iIndex;
}

// Draws an I-shaped marker from lines one pixel wide; the two passes make the stem and both end
// caps two pixels thick. For a marker from x = 37 to 43 the centre is 40, so the stem runs at 39
// and 40.
void CKivPToolBar::DrawDragMarker(CDC* pDC) {
    if (m_rectDrag.IsRectEmpty()) return;
    CPen* pOldPen = pDC->SelectObject(&m_penDrag);
    const CRect& r = m_rectDrag;
    for (int d = 0; d < 2; d++) {
        if (IsHorizontal()) {
            const int x = r.CenterPoint().x - 1 + d;
            pDC->MoveTo(x, r.top);
            pDC->LineTo(x, r.bottom);
            pDC->MoveTo(r.left, r.top + d);
            pDC->LineTo(r.right, r.top + d);
            pDC->MoveTo(r.left, r.bottom - 1 - d);
            pDC->LineTo(r.right, r.bottom - 1 - d);
        } else {
            const int y = r.CenterPoint().y - 1 + d;
            pDC->MoveTo(r.left, y);
            pDC->LineTo(r.right, y);
            pDC->MoveTo(r.left + d, r.top);
            pDC->LineTo(r.left + d, r.bottom);
            pDC->MoveTo(r.right - 1 - d, r.top);
            pDC->LineTo(r.right - 1 - d, r.bottom);
        }
    }
    // The old pen goes back in because a pen must not be destroyed while a device context still
    // has it selected.
    pDC->SelectObject(pOldPen);
}

// Turns the drag data into a new button that the caller owns. Null means that the data held no
// button or that the user cancelled the appearance dialog.
CKivPToolbarButton* CKivPToolBar::CreateDroppedButton(COleDataObject* pDataObject) {
    CKivPToolbarButton* pButton = KivPButtonFromOleData(pDataObject);
    if (pButton == nullptr) return nullptr;
    // In a menu text the part after the tab is the shortcut, which has no place on a button.
    const int iTab = pButton->m_strText.Find('\t');
    if (iTab >= 0) pButton->m_strText = pButton->m_strText.Left(iTab);
    if (pButton->m_dwdItemData != 0) {
        // A command from the sheet's list: its image only.
        pButton->m_bText = FALSE;
        pButton->m_bImage = TRUE;
    }
    // With neither image nor text the button would be blank, so the user is asked for one of them;
    // a cancel gives up the whole drop.
    if (pButton->GetImage() < 0 && pButton->m_strText.IsEmpty()) {
        const INT_PTR nResult = KivPEditButtonAppearance(pButton, this, IsMenuMode());
        if (nResult != IDOK) {
            delete pButton;
            return nullptr;
        }
    }
    // Tested after the dialog, so it also covers a button for which the user gave only a text.
    if (pButton->GetImage() < 0) {
        pButton->m_bText = TRUE;
        pButton->m_bImage = FALSE;
    }
    return pButton;
}

BOOL CKivPToolBar::OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
    if (!IsCustomizable()) return FALSE;
    // Copied before OnDragLeave, which sets the member back to -1.
    int iDrop = m_iDragIndex;
    if (iDrop < 0) return FALSE;
    OnDragLeave();
    CKivPToolbarButton* pButton = CreateDroppedButton(pDataObject);
    if (pButton == nullptr) return FALSE;
    // A refusal here still answers TRUE: the drop counts as handled although nothing was inserted.
    if (!pButton->CanBeDropped(this) || !pButton->OnBeforeDrop(this)) {
        delete pButton;
        return TRUE;
    }
    // The value told CreateDroppedButton that the button came from the sheet's list. It is cleared
    // so that a later drag of the placed button is not taken for one from the list.
    pButton->m_dwdItemData = 0;

    CKivPToolbarDropSource& source = KivPToolbarDropSource();
    // Both tests are needed: this bar must have a button under way, and the shared drop source
    // must name this bar as the start of the drag.
    const BOOL bFromHere = m_pDragButton != nullptr && source.m_pSourceBar == this;
    // The bar the button came from takes the drop itself: it must not
    // remove the button again when the drag returns.
    if (bFromHere) source.m_bDroppedOnSource = TRUE;
    if (bFromHere && dropEffect != DROPEFFECT_COPY) {
        const int iSource = ButtonToIndex(m_pDragButton);
        // Inserting before the button or right after it leaves the order as it is: for source
        // index 3, the drops 3 and 4 both mean its own place.
        if (iSource >= 0 && (iDrop == iSource || iDrop == iSource + 1)) {
            // The original never left the bar, so the copy built from the drag data is not needed.
            delete pButton;
            // A drop on the button's own place: the group separator gesture.
            const BOOL bHorz = IsHorizontal();
            const KivPSeparatorGesture gesture = KivPSeparatorGestureFor(bHorz ? m_ptStartDrag.x : m_ptStartDrag.y,
                                                                         bHorz ? point.x : point.y);
            if (gesture == KivPSeparatorGesture::None) return TRUE;
            CKivPToolbarButton* pPrev = GetButton(iSource - 1);
            const BOOL bSeparatorBefore = pPrev != nullptr && pPrev->IsSeparator();
            // A separator is added only where none stands and removed only where one does, so
            // repeating a gesture does not pile up separators.
            if (gesture == KivPSeparatorGesture::Insert && !bSeparatorBefore) InsertSeparator(iSource);
            else if (gesture == KivPSeparatorGesture::Remove && bSeparatorBefore) RemoveButton(iSource - 1);
            AdjustLayout();
            m_iSelected = -1;
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
            return TRUE;
        }
        if (iSource >= 0) {
            RemoveButton(iSource);
            // OnCustomizePress is still waiting for the drag to return and checks this member;
            // null tells it that the original is gone and must not be touched.
            m_pDragButton = nullptr;
            // Taking out an earlier button moves the later ones down by one: source 2 with drop 5
            // becomes 4, while source 5 with drop 2 stays 2. The limit below keeps the index
            // within the count that is left.
            if (iSource < iDrop) iDrop--;
            iDrop = std::min(iDrop, GetCount());
        }
    }
    // Until the insertion succeeds the button belongs to this method, so a failure has to delete
    // it.
    if (InsertButtonPtr(pButton, iDrop) < 0) {
        delete pButton;
        return FALSE;
    }
    if (IsAltCustomizeMode()) pButton->OnAfterAltDrop();
    AdjustLayout();
    RelayoutOwnerTabbedBar(this);
    m_iSelected = -1;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    return TRUE;
}

// ---- Press, drag and stretch ----------------------------------------------------------------

BOOL CKivPToolBar::OnCustomizePress(UINT nFlags, CPoint point, BOOL& bOpenMenu) {
    // Returns TRUE when the press was used for customising and FALSE when normal handling should
    // go on. bOpenMenu becomes TRUE only for a menu button that was clicked and not dragged.
    bOpenMenu = FALSE;
    // Alt counts only outside customise mode; inside it a plain press already drags. The high bit
    // of GetKeyState says that the key is down.
    const BOOL bAlt = !IsCustomizeMode() && (::GetKeyState(VK_MENU) & 0x8000) != 0 && m_bAltCustomization &&
                      AllowAltCustomization();
    if (!(IsCustomizeMode() || bAlt) || !IsCustomizable()) return FALSE;
    const int iButton = HitTest(point);
    CKivPToolbarButton* pButton = GetButton(iButton);
    if (pButton == nullptr) return FALSE;

    g_pCurrentCustomizeBar = this;
    const int iOld = m_iSelected;
    m_iSelected = iButton;
    InvalidateButton(iOld);
    m_pDragButton = pButton;
    m_bIsDragCopy = (nFlags & MK_CONTROL) != 0;
    // The selection made above is taken back, yet the press counts as used, so the command does
    // not run either.
    if (!pButton->IsCommandPermitted()) {
        m_iSelected = -1;
        m_pDragButton = nullptr;
        InvalidateButton(iButton);
        UpdateWindow();
        return TRUE;
    }
    InvalidateButton(iButton);
    UpdateWindow();

    const CRect rectButton = pButton->Rect();
    // Only buttons that host a control can be widened, and not by an Alt press, which goes on to
    // the drag.
    if (pButton->HostsControl() && !bAlt && point.x >= rectButton.right - kStretchZone) {
        m_bStretchButton = TRUE;
        g_bTrackDrawn = FALSE;
        m_rectTrack = rectButton;
        if (pButton->GetHwnd() != nullptr) m_rectTrack.bottom += 2;
        CWnd* pOld = SetCapture();
        // Remembered so that endStretch can hand the capture back; this bar itself is left out, as
        // it would otherwise capture the mouse again after the stretch.
        g_hwndCaptureBeforeStretch = pOld != nullptr && pOld != this ? pOld->GetSafeHwnd() : nullptr;
        ::SetCursor(StretchCursor());
        return TRUE;
    }
    // The button stays selected even when it may not be dragged, so the context menu commands can
    // still work on it.
    if (!pButton->CanBeStored() || !pButton->OnBeforeDrag()) return TRUE;

    COleDataSource* pSource = new COleDataSource;
    if (!KivPPrepareButtonDrag(*pButton, *pSource)) {
        // An OLE data source is reference counted and is let go by a release, not by delete.
        pSource->InternalRelease();
        return TRUE;
    }
    ShowCommandMessageString(pButton->m_nID);
    CKivPToolbarDropSource& dropSource = KivPToolbarDropSource();
    // The drop source is shared by the bars, so the flags of the last drag must be cleared first;
    // they are read again once DoDragDrop returns.
    dropSource.Reset(this);
    // Kept in client coordinates, like the point that OnDrop gets, since the separator gesture
    // subtracts one from the other.
    m_ptStartDrag = point;
    if (bAlt) {
        // Set before the mode is switched on, so that code which runs during the switch and asks
        // IsAltCustomizeMode already gets the right answer.
        g_bAltDrag = TRUE;
        SetCustomizeMode(TRUE);
        // Selection and drag button are set once more so that they hold whatever the mode switch
        // did to them.
        m_iSelected = iButton;
        m_pDragButton = pButton;
    }
    // The drag begins once the mouse leaves a small square round the point
    // where the button went down. Measured from the cursor instead, a busy
    // machine that takes the press late (the Alt drag redraws every bar
    // first) finds the hand already at its drop point, and the release
    // there reads as a click that moves nothing.
    CRect rectStartDrag(point, point);
    ClientToScreen(&rectStartDrag);
    rectStartDrag.InflateRect(::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG));
    // DoDragDrop runs its own message loop, in which the bar's window can be destroyed. The handle
    // is copied so that this can be checked afterwards without reading it from the bar.
    const HWND hWnd = m_hWnd;
    SetCapture();
    const DROPEFFECT dropEffect =
        pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &rectStartDrag, &dropSource);
    pSource->InternalRelease();
    if (!::IsWindow(hWnd)) {
        if (bAlt) {
            g_bAltDrag = FALSE;
            SetCustomizeMode(FALSE);
        }
        return TRUE;
    }
    if (GetCapture() == this) ::ReleaseCapture();

    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    ScreenToClient(&ptCursor);
    CRect rectClient;
    GetClientRect(&rectClient);
    // Looked up again after the drag, because a drop on this bar can have moved the button or
    // added a separator before it.
    const int iDragged = ButtonToIndex(m_pDragButton);
    // In these cases the original stays: the mouse never left the start square, this bar took the
    // drop itself, OnDrop already removed the button, or the mouse ended over this bar.
    if (!dropSource.m_bDragBegan || dropSource.m_bDroppedOnSource || m_pDragButton == nullptr ||
        rectClient.PtInRect(ptCursor)) {
        if (iDragged >= 0) SetHot(iDragged);
        // A menu that was only clicked opens, so that commands can be
        // dropped into it.
        if (!dropSource.m_bDragBegan && !bAlt && m_pDragButton != nullptr &&
            m_pDragButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButton)))
            bOpenMenu = TRUE;
    } else if (dropEffect != DROPEFFECT_COPY && !dropSource.m_bCancelled &&
               OnBeforeRemoveButton(m_pDragButton, dropEffect)) {
        // Moved to another bar, or dropped where nothing takes it.
        if (RemoveButton(iDragged)) {
            // The index may now name another button or none at all, so the selection goes before
            // the layout and the repaint.
            m_iSelected = -1;
            AdjustLocations();
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
            AdjustDockingLayout();
            if (!bAlt) AdjustLayout();
            RelayoutOwnerTabbedBar(this);
        }
    } else if (iDragged >= 0) {
        InvalidateButton(iDragged);
    }
    // The drag is over whatever its outcome, so the start point and the drag button must not reach
    // a later drop that begins on another bar.
    m_ptStartDrag = CPoint(-1, -1);
    m_pDragButton = nullptr;
    if (bAlt) {
        g_bAltDrag = FALSE;
        SetCustomizeMode(FALSE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    }
    return TRUE;
}

namespace {

// DrawDragRect inverts the pixels, so the old outline is passed in to be erased by inverting it
// again. On the first call there is none, and passing one would draw a stray frame.
void DrawTrackRect(CKivPToolBar* pBar, const CRect& rectNew, const CRect* pRectOld) {
    CClientDC dc(pBar);
    const CSize size(2, 2);
    if (pRectOld != nullptr) dc.DrawDragRect(&rectNew, size, pRectOld, size);
    else dc.DrawDragRect(&rectNew, size, nullptr, size);
}

}  // namespace

// TRUE means that the message is used up and lResult is its answer; FALSE sends it on to the bar's
// normal handling. A running stretch sees each message first, and what it does not finish falls
// through to the second switch.
BOOL CKivPToolBar::OnCustomizeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    lResult = 0;
    // The casts to short keep the sign: with the mouse captured, a point left of the bar is
    // negative, and the -1, -1 of a context menu opened by keyboard must stay -1.
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    if (m_bStretchButton) {
        CKivPToolbarButton* pButton = GetButton(m_iSelected);
        // The one way out of a stretch. bApply is FALSE for Escape and a cancelled mode, which
        // leave the width alone; the outline, the capture and the docking layout are dealt with in
        // both cases.
        auto endStretch = [&](BOOL bApply, int x) {
            m_bStretchButton = FALSE;
            if (pButton != nullptr && bApply) {
                const CRect rect = pButton->Rect();
                // For a control from 100 to 200, a release at 206 changes nothing, as 6 is within
                // the zone, while 207 gives a width of 107. A release at 104 or less is ignored as
                // too narrow.
                if (x - rect.left > 4 && std::abs(x - rect.right) > kStretchZone) {
                    pButton->OnSize(x - rect.left);
                    AdjustLayout();
                }
            }
            m_rectTrack.SetRectEmpty();
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
            // Our own capture is released before the earlier window gets its capture back, and
            // only if that window still exists.
            if (GetCapture() == this) ::ReleaseCapture();
            if (g_hwndCaptureBeforeStretch != nullptr && ::IsWindow(g_hwndCaptureBeforeStretch))
                ::SetCapture(g_hwndCaptureBeforeStretch);
            g_hwndCaptureBeforeStretch = nullptr;
            AdjustDockingLayout();
        };
        switch (message) {
        case WM_MOUSEMOVE:
            // The same lower limit as at the end of the stretch: the outline stops following once
            // it would be 4 pixels wide or less.
            if (pButton != nullptr && point.x - pButton->Rect().left > 4) {
                CRect rectNew = m_rectTrack;
                rectNew.right = point.x;
                DrawTrackRect(this, rectNew, g_bTrackDrawn ? &m_rectTrack : nullptr);
                g_bTrackDrawn = TRUE;
                m_rectTrack = rectNew;
            }
            ::SetCursor(StretchCursor());
            return TRUE;
        case WM_LBUTTONUP: endStretch(TRUE, point.x); return TRUE;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                endStretch(FALSE, 0);
                return TRUE;
            }
            break;
        // Ends the stretch but does not return: the second switch has no case for this message, so
        // it still reaches the normal handling.
        case WM_CANCELMODE: endStretch(FALSE, 0); break;
        case WM_SETCURSOR: ::SetCursor(StretchCursor()); lResult = TRUE; return TRUE;
        default: break;
        }
    }
    switch (message) {
    case WM_LBUTTONDOWN: {
        BOOL bOpenMenu = FALSE;
        if (!OnCustomizePress(static_cast<UINT>(wParam), point, bOpenMenu)) return FALSE;
        // A menu button goes on to its own press handling, which opens it.
        return !bOpenMenu;
    }
    case WM_SETCURSOR: {
        // wParam names the window under the cursor. Over a child window, such as a hosted control,
        // the cursor is left to that child.
        if (reinterpret_cast<HWND>(wParam) != m_hWnd) return FALSE;
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        // On a locked bar, or outside customise mode, no button counts as selected, so the stretch
        // cursor does not show.
        CKivPToolbarButton* pSelected = IsCustomizeMode() && !m_bLocked ? GetButton(m_iSelected) : nullptr;
        if (pSelected != nullptr && pSelected->HostsControl()) {
            const CRect rect = pSelected->Rect();
            if (rect.PtInRect(pt) && pt.x >= rect.right - kStretchZone) {
                ::SetCursor(StretchCursor());
                lResult = TRUE;
                return TRUE;
            }
        }
        // The gripper moves the bar.
        CRect rectGripper;
        m_ncHelper.GetGripperRect(&rectGripper, TRUE);
        if ((GetBarStyle() & CBRS_GRIPPER) && !rectGripper.IsRectEmpty() && rectGripper.PtInRect(pt)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
            lResult = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    case WM_CONTEXTMENU:
        if (!IsCustomizeMode()) return FALSE;
        if (m_bLocked) {
            ::MessageBeep(static_cast<UINT>(-1));
            return TRUE;
        }
        if (m_bNoCustomization) return FALSE;
        OnCustomizeContextMenu(point);
        return TRUE;
    case WM_COMMAND:
        // A zero lParam marks a command from a menu and not a notification from a hosted control.
        // The range test relies on the ids lying between these two without foreign ones among
        // them.
        if (IsCustomizeMode() && lParam == 0 && LOWORD(wParam) >= KIVP_ID_RESET_TO_DEFAULT &&
            LOWORD(wParam) <= KIVP_ID_NEW_MENU) {
            OnCustomizeCommand(LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_SHOWWINDOW:
        // Hiding the bar drops the pointer to it, so that GetCurrentCustomizeBar does not name a
        // bar that is not on the screen. The message itself goes on to normal handling.
        if (IsCustomizeMode()) {
            KivPCustomizeSheetBarShown(this, wParam != 0);
            if (wParam == 0 && g_pCurrentCustomizeBar == this) g_pCurrentCustomizeBar = nullptr;
        }
        return FALSE;
    default: return FALSE;
    }
}

// ---- Context menu ---------------------------------------------------------------------------

void CKivPToolBar::OnCustomizeContextMenu(CPoint point) {
    if (m_iHot >= 0 || m_iHighlighted >= 0) {
        const int iOld = m_iHighlighted;
        m_iHot = m_iHighlighted = -1;
        InvalidateButton(iOld);
    }
    // Windows sends -1, -1 when the menu is asked for by keyboard. The selected button is then
    // used in place of the one under the mouse.
    const BOOL bKeyboard = point.x == -1 && point.y == -1;
    CPoint ptClient = point;
    if (!bKeyboard) ScreenToClient(&ptClient);
    const int iButton = bKeyboard ? m_iSelected : HitTest(ptClient);
    const int iOld = m_iSelected;
    // The selection has to be set before the menu opens, because OnCustomizeCommand finds its
    // button through m_iSelected.
    m_iSelected = iButton;
    InvalidateButton(iOld);
    InvalidateButton(iButton);
    g_pCurrentCustomizeBar = this;
    CKivPToolbarButton* pButton = GetButton(iButton);
    if (pButton == nullptr) return;
    if (!pButton->IsCommandPermitted()) {
        m_iSelected = -1;
        InvalidateButton(iButton);
        return;
    }
    if (!pButton->CanBeStored()) return;
    if (bKeyboard) {
        // With no mouse position to go by, the menu opens 5 pixels inside the button's top left
        // corner, converted to screen coordinates as TrackPopupMenu expects.
        point = pButton->Rect().TopLeft() + CSize(5, 5);
        ClientToScreen(&point);
    }
    CMenu menu;
    if (!menu.Attach(LoadCustomizeMenu())) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup != nullptr) {
        if (pButton->m_bLocked) pPopup->EnableMenuItem(KIVP_ID_RESET_TO_DEFAULT, MF_BYCOMMAND | MF_GRAYED);
        ApplyButtonStateToMenu(pButton, pPopup);
        // The choice comes back to this bar as WM_COMMAND, which OnCustomizeMessage hands to
        // OnCustomizeCommand.
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    }
    menu.DestroyMenu();
}

// Greys and checks the entries to match the button. A button whose OnCustomizeMenu answers TRUE
// has set up the menu itself, and none of the general rules below are applied.
BOOL CKivPToolBar::ApplyButtonStateToMenu(CKivPToolbarButton* pButton, CMenu* pPopup) {
    if (pButton == nullptr || pPopup == nullptr) return FALSE;
    if (pButton->OnCustomizeMenu(pPopup)) return TRUE;
    const UINT grayed = MF_BYCOMMAND | MF_GRAYED;
    if (!(pButton->m_bImage && pButton->GetImage() >= 0))
        pPopup->EnableMenuItem(KIVP_ID_COPY_IMAGE, grayed);
    // Without a command id there is no default image or text to go back to.
    if (pButton->m_nID == 0 || pButton->m_nID == static_cast<UINT>(-1))
        pPopup->EnableMenuItem(KIVP_ID_RESET_TO_DEFAULT, grayed);
    const BOOL bHorz = IsHorizontal();
    const BOOL bTextBelow = pButton->m_bTextBelow && bHorz;
    UINT uiChecked = KIVP_ID_IMAGE_ONLY;
    // Text with image checks the combined entry, text alone checks the text entry, and no text
    // checks the image entry. Text below the image counts as text only on a horizontal bar.
    if (pButton->m_bText || bTextBelow) uiChecked = pButton->m_bImage ? KIVP_ID_IMAGE_AND_TEXT : KIVP_ID_TEXT_ONLY;
    pPopup->CheckMenuItem(uiChecked, MF_BYCOMMAND | MF_CHECKED);
    if (bTextBelow) pPopup->EnableMenuItem(KIVP_ID_IMAGE_ONLY, grayed);
    if (IsMenuMode()) {
        pPopup->EnableMenuItem(KIVP_ID_IMAGE_ONLY, grayed);
        pPopup->EnableMenuItem(KIVP_ID_TEXT_ONLY, grayed);
        pPopup->EnableMenuItem(KIVP_ID_IMAGE_AND_TEXT, grayed);
        // This changes the button and not just the menu: in menu mode its text is switched on as
        // soon as the menu is prepared.
        pButton->m_bText = TRUE;
    }
    const int iIndex = ButtonToIndex(pButton);
    // The first button has nothing before it to be parted from, and a negative index means that
    // the button is not on this bar.
    if (iIndex <= 0) {
        pPopup->EnableMenuItem(KIVP_ID_START_GROUP, grayed);
    } else if (CKivPToolbarButton* pPrev = GetButton(iIndex - 1); pPrev != nullptr && pPrev->IsSeparator()) {
        pPopup->CheckMenuItem(KIVP_ID_START_GROUP, MF_BYCOMMAND | MF_CHECKED);
    }
    return TRUE;
}

// ---- Context menu commands ------------------------------------------------------------------

void CKivPToolBar::OnCustomizeCommand(UINT nID) {
    CKivPToolbarButton* pButton = GetButton(m_iSelected);
    auto editAppearance = [&](CKivPToolbarButton* p) -> INT_PTR {
        return KivPEditButtonAppearance(p, this, IsMenuMode());
    };
    auto relayout = [&]() {
        AdjustLayout();
        AdjustDockingLayout();
    };
    // Handled before the test for a selected button, as a new menu needs none.
    if (nID == KIVP_ID_NEW_MENU) {
        auto* pMenuButton = new CKivPToolbarMenuButton;
        pMenuButton->m_bText = TRUE;
        pMenuButton->m_bImage = FALSE;
        if (editAppearance(pMenuButton) != IDOK) {
            delete pMenuButton;
            return;
        }
        // Once inserted, the menu button belongs to the bar; on failure it is still ours to
        // delete. The index returned is used as the selection, as it may differ from the one asked
        // for.
        const int iAt = InsertButtonPtr(pMenuButton, m_iSelected);
        if (iAt < 0) {
            delete pMenuButton;
            return;
        }
        m_iSelected = iAt;
        AdjustLayout();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        pMenuButton->OnClick(this, FALSE);
        return;
    }
    if (pButton == nullptr) return;
    switch (nID) {
    case KIVP_ID_RESET_TO_DEFAULT: {
        // User tools are left as they are: their ids do not go through the default image and text
        // below.
        if (IsUserToolCmd(pButton->m_nID)) break;
        const int iImage = GetDefaultImage(pButton->m_nID);
        if (iImage >= 0) {
            pButton->m_bUserButton = FALSE;
            pButton->SetImage(iImage);
            pButton->m_bImage = TRUE;
        } else {
            pButton->m_bImage = FALSE;
        }
        // Text is switched on when there is no default image, so that the button does not end up
        // with both parts off.
        pButton->m_bText = IsMenuMode() || !pButton->m_bImage;
        SetDefaultText(pButton);
        AdjustLayout();
        if (CKivPCommandManager* pCommands = GetCommandManager()) pCommands->ClearUserCmdImage(pButton->m_nID);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        break;
    }
    case KIVP_ID_COPY_IMAGE: {
        if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
            pTools != nullptr && IsUserToolCmd(pButton->m_nID) && pButton->GetImage() == 0) {
            if (CKivPUserTool* pTool = pTools->FindTool(pButton->m_nID)) {
                // The tool's icon, drawn on the face colour.
                const CSize size = GetImageSize();
                CClientDC dcScreen(this);
                CDC dc;
                dc.CreateCompatibleDC(&dcScreen);
                CBitmap bmp;
                bmp.CreateCompatibleBitmap(&dcScreen, size.cx, size.cy);
                CBitmap* pOld = dc.SelectObject(&bmp);
                dc.FillSolidRect(0, 0, size.cx, size.cy, ::GetSysColor(COLOR_BTNFACE));
                pTool->DrawToolIcon(&dc, CRect(0, 0, size.cx, size.cy));
                // The bitmap is taken out of the device context before it goes to the clipboard,
                // since it must not be selected anywhere when it is handed over.
                dc.SelectObject(pOld);
                if (::OpenClipboard(m_hWnd)) {
                    ::EmptyClipboard();
                    // After a successful call the clipboard owns the bitmap. Detach stops the
                    // CBitmap destructor from deleting it; if the call fails, the destructor still
                    // cleans up.
                    if (::SetClipboardData(CF_BITMAP, bmp.GetSafeHandle()) != nullptr) bmp.Detach();
                    ::CloseClipboard();
                }
            }
            break;
        }
        // The image index counts within one of two lists, so the button's user flag decides which
        // list it is looked up in.
        CKivPButtonImages* pImages = pButton->m_bUserButton ? UserImages() : &SharedImages(ImgNormal);
        if (pImages != nullptr) pImages->CopyImageToClipboard(pButton->GetImage());
        break;
    }
    case KIVP_ID_DELETE_BUTTON:
        if (RemoveButton(m_iSelected)) {
            m_iSelected = -1;
            AdjustLayout();
        } else {
            AdjustDockingLayout();
        }
        break;
    case KIVP_ID_APPEARANCE:
        // The default text is filled in first, so that the dialog opens with a name and not with
        // an empty field.
        if (pButton->m_strText.IsEmpty()) SetDefaultText(pButton);
        if (editAppearance(pButton) == IDOK) {
            relayout();
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        }
        break;
    case KIVP_ID_IMAGE_ONLY: {
        // The old settings are kept because the new ones are already on the button while the
        // dialog is open; a cancel has to put them back.
        const BOOL bOldText = pButton->m_bText, bOldImage = pButton->m_bImage;
        pButton->m_bText = FALSE;
        pButton->m_bImage = TRUE;
        if (pButton->GetImage() < 0 && editAppearance(pButton) != IDOK) {
            pButton->m_bText = bOldText;
            pButton->m_bImage = bOldImage;
            break;
        }
        relayout();
        break;
    }
    case KIVP_ID_TEXT_ONLY:
    case KIVP_ID_IMAGE_AND_TEXT: {
        const BOOL bBoth = nID == KIVP_ID_IMAGE_AND_TEXT;
        const BOOL bOldText = pButton->m_bText, bOldImage = pButton->m_bImage;
        pButton->m_bText = TRUE;
        pButton->m_bImage = bBoth;
        // Only the combined choice needs an image, so text alone never opens the dialog.
        if (bBoth && pButton->GetImage() < 0 && editAppearance(pButton) != IDOK) {
            pButton->m_bText = bOldText;
            pButton->m_bImage = bOldImage;
            break;
        }
        if (pButton->m_strText.IsEmpty()) SetDefaultText(pButton);
        // Tested a second time because a command may have no default text either.
        if (pButton->m_strText.IsEmpty()) {
            // Nothing to show as text: the image stays.
            ::MessageBeep(static_cast<UINT>(-1));
            pButton->m_bText = FALSE;
            pButton->m_bImage = TRUE;
        }
        relayout();
        break;
    }
    case KIVP_ID_START_GROUP: {
        CKivPToolbarButton* pPrev = GetButton(m_iSelected - 1);
        if (pPrev == nullptr) break;
        if (!pPrev->IsSeparator()) {
            // The separator takes the button's index and pushes the button up by one, so a
            // selection of 4 becomes 5 and stays on the same button.
            if (InsertSeparator(m_iSelected) >= 0) m_iSelected++;
        } else if (RemoveButton(m_iSelected - 1)) {
            // The index is looked up again from the button, as the removal has moved it down.
            m_iSelected = ButtonToIndex(pButton);
        }
        AdjustLayout();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        break;
    }
    default: break;
    }
}
