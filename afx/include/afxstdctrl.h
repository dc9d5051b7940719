// The standard controls as CWnd classes: buttons, edits, statics, list
// boxes, combo boxes and scroll bars. Each member sends the control's own
// message; Create makes the control as a child of pParentWnd. Owner-drawn
// controls get DrawItem (and MeasureItem, CompareItem, DeleteItem) called
// through the parent's reflected notifications. Windows builds only;
// included by afxwin.h.
#pragma once

#include "afxwin.h"

#ifdef _WIN32

// Turns the messages and functions of the standard Windows controls into typed calls. Most inline
// members pack their arguments into wParam and lParam, send one message and cast the reply back,
// while CScrollBar calls the system's scroll bar functions on its own handle. The classes declare
// no data members: text, selection, items and images live in the control, so a member is of use
// only while a window exists behind the object. Failures mostly come back as the control's raw
// reply, such as LB_ERR or CB_ERR (both -1), and callers must test for them. Requests travel the
// other way through OnChildNotify, which the four classes with a DrawItem virtual override.
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
    // Changes only the pressed look; unlike a real click it sends the parent no BN_CLICKED.
    void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, (WPARAM)bHighlight); }
    int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, (WPARAM)nCheck); }
    // The low byte holds the button's own style bits, the rest are window styles: 0x50010003
    // (child, visible, tab stop, auto check box) gives 0x03, BS_AUTOCHECKBOX.
    UINT GetButtonStyle() const { return (UINT)GetStyle() & 0xff; }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) {
        SendMessage(BM_SETSTYLE, (WPARAM)nStyle, (LPARAM)bRedraw);
    }
    // The reply is the image set before, or NULL. The button does not free images, so the caller
    // keeps ownership of both the old and the new one; the same holds for SetBitmap and SetCursor.
    HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon); }
    HICON GetIcon() const { return (HICON)SendMessage(BM_GETIMAGE, IMAGE_ICON); }
    HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
    HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(BM_GETIMAGE, IMAGE_BITMAP); }
    // Sets a cursor as the picture on the button's face, not the mouse pointer shown over it.
    HCURSOR SetCursor(HCURSOR hCursor) { return (HCURSOR)SendMessage(BM_SETIMAGE, IMAGE_CURSOR, (LPARAM)hCursor); }
    HCURSOR GetCursor() { return (HCURSOR)SendMessage(BM_GETIMAGE, IMAGE_CURSOR); }

    // BS_OWNERDRAW buttons draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Positions are zero-based character indexes counted through the whole text, line breaks included,
// and a selection's end is the index after its last character.
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL CanUndo() const { return (BOOL)SendMessage(EM_CANUNDO); }
    int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
    BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
    void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, (WPARAM)bModified); }
    void GetRect(LPRECT lpRect) const { SendMessage(EM_GETRECT, 0, (LPARAM)lpRect); }
    // Start in the low word, end in the high word. Positions above 65535 do not fit and the
    // control answers -1; the overload with two references gives full 32-bit values.
    DWORD GetSel() const { return (DWORD)SendMessage(EM_GETSEL); }
    void GetSel(int& nStartChar, int& nEndChar) const {
        SendMessage(EM_GETSEL, (WPARAM)&nStartChar, (LPARAM)&nEndChar);
    }
    // Takes the packed form that GetSel() returns. The casts through short keep -1 intact:
    // 0xFFFF0000 becomes start 0, end -1, which selects everything. Each half therefore carries
    // positions up to 32767; use the two-index overload beyond that. With two arguments the type
    // of the first picks the overload: a DWORD lands here, but SetSel(5, TRUE) with an int 5 means
    // start 5, end 1.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) {
        SetSel((int)(short)LOWORD(dwSelection), (int)(short)HIWORD(dwSelection), bNoScroll);
    }
    // Start 0 with end -1 selects all the text; start -1 removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) {
        SendMessage(EM_SETSEL, (WPARAM)nStartChar, (LPARAM)nEndChar);
        // EM_SETSEL moves the caret without scrolling, so a second message is needed to bring it
        // into view.
        if (!bNoScroll)
            SendMessage(EM_SCROLLCARET);
    }
    // With nothing selected the text is inserted at the caret. With the default bCanUndo the user
    // cannot undo the change.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
        SendMessage(EM_REPLACESEL, (WPARAM)bCanUndo, (LPARAM)lpszNewText);
    }
    // Copies line nIndex into the buffer (not NUL-terminated); its length.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer) const;
    // Gives the character index at which a line starts; -1 asks for the line with the caret, and
    // the answer is -1 when nLine is past the last line.
    int LineIndex(int nLine = -1) const { return (int)SendMessage(EM_LINEINDEX, (WPARAM)nLine); }
    int LineLength(int nLine = -1) const { return (int)SendMessage(EM_LINELENGTH, (WPARAM)nLine); }
    // With -1 it answers the line where the selection starts, or the caret's line when nothing is
    // selected.
    int LineFromChar(int nIndex = -1) const { return (int)SendMessage(EM_LINEFROMCHAR, (WPARAM)nIndex); }
    // The message wants the horizontal amount in wParam and the lines in lParam, the reverse of
    // the parameter order here. Positive values scroll down and right.
    void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, (WPARAM)nChars, (LPARAM)nLines); }
    int GetFirstVisibleLine() const { return (int)SendMessage(EM_GETFIRSTVISIBLELINE); }
    // Zero means the control's largest limit, not an empty edit. The limit holds for what the user
    // enters; it neither shortens existing text nor restricts what WM_SETTEXT puts in.
    void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, (WPARAM)nChars); }
    void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, (WPARAM)nMax); }
    UINT GetLimitText() const { return (UINT)SendMessage(EM_GETLIMITTEXT); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, (WPARAM)bReadOnly); }
    // The cast to BYTE keeps a signed char above 127 from being sign-extended: 0x95 would
    // otherwise arrive as 0xFFFFFF95. Zero turns masking off and shows the typed text.
    void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, (WPARAM)(BYTE)ch); }
    TCHAR GetPasswordChar() const { return (TCHAR)SendMessage(EM_GETPASSWORDCHAR); }
    // Both flags are sent, so both margins are always replaced; the widths are in pixels, left in
    // the low word and right in the high word.
    void SetMargins(UINT nLeft, UINT nRight) {
        SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
    }
    // Stops are in dialog units, not pixels, and only multiline edits use them. A count of 0
    // restores the default spacing, and a count of 1 repeats that one distance. The control does
    // not redraw itself for the change.
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops) {
        return (BOOL)SendMessage(EM_SETTABSTOPS, (WPARAM)nTabStops, (LPARAM)rgTabStops);
    }
    // Affects multiline edits only; NULL restores the default formatting rectangle.
    void SetRect(LPCRECT lpRect) { SendMessage(EM_SETRECT, 0, (LPARAM)lpRect); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    // The control keeps a single undo step, so a second call undoes the first undo.
    BOOL Undo() { return (BOOL)SendMessage(EM_UNDO); }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    CPoint PosFromChar(UINT nChar) const { return CPoint((LPARAM)SendMessage(EM_POSFROMCHAR, (WPARAM)nChar)); }
    int CharFromPos(CPoint pt) const { return (int)SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)); }
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // The default id 0xffff is the conventional one for statics nobody looks up, so several may
    // share it; give a distinct id to one that must be found later.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);

    HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)hIcon); }
    HICON GetIcon() const { return (HICON)SendMessage(STM_GETICON); }
    // The static needs the matching type style, SS_BITMAP here and SS_ICON for icons. The reply is
    // the previous image, which the control leaves for the caller to free.
    HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
    HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(STM_GETIMAGE, IMAGE_BITMAP); }
    HCURSOR SetCursor(HCURSOR hCursor) { return (HCURSOR)SendMessage(STM_SETIMAGE, IMAGE_CURSOR, (LPARAM)hCursor); }

    // SS_OWNERDRAW statics draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
    int GetHorizontalExtent() const { return (int)SendMessage(LB_GETHORIZONTALEXTENT); }
    // The width is in pixels. The list box does not work it out from its strings, so the caller
    // must measure the widest item, or long items cannot be scrolled to.
    void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, (WPARAM)cxExtent); }
    int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
    int SetTopIndex(int nIndex) { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)nIndex); }
    // A bad index answers LB_ERR, which looks the same as a stored value of -1.
    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)nIndex); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return (int)SendMessage(LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData);
    }
    // A bad index yields a pointer with the value -1, not NULL, so a NULL test does not catch it.
    void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
    int GetItemRect(int nIndex, LPRECT lpRect) const {
        return (int)SendMessage(LB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect);
    }
    int GetSel(int nIndex) const { return (int)SendMessage(LB_GETSEL, (WPARAM)nIndex); }
    // The buffer must hold GetTextLen(nIndex) + 1 characters; the message carries no size and
    // cannot check it.
    int GetText(int nIndex, LPTSTR lpszBuffer) const {
        return (int)SendMessage(LB_GETTEXT, (WPARAM)nIndex, (LPARAM)lpszBuffer);
    }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)nIndex); }
    // The height travels in the low word of lParam. Only LBS_OWNERDRAWVARIABLE boxes have a height
    // for each item; for others pass index 0, which sets them all.
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0));
    }
    int GetItemHeight(int nIndex) const { return (int)SendMessage(LB_GETITEMHEIGHT, (WPARAM)nIndex); }
    int GetCaretIndex() const { return (int)SendMessage(LB_GETCARETINDEX); }
    // bScroll does not turn scrolling off: TRUE scrolls until the item is at least partly visible,
    // FALSE until it is fully visible.
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
        return (int)SendMessage(LB_SETCARETINDEX, (WPARAM)nIndex, MAKELONG(bScroll, 0));
    }
    // Single-selection boxes.
    int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
    // Passing -1 clears the selection and still answers LB_ERR, which is no failure then. No
    // LBN_SELCHANGE is sent to the parent.
    int SetCurSel(int nSelect) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)nSelect); }
    // Multiple-selection boxes.
    int SetSel(int nIndex, BOOL bSelect = TRUE) { return (int)SendMessage(LB_SETSEL, (WPARAM)bSelect, nIndex); }
    // Answers LB_ERR for a single-selection box, so check it before sizing an array for
    // GetSelItems.
    int GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
    int GetSelItems(int nMaxItems, LPINT rgIndex) const {
        return (int)SendMessage(LB_GETSELITEMS, (WPARAM)nMaxItems, (LPARAM)rgIndex);
    }
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
    void SetAnchorIndex(int nIndex) { SendMessage(LB_SETANCHORINDEX, (WPARAM)nIndex); }
    int GetAnchorIndex() const { return (int)SendMessage(LB_GETANCHORINDEX); }
    void SetColumnWidth(int cxWidth) { SendMessage(LB_SETCOLUMNWIDTH, (WPARAM)cxWidth); }
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops) {
        return (BOOL)SendMessage(LB_SETTABSTOPS, (WPARAM)nTabStops, (LPARAM)rgTabStops);
    }

    // In an LBS_SORT box the item goes to its sorted place, so use the returned index for
    // SetItemData at once: later additions can shift it. LB_ERR and LB_ERRSPACE are negative.
    int AddString(LPCTSTR lpszItem) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)lpszItem); }
    // Items after nIndex move down by one, so delete several from the highest index to the lowest.
    // The reply is the number of items left.
    int DeleteString(UINT nIndex) { return (int)SendMessage(LB_DELETESTRING, (WPARAM)nIndex); }
    // Index -1 appends. The item goes exactly where asked, even in an LBS_SORT box, so mixing this
    // with AddString can break the order.
    int InsertString(int nIndex, LPCTSTR lpszItem) {
        return (int)SendMessage(LB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszItem);
    }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int Dir(UINT attr, LPCTSTR lpszWildCard) { return (int)SendMessage(LB_DIR, (WPARAM)attr, (LPARAM)lpszWildCard); }
    // Searches from after nStartAfter (-1: from the start), wrapping.
    int FindString(int nStartAfter, LPCTSTR lpszItem) const {
        return (int)SendMessage(LB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem);
    }
    // Matches the whole item, where FindString accepts any item that begins with the text; neither
    // regards case.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
        return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind);
    }
    int SelectString(int nStartAfter, LPCTSTR lpszItem) {
        return (int)SendMessage(LB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem);
    }
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;

    // Owner-drawn list boxes.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // With LBS_OWNERDRAWFIXED the system asks once, while the box is being created, so an override
    // should not count on the finished control; with LBS_OWNERDRAWVARIABLE it asks for each item.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // Gives the sort order of two items: negative, zero or positive. Sorted owner-drawn boxes
    // without LBS_HASSTRINGS need it, as the control then has no text to compare.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    // The place to free what an item's data points to: the system reports items with nonzero data
    // as they are deleted, the list is reset or the box is destroyed.
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    // For the drop-down styles the height of rect covers the dropped list as well as the closed
    // box.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
    int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
    // Passing -1 clears the selection and the edit field and answers CB_ERR. No CBN_SELCHANGE is
    // sent to the parent.
    int SetCurSel(int nSelect) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)nSelect); }
    DWORD GetEditSel() const { return (DWORD)SendMessage(CB_GETEDITSEL); }
    BOOL LimitText(int nMaxChars) { return (BOOL)SendMessage(CB_LIMITTEXT, (WPARAM)nMaxChars); }
    // Unlike EM_SETSEL, both positions share lParam as 16-bit halves and wParam must be 0. Start 0
    // with end -1 packs to 0xFFFF0000 and selects all the text.
    BOOL SetEditSel(int nStartChar, int nEndChar) {
        return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar));
    }
    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)nIndex); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return (int)SendMessage(CB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData);
    }
    void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
    // The buffer must hold GetLBTextLen(nIndex) + 1 characters, as the message carries no size.
    int GetLBText(int nIndex, LPTSTR lpszText) const {
        return (int)SendMessage(CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)lpszText);
    }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)nIndex); }
    // Index -1 sets the height of the selection field instead of the list's items; index 0 sets
    // all items unless the box is CBS_OWNERDRAWVARIABLE.
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        return (int)SendMessage(CB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0));
    }
    int GetItemHeight(int nIndex) const { return (int)SendMessage(CB_GETITEMHEIGHT, (WPARAM)nIndex); }
    // Success is CB_OKAY, which is 0, so the result must not be tested as a BOOL.
    int SetExtendedUI(BOOL bExtended = TRUE) { return (int)SendMessage(CB_SETEXTENDEDUI, (WPARAM)bExtended); }
    BOOL GetExtendedUI() const { return (BOOL)SendMessage(CB_GETEXTENDEDUI); }
    // The rectangle is in screen coordinates, unlike CListBox::GetItemRect, which answers client
    // coordinates.
    void GetDroppedControlRect(LPRECT lprect) const { SendMessage(CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)lprect); }
    BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
    int GetDroppedWidth() const { return (int)SendMessage(CB_GETDROPPEDWIDTH); }
    // Sets a minimum: the dropped list is never narrower than the combo box itself.
    int SetDroppedWidth(UINT nWidth) { return (int)SendMessage(CB_SETDROPPEDWIDTH, (WPARAM)nWidth); }
    int GetTopIndex() const { return (int)SendMessage(CB_GETTOPINDEX); }
    int SetTopIndex(int nIndex) { return (int)SendMessage(CB_SETTOPINDEX, (WPARAM)nIndex); }
    int GetHorizontalExtent() const { return (int)SendMessage(CB_GETHORIZONTALEXTENT); }
    void SetHorizontalExtent(UINT nExtent) { SendMessage(CB_SETHORIZONTALEXTENT, (WPARAM)nExtent); }

    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, (WPARAM)bShowIt); }
    int AddString(LPCTSTR lpszString) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)lpszString); }
    int DeleteString(UINT nIndex) { return (int)SendMessage(CB_DELETESTRING, (WPARAM)nIndex); }
    int InsertString(int nIndex, LPCTSTR lpszString) {
        return (int)SendMessage(CB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszString);
    }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int Dir(UINT attr, LPCTSTR lpszWildCard) { return (int)SendMessage(CB_DIR, (WPARAM)attr, (LPARAM)lpszWildCard); }
    int FindString(int nStartAfter, LPCTSTR lpszString) const {
        return (int)SendMessage(CB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)lpszString);
    }
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
        return (int)SendMessage(CB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind);
    }
    int SelectString(int nStartAfter, LPCTSTR lpszString) {
        return (int)SendMessage(CB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszString);
    }
    // The clipboard members act on the edit field, so they have no effect on a CBS_DROPDOWNLIST
    // box, which has none.
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }

    // Owner-drawn combo boxes.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // SB_CTL means the handle is itself the scroll bar, not a window with bars on its borders. The
    // leading :: is needed because the member's name hides the system function.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
        ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
    }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
        ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
    }
    void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) {
        return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags);
    }
    // cbSize is filled in here, but the caller must set fMask to say which fields count. With a
    // page size the system stops the position early: range 0 to 99 and page 10 allow at most 90.
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) {
        lpScrollInfo->cbSize = sizeof(SCROLLINFO);
        ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
        // The system function returns the scroll position, where 0 is valid, so its result cannot
        // serve as a success flag.
        return TRUE;
    }
    // Overwrites the caller's cbSize and fMask. The position fields are 32 bits wide, whereas the
    // scroll messages carry only 16 bits of a dragged thumb's position.
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) {
        lpScrollInfo->cbSize = sizeof(SCROLLINFO);
        lpScrollInfo->fMask = nMask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
    }
    int GetScrollLimit();
};

#endif  // _WIN32
