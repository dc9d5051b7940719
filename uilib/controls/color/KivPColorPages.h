// The two pages of the colours dialog: "Standard" (honeycomb and greys) and
// "Custom" (hue/saturation field, luminance bar and six 0..255 fields).
// Each page keeps the colour it was last given, so a page whose window the
// sheet has not made yet shows it when it is made.
#pragma once

#include "afxdlgs.h"

#include "KivPColorPickerCtrl.h"

class CKivPColorDialog;

class CColorPage1 : public CPropertyPage {
    DECLARE_DYNCREATE(CColorPage1)
public:
    CColorPage1();

    // Both pickers take the colour.
    void SetColor(COLORREF color);

    CKivPColorDialog* m_pDialog = nullptr;
    CKivPColorPickerCtrl m_wndHex;
    CKivPColorPickerCtrl m_wndGrey;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPicked(CKivPColorPickerCtrl& picker, CKivPColorPickerCtrl& other);

    COLORREF m_color = RGB(255, 255, 255);
};

class CColorPage2 : public CPropertyPage {
    DECLARE_DYNCREATE(CColorPage2)
public:
    CColorPage2();

    // The fields, the spectrum and the luminance bar take the colour.
    void SetColor(BYTE R, BYTE G, BYTE B);

    CKivPColorDialog* m_pDialog = nullptr;
    CKivPColorPickerCtrl m_wndLum;
    CKivPColorPickerCtrl m_wndSpectrum;

    int m_nRed = 0, m_nBlue = 0, m_nGreen = 0;
    int m_nLum = 0, m_nHue = 0, m_nSat = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnRGBChanged();
    void OnHLSChanged();
    void OnPickerChanged();
    // Reads three fields; false (after a beep for text that is no number
    // from 0 to 255) when one of them cannot be taken.
    BOOL ReadFields(UINT id1, UINT id2, UINT id3, int& n1, int& n2, int& n3);
    void WriteField(UINT id, int n);
    void ShowHLS(double h, double l, double s);
    void TakeColor(COLORREF color);

    BOOL m_bInitialised = FALSE;
    BOOL m_bUpdating = FALSE;
};
