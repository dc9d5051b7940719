// A thin message strip docked above or below a frame's client area: one
// row with an image, a message text and a text button (with a drop-down
// arrow when it has a command) that sends its command to the owner. Its
// height follows the font and the image unless a fixed height is set; its
// width stretches over the frame.
#pragma once

#include "KivPButtonImages.h"
#include "KivPControlBar.h"

class CKivPCaptionBar : public CKivPControlBar {
    DECLARE_DYNCREATE(CKivPCaptionBar)
public:
    enum BarElementAlignment { ALIGN_INVALID = 0, ALIGN_LEFT = 1, ALIGN_RIGHT = 2, ALIGN_CENTER = 3 };

    CKivPCaptionBar();
    ~CKivPCaptionBar() override;

    // A child of the frame at its top (CBRS_TOP) or bottom (CBRS_BOTTOM);
    // nHeight -1 lets the layout find the height.
    virtual BOOL Create(DWORD dwStyle, CWnd* pParentWnd, UINT uiID, int nHeight = -1);
    using CKivPControlBar::Create;

    // ---- Elements (each setter re-lays out and repaints)
    void SetText(const CString& strText, int nAlignment = ALIGN_LEFT);
    void SetButton(const CString& strText, UINT uiCmdID, int nAlignment = ALIGN_LEFT, BOOL bHasDropDownArrow = TRUE);
    void EnableButton(BOOL bEnable = TRUE);
    void SetIcon(HICON hIcon, int nAlignment = ALIGN_LEFT);
    // The bitmap becomes the one image of the image list (its transparent
    // colour: clrTransparent); NULL removes it.
    void SetBitmap(HBITMAP hBitmap, COLORREF clrTransparent, BOOL bStretch = FALSE, int nAlignment = ALIGN_LEFT);
    void RemoveIcon();
    void RemoveBitmap();
    void SetFixedHeight(int nHeight);
    void SetFlatBorder(BOOL bFlat = TRUE);
    void SetColors(COLORREF clrText, COLORREF clrBackground, COLORREF clrBorder);
    void SetMargin(int nMargin);
    void SetBorderSize(int nSize);

    CString GetText() const { return m_strText; }
    CString GetButtonText() const { return m_strBtnText; }
    UINT GetButtonCommand() const { return m_uiBtnID; }
    int GetCurrentHeight() const { return m_nCurrentHeight; }
    CRect GetImageRect() const { return m_rectImage; }
    CRect GetTextRect() const { return m_rectDrawText; }
    CRect GetButtonRect() const { return m_rectButton; }
    BOOL IsButtonHot() const { return m_bBtnHot; }
    BOOL IsButtonPressed() const { return m_bBtnPressed; }

    // ---- Overrides and drawing hooks
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    virtual void AdjustLayout();
    virtual void RecalcLayout();
    virtual void OnFillBackground(CDC* pDC, CRect rect);
    virtual void OnDrawBorder(CDC* pDC, CRect rect);
    virtual void OnDrawText(CDC* pDC, CRect rect, const CString& strText);
    virtual void OnDrawImage(CDC* pDC, CRect rect);
    virtual void OnDrawButton(CDC* pDC, CRect rect, const CString& strButton, BOOL bDrawArrow);
    void DoPaint(CDC*) override {}

    // ---- Fields
    COLORREF m_clrBarText = (COLORREF)-1;
    COLORREF m_clrBarBackground = (COLORREF)-1;
    COLORREF m_clrBarBorder = (COLORREF)-1;
    HICON m_hIcon = nullptr;
    CKivPButtonImages m_Bitmap;
    BOOL m_bStretchImage = FALSE;
    int m_nBmpAlignment = ALIGN_LEFT;
    CRect m_rectImage;
    HFONT m_hFont = nullptr;
    CString m_strText;
    int m_nTextAlignment = ALIGN_LEFT;
    CRect m_rectText;
    CRect m_rectDrawText;
    CString m_strBtnText;
    UINT m_uiBtnID = 0;
    int m_nBtnAlignment = ALIGN_LEFT;
    CRect m_rectButton;
    BOOL m_bBtnPressed = FALSE;
    BOOL m_bBtnHot = FALSE;
    BOOL m_bBtnHighlighted = FALSE;
    BOOL m_bTracked = FALSE;
    BOOL m_bBtnEnabled = TRUE;
    int m_nBorderSize = 4;
    int m_nMargin = 4;
    int m_nHorzElementOffset = 4;
    int m_nFixedHeight = -1;
    int m_nCurrentHeight = 0;
    BOOL m_bFlatBorder = FALSE;
    COLORREF m_clrTransparent = (COLORREF)-1;

protected:
    // The drop-down arrow's strip at the button's right end.
    static const int nArrowWidth = 10;
    BOOL HasClickableButton() const { return m_uiBtnID != 0 && m_bBtnEnabled; }
    CSize GetImageSize() const;
    CFont* SelectFont(CDC* pDC);
    void Refresh();
    void RedrawButton();
    CWnd* CommandTarget();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSysColorChange();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM, LPARAM);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
