// A dialog window of the library (TDialog: CDialog or CPropertyPage) with
// the dialog companion: a popup menu opened from it behaves as in a frame
// (keys go to the open menu, a click outside closes it) and its caption
// stays drawn active while the user works in one of the library's floating
// windows.
#pragma once

#include "KivPDlgImpl.h"

template <class TDialog>
class CKivPDlgBase : public TDialog {
public:
    using TDialog::TDialog;

    // The popup menu now open over the window (NULL: none); the popup menu
    // tells it when it opens and closes.
    void SetActiveMenu(CWnd* pMenu) { m_Impl.SetActiveMenu(pMenu); }

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (m_Impl.PreTranslateMessage(pMsg)) return TRUE;
        return TDialog::PreTranslateMessage(pMsg);
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (m_Impl.OnCommand(wParam, lParam)) return TRUE;
        return TDialog::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ACTIVATE) {
            m_Impl.OnActivate(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        } else if (message == WM_NCACTIVATE) {
            wParam = m_Impl.OnNcActivate(static_cast<BOOL>(wParam));
        }
        return TDialog::WindowProc(message, wParam, lParam);
    }

    CKivPDlgImpl m_Impl{*this};
};
