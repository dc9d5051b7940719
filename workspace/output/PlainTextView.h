// The view of a CPlainTextDoc: read-only text in "Courier New" that follows
// the end of the text after each reload when the user's preference says so,
// and otherwise keeps the line being read on top. Windows builds only.
#pragma once

#include "afxrich.h"

#ifdef _WIN32

#include "ConsoleText.h"

// Resources of the program: the text windows' icon and the "Edit menu".
const UINT IDI_PLAINTEXT_DOC = 192;
const UINT IDR_PLAINTEXT_EDIT_MENU = 130;

class CPlainTextDoc;

class CPlainTextView : public CRichEditView {
    DECLARE_DYNCREATE(CPlainTextView)
public:
    CPlainTextView();

    CPlainTextDoc* GetDocument() const;

    // Around every (re)load of the document's text from a file.
    void RememberPosition();
    void PlaceAfterReload();

    // After a refresh of the output the document follows: empties the text
    // first when the source started afresh, then adds what is new, a slice
    // at a time: each slice is a bounded piece of work for the
    // user-interface thread, whatever the length of the run, and the
    // slices after the first run on a timer, so that the user's input is
    // answered in between.
    void CatchUp(bool bStartOver);
    // Whether text that the last refresh found is still to be added.
    bool IsCatchingUp() const { return m_bCatchingUp; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CHARFORMATA m_cfCourier;  // the text's format
    CHARFORMATA m_cfTimes;    // prepared, not used

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnEditNothing();
    afx_msg void OnUpdateEditNever(CCmdUI* pCmdUI);
    afx_msg void OnDestroy();
    afx_msg void OnFilePrintPreview();
    void ApplyTextFormat();
    // Adds text for at most about kSliceMs; true when some is still left.
    bool RunSlice();
    // Erases and adds one piece at the end of the text.
    void ApplyPiece(size_t nErase, const char* pText, size_t nLength);

    int m_nFirstLineBefore = 0;
    ConsoleEdit m_Pending;  // read from the source, not yet in the control
    bool m_bCatchingUp = false;
    DECLARE_MESSAGE_MAP()
};

#endif  // _WIN32
