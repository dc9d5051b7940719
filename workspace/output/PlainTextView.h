// The view of a CPlainTextDoc: read-only text in "Courier New" that follows
// the end of the text after each reload when the user's preference says so,
// and otherwise keeps the line being read on top. Windows builds only.
#pragma once

#include "afxrich.h"

#ifdef _WIN32

#include "ConsoleText.h"
#include "LineWindow.h"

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
    // first when the source started afresh, then brings what is new, a
    // slice at a time: each slice is a bounded piece of work for the
    // user-interface thread, and the slices after the first run on a
    // timer, so that the user's input is answered in between. The control
    // holds only a window of the output's lines (LineWindow): a view that
    // follows the end and finds more new lines than one load brings shows
    // the last lines instead of adding them all, so it is never more than
    // one refresh behind and its memory does not grow with the run.
    void CatchUp(bool bStartOver);
    // Whether text that the last refresh found is still to be added.
    bool IsCatchingUp() const { return m_bCatchingUp; }
    // The lines the control holds at most, a refresh adds at most and a
    // scroll to the window's edge brings (before any text is shown).
    void SetWindowLines(size_t nMax, size_t nLoad, size_t nChunk);
    const LineWindow& Window() const { return m_Window; }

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
    // Works on the refresh for at most about kSliceMs; true when some is
    // still left.
    bool RunSlice();
    // Plans what the window does with what the last refresh found; false
    // when there is nothing to do.
    bool NextStep();
    // The window holds what the step brought; lines over its size go.
    void EndStep();
    // Erases and adds one piece at the end of the text.
    void ApplyPiece(size_t nErase, const char* pText, size_t nLength);
    // After the user scrolled: at the window's first (last) line, the
    // lines before (after) it are brought, the line being read kept in
    // place.
    void LoadAtEdges(bool bTop, bool bBottom);
    bool ShowsTextTop() const;
    bool ShowsTextEnd() const;
    LONG TextLength() const;
    // Where the control's paragraph k starts (its text's length when it
    // has fewer).
    LONG ParagraphStart(size_t k) const;
    void RemoveText(LONG nFrom, LONG nTo);
    void EmptyText();

    // The line at the top of the view and the selection, by character.
    struct Place {
        LONG nTopChar;
        CHARRANGE sel;
    };
    Place SavePlace() const;
    // The same text on top and selected after nShift characters came
    // (went, when negative) before them.
    void RestorePlace(const Place& place, LONG nShift);

    int m_nFirstLineBefore = 0;
    ConsoleEdit m_Pending;  // read from the source, not yet in the control
    bool m_bCatchingUp = false;
    LineWindow m_Window;
    WindowStep m_Step;      // what the slices are working on
    bool m_bLoading = false;
    DECLARE_MESSAGE_MAP()
};

#endif  // _WIN32
