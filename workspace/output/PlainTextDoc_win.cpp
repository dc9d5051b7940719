// CPlainTextDoc: the text of a run's output buffer or of a file, always
// plain text.
#include "PlainTextDoc.h"

#include "PlainTextView.h"
#include "SafeMemFile.h"

IMPLEMENT_SERIAL(PlainTextCntrItem, CRichEditCntrItem, 0)
IMPLEMENT_DYNCREATE(CPlainTextDoc, CRichEditDoc)

PlainTextCntrItem::PlainTextCntrItem(REOBJECT* preo, CRichEditDoc* pContainer)
    : CRichEditCntrItem(preo, pContainer) {}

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
    if ((nOpenFlags & (CFile::modeWrite | CFile::modeReadWrite)) == 0)
        nOpenFlags = (nOpenFlags & ~static_cast<UINT>(CFile::shareDenyWrite | CFile::shareExclusive)) |
                     CFile::shareDenyNone;
    return CRichEditDoc::GetFile(lpszFileName, nOpenFlags, pError);
}

BOOL CPlainTextDoc::OpenFile(LPCTSTR lpszPath, CSimulation* pSimulation) {
    m_pSimulation = pSimulation;
    HCURSOR hOld = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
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
    if (pBuffer == nullptr) return TRUE;
    HCURSOR hOld = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    BeforeReload();
    m_bRTF = FALSE;
    pBuffer->SeekToBegin();
    if (pBuffer->GetLength() != 0) {
        // The run's threads may append meanwhile: the archive reads on
        // until the end it finds, each read under the buffer's lock.
        try {
            CArchive ar(pBuffer, CArchive::load, 4096);
            Serialize(ar);
            ar.Close();
        } catch (CException* e) {
            e->Delete();  // what was read stays shown; the next refresh reads again
        }
    } else {
        // A new run empties its buffers: its views must not go on showing
        // the previous run's text.
        DeleteContents();
    }
    ::SetCursor(hOld);
    AfterReload();
    return TRUE;
}

BOOL CPlainTextDoc::FileChanged(LPCTSTR lpszPath) {
    if (m_strPathName.CompareNoCase(lpszPath) != 0) return FALSE;
    const CString path = m_strPathName;
    OpenFile(path, m_pSimulation);
    return TRUE;
}
