// The view of a CPlainTextDoc: read-only text in "Courier New" that follows
// the end of the text after each reload when the user's preference says so,
// and otherwise keeps the line being read on top. Windows builds only.
#pragma once

#include "afxrich.h"

#ifdef _WIN32

// Resources of the program: the text windows' icon and the "Edit menu".
const UINT IDI_PLAINTEXT_DOC = 192;
const UINT IDR_PLAINTEXT_EDIT_MENU = 130;

class CPlainTextDoc;

class CPlainTextView : public CRichEditView {
    DECLARE_DYNCREATE(CPlainTextView)
public:
    CPlainTextView();

    CPlainTextDoc* GetDocument() const;

    // Around every (re)load of the document's text.
    void RememberPosition();
    void PlaceAfterReload();

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CHARFORMATA m_cfCourier;  // the text's format
    CHARFORMATA m_cfTimes;    // prepared, not used

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnEditNothing();
    afx_msg void OnUpdateEditNever(CCmdUI* pCmdUI);
    afx_msg void OnDestroy();
    afx_msg void OnFilePrintPreview();
    void ApplyTextFormat();

    int m_nFirstLineBefore = 0;
    DECLARE_MESSAGE_MAP()
};

#endif  // _WIN32
