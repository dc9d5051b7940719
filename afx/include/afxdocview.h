// Documents, views, document templates and the document manager: the data
// a user opens and saves, the windows that show it, and what ties a kind of
// document to its frame and view classes. Windows builds only; include
// afxwin.h.
#pragma once

#include "afxframe.h"

#ifdef _WIN32

// Declares the document side of a windowed program: what is open, what shows it, and which classes
// belong together. CDocManager keeps the templates, a template names the document, frame and view
// classes and tracks its documents, and a document lists its views while each view points back to
// it. Opening a file runs down that chain, from the manager's prompt through MatchDocType to the
// chosen template's OpenDocumentFile. Changes travel the other way: a view alters the document,
// which calls UpdateAllViews so that the views redraw. Closing asks first through SaveModified,
// then detaches views and document.
class CDocTemplate;
class CDocManager;
class CRecentFileList;
struct CPrintInfo;
struct CPrintPreviewState;
class CArchive;

// Derives from CCmdTarget, not CWnd, so a document has no window of its own. Menu commands reach
// its message map because a view or frame forwards them through OnCmdMsg.
class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Also makes the file's name the title, and adds it to the recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    // Empties the path alone; the title, the modified flag and the template link stay as they
    // were.
    void ClearPathName() { m_strPathName.Empty(); }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    // Answers from the stored flag, so an edit counts as unsaved only once SetModifiedFlag has
    // been called. Being virtual, it can be overridden by a document that works out its state in
    // another way.
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // ---- Views
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Null when the document has no views, so test the position before each GetNextView call,
    // which also advances it; it becomes null after the last view.
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& rPosition) const;
    // Pass the view that made the change as pSender to leave it out, or null to reach all views.
    // lHint and pHint go on to OnUpdate; their defaults, 0 and null, tell a view nothing about
    // which part changed.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
    void DisconnectViews();
    virtual void OnChangedViewList();
    // Numbers the frames of this document (":1", ":2") when it has several.
    virtual void UpdateFrameCounts();

    // ---- Life cycle
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    // Pairs with ReleaseFile, which must be given the file back: bAbort FALSE closes it normally,
    // TRUE drops it after a failure without throwing again.
    virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

    // ---- Closing: the save prompt
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Asks "Save changes to ...?" when modified: Yes saves (FALSE if that
    // fails), No discards, Cancel answers FALSE.
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // A null or empty path makes it prompt for a name. With bReplace FALSE the data is written as
    // a copy and the document keeps its present path.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    // Holds untyped pointers and does not own the views; a view must be taken out before it is
    // destroyed, or the next walk of the list would follow a dead pointer.
    CPtrList m_viewList;
    BOOL m_bModified;
    BOOL m_bAutoDelete;  // deleted when its last view goes
    BOOL m_bEmbedded;

protected:
    DECLARE_MESSAGE_MAP()
    friend class CDocTemplate;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual BOOL IsSelected(const CObject* pDocItem) const;

    // Pure, so each concrete view must supply it. The screen and the default OnPrint share it, so
    // drawing should rely on pDC rather than on the window.
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

    // Printing entry points: the default implementations do nothing (or
    // draw the page with OnDraw).
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The last call a window object receives. The view deletes itself here, so views belong on the
    // heap and must not be touched after their window is destroyed.
    void PostNcDestroy() override;
    // With bDoScroll FALSE it only reports whether scrolling would be possible and moves nothing.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

    // A back pointer, not ownership; null until the view has been added to a document.
    CDocument* m_pDocument;

protected:
    DECLARE_MESSAGE_MAP()
    friend class CDocument;
};

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    // Serves as the default for two reference parameters of SetScrollSizes, so it needs one
    // definition outside the class.
    static const SIZE sizeDefault;

    CScrollView();

    // Sizes in logical units of the mapping mode (MM_TEXT: pixels).
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    void SetScaleToFitSize(SIZE sizeTotal);
    CPoint GetScrollPosition() const;
    // Logical units, unlike m_totalDev; the two agree in MM_TEXT, where one unit is one pixel.
    CSize GetTotalSize() const { return m_totalLog; }
    CPoint GetDeviceScrollPosition() const;
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    void ScrollToPosition(POINT pt);
    void ScrollToDevicePosition(POINT ptDev);
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

    // Sets the mapping mode and shifts the origin by the scroll position, so OnDraw can ignore
    // scrolling. In MM_TEXT, scrolled down by 200, a line drawn at y = 200 appears at the top of
    // the window. An override should call this one first.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // zDelta is signed, in multiples or fractions of 120 per notch; a positive value means the
    // wheel turned away from the user.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point);

    int m_nMapMode;
    CSize m_totalLog, m_totalDev;
    CSize m_pageDev, m_lineDev;
    BOOL m_bCenter;
    // Guards against re-entry: showing or hiding a scroll bar changes the client area, which sends
    // another size message while the bars are still being updated.
    BOOL m_bInsideUpdate;

protected:
    void UpdateBars();
    DECLARE_MESSAGE_MAP()
};

// ---- Templates ----------------------------------------------------------------------------
class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The string resource nIDResource holds seven parts separated by '\n':
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    // The order matters, since answers are compared as numbers from noAttempt (0) to
    // yesAlreadyOpen (5) and the highest wins. Insert new values by strength, not at the end.
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative,
                      yesAlreadyOpen };

    ~CDocTemplate() override;

    virtual void LoadTemplate();
    // The index counts the separators to skip, so filterExt (4) is the fifth part. FALSE means the
    // string has no such part.
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

    // Walks the documents without exposing how they are stored: a list in CMultiDocTemplate, a
    // single pointer in CSingleDocTemplate. Treat the position as a token for GetNextDoc only.
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // A null path asks for a new untitled document instead of a file.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual void OnIdle();

    UINT m_nIDResource;
    // Objects are made by name of class at run time, so the document, frame and view classes need
    // dynamic creation support and a default constructor.
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    BOOL m_bAutoDelete;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    void LoadTemplate() override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // "Name1", "Name2", ...: the template's document name and a number that
    // grows with every new untitled document.
    void SetDefaultTitle(CDocument* pDocument) override;

    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;
    CPtrList m_docList;
    // Not lowered when a document closes, so after "Name2" is closed the next untitled one is
    // still "Name3".
    UINT m_nUntitledCount;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    // Reuses the existing document object, so a document class must reset itself in DeleteContents
    // and OnNewDocument; its constructor does not run again for the next file.
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

    CDocument* m_pOnlyDoc;
};

// ---- The document manager -----------------------------------------------------------------
class CDocManager : public CObject {
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager();
    ~CDocManager() override;

    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // Call before CloseAllDocuments, which does not ask about changes; FALSE means the user
    // cancelled or a save failed, and closing must stop.
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual int GetOpenDocumentCount();
    // Asks for a file name with the system's open/save dialog and the
    // templates' filters; FALSE when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual void OnIdle();

    CPtrList m_templateList;
};

// The most-recently-used file list, stored under the application's profile.
class CRecentFileList {
public:
    // lpszEntryFormat is a printf-style pattern taking one number, so "File%d" gives the entry
    // names File1, File2 and so on.
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 30);
    virtual ~CRecentFileList();

    int GetSize() const { return m_nSize; }
    // Valid indexes run from 0 to m_nSize - 1 and are not checked here. The reference is writable,
    // so an assignment changes the list itself.
    CString& operator[](int nIndex) { return m_arrNames[nIndex]; }
    // Puts the path at index 0; one already listed moves up instead of appearing twice, and a full
    // list loses its oldest name.
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    int m_nSize;
    CString* m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strOriginal;  // the menu text the list replaces when empty
};

#endif  // _WIN32
