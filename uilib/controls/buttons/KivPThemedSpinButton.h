// The up-down control drawn through the library's drawing theme, with hot
// tracking of each half. Buddy, range and notifications are the platform
// control's own; only painting and the hot and pressed looks are added.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"

class CKivPThemedSpinButton : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(CKivPThemedSpinButton)
public:
    CKivPThemedSpinButton();
    ~CKivPThemedSpinButton() override;

    // Drawing state bits handed to the theme.
    enum { StateUpPressed = 1, StateDownPressed = 2, StateUpHot = 4, StateDownHot = 8, StateDisabled = 16 };
    // The state bits the control is drawn with now.
    int GetDrawState() const;

protected:
    // Splits the client area: the upper half runs to the middle.
    void GetHalves(CRect& rectUp, CRect& rectDown) const;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bIsButtonPressedUp = FALSE;
    BOOL m_bIsButtonPressedDown = FALSE;
    BOOL m_bIsButtonHighligtedUp = FALSE;
    BOOL m_bIsButtonHighligtedDown = FALSE;
    BOOL m_bTracked = FALSE;
};
