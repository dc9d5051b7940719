// Bars made from a dialog template (their controls, initial lists and data
// exchange, docked and floating), and the paint lock that makes bars paint
// one at a time.
#include "pane_support.h"

#include "afxdlgs.h"

#include "KivPBarPaintLock.h"
#include "KivPMiniFrameWnd.h"
#include "KivPSystemData.h"
#include "template_pane_ids.h"

#include <atomic>
#include <thread>

namespace {

class CTemplatePane : public CKivPDockingControlBar {
public:
    CTemplatePane() { m_lpszBarTemplateName = "UITEMPLATEPANE"; }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_UITPL_ENERGY, m_nEnergy);
        DDX_CBIndex(pDX, IDC_UITPL_ION, m_nIon);
        DDX_Check(pDX, IDC_UITPL_TILT, m_nTilt);
    }
    int m_nEnergy = 40;
    int m_nIon = 1;
    int m_nTilt = 1;
};

std::string ItemText(HWND hCtl, bool bCombo, int i) {
    char sz[64] = {};
    ::SendMessageA(hCtl, bCombo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(sz));
    return sz;
}

// The controls lie inside the pane's client area and show.
void CheckControlsShown(CTemplatePane& pane, const char* where) {
    CRect rectClient;
    pane.GetClientRect(rectClient);
    pane.ClientToScreen(rectClient);
    for (int id : {IDC_UITPL_ENERGY, IDC_UITPL_ION, IDC_UITPL_STEPS, IDC_UITPL_TILT}) {
        HWND hCtl = ::GetDlgItem(pane.m_hWnd, id);
        UI_CHECK(hCtl != nullptr && ::IsWindowVisible(hCtl), "%s: control %d shows", where, id);
        CRect rect;
        ::GetWindowRect(hCtl, rect);
        CRect rectIn;
        rectIn.IntersectRect(rect, rectClient);
        UI_CHECK(rectIn == rect, "%s: control %d at %ld,%ld %ldx%ld, client %ld,%ld %ldx%ld", where, id, rect.left,
                 rect.top, rect.Width(), rect.Height(), rectClient.left, rectClient.top, rectClient.Width(),
                 rectClient.Height());
    }
    // Between the controls the pane shows the bar face.
    UiPump();
    CWnd* pTop = pane.GetParentMiniFrame();
    if (pTop == nullptr) pTop = pane.GetTopLevelFrame();
    const UiCapture shot(pTop->m_hWnd);
    CPoint pt(rectClient.right - 6, rectClient.bottom - 6);
    pTop->ScreenToClient(&pt);
    UI_CHECK(shot.Pixel(pt.x, pt.y) == KivGlobalData().barFaceColor, "%s: background %06lx", where,
             static_cast<unsigned long>(shot.Pixel(pt.x, pt.y)));
}

}  // namespace

UI_TEST(TemplatePaneShowsItsControlsDockedAndFloating) {
    PaneFixture fx(false);
    CTemplatePane pane;
    UI_CHECK(pane.Create("Parametros", fx.m_pFrame, CRect(0, 0, 200, 200), TRUE, 0xE901,
                         WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, 0x20,
                         KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE),
             "created");
    // The template gives the size (its dialog units in pixels).
    CRect rectUnits(0, 0, 150, 96);
    ::MapDialogRect(pane.m_hWnd, rectUnits);
    UI_CHECK(pane.m_sizeDialog == rectUnits.Size() && pane.m_rectFull.Size() == rectUnits.Size(),
             "template size %ldx%ld, full %ldx%ld, expected %ldx%ld", pane.m_sizeDialog.cx, pane.m_sizeDialog.cy,
             pane.m_rectFull.Width(), pane.m_rectFull.Height(), rectUnits.Width(), rectUnits.Height());
    UI_CHECK(pane.GetDlgCtrlID() == 0xE901 && pane.GetParent() == fx.m_pFrame, "id %d", pane.GetDlgCtrlID());
    // The pane's own creation ran: its caption buttons exist.
    UI_CHECK(pane.FindCaptionButton(CKivPCaptionButton::HitCloseDocking) != nullptr, "close button");

    // The lists came with the template, then the members filled the
    // controls (the selection needs the list in place).
    HWND hIon = ::GetDlgItem(pane.m_hWnd, IDC_UITPL_ION);
    HWND hSteps = ::GetDlgItem(pane.m_hWnd, IDC_UITPL_STEPS);
    UI_CHECK(::SendMessageA(hIon, CB_GETCOUNT, 0, 0) == 3, "ions %ld",
             static_cast<long>(::SendMessageA(hIon, CB_GETCOUNT, 0, 0)));
    UI_CHECK_EQ_STR(ItemText(hIon, true, 0) + "," + ItemText(hIon, true, 1) + "," + ItemText(hIon, true, 2),
                    "Boro,Fosforo,Arsenico");
    UI_CHECK(::SendMessageA(hSteps, LB_GETCOUNT, 0, 0) == 2, "steps");
    UI_CHECK_EQ_STR(ItemText(hSteps, false, 0) + "," + ItemText(hSteps, false, 1), "Mesh,Implant");
    UI_CHECK(::SendMessageA(hIon, CB_GETCURSEL, 0, 0) == 1, "ion selected");
    UI_CHECK_EQ_STR(UiWindowText(::GetDlgItem(pane.m_hWnd, IDC_UITPL_ENERGY)), "40");
    UI_CHECK(::IsDlgButtonChecked(pane.m_hWnd, IDC_UITPL_TILT) == BST_CHECKED, "tilt checked");

    pane.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(pane.DockToFrameEdge(CBRS_ALIGN_LEFT), "docked");
    UiPump();
    UI_CHECK(pane.IsDocked() && pane.GetCurrentAlignment() == CBRS_ALIGN_LEFT, "docked left");
    CheckControlsShown(pane, "docked");
    UiCapture(fx.m_pFrame->m_hWnd).SavePng("template_pane_docked");

    // The dialog keys move between the controls; typed values come back.
    HWND hEnergy = ::GetDlgItem(pane.m_hWnd, IDC_UITPL_ENERGY);
    ::SetFocus(hEnergy);
    ::SetWindowTextA(hEnergy, "75");
    UiKey(hEnergy, VK_TAB);
    UI_CHECK(::GetFocus() == hIon, "Tab moved the focus to %p", static_cast<void*>(::GetFocus()));
    ::SendMessageA(hIon, CB_SETCURSEL, 2, 0);
    UI_CHECK(pane.UpdateData(TRUE) && pane.m_nEnergy == 75 && pane.m_nIon == 2, "read back %d %d", pane.m_nEnergy,
             pane.m_nIon);

    UI_CHECK(pane.FloatControlBar(CRect(380, 160, 380 + rectUnits.Width(), 160 + rectUnits.Height()), KIVP_DM_RECT),
             "floated");
    UiPump();
    UI_CHECK(pane.IsFloating() && pane.GetParentMiniFrame() != nullptr, "floating");
    CheckControlsShown(pane, "floating");
    UiCapture(pane.GetParentMiniFrame()->m_hWnd).SavePng("template_pane_floating");
    pane.DestroyWindow();
}

namespace {

class CCountingBar : public CKivPControlBar {
public:
    void DoPaint(CDC* pDC) override {
        ++m_nPaints;
        CKivPControlBar::DoPaint(pDC);
    }
    std::atomic<int> m_nPaints{0};
};

}  // namespace

UI_TEST(PaintLockMakesBarsPaintOneAtATime) {
    PaneFixture fx(false, 400, 300);
    CCountingBar bar;
    UI_CHECK(bar.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), fx.m_pFrame, 0xE902), "bar");
    UiPump();

    struct Case {
        const char* name;
        BOOL bLockOn;
        bool bPaintsWhileHeld;  // does the bar paint while the other thread holds the lock
    } cases[] = {
        {"lock on: waits", TRUE, false},
        {"lock off: paints at once", FALSE, true},
    };
    for (const Case& c : cases) {
        CKivPBarPaintLock::Enable(c.bLockOn);
        std::atomic<bool> bHeld{false}, bReleased{false};
        std::atomic<int> nPaintsWhileHeld{-1};
        std::thread other([&] {
            CKivPBarPaintLock lock;  // another thread painting a bar
            bHeld = true;
            const int nBefore = bar.m_nPaints;
            // Time for the GUI thread to paint, were it free to: with the
            // lock on, a period that must pass without a paint; with it off,
            // a generous bound for the paint that comes at once.
            const DWORD dwWait = c.bPaintsWhileHeld ? 2000u * static_cast<DWORD>(UiTimeScale()) : 400u;
            const DWORD dwStart = ::GetTickCount();
            while (::GetTickCount() - dwStart < dwWait && bar.m_nPaints == nBefore) ::Sleep(10);
            nPaintsWhileHeld = bar.m_nPaints - nBefore;
            bReleased = true;
        });
        while (!bHeld) ::Sleep(1);
        UI_CHECK(CKivPBarPaintLock::IsHeld() == c.bLockOn, "%s: held", c.name);
        const int nBefore = bar.m_nPaints;
        bar.Invalidate();
        bar.UpdateWindow();
        const bool bReleasedFirst = bReleased;
        other.join();
        UI_CHECK(bar.m_nPaints == nBefore + 1, "%s: painted %d", c.name, bar.m_nPaints - nBefore);
        UI_CHECK((nPaintsWhileHeld > 0) == c.bPaintsWhileHeld && (c.bPaintsWhileHeld || bReleasedFirst),
                 "%s: %d paints while held, released first %d", c.name, nPaintsWhileHeld.load(), bReleasedFirst);
    }

    // A bar that paints another from its own painting, with the lock on,
    // goes on (the lock is the thread's already); switched off while held,
    // the lock is still given back.
    CKivPBarPaintLock::Enable(TRUE);
    {
        CKivPBarPaintLock outer;
        const int nBefore = bar.m_nPaints;
        bar.Invalidate();
        bar.UpdateWindow();
        UI_CHECK(bar.m_nPaints == nBefore + 1, "painted under the thread's own lock");
        CKivPBarPaintLock::Enable(FALSE);
    }
    UI_CHECK(!CKivPBarPaintLock::IsHeld() && !CKivPBarPaintLock::IsEnabled(), "given back and off");
    std::thread([] { CKivPBarPaintLock lock; }).join();
    bar.DestroyWindow();
}
