// The property list's input: the mouse (selection, expand boxes, the two
// dividers, the editors), the keyboard, scrolling, focus, and the messages
// that reach an open editor through the list first.
#include "KivPPropList.h"

#include <algorithm>
#include <cstdlib>

namespace {

KivPPt Pt(CPoint point) { return KivPPt{point.x, point.y}; }

// The high bit tells that the key is down. GetKeyState gives the state that belongs to the message
// being handled, not that of the moment.
BOOL IsKeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// Whether a key-down message comes with Alt held.
BOOL IsAltKey(const MSG* pMsg) {
    // Bit 29 is set when Alt is held. It must be tested, because WM_SYSKEYDOWN also comes without
    // Alt, for F10 for example.
    if (pMsg->message == WM_SYSKEYDOWN) return (pMsg->lParam & (1L << 29)) != 0;
    return pMsg->message == WM_KEYDOWN && IsKeyDown(VK_MENU);
}

// The character a key stands for on a row that takes no typing (letters as
// typed, digits, the blank); 0 for keys that type nothing.
UINT KeyChar(UINT vk) {
    // The virtual-key codes of digits and letters equal the characters '0' to '9' and 'A' to 'Z',
    // so they can be returned as they are. Letters come out in upper case.
    if (vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
    // The number pad has codes of its own: VK_NUMPAD7 becomes '0' + 7 = '7'.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
    return 0;
}

}  // namespace

// ---- Focus

void CKivPPropList::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    m_bFocused = TRUE;
    if (m_pSel != nullptr) m_pSel->Redraw();
}

void CKivPPropList::OnKillFocus(CWnd* pNewWnd) {
    // Focus that moves to a child, such as the open editor, does not end the edit, or an editor
    // would close as soon as it got the focus.
    if (pNewWnd == nullptr || !IsChild(pNewWnd)) {
        // The selected row can refuse by returning FALSE. The editor then stays open and
        // m_bFocused stays set.
        if (m_pSel == nullptr || m_pSel->OnKillFocus(pNewWnd)) {
            EndEditItem(FALSE);
            m_bFocused = FALSE;
            if (m_pSel != nullptr) m_pSel->Redraw();
        }
    }
    CWnd::OnKillFocus(pNewWnd);
}

void CKivPPropList::OnCancelMode() {
    if (m_bTracking || m_bTrackingDescr) {
        // The band is drawn by inverting pixels, so drawing it again at the same y erases it. The
        // description height is still the old one here, while a column drag has already applied
        // its widths and keeps the last.
        if (m_bTrackingDescr) DrawDescriptionTracker(m_rectTrackDescr.top);
        // The flags go before the capture is released, so that messages sent during the release
        // find no drag in progress.
        m_bTracking = m_bTrackingDescr = FALSE;
        if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    }
    EndEditItem(FALSE);
    CWnd::OnCancelMode();
}

// ---- Mouse

CKivPProp* CKivPPropList::SelectRowAt(CPoint point, KivPPropHit& hit, BOOL& bSelChanged) {
    // On a miss hit is KIVP_PROP_HIT_NONE and bSelChanged is not written, so callers must set it
    // beforehand.
    CKivPProp* pHit = HitTest(Pt(point), &hit);
    if (pHit == nullptr) return nullptr;
    // Compared before SetCurSel, which would make the two equal. The part in hit is also the one
    // from before EnsureVisible, which may scroll the row away from the point.
    bSelChanged = pHit != m_pSel;
    SetCurSel(pHit);
    EnsureVisible(pHit);
    return pHit;
}

void CKivPPropList::SendMouseToEditor(CKivPProp* pProp, UINT nMsg, WPARAM wParam, CPoint point) {
    if (pProp->m_pWndInPlace == nullptr) return;
    // The point is a copy, so the caller's stays in the list's coordinates while this one is
    // turned into those of the editor.
    MapWindowPoints(pProp->m_pWndInPlace, &point, 1);
    pProp->m_pWndInPlace->SendMessage(nMsg, wParam, MAKELPARAM(point.x, point.y));
}

void CKivPPropList::OnLButtonDown(UINT nFlags, CPoint point) {
    CWnd::OnLButtonDown(nFlags, point);
    SetFocus();
    // Everything from the list's bottom edge down belongs to the description area. The return also
    // covers presses off its divider, so that they select no row.
    if (m_bDescriptionArea && point.y >= m_rectList.bottom) {
        if (IsOnDescriptionDivider(Pt(point))) {
            m_bTrackingDescr = TRUE;
            SetCapture();
            CRect rectClient;
            GetClientRect(rectClient);
            // Draws the first band and records its y, which OnMouseMove needs to erase it.
            DrawDescriptionTracker(ClampDescriptionTrackY(
                point.y, KivPRc{rectClient.left, rectClient.top, rectClient.right, rectClient.bottom}));
        }
        return;
    }
    // The divider runs across the rows, so it is tested before them. Otherwise a press within its
    // 2 pixels would select a row instead of starting a drag.
    if (IsOnColumnDivider(Pt(point))) {
        m_bTracking = TRUE;
        SetCapture();
        return;
    }

    KivPPropHit hit = KIVP_PROP_HIT_NONE;
    BOOL bSelChanged = FALSE;
    CKivPProp* pHit = SelectRowAt(point, hit, bSelChanged);
    if (pHit == nullptr) return;

    switch (hit) {
    case KIVP_PROP_HIT_EXPAND:
        pHit->Expand(!pHit->IsExpanded());
        break;
    case KIVP_PROP_HIT_NAME:
        pHit->OnNameClick(point);
        break;
    case KIVP_PROP_HIT_VALUE:
        // A disabled row still shows its text in a read-only editor (so it
        // can be selected and copied); it takes nothing else.
        if (!EditItem(pHit, &point) || pHit->m_pWndInPlace == nullptr || !pHit->IsEnabled()) break;
        // The button comes first, and its press never reaches the editor. Elsewhere in the value,
        // a click that has just selected the row only opens the editor, unless PassesFirstClick
        // lets it through.
        if (ToRect(pHit->m_rectButton).PtInRect(point)) {
            RunSelectedButton(point);
        } else if (!bSelChanged || pHit->PassesFirstClick()) {
            SendMouseToEditor(pHit, WM_LBUTTONDOWN, nFlags, point);
        }
        break;
    default:
        break;
    }
}

void CKivPPropList::OnRButtonDown(UINT nFlags, CPoint point) {
    CWnd::OnRButtonDown(nFlags, point);
    SetFocus();
    // The right button drags nothing, so a press on a divider ends here and leaves the selection
    // alone.
    if (IsOnColumnDivider(Pt(point)) || IsOnDescriptionDivider(Pt(point))) return;
    KivPPropHit hit = KIVP_PROP_HIT_NONE;
    BOOL bSelChanged = FALSE;
    CKivPProp* pHit = SelectRowAt(point, hit, bSelChanged);
    if (pHit == nullptr) return;
    if (hit == KIVP_PROP_HIT_NAME) {
        pHit->OnNameRightClick(point);
    } else if (hit == KIVP_PROP_HIT_VALUE) {
        pHit->OnValueRightClick(point, bSelChanged);
        // The row hears of the click first. The press is passed on only for an enabled row that
        // was selected before, off its button, with an editor open and PassesFirstClick true.
        if (!bSelChanged && pHit->IsEnabled() && EditItem(pHit, &point) && pHit->m_pWndInPlace != nullptr &&
            !ToRect(pHit->m_rectButton).PtInRect(point) && pHit->PassesFirstClick())
            SendMouseToEditor(pHit, WM_RBUTTONDOWN, nFlags, point);
    }
}

void CKivPPropList::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CWnd::OnLButtonDblClk(nFlags, point);
    // Only the row that is already selected reacts. A double click whose first press landed on
    // another part of the list does nothing here.
    if (m_pSel == nullptr || HitTest(Pt(point)) != m_pSel) return;
    // A group opens or closes, except in the value column of a group that is also a value list:
    // there the double click goes on to the editor.
    if (m_pSel->IsGroup() && !(m_pSel->IsValueList() && point.x > GetColumnDividerX())) {
        m_pSel->Expand(!m_pSel->IsExpanded());
        return;
    }
    if (!m_pSel->IsEnabled()) return;
    // Kept in a local, so that the calls after EditItem go to the same row whatever happens to
    // m_pSel.
    CKivPProp* pProp = m_pSel;
    if (!EditItem(pProp)) return;
    // The press and release place the editor's caret.
    SendMouseToEditor(pProp, WM_LBUTTONDOWN, MK_LBUTTON, point);
    // The release has to follow the press, or the editor would go on selecting text with the
    // mouse.
    SendMouseToEditor(pProp, WM_LBUTTONUP, 0, point);
    pProp->OnDblClick(point);
}

void CKivPPropList::OnMouseMove(UINT nFlags, CPoint point) {
    CWnd::OnMouseMove(nFlags, point);
    CRect rectClient;
    GetClientRect(rectClient);
    if (m_bTracking) {
        // The width changes with each move, so the column follows the mouse. The description
        // divider below moves only a band, and the layout waits for the release.
        SetNameWidth(ClampNameWidth(point.x, rectClient.Width(), ::GetSystemMetrics(SM_CXVSCROLL)));
    } else if (m_bTrackingDescr) {
        KivPRc client{rectClient.left, rectClient.top, rectClient.right, rectClient.bottom};
        int y = ClampDescriptionTrackY(point.y, client);
        if (y != m_rectTrackDescr.top) {
            // The old band is erased before the new one is drawn. The order matters: each call
            // records its y, and the last one recorded must be the band now on the screen.
            DrawDescriptionTracker(m_rectTrackDescr.top);
            DrawDescriptionTracker(y);
        }
    }
}

void CKivPPropList::OnLButtonUp(UINT nFlags, CPoint point) {
    CWnd::OnLButtonUp(nFlags, point);
    CRect rectClient;
    GetClientRect(rectClient);
    if (m_bTracking) {
        m_bTracking = FALSE;
        SetNameWidth(ClampNameWidth(point.x, rectClient.Width(), ::GetSystemMetrics(SM_CXVSCROLL)));
        if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    } else if (m_bTrackingDescr) {
        m_bTrackingDescr = FALSE;
        // Erases the band before the new layout is painted; left on the screen, it would mix with
        // the new picture.
        DrawDescriptionTracker(m_rectTrackDescr.top);
        KivPRc client{rectClient.left, rectClient.top, rectClient.right, rectClient.bottom};
        // The limits rest on the current header and row heights, so the height is worked out
        // before AdjustLayout runs.
        m_nDescrHeight = CalcDescriptionHeight(ClampDescriptionTrackY(point.y, client), client);
        if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
        AdjustLayout();
        RedrawWindow();
    }
}

void CKivPPropList::DrawDescriptionTracker(int y) {
    CRect rectClient;
    GetClientRect(rectClient);
    // Recorded even when nothing is drawn, since later calls read m_rectTrackDescr.top to find the
    // band to erase.
    m_rectTrackDescr = CRect(rectClient.left, y, rectClient.right, y + 2);
    if (y <= 0) return;
    CClientDC dc(this);
    // DSTINVERT flips the pixels already there, so a second call with the same y restores them.
    dc.PatBlt(m_rectTrackDescr.left, m_rectTrackDescr.top, m_rectTrackDescr.Width(), m_rectTrackDescr.Height(),
              DSTINVERT);
}

BOOL CKivPPropList::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT) {
        CPoint point;
        ::GetCursorPos(&point);
        // The message carries no point, so the cursor's screen position is fetched and turned into
        // client coordinates.
        ScreenToClient(&point);
        // The tests run in the order of the drag handling: description divider, column divider,
        // then the rows. TRUE keeps the default handling from setting another cursor.
        if (IsOnDescriptionDivider(Pt(point))) {
            ::SetCursor(s_hcurStretchVert);
            return TRUE;
        }
        if (IsOnColumnDivider(Pt(point))) {
            ::SetCursor(s_hcurStretch);
            return TRUE;
        }
        KivPPropHit hit = KIVP_PROP_HIT_NONE;
        CKivPProp* pHit = HitTest(Pt(point), &hit);
        // A row picks the cursor only over its value, while it is selected, and not over its
        // button.
        if (pHit != nullptr && pHit == m_pSel && hit == KIVP_PROP_HIT_VALUE &&
            !ToRect(pHit->m_rectButton).PtInRect(point) && pHit->OnSetCursor())
            return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Keyboard

void CKivPPropList::SelectAndShow(CKivPProp* pProp) {
    // GetRowAbove and GetRowBelow give null at the ends, so stepping past the first or last row
    // changes nothing and leaves an open editor alone.
    if (pProp == nullptr) return;
    SetCurSel(pProp);
    EndEditItem(FALSE);
    EnsureVisible(pProp);
}

void CKivPPropList::StepSelection(BOOL bDown) {
    // With no selection both directions start at the first row.
    if (m_pSel == nullptr) {
        SelectAndShow(GetProperty(0));
        SetScrollPos(0);
    } else {
        SelectAndShow(bDown ? GetRowBelow(m_pSel) : GetRowAbove(m_pSel));
    }
}

void CKivPPropList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Past this check rows holds at least the top-level rows, which the calls of front() and
    // back() below rely on.
    if (m_lstProps.IsEmpty()) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CRect rectClient;
    GetClientRect(rectClient);
    const int cxScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    std::vector<CKivPProp*> rows;
    GetShownRows(rows);
    auto indexOf = [&rows](const CKivPProp* p) {
        auto it = std::find(rows.begin(), rows.end(), p);
        // A null or hidden row gives -1, which Page Up and Page Down treat as no selection.
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    };

    switch (nChar) {
    case VK_PRIOR:
    case VK_NEXT: {
        int nSel = indexOf(m_pSel);
        // Without a selected shown row, or with nothing to scroll, there is no page to step by, so
        // the keys go to the first or last row.
        if (nSel < 0 || m_nVertScrollPage <= 0) {
            if (nChar == VK_PRIOR) {
                SelectAndShow(rows.front());
                SetScrollPos(0);
            } else {
                SelectAndShow(rows.back());
                SetScrollPos(m_nVertScrollTotal);
            }
            return;
        }
        // The selection may have been scrolled out of view; it is brought back first so that the
        // page step starts from where it stands.
        EnsureVisible(m_pSel);
        int nStep = nChar == VK_PRIOR ? -m_nVertScrollPage : m_nVertScrollPage;
        // With 30 rows and a page of 12, Page Down goes from row 10 to 22 and from row 25 to 29,
        // not 37.
        int nTarget = std::max(0, std::min(nSel + nStep, static_cast<int>(rows.size()) - 1));
        SetCurSel(rows[static_cast<size_t>(nTarget)]);
        // The view moves by the same page as the selection. EnsureVisible then corrects it where
        // one of the two was stopped at an end.
        SetScrollPos(m_nVertScrollOffset + nStep);
        EnsureVisible(m_pSel);
        return;
    }
    case VK_HOME:
        SetCurSel(rows.front());
        EndEditItem(FALSE);
        SetScrollPos(0);
        return;
    case VK_END:
        SetCurSel(GetLastShownRow());
        EndEditItem(FALSE);
        SetScrollPos(m_nVertScrollTotal);
        return;
    case VK_LEFT:
        if (IsKeyDown(VK_CONTROL)) {
            SetNameWidth(ClampNameWidth(m_nLeftColumnWidth - 5, rectClient.Width(), cxScroll));
            return;
        }
        // Left first closes an open group. On any other row it falls through and moves up.
        if (m_pSel != nullptr && m_pSel->IsGroup() && m_pSel->IsExpanded() && m_pSel->GetSubItemsCount() > 0) {
            m_pSel->Expand(FALSE);
            return;
        }
        [[fallthrough]];
    case VK_UP:
        StepSelection(FALSE);
        return;
    case VK_RIGHT:
        if (IsKeyDown(VK_CONTROL)) {
            SetNameWidth(ClampNameWidth(m_nLeftColumnWidth + 5, rectClient.Width(), cxScroll));
            return;
        }
        // The mirror of Left: a closed group with sub-items opens, anything else moves down.
        if (m_pSel != nullptr && m_pSel->IsGroup() && !m_pSel->IsExpanded() && m_pSel->GetSubItemsCount() > 0) {
            m_pSel->Expand(TRUE);
            return;
        }
        [[fallthrough]];
    case VK_DOWN:
        // Right falls through to this point, so the key is checked as well: Alt opens the button
        // only with Down.
        if (nChar == VK_DOWN && IsKeyDown(VK_MENU)) {
            if (m_pSel != nullptr && m_pSel->IsEnabled() && m_pSel->HasButton() && EditItem(m_pSel))
                RunSelectedButton(CPoint(-1, -1));
            return;
        }
        StepSelection(TRUE);
        return;
    case VK_ADD:
        // Plus and minus are left alone during an edit, where they may belong to the text.
        if (m_pSel != nullptr && !m_pSel->m_bInPlaceEdit && m_pSel->IsGroup() && !m_pSel->IsExpanded())
            m_pSel->Expand(TRUE);
        return;
    case VK_SUBTRACT:
        if (m_pSel != nullptr && !m_pSel->m_bInPlaceEdit && m_pSel->IsGroup() && m_pSel->IsExpanded())
            m_pSel->Expand(FALSE);
        return;
    case VK_F4:
        // The editor is opened before the button flag is looked at, so F4 on an enabled row
        // without a button still starts an edit.
        if (m_pSel != nullptr && m_pSel->IsEnabled() && EditItem(m_pSel) &&
            (m_pSel->GetFlags() & KIVP_PROP_HAS_BUTTON))
            RunSelectedButton(CPoint(-1, -1));
        return;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
}

void CKivPPropList::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CWnd::OnChar(nChar, nRepCnt, nFlags);
    // Control characters (Enter, Escape, Tab...) open no editor: Enter on a
    // row that is not being edited must not empty it.
    if (nChar < 0x20 || nChar == 0x7F) return;
    if (m_pSel == nullptr || !m_pSel->IsEnabled()) return;
    CKivPProp* pProp = m_pSel;
    // The typed character opens the editor and is its first input. If it is not taken and the edit
    // has ended, the focus comes back to the list.
    if (EditItem(pProp) && !pProp->PushChar(nChar) && !pProp->m_bInPlaceEdit) SetFocus();
}

BOOL CKivPPropList::ProcessClipboardAccelerators(UINT nChar) {
    if (m_pSel == nullptr || m_pSel->m_pWndInPlace == nullptr) return FALSE;
    BOOL bCtrl = IsKeyDown(VK_CONTROL), bShift = IsKeyDown(VK_SHIFT);
    // 0 stands for a key that is no shortcut. Control is tested first, so Ctrl+Shift+Insert copies
    // rather than pastes.
    UINT nMsg = 0;
    if (bCtrl && (nChar == 'C' || nChar == VK_INSERT)) nMsg = WM_COPY;
    else if ((bCtrl && nChar == 'V') || (bShift && nChar == VK_INSERT)) nMsg = WM_PASTE;
    else if ((bCtrl && nChar == 'X') || (bShift && nChar == VK_DELETE)) nMsg = WM_CUT;
    if (nMsg == 0) return FALSE;
    m_pSel->m_pWndInPlace->SendMessage(nMsg);
    // TRUE stops the key here, so the editor does not carry out the same command a second time.
    return TRUE;
}

// ---- Scrolling

void CKivPPropList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // The editor's spin control also reports through WM_VSCROLL; without this test each step of
    // the value would scroll the list.
    if (m_pSel != nullptr && m_pSel->m_pWndSpin != nullptr && pScrollBar != nullptr &&
        pScrollBar->GetSafeHwnd() == m_pSel->m_pWndSpin->GetSafeHwnd())
        return;
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        // The position in the message has only 16 bits. The scroll bar gives the full one, and the
        // message's value remains if that call fails.
        if (m_wndScrollVert.GetScrollInfo(&si, SIF_TRACKPOS)) nPos = static_cast<UINT>(si.nTrackPos);
    }
    SetScrollPos(CalcScrollTarget(nSBCode, static_cast<int>(nPos)));
}

BOOL CKivPPropList::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    // Whole notches count, one row each: a delta of 240 moves two rows, 60 moves none.
    int nSteps = std::abs(static_cast<int>(zDelta)) / WHEEL_DELTA;
    // A positive delta scrolls up. The null scroll bar keeps the spin test in OnVScroll from
    // matching.
    for (int i = 0; i < nSteps; ++i) OnVScroll(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
    return TRUE;
}

// ---- The editor's colours

HBRUSH CKivPPropList::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (m_pSel != nullptr && m_pSel->m_pWndInPlace != nullptr && pWnd != nullptr &&
        pWnd->GetSafeHwnd() == m_pSel->m_pWndInPlace->GetSafeHwnd()) {
        HBRUSH hBrush = m_pSel->OnCtlColor(pDC, nCtlColor);
        // A null brush means that the row sets no colours of its own, and the default ones are
        // used.
        if (hBrush != nullptr) return hBrush;
    }
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- Notifications of the header and the tool tips

BOOL CKivPPropList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
    // The second test matters while there is no header window: a null handle would otherwise match
    // a notification with a null sender.
    if (pHdr->hwndFrom == m_wndHeader.GetSafeHwnd() && m_wndHeader.GetSafeHwnd() != nullptr) {
        CRect rectClient;
        GetClientRect(rectClient);
        int cxScroll = ::GetSystemMetrics(SM_CXVSCROLL);
        switch (pHdr->code) {
        case HDN_TRACKA:
        case HDN_TRACKW:
        case HDN_ENDTRACKA:
        case HDN_ENDTRACKW: {
            // The ANSI structure serves both forms of the message, since the fields read here
            // (iItem, mask and cxy) lie at the same place in both.
            auto* pHeader = reinterpret_cast<NMHEADERA*>(lParam);
            if (pHeader->iItem == 0 && pHeader->pitem != nullptr && (pHeader->pitem->mask & HDI_WIDTH)) {
                // The width is held to the list's width first, then to the limits of a divider
                // drag. The result 0 lets the tracking go on.
                int cx = std::min(pHeader->pitem->cxy, m_rectList.Width());
                SetNameWidth(ClampNameWidth(cx, rectClient.Width(), cxScroll));
            }
            *pResult = 0;
            return TRUE;
        }
        case HDN_ITEMCHANGEDA:
        case HDN_ITEMCHANGEDW: {
            auto* pHeader = reinterpret_cast<NMHEADERA*>(lParam);
            if (pHeader->iItem == 0) {
                HDITEM item{};
                item.mask = HDI_WIDTH;
                m_wndHeader.GetItem(0, &item);
                // The column takes 2 pixels less than the header item: an item 102 wide gives a
                // name width of 100.
                int nWidth = ClampNameWidth(item.cxy - 2, rectClient.Width(), cxScroll);
                // The header also reports widths set by the program. Comparing first keeps such a
                // report from placing and painting everything again.
                if (nWidth != m_nLeftColumnWidth) {
                    m_nLeftColumnWidth = nWidth;
                    PlaceRows();
                    RebuildToolTips();
                    InvalidateRect(GetListRect());
                }
            }
            *pResult = 0;
            return TRUE;
        }
        default:
            break;
        }
    }
    if (m_ToolTip.GetSafeHwnd() != nullptr && pHdr->hwndFrom == m_ToolTip.GetSafeHwnd()) {
        if (pHdr->code == TTN_NEEDTEXTA) {
            // One buffer for the whole library: the tip reads it at once.
            static CString s_strTip;
            CPoint point;
            ::GetCursorPos(&point);
            ScreenToClient(&point);
            // With no row under the cursor the text stays empty, so the tip has nothing to show.
            s_strTip.Empty();
            if (CKivPProp* pProp = HitTest(Pt(point)))
                s_strTip = point.x > GetColumnDividerX() ? pProp->GetValueTooltip() : pProp->GetNameTooltip();
            auto* pTTT = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            // The tip gets a bare pointer, so the text must outlive this call; that is why the
            // string is static. The next tip overwrites it.
            pTTT->lpszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(s_strTip));
            // A null instance marks lpszText as a pointer to text and not as a resource number.
            pTTT->hinst = nullptr;
            if (!s_strTip.IsEmpty()) m_ToolTip.SendMessage(WM_SETFONT, (WPARAM)GetListFont(), TRUE);
            *pResult = 0;
            return TRUE;
        }
        if (pHdr->code == TTN_SHOW) {
            ::SetWindowPos(m_ToolTip.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            *pResult = 0;
            // The tip has been raised above other windows without moving it; the result 0 leaves
            // it at the place it chose itself.
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

// ---- Messages on their way to the list and its editor

BOOL CKivPPropList::ForwardMouseToEditor(MSG* pMsg, CWnd* pWndTarget) {
    LPARAM lParam = pMsg->lParam;
    // Client mouse messages carry a point in the list's coordinates and need converting.
    // Non-client ones carry screen coordinates and pass unchanged.
    if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) {
        // The casts keep the sign: x = -5 is stored as 65531 and would otherwise land far to the
        // right. Such points come up when the mouse is dragged out of the window.
        CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        MapWindowPoints(pWndTarget, &point, 1);
        lParam = MAKELPARAM(point.x, point.y);
    }
    pWndTarget->SendMessage(pMsg->message, pMsg->wParam, lParam);
    return TRUE;
}

BOOL CKivPPropList::PreTranslateMessage(MSG* pMsg) {
    const UINT msg = pMsg->message;
    // The wheel is left out, so it is neither relayed to the tip nor forwarded to the editor.
    const BOOL bMouse = (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL) ||
                        (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
    if (m_ToolTip.GetSafeHwnd() != nullptr && (bMouse || msg == WM_KEYDOWN)) m_ToolTip.RelayEvent(pMsg);

    // This stands before the editor's handling, so that Alt with Down or Right works the button
    // whether or not an editor is open. A combo that is already dropped keeps the keys.
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && IsAltKey(pMsg) &&
        (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_RIGHT) && m_pSel != nullptr && m_pSel->IsEnabled() &&
        m_pSel->HasButton() && !(m_pSel->m_pWndCombo != nullptr && m_pSel->m_pWndCombo->GetDroppedState())) {
        if (EditItem(m_pSel)) RunSelectedButton(CPoint(-1, -1));
        return TRUE;
    }

    if (!IsEditing()) return CWnd::PreTranslateMessage(pMsg);
    // The row and its editor are held in locals for the rest of the method, since EndEditItem and
    // the row's own handlers run in between.
    CKivPProp* pProp = m_pSel;
    CWnd* pEditor = pProp->m_pWndInPlace;

    if (msg == WM_KEYDOWN) {
        BOOL bDropped = pProp->m_pWndCombo != nullptr && pProp->m_pWndCombo->GetDroppedState();
        switch (pMsg->wParam) {
        case VK_RETURN:
            // With the list dropped, Enter takes the marked entry and does not go through
            // EndEditItem here.
            if (bDropped) {
                pProp->OnSelectCombo();
                SetFocus();
                return TRUE;
            }
            if (!EndEditItem(TRUE)) {
                // The text is refused: the editor stays, with the focus, so
                // that the user can mend it (or drop it with Escape).
                ::MessageBeep(static_cast<UINT>(-1));
                return TRUE;
            }
            SetFocus();
            return TRUE;
        case VK_ESCAPE:
            // Escape comes before the test for a dropped list below, so it ends the edit in that
            // case too.
            EndEditItem(FALSE);
            SetFocus();
            return TRUE;
        default:
            break;
        }
        // Remaining keys, such as the arrows, belong to the dropped list.
        if (bDropped) return CWnd::PreTranslateMessage(pMsg);
        // In a row that allows typing only the clipboard keys are caught. FALSE lets any other key
        // go on to the editor.
        if (pProp->IsAllowEdit()) return ProcessClipboardAccelerators(static_cast<UINT>(pMsg->wParam));
        UINT nChar = KeyChar(static_cast<UINT>(pMsg->wParam));
        if (nChar != 0) {
            // The key goes straight to the row as a character. If the row does not take it and its
            // editor has closed, the focus returns to the list.
            if (!pProp->PushChar(nChar) && !pProp->m_bInPlaceEdit) SetFocus();
            return TRUE;
        }
        // A key that types nothing (an arrow, Page Down...) on a list-only row
        // closes the editor and works on the list.
        if (pMsg->wParam == VK_SHIFT || pMsg->wParam == VK_CONTROL || pMsg->wParam == VK_MENU) return TRUE;
        EndEditItem(FALSE);
        SetFocus();
        // The key was addressed to the editor, so it is sent again to the list, where OnKeyDown
        // acts on it. SendMessage does not pass through PreTranslateMessage, so it cannot come
        // back here.
        SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }

    // Only mouse messages addressed to the list itself are redirected. Those for the editor's own
    // window take the normal way.
    if (!bMouse || pMsg->hwnd != GetSafeHwnd() || pEditor == nullptr) return CWnd::PreTranslateMessage(pMsg);

    // Mouse messages of the list while it holds the capture for the editor.
    CPoint point(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
    // Non-client messages give screen coordinates; from here on the point is in client coordinates
    // in both cases.
    if (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) ScreenToClient(&point);
    CRect rectEditor, rectSpin;
    pEditor->GetWindowRect(rectEditor);
    ScreenToClient(rectEditor);
    if (pProp->m_pWndSpin != nullptr) {
        pProp->m_pWndSpin->GetWindowRect(rectSpin);
        ScreenToClient(rectSpin);
        // The spin control is asked before the editor, so where the two overlap the spin control
        // gets the message.
        if (rectSpin.PtInRect(point)) return ForwardMouseToEditor(pMsg, pProp->m_pWndSpin);
    }
    // A row without typing shows no caret, which the editor would otherwise blink under the mouse.
    if (!pProp->IsAllowEdit()) ::HideCaret(pEditor->GetSafeHwnd());
    BOOL bInEditor = rectEditor.PtInRect(point);
    // The row may use up a double click by returning TRUE; otherwise it goes on to the editor like
    // other messages.
    if (msg == WM_LBUTTONDBLCLK && bInEditor && pProp->OnDblClick(point)) return TRUE;
    // A right press on a read-only editor stops here and never reaches it.
    if (msg == WM_RBUTTONDOWN && bInEditor && (pEditor->GetStyle() & ES_READONLY)) return TRUE;
    // Outside the editor only a left press is held back. Moves and releases still go to it, so a
    // text selection that leaves its edge can continue and end.
    if (bInEditor || (msg != WM_LBUTTONDOWN && msg != WM_NCLBUTTONDOWN)) return ForwardMouseToEditor(pMsg, pEditor);
    if (msg == WM_LBUTTONDOWN && ToRect(pProp->m_rectButton).PtInRect(point)) {
        OnClickButton(point);
        return TRUE;
    }
    // A left press elsewhere commits the edit. If the text is refused, the press is dropped and
    // the editor stays, so the selection cannot move away from it.
    if (!EndEditItem(TRUE)) {
        ::MessageBeep(static_cast<UINT>(-1));
        return TRUE;
    }
    // The edit is over, and the press goes on to OnLButtonDown, so one click both commits the
    // value and selects the next row.
    return CWnd::PreTranslateMessage(pMsg);
}
