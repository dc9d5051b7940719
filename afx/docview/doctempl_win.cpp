// Document templates: what ties a kind of document to its frame and view
// classes, its menu, accelerators and strings.
#include "../win/threadstate.h"

// Creates documents together with their frames and views, and tells the document manager how well
// a path fits a template. The base class does the creating and matching and reaches documents only
// through GetFirstDocPosition and GetNextDoc, which the derived classes implement over a list or a
// single pointer. OpenDocumentFile runs in a fixed order: document, frame, contents, then
// InitialUpdateFrame, so views get their first update when the data is there. A null path means a
// new, untitled document.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass),
      m_bAutoDelete(TRUE) {}

CDocTemplate::~CDocTemplate() = default;

// Loads the string only while it is empty, so repeated calls are cheap once it is there.
void CDocTemplate::LoadTemplate() {
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

// The resource string holds its parts separated by newlines, and index is the position of the
// part. Callers check both for FALSE and for an empty result, because a part may be missing or
// blank.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
    return AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index));
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

// Returns null if there is no class, creation fails or the object is not a CDocument; a wrong
// object is deleted. The virtual AddDocument registers the document before it has any contents, so
// failure paths must also get rid of it.
CDocument* CDocTemplate::CreateNewDocument() {
    if (m_pDocClass == nullptr) return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete pObject;
        return nullptr;
    }
    auto* pDocument = static_cast<CDocument*>(pObject);
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    // The context lives on the stack and is valid only during LoadFrame. It carries the view class
    // and document to the code that builds the view.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (m_pFrameClass == nullptr) return nullptr;
    CObject* pObject = m_pFrameClass->CreateObject();
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CFrameWnd*>(pObject);
    // A failed LoadFrame has already deleted the frame (PostNcDestroy).
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Gives three answers: already open, a matching extension, or yesAttemptForeign for everything
// else. An unknown extension is therefore not refused, and rpDocMatch is set only for
// yesAlreadyOpen.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    // Already open?
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* pDoc = GetNextDoc(pos);
        if (AfxCompareNoCase1252(pDoc->GetPathName(), pDoc->GetPathName().GetLength(), lpszPathName,
                                 static_cast<int>(std::strlen(lpszPathName))) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    // The extension of the filter ("*.sim" or ".sim;.txt").
    CString strFilterExt;
    if (GetDocString(strFilterExt, filterExt) && !strFilterExt.IsEmpty()) {
        const char* pszDot = std::strrchr(lpszPathName, '.');
        if (pszDot != nullptr) {
            CString ext = pszDot;
            int nStart = 0;
            // For ".sim;.txt" (length 9) the parts are 0 to 4 and 5 to 9; nStart then becomes 10
            // and the loop ends. Leading stars are trimmed because ext keeps its dot, so "*.sim"
            // and ".sim" both match a path ending in ".SIM".
            while (nStart <= strFilterExt.GetLength()) {
                int nEnd = strFilterExt.Find(';', nStart);
                if (nEnd < 0) nEnd = strFilterExt.GetLength();
                CString one = strFilterExt.Mid(nStart, nEnd - nStart);
                one.TrimLeft('*');
                if (!one.IsEmpty() && one.CompareNoCase(ext) == 0) return yesAttemptNative;
                nStart = nEnd + 1;
            }
        }
    }
    return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified() {
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* pDoc = GetNextDoc(pos);
        // One refusal ends the walk, which CDocManager::SaveAllModified passes on as FALSE.
        if (!pDoc->SaveModified()) return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* pDoc = GetNextDoc(pos);
        // pos from GetNextDoc is discarded, as closing may remove the entry it points to. The loop
        // ends only if closing takes the document off the template; one that stays would be picked
        // again.
        pDoc->OnCloseDocument();
        // The list changed under us: start again.
        pos = GetFirstDocPosition();
    }
}

void CDocTemplate::OnIdle() {}

// ---- Multiple documents

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(nullptr), m_hAccelTable(nullptr),
      m_nUntitledCount(0) {
    // During construction this call reaches the LoadTemplate of this class, not that of a class
    // derived from it.
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
    // The shared menu belongs to the template and must be destroyed here. The accelerator table
    // came from a resource, and the system frees it when the program ends.
    if (m_hMenuShared != nullptr) ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate() {
    CDocTemplate::LoadTemplate();
    // Guards against loading the menu a second time when AddDocTemplate calls again, which would
    // lose the first handle. Menu and accelerators are looked up separately, as they may come from
    // different modules.
    if (m_nIDResource != 0 && m_hMenuShared == nullptr) {
        HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(m_nIDResource), RT_MENU);
        m_hMenuShared = ::LoadMenuA(hInst, MAKEINTRESOURCEA(m_nIDResource));
        hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(m_nIDResource), RT_ACCELERATOR);
        m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(m_nIDResource));
    }
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    POSITION pos = m_docList.Find(pDoc);
    // A document that is not in the list is ignored, so removing it twice does no harm to the
    // list.
    if (pos != nullptr) m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString strDocName;
    if (!GetDocString(strDocName, docName) || strDocName.IsEmpty()) strDocName.LoadString(AFX_IDS_UNTITLED);
    // The number is one above the count of new documents made so far: with the name "Sim" the
    // first is "Sim1". The counter rises only after OnNewDocument succeeds, so a failed attempt
    // does not use up a number, and closing documents does not give numbers back.
    strDocName.AppendFormat("%u", m_nUntitledCount + 1);
    pDocument->SetTitle(strDocName);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The frame's creation must not delete the document when it fails.
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDocument;
        return nullptr;
    }
    if (lpszPathName == nullptr) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible) pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            // pDocument must not be used after this. With m_bAutoDelete restored, the document can
            // be deleted along with its last view.
            pFrame->DestroyWindow();
            return nullptr;
        }
        m_nUntitledCount++;
    } else {
        CWaitCursor wait;
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            pFrame->DestroyWindow();
            return nullptr;
        }
        // Set only after loading succeeded. MatchDocType later compares against this path to
        // recognise the file as open.
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

// ---- A single document

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(nullptr) {
    LoadTemplate();
}

CSingleDocTemplate::~CSingleDocTemplate() = default;

// There is no list here, so the value 1 serves as a marker for the only document. It must never be
// treated as a pointer, and only GetNextDoc of this class understands it.
POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    return m_pOnlyDoc == nullptr ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    CDocument* pDoc = rPos == reinterpret_cast<POSITION>(static_cast<INT_PTR>(1)) ? m_pOnlyDoc : nullptr;
    // Ends the caller's loop after one round, whether or not a document was returned.
    rPos = nullptr;
    return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // The check keeps the current document registered if a different one is being removed.
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString strDocName;
    if (!GetDocString(strDocName, docName) || strDocName.IsEmpty()) strDocName.LoadString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(strDocName);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDocument = nullptr;
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;
    BOOL bWasModified = FALSE;
    if (m_pOnlyDoc != nullptr) {
        // The one document is reused: it must agree to lose its contents.
        pDocument = m_pOnlyDoc;
        // Asked before anything is changed, so a refusal leaves document and frame as they were.
        if (!pDocument->SaveModified()) return nullptr;
        POSITION pos = pDocument->GetFirstViewPosition();
        // A reused document without a view leaves pFrame null, and the block below then builds a
        // new frame for it.
        if (pos != nullptr) pFrame = pDocument->GetNextView(pos)->GetParentFrame();
    } else {
        pDocument = CreateNewDocument();
        if (pDocument == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        bCreated = TRUE;
    }
    if (pFrame == nullptr) {
        BOOL bAutoDelete = pDocument->m_bAutoDelete;
        // As in the multiple-document template, a failing frame must not take the document with
        // it, since pDocument is used right afterwards.
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            // Only a document made in this call is deleted; a reused one existed before and stays.
            if (bCreated) delete pDocument;
            return nullptr;
        }
    }
    if (lpszPathName == nullptr) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible) pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            if (bCreated) pFrame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        // The flag is cleared so that it can show afterwards whether a failed load touched the
        // document. The old value is kept, as the document may still be modified if the user chose
        // not to save.
        bWasModified = pDocument->IsModified();
        pDocument->SetModifiedFlag(FALSE);
        // After a failure a new frame is destroyed. For a reused document, a flag still clear
        // means the contents were not touched, so the old flag returns; a set flag means they may
        // be half replaced, so the document is reset to an untitled one.
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            if (bCreated) pFrame->DestroyWindow();
            else if (!pDocument->IsModified()) pDocument->SetModifiedFlag(bWasModified);
            else {
                SetDefaultTitle(pDocument);
                pDocument->OnNewDocument();
            }
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }
    CWinApp* pApp = AfxGetApp();
    // The first frame becomes the main window only if the application has none yet; a frame that
    // is already set is not replaced.
    if (bCreated && pApp != nullptr && pApp->m_pMainWnd == nullptr) pApp->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
