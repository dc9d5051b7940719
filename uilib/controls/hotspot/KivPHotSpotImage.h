// A picture, scrollable when larger than the control, whose rectangular hot
// spots light up from a second picture under the mouse and report their
// command id to the parent when clicked (WM_COMMAND, BN_CLICKED; the parent
// reads GetClickedID()).
#pragma once

#include "afxwin.h"
#include "afxgdi.h"
#include "afxstdctrl.h"
#include "afxcoll.h"

#include "KivPHotSpot.h"

class CKivPHotSpotImage : public CButton {
    DECLARE_DYNAMIC(CKivPHotSpotImage)
public:
    CKivPHotSpotImage();
    ~CKivPHotSpotImage() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The hot spot at a client point (only while this control is the
    // window under the point on the screen), or null.
    virtual CKivPHotSpot* HitTestImage(CPoint point);
    virtual void OnDrawImage(CDC* pDC, CRect rect);
    virtual void OnDrawHotSpot(CDC* pDC, CRect rect, CKivPHotSpot* pHotSpot);
    // Replaces both pictures (either may be null) and removes every hot spot;
    // with bDelete the control deletes the bitmaps when they are replaced or
    // the control goes.
    virtual void SetImage(HBITMAP hImage, HBITMAP hHotImage, BOOL bDelete = TRUE);
    virtual BOOL HasHotImage() const { return m_hHotImage != nullptr; }
    virtual CKivPHotSpot* FindHotSpot(UINT nID) const;
    // Horizontal code in the low byte, vertical in the high byte; 0xFF for
    // an axis that does not change.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    virtual void PrepareDC(CDC* pDC);

    // FALSE when a hot spot with this id exists already.
    BOOL AddHotSpot(UINT nID, const CRect& rectImage);
    void RemoveAllHotSpots();
    UINT GetClickedID() const { return m_nClickedID; }
    CSize GetImageSize() const { return CSize(m_nWidth, m_nHeight); }
    CSize GetLineStep() const { return CSize(m_nLineX, m_nLineY); }
    CSize GetPageStep() const { return CSize(m_nPageX, m_nPageY); }
    INT_PTR GetHotSpotCount() const { return m_HotSpots.GetCount(); }
    CKivPHotSpot* GetHotSpot() const { return m_pHot; }

    COLORREF m_clrBack = RGB(255, 255, 255);

protected:
    void PreSubclassWindow() override;
    void UpdateScrollBars();
    void InvalidateHotSpot(CKivPHotSpot* pHotSpot);
    void DeleteImages();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    HBITMAP m_hImage = nullptr;
    HBITMAP m_hHotImage = nullptr;
    BOOL m_bDeleteImages = FALSE;
    int m_nWidth = 0, m_nHeight = 0;
    CObList m_HotSpots;
    CKivPHotSpot* m_pHot = nullptr;
    CKivPHotSpot* m_pPressed = nullptr;
    UINT m_nClickedID = 0;
    int m_nLineX = 0, m_nLineY = 0, m_nPageX = 0, m_nPageY = 0;
};
