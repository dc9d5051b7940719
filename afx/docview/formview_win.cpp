// CFormView: the dialog manager makes the window from the template (as a
// child), the window is bound to the view object on WM_INITDIALOG, and the
// template's ActiveX controls are created then, as in a dialog.
#include "afxformview.h"

#include <cstring>
#include <vector>

#include "afxdisp.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(LPCTSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)) {}

namespace {

// The template resource from the resource module (a language library),
// else from the program.
bool LoadTemplateCopy(LPCTSTR lpszName, std::vector<BYTE>& copy, HINSTANCE& hInst) {
    hInst = AfxGetResourceHandle();
    HRSRC hRes = hInst != nullptr ? ::FindResourceA(hInst, lpszName, RT_DIALOG) : nullptr;
    if (hRes == nullptr) {
        hInst = ::GetModuleHandleA(nullptr);
        hRes = ::FindResourceA(hInst, lpszName, RT_DIALOG);
    }
    if (hRes == nullptr) return false;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
    const BYTE* p = hGlobal != nullptr ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
    const DWORD cb = ::SizeofResource(hInst, hRes);
    if (p == nullptr || cb < sizeof(DLGTEMPLATE)) return false;
    copy.assign(p, p + cb);
    return true;
}

// A form is a child window without a frame of its own.
void MakeChildTemplate(std::vector<BYTE>& tpl) {
    const bool bEx = reinterpret_cast<const WORD*>(tpl.data())[1] == 0xFFFF;
    const size_t styleAt = bEx ? 12 : 0;
    const size_t exStyleAt = bEx ? 8 : 4;
    DWORD style, exStyle;
    std::memcpy(&style, tpl.data() + styleAt, 4);
    std::memcpy(&exStyle, tpl.data() + exStyleAt, 4);
    style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER | WS_VISIBLE |
                                 DS_MODALFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    style |= WS_CHILD | DS_CONTROL;
    exStyle |= WS_EX_CONTROLPARENT;
    std::memcpy(tpl.data() + styleAt, &style, 4);
    std::memcpy(tpl.data() + exStyleAt, &exStyle, 4);
}

struct FormCreation {
    CFormView* pView;
    BOOL bFailed;
};

INT_PTR CALLBACK FormDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* pCreation = reinterpret_cast<FormCreation*>(lParam);
    if (!pCreation->pView->SubclassWindow(hWnd) || !AfxOccCreateDialogControls(hWnd)) pCreation->bFailed = TRUE;
    return FALSE;  // the focus is the frame's business
}

}  // namespace

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
    std::vector<BYTE> tpl;
    HINSTANCE hInst = nullptr;
    if (m_hWnd != nullptr || pParentWnd == nullptr || !LoadTemplateCopy(m_lpszTemplateName, tpl, hInst))
        return FALSE;
    MakeChildTemplate(tpl);
    auto lpTemplate = reinterpret_cast<LPCDLGTEMPLATE>(tpl.data());
    CAfxOccDialogScope occ(lpTemplate);
    if (occ.Template() != nullptr) lpTemplate = occ.Template();
    FormCreation creation = {this, FALSE};
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, pParentWnd->GetSafeHwnd(), FormDlgProc,
                                             reinterpret_cast<LPARAM>(&creation));
    if (hWnd == nullptr || creation.bFailed || occ.Failed() || m_hWnd != hWnd) {
        // The view object goes with its window (PostNcDestroy), as any view
        // whose creation fails.
        if (hWnd != nullptr && ::IsWindow(hWnd)) {
            if (m_hWnd == hWnd)
                DestroyWindow();
            else
                ::DestroyWindow(hWnd);
        }
        return FALSE;
    }
    CRect rectForm;
    ::GetClientRect(hWnd, &rectForm);
    m_sizeForm = rectForm.Size();
    SetScrollSizes(MM_TEXT, m_sizeForm);

    SetDlgCtrlID(static_cast<int>(nID));
    if (dwStyle & WS_BORDER) ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    ::SetWindowPos(hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr) pContext->m_pCurrentDoc->AddView(this);
    if (dwStyle & WS_VISIBLE) ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
    if (CScrollView::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || m_hWnd == nullptr) return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    // The dialog manager would take the frames' accelerators for its own
    // keys: the frames see the message first.
    for (CFrameWnd* pFrame = GetParentFrame(); pFrame != nullptr; pFrame = pFrame->GetParentFrame())
        if (pFrame->PreTranslateMessage(pMsg)) return TRUE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}
