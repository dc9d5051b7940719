// Rich edit documents and views: a document whose contents live in the
// rich edit control of its view, read and written through an archive as
// plain text or as rich text.
//
// Embedded objects are not supported: no item is ever created, so a
// document never has an item active in place. The item class exists so
// that documents can name their item class.
//
// Windows builds only.
#pragma once

#include "afxwin.h"

#ifdef _WIN32

#include <richedit.h>
#include <richole.h>

class CRichEditCtrl;
class CRichEditDoc;
class CRichEditView;

class CRichEditCntrItem : public CCmdTarget {
    DECLARE_SERIAL(CRichEditCntrItem)
public:
    explicit CRichEditCntrItem(REOBJECT* preo = nullptr, CRichEditDoc* pContainer = nullptr);
    ~CRichEditCntrItem() override;

    CRichEditDoc* GetDocument() const { return m_pDocument; }
    BOOL IsInPlaceActive() const { return FALSE; }
    void Deactivate() {}

protected:
    CRichEditDoc* m_pDocument;
};

class CRichEditDoc : public CDocument {
    DECLARE_DYNAMIC(CRichEditDoc)
public:
    CRichEditDoc();
    ~CRichEditDoc() override;

    // TRUE: the archive holds rich text; FALSE: plain text (code page 1252).
    BOOL m_bRTF;

    // The item object for an embedded object (see above: never called by
    // the layer itself).
    virtual CRichEditCntrItem* CreateClientItem(REOBJECT* preo = nullptr) const = 0;
    // The view that holds the text (the first rich edit view of the document).
    CRichEditView* GetView() const;
    // The item active in place in pWnd: always NULL (no embedding).
    CRichEditCntrItem* GetInPlaceActiveItem(CWnd* pWnd) const { return nullptr; }

    // The text goes through the view's control.
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    BOOL IsModified() override;
    void SetModifiedFlag(BOOL bModified = TRUE) override;
};

class CRichEditView : public CView {
    DECLARE_DYNCREATE(CRichEditView)
public:
    CRichEditView();
    ~CRichEditView() override;

    enum WordWrapType { WrapNone = 0, WrapToWindow = 1, WrapToTargetDevice = 2 };

    // The view is the control: the same window, seen through the control's
    // wrapper (which adds no data of its own).
    CRichEditCtrl& GetRichEditCtrl() const;
    CRichEditDoc* GetDocument() const;

    // Page margins for printing, in twips.
    void SetMargins(const CRect& rectMargin) { m_rectMargin = rectMargin; }
    CRect GetMargins() const { return m_rectMargin; }
    // The paper size used when printing, in twips (US letter by default).
    void SetPaperSize(CSize sizePaper) { m_sizePaper = sizePaper; }
    CSize GetPaperSize() const { return m_sizePaper; }

    // Loads (bSelection: replaces the selection with) or stores the text.
    void Serialize(CArchive& ar) override;
    void Stream(CArchive& ar, BOOL bSelection);
    // Empties the text, the undo buffer and the modified mark.
    virtual void DeleteContents();

    // Formats the characters [nIndexStart, nIndexStop) onto the page of
    // hDC inside the margins; answers the index of the first character
    // that did not fit (nIndexStop when all did). bDraw FALSE only measures.
    long PrintPage(HDC hDC, long nIndexStart, long nIndexStop, BOOL bDraw = TRUE);
    // Ends a series of PrintPage calls (frees the control's format cache).
    void EndPrintPages();
    // The character indexes at which the pages of hDC start.
    CDWordArray m_aPageStart;

    // Printing and its preview: the text in the control's default font,
    // broken into the lines that fit between the margins of the printer's
    // page, as many lines a page as fit.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;

    int m_nWordWrap;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnEditSelectAll();
    afx_msg void OnUpdateNeedSel(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedClip(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    void WrapChanged();

    CRect m_rectMargin;
    CSize m_sizePaper;

private:
    // The page's layout on the printer: its lines, the first line of each
    // page, and the font's height and the margins in printer pixels.
    struct PrintLayout;
    PrintLayout* m_pPrintLayout = nullptr;
    HFONT CreatePrintFont(HDC hDC, int nHeight) const;

    DECLARE_MESSAGE_MAP()
};

#endif  // _WIN32
