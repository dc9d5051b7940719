// A property row holding a colour (kept in the value as VT_I4; -1 means
// automatic). Its value shows a swatch of the colour beside its text; its
// drop button (or a double click, the space bar, F4, Alt+Down) opens the
// colour palette as a pop-up of the list, and the colour chosen there
// becomes the row's value through the list (CKivPPropList::UpdateColor),
// which announces the change once. The text cannot be typed.
#pragma once

#include "KivPProp.h"

#ifdef _WIN32

#include "afxgdi.h"

class CColorPopup;

class CKivPColorProp : public CKivPProp {
    DECLARE_DYNAMIC(CKivPColorProp)
    friend class CKivPPropList;

public:
    CKivPColorProp(const CString& strName, COLORREF color, LPCTSTR lpszDescr = nullptr, DWORD_PTR dwData = 0);
    ~CKivPColorProp() override;

    COLORREF GetColor() const { return m_Color; }
    // Stores the colour (and the value), repaints the row and shows the new
    // text in an open edit field.
    void SetColor(COLORREF color);
    CColorPopup* GetPopup() const { return m_pPopup; }

    // ---- The palette of the pop-up
    // The cells (the system's 20 default colours until set).
    void SetColors(const CArray<COLORREF, COLORREF>& colors) { m_Colors.Copy(colors); }
    void SetColumnsNumber(int nColumns) { m_nColumns = nColumns; }
    // An "automatic" button (colour -1) above the cells, with its label and
    // the colour it stands for.
    void EnableAutomaticButton(LPCTSTR lpszLabel, COLORREF colorAutomatic, BOOL bEnable = TRUE);
    // An "other" button under the cells that opens the colours dialog.
    void EnableOtherButton(LPCTSTR lpszLabel, BOOL bEnable = TRUE);

    // ---- Row overrides
    // The colour as "R, G, B"; the automatic label (or nothing) for -1.
    CString FormatProperty() override;
    // The text is only ever the colour's own: nothing to parse. Any other
    // text is refused, so a stray editor text never becomes a number.
    BOOL TextToValue(const CString& strText) override;
    void OnDrawValue(CDC* pDC, CRect rect) override;
    void OnDrawButton(CDC* pDC, CRect rectButton) override;
    CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) override;
    // Opens the pop-up under the value (closes it when it is open).
    void OnClickButton(CPoint point) override;

protected:
    // The swatch's square at the left of a value rectangle.
    CRect SwatchRect(const CRect& rectValue) const;
    void ClosePopup();

    COLORREF m_Color;
    CColorPopup* m_pPopup = nullptr;
    CArray<COLORREF, COLORREF> m_Colors;
    int m_nColumns = 0;
    CString m_strAutoColor, m_strOtherColor;
    COLORREF m_ColorAutomatic = (COLORREF)-1;
};

#endif  // _WIN32
