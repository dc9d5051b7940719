// The library's owner-drawn push button: images (normal, hot and disabled,
// each in an unchecked and a checked set) beside or instead of its text; a
// 3-D, flat, semi-flat or no border; hover tracking; check-box and radio
// modes; a command repeated while the button is held; a tooltip and a hand
// cursor.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"
#include "afxstdctrl.h"
#include "afxcmn.h"

class CKivPButton : public CButton {
    DECLARE_DYNCREATE(CKivPButton)
public:
    enum FlatStyle { BUTTONSTYLE_3D = 0, BUTTONSTYLE_FLAT = 1, BUTTONSTYLE_SEMIFLAT = 2, BUTTONSTYLE_NOBORDERS = 3 };
    enum AlignStyle { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };
    // The auto-repeat timer.
    enum { IdAutoCommand = 1 };

    CKivPButton();
    ~CKivPButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    // Forgets every image.
    virtual void CleanUp();

    // Images of the unchecked set (bChecked FALSE) or the checked set. With
    // bAutoDestroy the given handles are destroyed once copied. A missing
    // disabled image is derived from the normal one.
    void SetImage(HICON hIcon, BOOL bAutoDestroy = TRUE, HICON hIconHot = nullptr, HICON hIconDisabled = nullptr,
                  BOOL bChecked = FALSE);
    // bMap3dColors: light grey (0xC0C0C0) is transparent, else the face colour.
    void SetImage(HBITMAP hBitmap, BOOL bAutoDestroy = TRUE, HBITMAP hBitmapHot = nullptr, BOOL bMap3dColors = TRUE,
                  HBITMAP hBitmapDisabled = nullptr, BOOL bChecked = FALSE);
    void SetImageFromResources(UINT uiBmpResId, UINT uiBmpHotResId = 0, UINT uiBmpDsblResID = 0,
                               BOOL bChecked = FALSE);
    // One of the library's menu glyphs (CKivPMenuImages ids) as the image.
    void SetStdImage(int nImageId, int nState = 0, int nDisabledImageId = -1);

    void SetTooltip(LPCTSTR lpszToolTipText);
    void SetMouseCursor(HCURSOR hCursor) { m_hCursor = hCursor; }
    void SetMouseCursorHand();
    void SetAutoRepeat(UINT uiRepeatMs) { m_nAutoRepeatTimeDelay = uiRepeatMs; }
    UINT GetAutoRepeat() const { return m_nAutoRepeatTimeDelay; }
    void SetFaceColor(COLORREF crFace, BOOL bRedraw = TRUE);
    void SetTextColor(COLORREF clrText) { m_clrRegular = clrText; }
    void SetTextHotColor(COLORREF clrTextHot) { m_clrHover = clrTextHot; }

    // Borders drawn by the drawing theme, hovering tracked for every button.
    static void EnableThemedLook(BOOL bEnable = TRUE);
    static BOOL IsThemedLook() { return m_bThemedLook; }

    // Text width + margins + image; the window is resized unless only asked.
    virtual CSize SizeToContent(BOOL bCalcOnly = FALSE);

    BOOL IsPressed() const { return m_bPushed && m_bHighlighted; }
    BOOL IsPushed() const { return m_bPushed; }
    BOOL IsHighlighted() const { return m_bHighlighted; }
    BOOL IsCheckButton() const { return m_bCheckButton; }
    BOOL IsRadioButton() const { return m_bRadioButton; }
    BOOL IsChecked() const { return m_bChecked; }
    CSize GetImageSize() const { return m_sizeImage; }

    int m_nFlatStyle = BUTTONSTYLE_3D;
    int m_nAlignStyle = ALIGN_CENTER;
    BOOL m_bRightImage = FALSE;
    BOOL m_bTransparent = FALSE;
    BOOL m_bDrawFocus = TRUE;
    BOOL m_bHighlightChecked = TRUE;
    BOOL m_bGrayDisabled = TRUE;
    BOOL m_bResponseOnButtonDown = FALSE;

protected:
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Reads check-box and radio modes from the style; makes the button
    // owner-drawn.
    void InitStyle(DWORD dwStyle);

    virtual void OnDrawImage(CDC* pDC, CRect rectImage, int nState);
    virtual void OnFillBackground(CDC* pDC, const CRect& rectClient);
    virtual void OnDraw(CDC* pDC, const CRect& rect, UINT uiState);
    virtual void OnDrawFocusRect(CDC* pDC, const CRect& rectClient);
    virtual void OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState);
    virtual void OnDrawText(CDC* pDC, const CRect& rect, const CString& strText, UINT uiDTFlags, UINT uiState);
    virtual int GetImageHorzMargin() const { return 10; }
    virtual int GetVertMargin() const { return 5; }

    // Clears pushed, pressed-inside and hot; releases the capture; stops
    // the repeat timer.
    void ReleaseState();
    void CheckRadioInGroup();
    CKivPButton* NextRadioInGroup(BOOL bForward);
    HFONT SelectFont(CDC* pDC);
    void SetImageInternal(HANDLE hImage, HANDLE hImageHot, HANDLE hImageDisabled, BOOL bIcon, BOOL bAutoDestroy,
                          BOOL bMap3dColors, BOOL bChecked);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnGetCheck(WPARAM, LPARAM);
    afx_msg LRESULT OnGetState(WPARAM, LPARAM);
    afx_msg LRESULT OnSetCheck(WPARAM fCheck, LPARAM);
    afx_msg LRESULT OnSetImage(WPARAM, LPARAM);
    afx_msg LRESULT OnGetImage(WPARAM, LPARAM);
    afx_msg LRESULT OnSetFont(WPARAM, LPARAM);
    afx_msg LRESULT OnGetFont(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bPushed = FALSE;
    BOOL m_bClickiedInside = FALSE;
    BOOL m_bHighlighted = FALSE;
    BOOL m_bCaptured = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bChecked = FALSE;
    BOOL m_bCheckButton = FALSE;
    BOOL m_bRadioButton = FALSE;
    BOOL m_bAutoCheck = FALSE;

    CSize m_sizeImage;
    CImageList m_Image, m_ImageHot, m_ImageDisabled;
    CImageList m_ImageChecked, m_ImageCheckedHot, m_ImageCheckedDisabled;
    // The size last given by WM_SIZE and the one before it.
    CSize m_sizeLast, m_sizePrev;
    int m_nStdImageId = -1, m_nStdImageDisabledId = -1, m_nStdImageState = 0;
    CToolTipCtrl m_wndToolTip;
    HCURSOR m_hCursor = nullptr;
    // How far the content moves while pushed (x, y).
    CSize m_sizePushOffset = CSize(2, 2);
    COLORREF m_clrRegular = (COLORREF)-1;
    COLORREF m_clrHover = (COLORREF)-1;
    COLORREF m_clrFace = (COLORREF)-1;
    HFONT m_hFont = nullptr;
    UINT m_nAutoRepeatTimeDelay = 0;
    // Set while painting when the drawing theme painted the whole button
    // as its background (see OnFillBackground): no classic frame on top.
    BOOL m_bThemedFace = FALSE;

    static BOOL m_bThemedLook;
};

// The library's hand cursor (resource 16919 when the program carries it,
// else the system's).
HCURSOR KivPHandCursor();
