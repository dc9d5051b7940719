// One page of the outlook bar: a tool bar that stands its large buttons
// (image above word-wrapped text) in one centred column, scrolls them with
// two small arrow buttons, and may paint a tiled background bitmap.
#pragma once

#include "KivPButton.h"
#include "KivPButtonImages.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"

class CKivPOutlookBar;
class CKivPOutlookBarPane;

// One large button of a page.
class CKivPOutlookButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CKivPOutlookButton)
public:
    CKivPOutlookButton();
    ~CKivPOutlookButton() override;

    void OnChangeParentWnd(CWnd* pWndParent) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void SetImage(int iImage) override { m_iImage = iImage; }
    BOOL CanBeDropped(CKivPToolBar* pToolbar) override;
    virtual BOOL IsOutlookPane(CWnd* pWnd) const;

    CKivPOutlookBarPane* m_pWndParentBar = nullptr;
    CSize m_sizeImage;
    BOOL m_bIsWholeText = TRUE;
};

class CKivPOutlookBarPane : public CKivPToolBar {
    DECLARE_SERIAL(CKivPOutlookBarPane)
public:
    CKivPOutlookBarPane();
    ~CKivPOutlookBarPane() override;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT,
                        UINT uiID = (UINT)-1, DWORD dwLibraryStyle = 0);
    using CKivPToolBar::Create;

    // A button with image iImage of the shared strip; iInsertAt -1: last.
    BOOL AddButton(int iImage, LPCTSTR lpszLabel, UINT iIdCommand, int iInsertAt = -1);
    // A button whose image is drawn from the icon (the icon is destroyed).
    BOOL AddButton(HICON hIcon, LPCTSTR lpszLabel, UINT iIdCommand, int iInsertAt = -1);
    // A button whose image is the bitmap (kept by the caller).
    BOOL AddButton(HBITMAP hBmp, LPCTSTR lpszLabel, UINT iIdCommand, int iInsertAt = -1);
    // Adds an image to the strip every page draws from; the first image
    // fixes the size of all. Answers its index (-1 on failure).
    static int AddBitmapImage(HBITMAP hBmp);
    static CKivPButtonImages& SharedImages();
    static CSize GetOutlookImageSize();
    // Empties the strip (tests and program end).
    static void ClearSharedImages();

    // A bitmap resource tiled behind the buttons (0: none).
    void SetBackImage(UINT uiImageID);
    void SetBackColor(COLORREF color);
    COLORREF GetBackColor() const { return m_clrBackColor; }
    void SetTextColor(COLORREF clrRegText) { m_clrRegText = clrRegText; }
    virtual void FillBackground(CDC* pDC, CRect rectFill);

    // One step of scrolling each way.
    void ScrollUp();
    void ScrollDown();
    int GetScrollOffset() const { return m_iScrollOffset; }
    int GetFirstVisibleButton() const { return m_iFirstVisibleButton; }
    BOOL HasMoreButtonsBelow() const { return m_bScrollDown; }
    CKivPButton& GetScrollUpButton() { return m_btnUp; }
    CKivPButton& GetScrollDownButton() { return m_btnDown; }
    // Set by the outlook window before it moves the page into place.
    void SetPageSize(int cx, int cy) {
        m_nSize = cx;
        m_nPageHeight = cy;
    }

    // ---- The tool bar's operations
    void RemoveAllButtons() override;
    void AdjustLocations() override;
    void DoPaint(CDC* pDC) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    BOOL RestoreOriginalState() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;
    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;

    // ---- Torn off and docked back
    // A floating page docks only into an outlook bar: its own on a double
    // click (the one it is dragged onto is handed it by the docking pane
    // that holds it); every other target refuses it.
    BOOL Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) override;
    // The visible outlook bar whose window holds the screen point (not one
    // inside this page's own floating frame), or NULL.
    CKivPOutlookBar* OutlookBarFromPoint(CPoint ptScreen) const;
    // Leaves what holds it and becomes the last, active tab of the bar,
    // labelled with its window text.
    BOOL DockToOutlookBar(CKivPOutlookBar* pBar);
    // The outlook bar a torn-off page came from (NULL when none).
    CKivPOutlookBar* GetOriginOutlookBar() const;
    void SetOriginOutlookBar(CKivPOutlookBar* pBar);
    // A page floats only inside the docking pane its outlook window wraps
    // it in when it is torn off (CKivPOutlookBarDockingPane), never alone:
    // a stored layout that names its id floats nothing.
    BOOL CanFloat() const override { return FALSE; }

    enum { IdScrollUp = 1, IdScrollDown = 2, ScrollDelay = 200 };

protected:
    void PlaceScrollButton(CKivPButton& button, BOOL bShow, const CRect& rect);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSysColorChange();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

protected:
    CKivPButtonImages m_Images;  // the background bitmap
    CSize m_bmpBack;
    COLORREF m_clrBackColor;
    COLORREF m_clrTransparentColor = RGB(255, 0, 255);
    UINT m_uiBackImageId = 0;
    COLORREF m_clrRegText = (COLORREF)-1;
    CKivPButton m_btnUp, m_btnDown;
    int m_iScrollOffset = 0;
    int m_iFirstVisibleButton = 0;
    BOOL m_bScrollDown = FALSE;
    BOOL m_bDrawShadedHighlight = FALSE;  // a usable background bitmap
    HWND m_hRecentOutlookWnd = nullptr;
    int m_nSize = -1;
    int m_nPageHeight = -1;
    DWORD m_dwLibraryStyle = 0;

    friend class CKivPOutlookButton;
};
