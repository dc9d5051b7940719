/*
 * Keeps a colour row's member, its stored value and what the list and an open editor show in step.
 */
#include "KivPColorProp.h"

#include "KivPPropList.h"

IMPLEMENT_DYNAMIC(CKivPColorProp, CKivPProp)

CKivPColorProp::CKivPColorProp(const CString& strName, COLORREF color, LPCTSTR lpszDescr, DWORD_PTR dwData)
    : CKivPProp(strName, KivPLongValue(static_cast<LONG>(color)), lpszDescr, dwData), m_Color(color) {}

CKivPColorProp::~CKivPColorProp() = default;

void CKivPColorProp::SetColor(COLORREF color) {
    m_Color = color;
    m_varValue.vt = VT_I4;
    m_varValue.lVal = static_cast<LONG>(color);
    CKivPPropList* pList = GetListWnd();
    // A property outside a created list, or whose row rectangle is empty, takes the colour without
    // any repainting.
    if (pList != nullptr && pList->GetSafeHwnd() != nullptr && !m_Rect.IsEmpty()) {
        CRect rect(m_Rect.left, m_Rect.top + 1, m_Rect.right, m_Rect.bottom - 1);
        pList->InvalidateRect(rect);
        pList->UpdateWindow();
    }
    SetEditorText(FormatProperty());
}
