// Printing a view: the print dialog (or the default printer without one),
// then the view's pages one by one on the printer's device context, inside
// one print job named after the document.
#include "afxwin.h"
#include "afxpreview.h"
#include "afxres.h"

// Takes one print job from the page limits in CPrintInfo to finished pages on the printer.
// OnFilePrint creates the record, has OnPreparePrinting obtain a printer context through the
// dialog, then calls OnBeginPrinting, OnPrepareDC, OnPrint and OnEndPrinting in that order. The
// same CPrintInfo travels through these calls, so a view ends the run early by clearing
// m_bContinuePrinting in it. The record owns its dialog object and deletes it on destruction.
CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_HIDEPRINTTOFILE)),
      m_bDirect(FALSE),
      m_bPreview(FALSE),
      m_bContinuePrinting(TRUE),
      m_nCurPage(1),
      m_nNumPreviewPages(1),
      m_strPageDesc("Page %u\nPages %u-%u"),
      m_nMinPage(1),
      m_nMaxPage(0xFFFF) {
    m_rectDraw.SetRectEmpty();
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

UINT CPrintInfo::GetFromPage() const {
    return m_pPD != nullptr && m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : m_nMinPage;
}

UINT CPrintInfo::GetToPage() const {
    return m_pPD != nullptr && m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : m_nMaxPage;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrintPreview(CDC*, CPrintInfo*, POINT, CView*) {}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    CPrintDialog* pPD = pInfo->m_pPD;
    if (pPD == nullptr) return FALSE;
    PRINTDLGA& pd = pPD->m_pd;
    // The dialog holds page numbers in 16 bits, so larger limits are cut to 0xFFFF instead of
    // wrapping round to a small page number.
    pd.nMinPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMinPage(), 0xFFFF));
    pd.nMaxPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMaxPage(), 0xFFFF));
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
    // One page leaves nothing to choose.
    if (pd.nMinPage == pd.nMaxPage) pd.Flags |= PD_NOPAGENUMS;
    pPD->m_pParentWnd = this;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // The default printer without asking; with none the user picks one
        // (the system's dialog says when there is no printer at all).
        if (!pPD->GetDefaults() && pPD->DoModal() != IDOK) return FALSE;
    } else if (pPD->DoModal() != IDOK) {
        return FALSE;
    }
    if (pd.hDC == nullptr) pPD->CreatePrinterDC();
    return pd.hDC != nullptr;
}

void CView::OnFilePrint() {
    CPrintInfo printInfo;
    const MSG* pMsg = GetCurrentMessage();
    if (pMsg != nullptr && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
        printInfo.m_bDirect = TRUE;
    if (!OnPreparePrinting(&printInfo)) return;
    HDC hDC = printInfo.m_pPD->m_pd.hDC;
    CDC* pDC = AfxDCFromHandle(hDC);
    const CString strTitle = m_pDocument != nullptr ? m_pDocument->GetTitle() : CString();
    DOCINFOA docInfo{};
    docInfo.cbSize = sizeof docInfo;
    // The name points into strTitle, which therefore has to live until StartDocA has been called.
    docInfo.lpszDocName = strTitle.IsEmpty() ? "Document" : static_cast<LPCSTR>(strTitle);

    CWaitCursor wait;
    OnBeginPrinting(pDC, &printInfo);
    BOOL bError = ::StartDocA(hDC, &docInfo) <= 0;
    if (!bError) {
        UINT nFrom = printInfo.GetFromPage(), nTo = printInfo.GetToPage();
        // A range entered backwards still prints: from 5 to 2 becomes 2 to 5.
        if (nFrom > nTo) std::swap(nFrom, nTo);
        for (UINT nPage = nFrom; nPage <= nTo && printInfo.m_bContinuePrinting; ++nPage) {
            printInfo.m_nCurPage = nPage;
            // This first call lets the view stop the job before a page is started. With the
            // maximum left at 0xFFFF, CView::OnPrepareDC lets page 1 through and clears the flag
            // at page 2, so no blank second page comes out.
            OnPrepareDC(pDC, &printInfo);
            if (!printInfo.m_bContinuePrinting) break;
            if (::StartPage(hDC) <= 0) {
                bError = TRUE;
                break;
            }
            // A page starts with the device's defaults again.
            OnPrepareDC(pDC, &printInfo);
            printInfo.m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(hDC, HORZRES), ::GetDeviceCaps(hDC, VERTRES));
            OnPrint(pDC, &printInfo);
            if (::EndPage(hDC) <= 0) {
                bError = TRUE;
                break;
            }
        }
    }
    // Runs after a failed start or page too, so whatever OnBeginPrinting set up can be released
    // here in every case that reached it.
    OnEndPrinting(pDC, &printInfo);
    if (bError) {
        ::AbortDoc(hDC);
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    } else {
        ::EndDoc(hDC);
    }
}

void CView::OnFilePrintPreview() {
    if (!AfxDoPrintPreview(this, 0, RUNTIME_CLASS(CPreviewView), new CPrintPreviewState))
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
}
