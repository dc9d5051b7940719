// Per-pixel effects, gradients and colour arithmetic for the drawing themes,
// bars and menus. The colour functions are plain arithmetic and build
// everywhere; the drawing operations work on a device context (Windows).
#pragma once

#include "afx.h"
#ifdef _WIN32
#include "afxgeom.h"
#include "afxgdi.h"
#endif

class CKivPDrawHelper {
public:
    // Colour arithmetic. Colours are 0x00BBGGRR; percentages are integers
    // with 100 meaning unchanged.
    static COLORREF ScaleColorPercent(COLORREF color, int nPercentage);
    static BYTE ScaleChannel(int nChannel, double dFactor);
    static COLORREF ScaleColorChannels(COLORREF color, double dRed, double dGreen, double dBlue);
    static COLORREF BlendColors(COLORREF color1, COLORREF color2, int nPercentage);
    static double HueToRGB(double m1, double m2, double h);
    static BYTE HueToRGBDegrees(float q1, float q2, float hue);
    static COLORREF HLSToRGB(double h, double l, double s);
    static COLORREF HLSToRGBDegrees(float h, float l, float s);
    static void RGBToHLS(COLORREF rgb, double& h, double& s, double& l);
    static void RGBToHSV(COLORREF rgb, double& h, double& s, double& v);
    static COLORREF HSVToRGB(double h, double s, double v);
    static COLORREF MixColors(COLORREF color1, COLORREF color2, double dLightness, int nWeight1, int nWeight2);

    // Gradients are drawn in this many bands.
    static const int nGradientBands = 64;
    // Band i (0..63) of a two-colour gradient running across [nLow, nHigh)
    // (left..right, or top..bottom when vertical): its span (may be empty)
    // and its colour. Horizontal gradients start at the left edge, vertical
    // ones at the bottom edge.
    static COLORREF GetGradientBand(int nLow, int nHigh, BOOL bVertical, COLORREF colorStart, COLORREF colorFinish,
                                    int i, int& nBandLow, int& nBandHigh);

#ifdef _WIN32
    explicit CKivPDrawHelper(CDC* pDC) : m_pDC(pDC) {}
    virtual ~CKivPDrawHelper() {}

    BOOL HighlightRect(CRect rect, int nPercentage = -1, COLORREF clrTransparent = (COLORREF)-1);
    BOOL GrayRect(CRect rect, int nPercentage = -1, COLORREF clrTransparent = (COLORREF)-1);
    void FillGradient(CRect rect, COLORREF colorStart, COLORREF colorFinish, BOOL bVertical = TRUE);
    void FillGradientAngle(CRect rect, COLORREF colorStart, COLORREF colorFinish, int nAngle);
    void DrawGradientRing(CRect rect, COLORREF colorStart, COLORREF colorFinish, COLORREF colorFirstRing,
                          int nAngle, int nWidth, COLORREF clrOutline);
    BOOL DrawShadow(CRect rect, int nDepth, int nMinPercent, int nMaxPercent, CBitmap* pBmpSaveRight,
                    CBitmap* pBmpSaveBottom, COLORREF clrShadow = (COLORREF)-1);
    void DrawBitmapState(int x, int y, int cx, int cy, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = nullptr);
    void DrawEllipse(int left, int top, int right, int bottom);
    void DrawRect(int left, int top, int right, int bottom);

protected:
    CDC* m_pDC;
#endif
};
