// The scroll and close buttons of a tab window: small owner-drawn buttons
// showing one of the library's standard images, repeating their command
// while held when asked to. The theme fills and frames them.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"
#include "afxstdctrl.h"

class CKivPBaseTabWnd;

class CKivPTabButton : public CButton {
    DECLARE_DYNAMIC(CKivPTabButton)
public:
    // Standard image ids: 5 close, 14 right, 17 left, 18 to the first,
    // 19 to the last, 20 and 21 the 3-D right and left arrows, 22 and 23
    // their disabled forms.
    enum { StdClose = 5, StdRight = 14, StdLeft = 17, StdFirst = 18, StdLast = 19, StdRight3D = 20, StdLeft3D = 21,
           StdRight3DDisabled = 22, StdLeft3DDisabled = 23 };

    explicit CKivPTabButton(CKivPBaseTabWnd* pTabWnd = nullptr) : m_pTabWnd(pTabWnd) {}

    void SetStdImage(int nImage, int nStateOffset = 0, int nDisabledImage = -1) {
        m_nStdImage = nImage;
        m_nStateOffset = nStateOffset;
        m_nStdImageDisabled = nDisabledImage;
    }
    int GetStdImage() const { return m_nStdImage; }
    int GetStdImageDisabled() const { return m_nStdImageDisabled; }
    int GetStateOffset() const { return m_nStateOffset; }
    // Period of the repeated command while the button is held (0: off).
    void SetAutoRepeat(int nMilliseconds) { m_nAutoRepeat = nMilliseconds; }
    int GetAutoRepeat() const { return m_nAutoRepeat; }
    void SetTooltip(LPCTSTR lpszText);
    CString GetTooltip() const { return m_strTooltip; }
    BOOL IsPushed() const { return m_bPushed; }
    BOOL IsHighlighted() const { return m_bHighlighted; }

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    void EndPress();

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCancelMode();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    DECLARE_MESSAGE_MAP()
protected:

    CKivPBaseTabWnd* m_pTabWnd;
    int m_nStdImage = -1;
    int m_nStdImageDisabled = -1;
    int m_nStateOffset = 0;
    int m_nAutoRepeat = 0;
    BOOL m_bPushed = FALSE;      // pressed inside and held
    BOOL m_bHighlighted = FALSE; // the mouse is over it
    BOOL m_bCaptured = FALSE;
    BOOL m_bTracking = FALSE;
    CString m_strTooltip;
    CToolTipCtrl m_ToolTip;
};
