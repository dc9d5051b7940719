// A button that looks like a hyperlink (underlined, in the link colour,
// the hover colour under the mouse) and opens its address through the
// shell: the prefix followed by the address, or by the button's own text
// when no address is set.
#pragma once

#include "KivPButton.h"

class CKivPURLLinkButton : public CKivPButton {
    DECLARE_DYNAMIC(CKivPURLLinkButton)
public:
    CKivPURLLinkButton();
    ~CKivPURLLinkButton() override;

    void SetURL(LPCTSTR lpszURL) { m_strURL = lpszURL ? lpszURL : ""; }
    void SetURLPrefix(LPCTSTR lpszPrefix) { m_strPrefix = lpszPrefix ? lpszPrefix : ""; }
    // What a click opens.
    CString GetTarget() const;

    CSize SizeToContent(BOOL bCalcOnly = FALSE) override;

    // Opens a target; a test may replace it to see what would be opened.
    static void (*m_pfnOpen)(const CString& strTarget);

protected:
    void OnDraw(CDC* pDC, const CRect& rect, UINT uiState) override;
    void OnDrawFocusRect(CDC* pDC, const CRect& rectClient) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()

protected:
    CString m_strURL;
    CString m_strPrefix;
};
