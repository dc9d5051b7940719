// A scrolling grid of image-only buttons, one per image of a strip (the
// user images of the Button Appearance dialog). Selecting a button tells
// the parent with WM_COMMAND (the control id, this window).
#pragma once

#include "afxwin.h"
#include "afxcoll.h"

#include "KivPImageEditGeometry.h"

class CKivPButtonImages;
class CKivPToolbarButton;

class CKivPButtonsList : public CWnd {
public:
    CKivPButtonsList();
    ~CKivPButtonsList() override;

    // Takes the place of a placeholder control of the dialog.
    BOOL CreateOnPlaceHolder(CWnd* pParent, UINT nID);
    void SetImages(CKivPButtonImages* pImages);
    CKivPButtonImages* GetImages() const { return m_pImages; }
    // Takes ownership of the button.
    void AddButton(CKivPToolbarButton* pButton);
    void RemoveButtons();
    int GetCount() const { return static_cast<int>(m_Buttons.GetCount()); }
    CKivPToolbarButton* GetButton(int i) const;
    CKivPToolbarButton* GetSelectedButton() const { return m_pSelButton; }
    // Selects the button that shows the image (-1 or none found: clears).
    BOOL SelectButton(int iImage);
    void SelectButton(CKivPToolbarButton* pButton);
    void EnableDragFromList(BOOL bEnable = TRUE) { m_bEnableDragFromList = bEnable; }
    int GetScrollOffset() const { return m_iScrollOffset; }
    const KivPImageGridLayout& GetLayout() const { return m_layout; }
    // The button's cell in client coordinates (scrolled), empty when none.
    CRect GetButtonRect(int i) const;

protected:
    void RebuildLocations();
    int HitTest(CPoint point) const;
    void ScrollTo(int iPos);
    void EnsureVisible(int i);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSysColorChange();
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()

    CObList m_Buttons;
    CKivPButtonImages* m_pImages = nullptr;
    CSize m_sizeButton;
    BOOL m_bInited = FALSE;
    BOOL m_bHasFocus = FALSE;
    CKivPToolbarButton* m_pSelButton = nullptr;
    int m_iScrollOffset = 0;
    KivPImageGridLayout m_layout;
    CScrollBar m_wndScrollBar;
    BOOL m_bEnableDragFromList = FALSE;
};
