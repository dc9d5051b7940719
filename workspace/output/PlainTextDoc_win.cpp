// CPlainTextDoc: the text of a run's output buffer or of a file, always
// plain text.
#include "PlainTextDoc.h"

#include "PlainTextView.h"
#include "SafeMemFile.h"

IMPLEMENT_SERIAL(PlainTextCntrItem, CRichEditCntrItem, 0)
IMPLEMENT_DYNCREATE(CPlainTextDoc, CRichEditDoc)

PlainTextCntrItem::PlainTextCntrItem(REOBJECT* preo, CRichEditDoc* pContainer)
    : CRichEditCntrItem(preo, pContainer) {}

// Without this the base class would load and save the text as RTF.
CPlainTextDoc::CPlainTextDoc() { m_bRTF = FALSE; }

CRichEditCntrItem* CPlainTextDoc::CreateClientItem(REOBJECT* preo) const {
    return new PlainTextCntrItem(preo, const_cast<CPlainTextDoc*>(this));
}

void CPlainTextDoc::BeforeReload() {
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr)
        if (CPlainTextView* pView = dynamic_cast<CPlainTextView*>(GetNextView(pos))) pView->RememberPosition();
}

void CPlainTextDoc::AfterReload() {
    UpdateAllViews(nullptr, hintReloaded);
    // Last: the views' formatting marks the control as changed.
    SetModifiedFlag(FALSE);
}

CFile* CPlainTextDoc::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // CFile::modeRead is zero, so reading shows only in the absence of the write bits. The sharing
    // modes are values of one field, not separate flags: the old one is cleared before
    // shareDenyNone is set.
    if ((nOpenFlags & (CFile::modeWrite | CFile::modeReadWrite)) == 0)
        nOpenFlags = (nOpenFlags & ~static_cast<UINT>(CFile::shareDenyWrite | CFile::shareExclusive)) |
                     CFile::shareDenyNone;
    return CRichEditDoc::GetFile(lpszFileName, nOpenFlags, pError);
}

BOOL CPlainTextDoc::OpenFile(LPCTSTR lpszPath, CSimulation* pSimulation) {
    m_pSimulation = pSimulation;
    HCURSOR hOld = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // Before the loading, while the control still has the old text whose top line is to be
    // remembered.
    BeforeReload();
    m_bRTF = FALSE;
    const BOOL bOk = OnOpenDocument(lpszPath);
    ::SetCursor(hOld);
    if (!bOk) return FALSE;
    m_strPathName = lpszPath;
    AfterReload();
    return TRUE;
}

BOOL CPlainTextDoc::LoadBuffer(CSafeMemFile* pBuffer, CSimulation* pSimulation) {
    m_pSimulation = pSimulation;
    // No buffer: the simulation is taken over, but the text and the followed source stay as they
    // are.
    if (pBuffer == nullptr) return TRUE;
    m_bRTF = FALSE;
    m_Follower.FollowBuffer(pBuffer);
    FollowSource();
    return TRUE;
}

BOOL CPlainTextDoc::FollowFile(LPCTSTR lpszPath, CSimulation* pSimulation) {
    m_pSimulation = pSimulation;
    m_bRTF = FALSE;
    m_Follower.FollowFile(lpszPath);
    FollowSource();
    return TRUE;
}

void CPlainTextDoc::FollowSource() {
    // Refresh uses up the new-source mark, so its answer is handed to the view in this same call.
    const bool bAfresh = m_Follower.Refresh();
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr)
        if (CPlainTextView* pView = dynamic_cast<CPlainTextView*>(GetNextView(pos))) {
            pView->CatchUp(bAfresh);
            break;  // the text lives in the first view's control
        }
    SetModifiedFlag(FALSE);
}

// TRUE means that the path is this document's, not that reading it succeeded.
BOOL CPlainTextDoc::FileChanged(LPCTSTR lpszPath) {
    if (m_strPathName.CompareNoCase(lpszPath) != 0) return FALSE;
    if (m_Follower.FollowsFile()) {
        FollowSource();
        return TRUE;
    }
    // A copy, because OpenFile assigns m_strPathName while it still uses the path it was given.
    const CString path = m_strPathName;
    OpenFile(path, m_pSimulation);
    return TRUE;
}
