// CFormView: a view whose window is a child dialog made from a dialog
// template, with its controls (ActiveX controls of the template included)
// and the dialog keyboard interface. The template's size is the form's
// size: the scroll range until the view sets another. Windows builds only;
// include afxwin.h.
#pragma once

#include "afxwin.h"

#ifdef _WIN32

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(LPCTSTR lpszTemplateName);
    explicit CFormView(UINT nIDTemplate);

    // The class name is not used: the window is the dialog manager's. The
    // template is made a child window whatever its own style says; FALSE
    // when it cannot be found or one of its controls cannot be made.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    // The form's client size at creation, in pixels.
    CSize GetFormSize() const { return m_sizeForm; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnDraw(CDC*) override {}

    LPCTSTR m_lpszTemplateName;
    CSize m_sizeForm;
};

#endif  // _WIN32
