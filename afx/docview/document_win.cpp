// CDocument: views, titles, opening and saving through archives, and the
// save prompt when a modified document is closed.
#include "../win/threadstate.h"

// Keeps the views of one document in a list and moves its contents between memory and a file
// through Serialize. AddView and RemoveView both lead to OnChangedViewList, where the document
// renumbers its frames or, with no views left and m_bAutoDelete set, closes and deletes itself.
// Opening and saving get a CFile from GetFile, wrap it in a CArchive and give it back through
// ReleaseFile. The save commands and the closing prompt meet in DoSave, which asks for a name when
// it has none. The modified flag decides whether closing prompts, so it is cleared only after a
// load or save has succeeded, or for a new document.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() : m_pDocTemplate(nullptr), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE) {}

// The views are unlinked directly, not through RemoveView, whose OnChangedViewList could start
// another close on a document already being destroyed.
CDocument::~CDocument() {
    DisconnectViews();
    if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    char szFull[MAX_PATH];
    char* pszFile = nullptr;
    DWORD n = ::GetFullPathNameA(lpszPathName, MAX_PATH, szFull, &pszFile);
    // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small. In
    // both cases szFull holds no usable path, so the name is kept as given.
    if (n == 0 || n >= MAX_PATH) m_strPathName = lpszPathName;
    else m_strPathName = szFull;
    // The title is the file's name.
    const char* pszName = std::strrchr(m_strPathName, '\\');
    const char* pszSlash = std::strrchr(m_strPathName, '/');
    // The later separator wins: in C:\docs/a.txt the backslash is at index 2 and the slash at 7,
    // so the title starts at index 8 and is a.txt.
    if (pszSlash != nullptr && (pszName == nullptr || pszSlash > pszName)) pszName = pszSlash;
    SetTitle(pszName != nullptr ? pszName + 1 : static_cast<LPCTSTR>(m_strPathName));
    if (bAddToMRU) {
        if (CWinApp* pApp = AfxGetApp()) pApp->AddToRecentFileList(m_strPathName);
    }
}

// ---- Views

void CDocument::AddView(CView* pView) {
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    // Both links are set by now, because the frame count walks the list and asks the new view for
    // its frame.
    OnChangedViewList();
}

// With m_bAutoDelete set, removing the last view ends in "delete this", so the caller must not
// touch the document afterwards.
void CDocument::RemoveView(CView* pView) {
    POSITION pos = m_viewList.Find(pView);
    if (pos != nullptr) m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

// A null pSender matches no view, so all of them are updated. GetNextView has moved pos on before
// OnUpdate runs, so a view that removes itself there does not break the walk.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::DisconnectViews() {
    while (!m_viewList.IsEmpty()) {
        auto* pView = static_cast<CView*>(m_viewList.RemoveHead());
        pView->m_pDocument = nullptr;
    }
}

void CDocument::OnChangedViewList() {
    // A document whose last view went closes itself.
    if (m_bAutoDelete && m_viewList.IsEmpty()) {
        // The object may be gone when this returns, hence the return before UpdateFrameCounts
        // would read its members.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
    // Frames are numbered (":1", ":2") when the document has more than one.
    CPtrList frames;
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        // Several views can share a frame, as in a split window, so Find keeps it from being
        // counted twice. Hidden frames are not counted and keep the number they had.
        if (pFrame != nullptr && pFrame->IsWindowVisible() && frames.Find(pFrame) == nullptr) frames.AddTail(pFrame);
    }
    UINT nFrames = static_cast<UINT>(frames.GetCount());
    UINT iFrame = 1;
    pos = frames.GetHeadPosition();
    while (pos != nullptr) {
        auto* pFrame = static_cast<CFrameWnd*>(frames.GetNext(pos));
        // A lone frame gets 0, meaning no number; two frames get 1 and 2, in the order in which
        // their first views stand in the list.
        pFrame->m_nWindow = nFrames == 1 ? 0 : iFrame++;
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

// ---- Life cycle

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    // With no path, the next save asks for a name.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The caller owns the returned file and must hand it to ReleaseFile. On failure nothing is left to
// free and the cause is in pError.
CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    auto* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

// Close can throw, and then the delete is not reached: pFile is still valid, and the catch blocks
// of the callers release it again with bAbort set.
void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
    if (bAbort) pFile->Abort();
    else pFile->Close();
    delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (pFile == nullptr) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // The old contents go only once the file is open, so a wrong path leaves the document as it
    // was.
    DeleteContents();
    SetModifiedFlag();  // dirty while loading, in case it fails half-way
    try {
        // The archive is destroyed before the catch block runs. bNoFlushOnDelete keeps its
        // destructor from flushing during an exception; on the normal path Close does that work.
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
        loadArchive.m_pDocument = this;
        // An empty file opens as an empty document; reading from it would run into the end of the
        // file.
        if (pFile->GetLength() != 0) Serialize(loadArchive);
        loadArchive.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (pFile == nullptr) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    try {
        CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
        saveArchive.m_pDocument = this;
        Serialize(saveArchive);
        // Close writes out what the archive still buffers, so an error in the last bytes lands in
        // the catch block and the document stays modified.
        saveArchive.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        // A half-written file would be taken for a good one later.
        ::DeleteFileA(lpszPathName);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Takes the exception's own text, or the string nIDPDefault when there is none, and adds the path
// on a line of its own unless the text already contains it.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
    CString prompt;
    if (e != nullptr && !e->IsKindOf(RUNTIME_CLASS(CUserException))) prompt = e->GetErrorMessage();
    if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // already reported
    if (prompt.IsEmpty()) {
        CString strFmt;
        strFmt.LoadString(nIDPDefault);
        prompt = strFmt;
    }
    if (lpszPathName != nullptr && *lpszPathName != '\0' && prompt.Find(lpszPathName) < 0) {
        prompt += "\n";
        prompt += lpszPathName;
    }
    (void)bSaving;
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPDefault);
}

void CDocument::OnCloseDocument() {
    // Closing the frames removes the views; the document must survive that.
    BOOL bAutoDelete = m_bAutoDelete;
    // Otherwise removing the last view would re-enter this method through OnChangedViewList and
    // delete the object while the loop is still running.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        // The head is read afresh on every round, because destroying one frame can take several
        // views off the list.
        auto* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // A view that outlived its window must not keep us looping.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    // No member may be used after this, nor may a caller such as OnFileClose go on using the
    // document.
    if (m_bAutoDelete) delete this;
}

// ---- Closing

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
    // Another frame of this document keeps it open: no prompt.
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && pFrame != pFrameArg) return TRUE;
    }
    // No other frame holds a view of this document, so closing this one would close the document
    // too.
    return SaveModified();
}

// TRUE lets the caller go on closing; FALSE calls the close off.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name;
    if (m_strPathName.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
    } else {
        const char* pszName = std::strrchr(m_strPathName, '\\');
        name = pszName != nullptr ? pszName + 1 : static_cast<LPCTSTR>(m_strPathName);
    }
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            // A cancelled file prompt or a failed save also returns FALSE, so the document stays
            // open with its changes.
            return DoFileSave();
        // The answer No ends here: closing goes on without a save.
        default:
            return TRUE;
    }
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::DoFileSave() {
    // For a missing file the result is INVALID_FILE_ATTRIBUTES, which has all bits set. It must be
    // ruled out before the read-only bit is tested.
    DWORD dwAttrib = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
    if (!m_strPathName.IsEmpty() && dwAttrib != INVALID_FILE_ATTRIBUTES && (dwAttrib & FILE_ATTRIBUTE_READONLY)) {
        // A read-only file is saved elsewhere.
        return DoSave(nullptr);
    }
    return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strPathName));
}

// A null or empty name makes the method ask for one. With bReplace FALSE it saves a copy, and the
// document keeps its own path and title.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName != nullptr ? lpszPathName : "";
    if (newName.IsEmpty()) {
        // Propose the title, with the template's extension.
        newName = m_strPathName;
        if (newName.IsEmpty()) {
            newName = m_strTitle;
            CString strExt;
            if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt) &&
                !strExt.IsEmpty()) {
                // The filter can list several extensions: for ".txt;.text" the semicolon is at
                // index 4, and Left(4) leaves ".txt".
                int iSemi = strExt.Find(';');
                if (iSemi >= 0) strExt = strExt.Left(iSemi);
                newName += strExt;
            }
        }
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr || pApp->m_pDocManager == nullptr ||
            !pApp->m_pDocManager->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                                   OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName)) return FALSE;
    // The path changes only after a successful save, so a failed one leaves the old name in place.
    if (bReplace) SetPathName(newName);
    return TRUE;
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The document's own handlers, then its template's.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return FALSE;
}
