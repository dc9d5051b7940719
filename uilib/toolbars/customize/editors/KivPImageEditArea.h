// The magnified pixel grid of the button image editor: edits the bitmap in
// place with the pencil, fill, line, rectangle, ellipse and colour-picker
// tools, and invalidates the dialog's preview after each change.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"

class CKivPImageEditDlg;

enum KivPImageEditTool {
    KIVP_IMAGE_PENCIL = 0,
    KIVP_IMAGE_FILL = 1,
    KIVP_IMAGE_LINE = 2,
    KIVP_IMAGE_RECT = 3,
    KIVP_IMAGE_ELLIPSE = 4,
    KIVP_IMAGE_PICK = 5,
};

class CKivPImageEditArea : public CWnd {
public:
    CKivPImageEditArea();
    ~CKivPImageEditArea() override;

    // Takes the place of a placeholder control of the dialog.
    BOOL CreateOnPlaceHolder(CKivPImageEditDlg* pParent, UINT nID);
    void SetBitmap(CBitmap* pBitmap);
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_rgbColor; }
    void SetMode(int iMode) { m_iMode = iMode; }
    int GetMode() const { return m_iMode; }
    void SetPreviewRect(const CRect& rect) { m_rectParentPreviewArea = rect; }
    CSize GetCellSize() const { return CSize(m_iCellWidth, m_iCellHeight); }
    CSize GetImageSize() const { return CSize(m_iBitmapWidth, m_iBitmapHeight); }
    // The grid rectangle of one image pixel, in client coordinates.
    CRect GetCellRect(int x, int y) const;

    // The tool actions on image pixels, as the mouse gives them (public for
    // the window cases, which cannot rely on synthetic drags).
    void DrawPixel(CPoint ptPixel);
    void FloodFill(CPoint ptPixel);
    void DrawShape(int iMode, CPoint ptFrom, CPoint ptTo);
    void PickColor(CPoint ptPixel);
    // Redraws the grid and the dialog's preview.
    void OnBitmapChanged();

protected:
    CPoint PixelFromPoint(CPoint point) const;
    // Draws (or, drawn twice, erases) the rubber band between two pixels.
    void DrawRubberBand();
    COLORREF GetPixelColor(CPoint ptPixel);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnCancelMode();
    DECLARE_MESSAGE_MAP()

    CRect m_rectParentPreviewArea;
    COLORREF m_rgbColor = RGB(0, 0, 0);
    int m_iBitmapWidth = 0;
    int m_iBitmapHeight = 0;
    CBitmap* m_pBitmap = nullptr;
    int m_iMode = KIVP_IMAGE_PENCIL;
    HCURSOR m_hcurPencil = nullptr, m_hcurFill = nullptr, m_hcurLine = nullptr, m_hcurRect = nullptr,
            m_hcurEllipse = nullptr, m_hcurColor = nullptr;
    int m_iCellWidth = 1;
    int m_iCellHeight = 1;
    CKivPImageEditDlg* m_pParentDlg = nullptr;
    CPen m_penDraw;
    CPen m_penStretch;
    BOOL m_bTracking = FALSE;
    BOOL m_bRubberShown = FALSE;
    CPoint m_ptBegin{-1, -1};
    CPoint m_ptEnd{-1, -1};
};

// The standard button colours (black, dark grey, light grey, white) and the
// system colours they stand for while images are shown.
COLORREF KivPStdToSysColor(COLORREF color);
COLORREF KivPSysToStdColor(COLORREF color);
