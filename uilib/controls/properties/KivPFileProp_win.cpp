/*
 * Lets the user pick a path in a modal file dialog opened from the row's button, and stores it as
 * the row's string value. The button is drawn pressed while the dialog is up; focus then goes to
 * the open editor or, without one, to the list.
 */
#include "KivPFileProp.h"

#include "KivPPropList.h"
#include "afxdlgs.h"

IMPLEMENT_DYNAMIC(CKivPFileProp, CKivPProp)

CKivPFileProp::CKivPFileProp(const CString& strName, BOOL bOpenFileDialog, const CString& strFileName,
                             LPCTSTR lpszDefExt, DWORD dwFlags, LPCTSTR lpszFilter, LPCTSTR lpszDescr,
                             DWORD_PTR dwData)
    : CKivPProp(strName, CKivPTextValue(strFileName), lpszDescr, dwData),
      m_bOpenFileDialog(bOpenFileDialog),
      m_dwFileDialogFlags(dwFlags),
      m_strDefExt(lpszDefExt != nullptr ? lpszDefExt : ""),
      m_strFilter(lpszFilter != nullptr ? lpszFilter : "") {
    // Replaces the flags outright, so the row starts with a browse button and no list or spin
    // control.
    m_dwFlags = KIVP_PROP_HAS_BUTTON;
}

CKivPFileProp::~CKivPFileProp() = default;

void CKivPFileProp::OnClickButton(CPoint) {
    CKivPPropList* pList = GetListWnd();
    if (pList == nullptr) return;
    m_bButtonIsDown = TRUE;
    Redraw();

    CString strPath = KivPBstrText(m_varValue.bstrVal);
    CFileDialog dlg(m_bOpenFileDialog, m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDefExt), strPath,
                    m_dwFileDialogFlags, m_strFilter.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strFilter), pList);
    if (dlg.DoModal() == IDOK) {
        strPath = dlg.GetPathName();
        SetEditorText(strPath);
        // Allocated before the old value is cleared, so a failed allocation leaves the variant
        // with its previous path.
        BSTR bstr = KivPAllocBstr(strPath);
        if (bstr != nullptr) {
            VariantClear(&m_varValue);
            m_varValue.vt = VT_BSTR;
            m_varValue.bstrVal = bstr;
        }
    }

    m_bButtonIsDown = FALSE;
    Redraw();
    if (m_pWndInPlace != nullptr)
        m_pWndInPlace->SetFocus();
    else
        pList->SetFocus();
}
