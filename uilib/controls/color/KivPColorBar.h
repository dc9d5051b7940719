// The colour palette bar: colour cells as tool-bar buttons, with an
// optional automatic button, a document-colours row and an "other" button
// that opens the colours dialog. It lives in the pop-up of a colour menu
// button (CColorPopup), as a pop-up of an owner control, or as a child in a
// rectangle of a dialog; a choice goes to the menu button, the owner
// control, or, in a tool bar, as a command to the owner.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"
#include "afxcoll.h"

#include "KivPColorBarLayout.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPToolbarButton.h"

class CKivPColorBar;
class CKivPColorMenuButton;
class CKivPPropList;

// A control that owns a colour bar pop-up: it hears the chosen colour and
// the pop-up's end.
class CKivPColorOwnerButton : public CWnd {
public:
    COLORREF m_Color = (COLORREF)-1;
    BOOL m_bStdColorDlg = FALSE;
    CKivPColorBar* m_pPopup = nullptr;
    // Stores the colour, repaints and tells the parent (WM_COMMAND, code 0).
    virtual void SetColor(COLORREF color);
    virtual void OnPopupGone() { m_pPopup = nullptr; }
};

// The colours dialog (or, with bSystemDialog, the system colour dialog
// opened full with any colour allowed) on a start colour; TRUE and the
// colour on OK, FALSE and nothing changed otherwise.
BOOL KivPRunColorDialog(CWnd* pOwner, BOOL bSystemDialog, COLORREF colorDefault, HPALETTE hPalette,
                        COLORREF& colorRes);

class CColorButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CColorButton)
public:
    CColorButton() = default;
    CColorButton(COLORREF color, BOOL bHighlighted = FALSE);

    void Serialize(CArchive& ar) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    BOOL IsText() const { return m_bIsAutomatic || m_bIsOther || m_bIsLabel; }

    COLORREF m_Color = (COLORREF)-1;
    BOOL m_bHighlight = FALSE;
    BOOL m_bIsAutomatic = FALSE, m_bIsOther = FALSE, m_bIsLabel = FALSE;
    BOOL m_bIsDocument = FALSE, m_bIsCurrentBox = FALSE;
    CKivPColorBar* m_pParentBar = nullptr;
};

class CKivPColorBar : public CKivPPopupMenuBar {
    DECLARE_SERIAL(CKivPColorBar)
    friend class CColorPopup;
    friend class CKivPColorMenuButton;

public:
    CKivPColorBar();
    CKivPColorBar(const CArray<COLORREF, COLORREF>& colors, COLORREF color, LPCTSTR lpszAutoColor,
                  LPCTSTR lpszOtherColor, LPCTSTR lpszDocColors, CList<COLORREF, COLORREF>& lstDocColors,
                  int nColumns, int nRowsDockHorz, int nColDockVert, COLORREF colorAutomatic, UINT nCommandID,
                  CKivPColorOwnerButton* pParentBtn);
    CKivPColorBar(CKivPColorBar& src, UINT uiCommandID);
    ~CKivPColorBar() override;

    virtual BOOL CreateControl(CWnd* pParentWnd, const CRect& rect, UINT nID, int nColumns = -1,
                               CPalette* pPalette = nullptr);
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, CPalette* pPalette = nullptr, int nColumns = 0,
                        int nRowsDockHorz = 0, int nColDockVert = 0);
    virtual BOOL OpenColorDialog(COLORREF colorDefault, COLORREF& colorRes);
    virtual void Rebuild();
    void OnTearOffRemade() override;

    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_ColorSelected; }
    UINT GetCommandID() const { return m_nCommandID; }
    void SetCommandID(UINT nID) { m_nCommandID = nID; }
    void SetPropList(CKivPPropList* pPropList) { m_pWndPropList = pPropList; }
    // The size the bar needs for its grid and parts.
    // A bar torn off a pop-up's strip belongs to its window.
    BOOL m_bDeleteWithWindow = FALSE;
    void PostNcDestroy() override {
        if (m_bDeleteWithWindow) delete this;
    }

    CSize CalcSize();
    CSize GetCellSize() const { return CSize(m_metrics.cellWidth, m_metrics.cellHeight); }
    // The width the text buttons need to show their texts whole.
    int TextButtonsWidth() const;
    // Grows or shrinks the cells to fill the client rectangle.
    void FitCellsToRect(BOOL bSquare = TRUE, BOOL bCenter = TRUE);
    CColorButton* GetColorButton(int i) const;
    // Delivers a colour (-1 automatic) to whoever listens.
    void DeliverColor(COLORREF color);

    static void CreatePalette(const CArray<COLORREF, COLORREF>& arColors, CPalette& palette);
    static int InitColorsFromPalette(CArray<COLORREF, COLORREF>& colors, CPalette* pPalette);

    // ---- Tool-bar overrides
    CSize CalcLayout(DWORD dwMode, int nLength = -1) override;
    CSize CalcFixedLayout(BOOL, BOOL) override { return CalcSize(); }
    void AdjustLocations() override;
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;
    BOOL OnKey(UINT nChar) override;
    BOOL DrawButton(CDC* pDC, CKivPToolbarButton* pButton, CKivPButtonImages* pImages, BOOL bHighlighted,
                    BOOL bDrawDisabledImages) override;
    void DrawSeparator(CDC* pDC, const CRect& rect, BOOL bHorz) override;
    BOOL OnUserToolTip(CKivPToolbarButton* pButton, CString& strTTText) const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void ShowCommandMessageString(UINT uiCmdId) override;

    int m_nNumColumns = 0;
    int m_nNumRowsHorz = 0;
    int m_nNumColumnsVert = 0;
    CArray<COLORREF, COLORREF> m_colors;
    CPalette m_Palette;
    KivPColorBarMetrics m_metrics;
    COLORREF m_ColorSelected = (COLORREF)-1;
    COLORREF m_ColorAutomatic = (COLORREF)-1;
    CString m_strAutoColor, m_strOtherColor, m_strDocColors;
    CList<COLORREF, COLORREF> m_lstDocColors;
    UINT m_nCommandID = 0;
    BOOL m_bStdColorDlg = FALSE;
    BOOL m_bIsEnabled = TRUE;
    BOOL m_bIsTearOff = TRUE;
    BOOL m_bShowDocColorsWhenDocked = FALSE;
    CKivPColorOwnerButton* m_pParentBtn = nullptr;
    CKivPPropList* m_pWndPropList = nullptr;
    int m_xCenterOffset = 0, m_yCenterOffset = 0;

    void Serialize(CArchive& ar) override;

protected:
    KivPColorDock DockState() const;
    BOOL ShowsDocumentColors() const;
    KivPColorGrid Grid() const;
    // The pop-up bar of an owner control (not a colour menu button's).
    BOOL IsOwnerControlPopup() const { return (m_pParentBtn != nullptr || m_pWndPropList != nullptr) && !m_bIsTearOff; }
    CKivPColorMenuButton* GetParentMenuButton() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    // On a palette screen: the bar's palette realised for the screen, so
    // that what it draws off screen keeps its colours when copied there.
    void RealizeOwnPalette();
    afx_msg void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};

// The pop-up a colour menu button drops down: a frame holding one colour bar.
class CColorPopup : public CKivPPopupMenu {
    DECLARE_DYNAMIC(CColorPopup)
public:
    CColorPopup(const CArray<COLORREF, COLORREF>& colors, COLORREF color, LPCTSTR lpszAutoColor,
                LPCTSTR lpszOtherColor, LPCTSTR lpszDocColors, CList<COLORREF, COLORREF>& lstDocColors,
                int nColumns, int nHorzDockRows, int nVertDockColumns, COLORREF colorAutomatic, UINT uiCommandID,
                CKivPColorOwnerButton* pParentBtn = nullptr);
    ~CColorPopup() override;

    BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE,
                BOOL bOwnMessage = FALSE) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    CKivPColorBar& GetColorBar() { return m_wndColorBar; }
    // A floating, dockable copy of the bar (only for a colour menu button's
    // pop-up); NULL when it cannot be made.
    CKivPColorBar* TearOff(CWnd* pWndParent, UINT uiID, LPCTSTR lpszTitle);
    // The drag off the tear-off strip (a menu button with a tear-off id):
    // the torn-off bar floats at the point and the menus close.
    BOOL TearOffAt(CPoint ptScreen);

    BOOL m_bEnabledInCustomizeMode = FALSE;

protected:
    CKivPColorBar m_wndColorBar;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    // The pop-up menu's timer of its opening animation.
    enum { kAnimationTimer = 1 };
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
