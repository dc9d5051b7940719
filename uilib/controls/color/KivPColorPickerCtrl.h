// The colour picker of the colours dialog, one window class in five types:
// the new/current preview, the luminance bar, the hue/saturation spectrum,
// the honeycomb of standard colours and the row of greys. It tells its
// parent of a colour the user chose with WM_COMMAND (its id, code 0) and of
// a double click on the spectrum, honeycomb or grey row (code 5).
#pragma once

#include "afxwin.h"
#include "afxgdi.h"

#include "KivPColorGeometry.h"

#include <vector>

class CKivPColorPickerCtrl : public CWnd {
    DECLARE_DYNAMIC(CKivPColorPickerCtrl)
public:
    enum COLORTYPE { PREVIEW = 0, LUMINANCE = 1, SPECTRUM = 2, HONEYCOMB = 3, GREY_ROW = 4 };
    enum { NOTIFY_CHANGED = 0, NOTIFY_DBLCLK = 5 };

    CKivPColorPickerCtrl();
    ~CKivPColorPickerCtrl() override;

    void SetType(COLORTYPE colorType);
    COLORTYPE GetType() const { return m_colorType; }
    void SetPalette(CPalette* pPalette);
    // The colour from red, green and blue; hue, luminance and saturation
    // follow, and the control repaints at once.
    void SetRGB(COLORREF color);
    COLORREF GetRGB() const { return m_color; }
    // Each value 0..1, or -1 to keep that component; the colour follows.
    void SetHLS(double hue, double luminance, double saturation, BOOL bInvalidate = TRUE);
    void GetHLS(double* hue, double* luminance, double* saturation) const;
    double GetHue() const { return m_dblHue; }
    double GetLuminance() const { return m_dblLum; }
    double GetSaturation() const { return m_dblSat; }
    // The preview's lower half.
    void SetOriginalColor(COLORREF color);
    // At most three quarters of the control's width.
    void SetLuminanceBarWidth(int w);
    int GetLuminanceBarWidth() const { return m_nLumBarWidth; }

    // The cells of the honeycomb or grey row as last laid out (made on the
    // first paint, or by this call).
    const std::vector<KivPHexCell>& GetCells();

protected:
    void DrawPreview(CDC* pDC, const CRect& rect);
    void DrawLuminanceBar(CDC* pDC, const CRect& rect);
    void DrawSpectrum(CDC* pDC, const CRect& rect);
    void DrawCells(CDC* pDC);
    void DrawCell(CDC* pDC, const KivPHexCell& cell);
    void DrawSelection(CDC* pDC, const KivPHexCell& cell);
    void BuildSpectrumBitmap(CDC* pDC, const CRect& rect);
    COLORREF DrawColor(COLORREF color) const;
    // The area that the cursor or marker covers now, for repainting.
    CRect CursorRect() const;
    void TrackPoint(CPoint point, UINT nFlags);
    void Notify(int nCode);
    // Palette messages repaint the control.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnCancelMode();
    DECLARE_MESSAGE_MAP()

    COLORTYPE m_colorType = SPECTRUM;
    double m_dblLum = 0.5, m_dblSat = 0, m_dblHue = 0;
    COLORREF m_color = 0;
    COLORREF m_colorOriginal = 0;
    int m_nLumBarWidth = 20;
    CPalette* m_pPalette = nullptr;
    CBitmap m_bmpSpectrum;
    CSize m_sizeSpectrum;
    std::vector<KivPHexCell> m_cells;
    CSize m_sizeCells;
};
