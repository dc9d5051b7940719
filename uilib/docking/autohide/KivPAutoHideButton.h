// The button on an auto-hide strip that stands for one auto-hidden pane:
// not a window, a rectangle of its tool bar that draws the pane's icon and
// text (turned for the left and right edges).
#pragma once

#include "afxwin.h"
#include "KivPBarStyles.h"

class CKivPAutoHideToolBar;
class CKivPDockingControlBar;

class CKivPAutoHideButton : public CObject {
    DECLARE_DYNCREATE(CKivPAutoHideButton)
public:
    CKivPAutoHideButton();
    ~CKivPAutoHideButton() override;

    virtual BOOL Create(CKivPAutoHideToolBar* pParentBar, CKivPDockingControlBar* pAutoHideWnd, DWORD dwAlignment);
    virtual void ShowButton(BOOL bShow) { m_bVisible = bShow; }
    virtual BOOL IsVisible() const { return m_bVisible; }
    virtual void OnDraw(CDC* pDC);
    virtual void OnFillBackground(CDC* pDC, CRect rect);
    virtual void OnDrawBorder(CDC* pDC, CRect rectBounds, CRect rectBorderSize);
    virtual void SetGroupLeader(CKivPDockingControlBar* pLeader);
    // The text's extent, each side plus the border; turned on a vertical
    // strip; (0, 0) without text.
    virtual CSize GetTextSize() const;

    CSize GetSize() const;
    BOOL IsHorizontal() const { return (m_dwAlignment & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
    // Slides the pane out (or in); the tool bar hears of it either way.
    void ShowAttachedWindow(BOOL bShow);
    CRect GetRect() const { return m_rect; }
    void MoveButton(const CRect& rect) { m_rect = rect; }
    BOOL IsActive() const { return m_bIsActive; }
    void SetActive(BOOL bActive) { m_bIsActive = bActive; }
    DWORD GetAlignment() const { return m_dwAlignment; }
    CKivPDockingControlBar* GetAutoHideWindow() const { return m_pAutoHideWindow; }
    CKivPAutoHideToolBar* GetParentToolBar() const { return m_pParentBar; }

    CRect m_rect;  // the tool bar's client coordinates
    BOOL m_bIsActive = FALSE;
    DWORD m_dwAlignment = 0;
    int m_nReserved = 0;
    BOOL m_bVisible = FALSE;
    CKivPAutoHideToolBar* m_pParentBar = nullptr;
    CKivPDockingControlBar* m_pAutoHideWindow = nullptr;

    static const int m_nMarginSize = 1;
    static const int m_nBorderSize = 2;
    static const int m_nTextMargin = 10;  // between the icon and the text
    static const int m_nTextSizeNoIcon = 20;
    // An inactive tool bar's button with an icon shows only the icon.
    static BOOL m_bOverlappingTabs;
    // The class the library makes its buttons of (an application may
    // replace it with a class derived from this one).
    static CRuntimeClass* m_pAutoHideButtonRTC;
};
