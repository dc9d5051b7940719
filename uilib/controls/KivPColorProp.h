// A property row holding a colour (kept in the value as VT_I4; -1 means
// automatic). The list recognises it for the colour pop-up's choice
// (CKivPPropList::UpdateColor) and its closing (CloseColorPopup).
#pragma once

#include "KivPProp.h"

#ifdef _WIN32

class CKivPColorProp : public CKivPProp {
    DECLARE_DYNAMIC(CKivPColorProp)
    friend class CKivPPropList;

public:
    CKivPColorProp(const CString& strName, COLORREF color, LPCTSTR lpszDescr = nullptr, DWORD_PTR dwData = 0);
    ~CKivPColorProp() override;

    COLORREF GetColor() const { return m_Color; }
    // Stores the colour (and the value), repaints the row and shows the new
    // text in an open edit field.
    void SetColor(COLORREF color);
    CWnd* GetPopup() const { return m_pPopup; }

protected:
    COLORREF m_Color;
    CWnd* m_pPopup = nullptr;
};

#endif  // _WIN32
