// The drop-down that holds a calculator for an edit with a browse button.
// It is the library's pop-up menu with the calculator bar in place of its
// menu items: it registers with the pop-up tracking like any menu, and
// closes on "=", Escape, a click outside, or a second click on the edit's
// button. It is allocated with new and deletes itself when its window is
// destroyed.
#pragma once

#include "KivPCalculator.h"
#include "KivPPopupMenu.h"

class CKivPCalculatorPopup : public CKivPPopupMenu {
    DECLARE_DYNAMIC(CKivPCalculatorPopup)
public:
    CKivPCalculatorPopup(double dblValue, UINT uiCommandID, CKivPCalcEdit* pParentEdit);
    ~CKivPCalculatorPopup() override;

    BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE,
                BOOL bOwnMessage = FALSE) override;
    // Shown at a screen point (the top-left corner), owned by pWndParent.
    // On failure the object is gone.
    BOOL CreatePopup(CWnd* pWndParent, int x, int y);
    void RecalcLayout(BOOL bNotify = TRUE) override;
    CKivPCalculator& GetCalculator() { return m_wndCalculator; }
    // The edit's window rectangle (screen): a click there is the edit's.
    void SetParentEditRect(const CRect& rect) { m_rectParentEdit = rect; }
    const CRect& GetParentEditRect() const { return m_rectParentEdit; }

protected:
    CKivPCalculator m_wndCalculator;
    CRect m_rectParentEdit;
    // The pop-up menu's timer of its opening animation.
    enum { kAnimationTimer = 1 };
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
