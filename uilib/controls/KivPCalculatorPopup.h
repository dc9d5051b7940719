// The drop-down that holds a calculator for an edit with a browse button.
// It is the library's pop-up menu window with the calculator as its only
// child; it closes on "=", Escape, a click outside, or a second click on
// the edit's button. It is allocated with new and deletes itself when its
// window is destroyed.
#pragma once

#include "KivPCalculator.h"
#include "KivPPopupMenu.h"

class CKivPCalculatorPopup : public CKivPPopupMenu {
public:
    CKivPCalculatorPopup(double dblValue, UINT uiCommandID, CKivPCalcEdit* pParentEdit);
    ~CKivPCalculatorPopup() override;

    // Shown at a screen point (the top-left corner), owned by pWndParent.
    // On failure the object is deleted.
    BOOL CreatePopup(CWnd* pWndParent, int x, int y);
    CKivPCalculator& GetCalculator() { return m_wndCalculator; }
    // The edit's window rectangle (screen): a click there is the edit's.
    void SetParentEditRect(const CRect& rect) { m_rectParentEdit = rect; }
    const CRect& GetParentEditRect() const { return m_rectParentEdit; }

protected:
    CKivPCalculator m_wndCalculator;
    CRect m_rectParentEdit;
};
