// The docking wrapper: an edit control docked as a pane (all four edges,
// filling the pane), and its caption kept under its own registry key.
#include "dock_support.h"

#include "KivPDockingCBWrapper.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"

namespace {

const UINT kWrapperId = 0xE880;

struct WrapperFixture {
    UiDockFixture fx{640, 420};
    CKivPDockingCBWrapper* pWrapper = new CKivPDockingCBWrapper;
    CEdit* pEdit = new CEdit;

    WrapperFixture() {
        UI_CHECK(pWrapper->Create("Notas", fx.m_pFrame, CRect(0, 0, 200, 300), TRUE, kWrapperId,
                                  WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT),
                 "wrapper");
        UI_CHECK(pEdit->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 10, 10), fx.m_pFrame, 1001), "edit");
        UI_CHECK(pWrapper->SetWrappedWnd(pEdit), "wrapped");
        UI_CHECK(pWrapper->DockToFrameEdge(CBRS_ALIGN_LEFT), "docked left");
        UiPump();
    }
    ~WrapperFixture() {
        pWrapper->DestroyWindow();
        delete pWrapper;
        delete pEdit;
    }
};

CString BasePath() {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    return BuildRegistryPath("UiWrapperState", "");
}

CString ReadBarName(const CString& key, bool& bFound) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    CString strName;
    bFound = reg.Open(key) && reg.Read("BarName", strName);
    return strName;
}

}  // namespace

UI_TEST(WrapperDocksAnEditOnEveryEdgeAndFillsThePane) {
    WrapperFixture w;
    UI_CHECK(w.pWrapper->GetEnabledAlignment() == 0xF000, "alignment %lx", w.pWrapper->GetEnabledAlignment());
    UI_CHECK(w.pWrapper->GetWrappedWnd() == w.pEdit && w.pEdit->GetParent() == w.pWrapper, "re-parented");
    CRect rectClient, rectEdit;
    w.pWrapper->GetClientRect(rectClient);
    w.pEdit->GetWindowRect(rectEdit);
    w.pWrapper->ScreenToClient(rectEdit);
    UI_CHECK(rectEdit == rectClient && !rectClient.IsRectEmpty(), "edit %ld,%ld %ldx%ld in %ldx%ld", rectEdit.left,
             rectEdit.top, rectEdit.Width(), rectEdit.Height(), rectClient.Width(), rectClient.Height());
    // The edit follows the pane's size.
    w.pWrapper->SetWindowPos(nullptr, 0, 0, 150, 200, SWP_NOMOVE | SWP_NOZORDER);
    w.pWrapper->GetClientRect(rectClient);
    w.pEdit->GetWindowRect(rectEdit);
    UI_CHECK(rectEdit.Width() == rectClient.Width() && rectEdit.Height() == rectClient.Height(), "resized edit");
    w.pEdit->SetWindowText("wrapped edit");
    UiPump();
    UiCapture(w.fx.m_pFrame->m_hWnd).SavePng("wrapper");
}

UI_TEST(WrapperKeepsItsCaptionInTheRegistry) {
    WrapperFixture w;
    const CString base = BasePath();
    CString key;
    key.Format("%sKivPDockingCBWrapper-%u", static_cast<LPCTSTR>(base), kWrapperId);
    UI_CHECK(w.pWrapper->SaveState(base), "saved");
    bool bFound = false;
    UI_CHECK_EQ_STR(std::string(ReadBarName(key, bFound)), "Notas");
    UI_CHECK(bFound, "no BarName under %s", static_cast<LPCTSTR>(key));
    // With an index the key ends in the index in hexadecimal.
    UI_CHECK(w.pWrapper->SaveState(base, 0x1B), "saved with an index");
    ReadBarName(key + "1b", bFound);
    UI_CHECK(bFound, "indexed key");

    // Loading puts the saved caption back; an empty saved caption keeps the
    // pane's own.
    w.pWrapper->SetWindowText("Otro");
    UI_CHECK(w.pWrapper->LoadState(base), "loaded");
    UI_CHECK_EQ_STR(UiWindowText(w.pWrapper->m_hWnd), "Notas");
    w.pWrapper->SetWindowText("");
    UI_CHECK(w.pWrapper->SaveState(base), "saved empty");
    w.pWrapper->SetWindowText("Propio");
    UI_CHECK(w.pWrapper->LoadState(base), "loaded empty");
    UI_CHECK_EQ_STR(UiWindowText(w.pWrapper->m_hWnd), "Propio");
    // No section: nothing loaded.
    UI_CHECK(!w.pWrapper->LoadState(BuildRegistryPath("UiWrapperMissing", "")), "missing section");
}

UI_TEST(WrapperHoldsItsWindowInADockingBar) {
    // What an outlook bar asks of a bar offered to it: the window is a
    // docking pane or sits directly in one; one level deeper, or a bar of a
    // dock bar, is not.
    WrapperFixture w;
    CUiDockTestBar* pPlain = w.fx.Dock(100, 24, 0, 0);
    CWnd inner;
    UI_CHECK(inner.Create(AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 5, 5), w.pEdit, 1002), "inner");
    const struct {
        const CWnd* pWnd;
        BOOL bIn;
        const char* what;
    } cases[] = {{w.pWrapper, TRUE, "the pane"},   {w.pEdit, TRUE, "the wrapped edit"},
                 {&inner, FALSE, "a child of the edit"}, {pPlain, FALSE, "a bar of a dock bar"},
                 {w.fx.m_pFrame, FALSE, "the frame"},    {nullptr, FALSE, "no window"}};
    for (const auto& c : cases)
        UI_CHECK(CKivPBaseControlBar::IsInDockingBar(c.pWnd) == c.bIn, "%s", c.what);
    inner.DestroyWindow();
}
