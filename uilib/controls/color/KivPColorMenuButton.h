// A tool-bar or menu item that shows its colour as a swatch under its image
// and drops down a colour palette. All buttons of one command share one
// colour: the library-wide map m_ColorsByID keeps it, and setting it on one
// button updates its twins and every colour bar of that command.
#pragma once

#include "afxgdi.h"
#include "afxcoll.h"

#include "KivPToolbarMenuButton.h"

class CKivPColorBar;

class CKivPColorMenuButton : public CKivPToolbarMenuButton {
    DECLARE_SERIAL(CKivPColorMenuButton)

public:
    CKivPColorMenuButton();
    CKivPColorMenuButton(UINT uiCmdID, LPCTSTR lpszText, CPalette* pPalette = nullptr);
    ~CKivPColorMenuButton() override;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CKivPToolbarButton& src) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    void OnChangeParentWnd(CWnd* pWndParent) override;
    CKivPPopupMenu* CreatePopupMenu() override;
    BOOL IsEmptyMenuAllowed() const override { return TRUE; }

    virtual void SetColor(COLORREF clr, BOOL bNotify = TRUE);
    virtual BOOL OpenColorDialog(COLORREF colorDefault, COLORREF& colorRes);
    COLORREF GetColor() const { return m_Color; }
    // The swatch colour the button draws: the button-shadow colour when
    // disabled, the automatic colour for -1.
    COLORREF GetSwatchColor() const;
    // The swatch rectangle for a button rectangle; empty without an image.
    CRect GetSwatchRect(const CRect& rect, CKivPButtonImages* pImages) const;

    void SetColors(const CArray<COLORREF, COLORREF>& colors) { m_Colors.Copy(colors); }
    void SetColumnsNumber(int nColumns) { m_nColumns = nColumns; }
    void EnableAutomaticButton(LPCTSTR lpszLabel, COLORREF colorAutomatic, BOOL bEnable = TRUE);
    void EnableOtherButton(LPCTSTR lpszLabel, BOOL bAltColorDlg = TRUE, BOOL bEnable = TRUE);
    void EnableDocumentColors(LPCTSTR lpszLabel, BOOL bEnable = TRUE);
    void SetColumnsAndRowsNumber(int nColumns, int nHorzDockRows, int nVertDockColumns) {
        m_nColumns = nColumns;
        m_nHorzDockRows = nHorzDockRows;
        m_nVertDockColumns = nVertDockColumns;
    }

    // The colour last set for a command (-1 when none).
    static COLORREF GetColorByCmdID(UINT uiCmdID);
    static void SetColorName(COLORREF, const CString&) {}
    // The registered message that asks the application for its document's
    // colours (wParam the command, lParam a CList<COLORREF, COLORREF>*).
    static UINT GetDocumentColorsMessage();
    static void SerializeColorMap(CArchive& ar);

    COLORREF m_Color = (COLORREF)-1;
    COLORREF m_colorAutomatic = 0;
    CArray<COLORREF, COLORREF> m_Colors;
    CPalette m_Palette;
    int m_nColumns = -1, m_nVertDockColumns = -1, m_nHorzDockRows = -1;
    BOOL m_bIsAutomaticButton = FALSE, m_bIsOtherButton = FALSE, m_bIsDocumentColors = FALSE;
    CString m_strAutomaticButtonLabel, m_strOtherButtonLabel, m_strDocumentColorsLabel;
    BOOL m_bStdColorDlg = FALSE;

    static CMap<UINT, UINT, COLORREF, COLORREF> m_ColorsByID;
};
