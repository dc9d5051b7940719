// The last row of a menu that hides its rarely used commands: the double
// chevron that expands the menu to all its items, at once when clicked,
// after two show delays when the mouse rests on it (while the option to
// expand after a pause is on). Its tip names the key that does the same.
#pragma once

#include "KivPToolbarMenuButton.h"

class CKivPShowAllButton : public CKivPToolbarMenuButton {
    DECLARE_SERIAL(CKivPShowAllButton)

public:
    CKivPShowAllButton() = default;

    BOOL CanBeStored() const override { return FALSE; }
    CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    // Only inside a pop-up menu's bar (FALSE elsewhere): without delay the
    // menu expands now, with delay it is scheduled.
    BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
    // In context-help mode a click opens the menu at once.
    BOOL OnContextHelp(CWnd* pWnd) override { return OnClick(pWnd, FALSE); }
    BOOL OpenPopupMenu(CWnd* pWnd = nullptr) override { return OnClick(pWnd, FALSE); }
    // "Expand (Ctrl+Down)".
    BOOL OnGetCustomToolTipText(CString& strToolTip) override;
    // nValue is a TOOLINFO record (none: 0): it gets the tip above as a
    // text the tool-tip machinery frees, and tool id 0.
    int NotifyFrame(CWnd* pWndBar, UINT_PTR nValue) override;
};
