// The library's "Colors" dialog: a Standard page (honeycomb and greys) and a
// Custom page (hue, saturation, luminance and red, green, blue) in a sheet
// inside the dialog, and a preview of the new colour over the current one.
// On a display of fewer than 8 bits per pixel the system colour dialog
// does the whole job instead.
#pragma once

#include "afxdlgs.h"

#include "KivPColorPickerCtrl.h"

class CColorPage1;
class CColorPage2;
class CPropertySheetCtrl;

class CKivPColorDialog : public CDialog {
    DECLARE_DYNAMIC(CKivPColorDialog)
public:
    // With a palette the dialog draws with it and leaves it to the caller;
    // without one it makes its own from the system palette.
    explicit CKivPColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr,
                              HPALETTE hPal = nullptr);
    ~CKivPColorDialog() override;

    INT_PTR DoModal() override;

    // The colour chosen (read after OK).
    COLORREF GetColor() const { return m_clrNew; }
    void SetCurrentColor(COLORREF rgb);
    void SetNewColor(COLORREF rgb);
    void UpdateStandardPage(BYTE R, BYTE G, BYTE B);
    void UpdateCustomPage(BYTE R, BYTE G, BYTE B);
    CPalette* GetPalette() const { return m_pPalette; }

    CColorPage1* GetStandardPage() const { return m_pPageStandard; }
    CColorPage2* GetCustomPage() const { return m_pPageCustom; }
    CPropertySheetCtrl* GetSheet() const { return m_pSheet; }
    CKivPColorPickerCtrl& GetPreview() { return m_wndPreview; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    // The system colour dialog in place of this one: its colour becomes the
    // new colour and its answer this dialog's.
    void RunSystemColorDialog();
    void RebuildPalette();

    CStatic m_wndPlaceholder;
    CKivPColorPickerCtrl m_wndPreview;
    CPropertySheetCtrl* m_pSheet = nullptr;
    CColorPage1* m_pPageStandard = nullptr;
    CColorPage2* m_pPageCustom = nullptr;
    COLORREF m_clrCurrent;
    COLORREF m_clrNew;
    CPalette* m_pPalette = nullptr;
    CPalette m_paletteCaller;  // the caller's palette, not ours to delete
    BOOL m_bOwnPalette = FALSE;
};
