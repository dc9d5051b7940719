// A tool bar floated and docked back with real input: a double click on
// its gripper floats it where it lay (never beyond the screen's edge), a
// double click on the floating caption takes it back to its own row and
// place (not after the menu bar), and the next double click floats it
// where it floated before; a pull on the gripper floats it under the
// pointer, a drag on its caption moves it, and a double click there takes
// it back (in outline and in immediate drag mode). A floating tool bar's
// frame grows with its bar: buttons shown with their text, or dropped onto
// it in customise mode, lie inside it.
#include "menu_bar_frame.h"

#include "KivPBarGlobals.h"
#include "KivPCustomizeRes.h"
#include "KivPMiniFrameWnd.h"
#include "KivPToolbarClipboard.h"

#include <string>

namespace {

const UINT kBar = 28210;  // Open, Close, separator, Grid, None (toolbar_cases.rc)
const UINT kGrid = 28303;

std::string Text(const CRect& r) { return UiFormat("(%ld,%ld,%ld,%ld)", r.left, r.top, r.right, r.bottom); }

CRect ScreenRect(CWnd* pWnd) {
    CRect rect;
    pWnd->GetWindowRect(rect);
    return rect;
}

HMENU MakeMenu() {
    HMENU hMenu = ::CreateMenu();
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, 0xE101, "&Nuevo");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&Archivo");
    return hMenu;
}

// A frame with its menu bar in the top row and a tool bar in the row
// below, as a program's main window has them.
struct BarFrame : MenuBarFrame<CFrameWnd> {
    CKivPToolBar bar;

    BarFrame() : MenuBarFrame(MakeMenu(), "barras") {
        UI_CHECK(bar.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, CRect(1, 1, 1, 1),
                              0xE800),
                 "tool bar");
        UI_CHECK(bar.LoadToolBar(kBar), "buttons");
        bar.SetWindowText("Estandar");
        bar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "tool bar docked");
        pFrame->RecalcLayout();
        UiPump();
        UI_CHECK(ScreenRect(&bar).top >= ScreenRect(&menuBar).bottom, "the tool bar shares the menu bar's row");
    }
    ~BarFrame() {
        if (bar.GetSafeHwnd() != nullptr) bar.DestroyWindow();
    }

    CKivPMiniFrameWnd* Floating() { return DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, bar.GetParentMiniFrame()); }

    // The middle of the gripper at the bar's leading edge.
    CPoint Gripper() {
        const CRect rect = ScreenRect(&bar);
        return CPoint(rect.left + 3, rect.CenterPoint().y);
    }
};

// A double click as a hand gives it: the pointer rests on the point first,
// coming from a few pixels aside, so that earlier clicks elsewhere do not
// count with these and the window under it is the one the server knows.
bool DoubleClick(CPoint pt) {
    return UiXdo(UiFormat("mousemove --sync %ld %ld sleep 0.1 mousemove --sync %ld %ld sleep 0.7 click --repeat 2 "
                          "--delay 90 1",
                          pt.x + 6, pt.y, pt.x, pt.y));
}

// The pointer pressed at from, taken to to in steps, and let go there.
void Drag(CPoint from, CPoint to) {
    std::string cmd = UiFormat("mousemove --sync %ld %ld sleep 0.15 mousedown 1 sleep 0.2", from.x, from.y);
    for (int i = 1; i <= 10; i++)
        cmd += UiFormat(" mousemove %ld %ld sleep 0.05", from.x + (to.x - from.x) * i / 10,
                        from.y + (to.y - from.y) * i / 10);
    cmd += " sleep 0.3 mouseup 1";
    UI_CHECK(UiXdo(cmd), "xdotool");
}

// Until the left button is up again for the program too.
void WaitButtonUp() {
    UiPumpUntil([] { return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }, 2000);
    UiPump();
}

// Every bar that chooses no dock mode drags in this one (1 immediate, 2
// outline) while the object lives.
struct DockModeScope {
    const int nOld = KivPBarGlobals::nDefaultDockMode;
    explicit DockModeScope(int nMode) { KivPBarGlobals::nDefaultDockMode = nMode; }
    ~DockModeScope() { KivPBarGlobals::nDefaultDockMode = nOld; }
    DockModeScope(const DockModeScope&) = delete;
    DockModeScope& operator=(const DockModeScope&) = delete;
};

CPoint CaptionOf(CKivPMiniFrameWnd* pFrame) {
    CRect rect;
    pFrame->GetCaptionRect(rect);
    return CPoint(rect.left + 10, rect.CenterPoint().y);
}

// The floating frame in front, where the pointer will find it.
void InFront(CKivPMiniFrameWnd* pFrame) {
    ::SetWindowPos(pFrame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UiPumpUntil([&] { return ::WindowFromPoint(CaptionOf(pFrame)) == pFrame->m_hWnd; }, 3000);
}

CRect WorkArea() {
    CRect rect;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0);
    return rect;
}

// Every shown button of the bar lies inside the client area of its
// floating frame.
void CheckButtonsInside(CKivPToolBar& bar, CKivPMiniFrameWnd* pFrame, const char* what) {
    CRect rectClient;
    pFrame->GetClientRect(rectClient);
    pFrame->ClientToScreen(rectClient);
    for (int i = 0; i < bar.GetCount(); i++) {
        CKivPToolbarButton* pButton = bar.GetButton(i);
        if (pButton == nullptr || pButton->m_bIsHidden || pButton->IsSeparator() || pButton == bar.GetChevron())
            continue;
        CRect rect = pButton->Rect();
        bar.ClientToScreen(rect);
        UI_CHECK(rect.left >= rectClient.left && rect.top >= rectClient.top && rect.right <= rectClient.right &&
                     rect.bottom <= rectClient.bottom,
                 "%s: button %d at %s outside its frame's client area %s", what, i, Text(rect).c_str(),
                 Text(rectClient).c_str());
    }
}

}  // namespace

UI_TEST(ToolBarDoubleClickedOffAndBackKeepsItsPlaces) {
    BarFrame f;
    const CRect rectDocked = ScreenRect(&f.bar);
    const CRect rectMenu = ScreenRect(&f.menuBar);

    // Never floated before: it floats where it lay, wholly on the screen.
    UI_CHECK(DoubleClick(f.Gripper()), "xdotool");
    UI_CHECK(UiPumpUntil([&] { return f.Floating() != nullptr; }, 5000), "the double click did not float the bar");
    CKivPMiniFrameWnd* pFrame = f.Floating();
    const CRect rectFloat = ScreenRect(pFrame);
    const CRect work = WorkArea();
    UI_CHECK(rectFloat.left >= work.left && rectFloat.top >= work.top, "floats at %s, beyond the work area %s",
             Text(rectFloat).c_str(), Text(work).c_str());
    UI_CHECK(std::abs(rectFloat.left - rectDocked.left) <= 40 && std::abs(rectFloat.top - rectDocked.top) <= 40,
             "floats at %s, far from where it lay %s", Text(rectFloat).c_str(), Text(rectDocked).c_str());

    // Docked back by a double click on its caption.
    InFront(pFrame);
    UI_CHECK(DoubleClick(CaptionOf(pFrame)), "xdotool");
    UI_CHECK(UiPumpUntil([&] { return f.Floating() == nullptr; }, 5000), "the double click did not dock the bar");
    UiPump();
    const CRect rectBack = ScreenRect(&f.bar);
    UI_CHECK(rectBack.top >= ScreenRect(&f.menuBar).bottom, "docked back beside the menu bar at %s (menu bar %s)",
             Text(rectBack).c_str(), Text(rectMenu).c_str());
    UI_CHECK(rectBack == rectDocked, "docked back at %s, not where it was %s", Text(rectBack).c_str(),
             Text(rectDocked).c_str());

    // Floated again: where it floated last.
    UI_CHECK(DoubleClick(f.Gripper()), "xdotool");
    UI_CHECK(UiPumpUntil([&] { return f.Floating() != nullptr; }, 5000), "the second double click did not float it");
    const CRect rectAgain = ScreenRect(f.Floating());
    UI_CHECK(rectAgain.TopLeft() == rectFloat.TopLeft(), "floats again at %s, not where it last floated %s",
             Text(rectAgain).c_str(), Text(rectFloat).c_str());
}

UI_TEST(ToolBarPulledByItsGripperFloatsUnderThePointer) {
    const struct {
        int nDockMode;
        const char* name;
    } modes[] = {{2, "outline"}, {1, "immediate"}};
    for (const auto& mode : modes) {
        DockModeScope scope(mode.nDockMode);
        BarFrame f;
        const CRect rectDocked = ScreenRect(&f.bar);
        const CPoint from = f.Gripper();
        const CPoint to = from + CPoint(60, 160);
        Drag(from, to);
        UI_CHECK(UiPumpUntil([&] { return f.Floating() != nullptr; }, 5000), "%s: the pull did not float the bar",
                 mode.name);
        WaitButtonUp();
        CKivPMiniFrameWnd* pFrame = f.Floating();
        const CRect rect = ScreenRect(pFrame);
        CRect rectHit = rect;
        rectHit.InflateRect(8, 8);
        UI_CHECK(rectHit.PtInRect(to), "%s: floats at %s, away from the pointer at (%ld,%ld)", mode.name,
                 Text(rect).c_str(), to.x, to.y);

        // Moved by its caption over the frame's middle, away from every
        // dock edge: it floats on where the pointer let it go.
        InFront(pFrame);
        const CPoint ptCaption = CaptionOf(pFrame);
        const CSize offset(150, 40);
        Drag(ptCaption, ptCaption + offset);
        WaitButtonUp();
        UI_CHECK(f.Floating() == pFrame, "%s: the caption drag did not leave the bar in its floating frame", mode.name);
        const CRect rectMoved = ScreenRect(pFrame);
        UI_CHECK(rectMoved == rect + CPoint(offset), "%s: moved by its caption from %s to %s, not to %s", mode.name,
                 Text(rect).c_str(), Text(rectMoved).c_str(), Text(rect + CPoint(offset)).c_str());

        // A double click on the caption takes it back to its row and place.
        InFront(pFrame);
        UI_CHECK(DoubleClick(CaptionOf(pFrame)), "xdotool");
        UI_CHECK(UiPumpUntil([&] { return f.Floating() == nullptr; }, 5000),
                 "%s: the double click on the caption did not dock the bar", mode.name);
        UiPump();
        const CRect rectBack = ScreenRect(&f.bar);
        UI_CHECK(rectBack == rectDocked, "%s: docked back at %s, not where it was %s", mode.name,
                 Text(rectBack).c_str(), Text(rectDocked).c_str());
    }
}

UI_TEST(FloatingToolBarFrameGrowsWithItsBar) {
    BarFrame f;
    UI_CHECK(f.bar.FloatControlBar(CRect(300, 260, 400, 300), KIVP_DM_RECT), "floats");
    UiPump();
    CKivPMiniFrameWnd* pFrame = f.Floating();
    UI_CHECK(pFrame != nullptr, "no floating frame");
    CheckButtonsInside(f.bar, pFrame, "floated");
    const CRect rectFirst = ScreenRect(pFrame);

    // A button shown with its text, as the customise menu's "image and
    // text" shows it: the button is selected with a click in customise
    // mode and the command comes as the menu sends it.
    CKivPToolBar::SetCustomizeMode(TRUE);
    for (int i = 0; i < f.bar.GetCount(); i++)
        if (!f.bar.GetButton(i)->IsSeparator()) f.bar.SetButtonText(i, "Cuadricula de la muestra");
    CRect rectGrid;
    f.bar.GetItemRect(f.bar.CommandToIndex(kGrid), rectGrid);
    f.bar.ClientToScreen(rectGrid);
    InFront(pFrame);
    UI_CHECK(UiXdoClick(rectGrid.CenterPoint()), "xdotool");
    UiPumpUntil([&] { return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }, 2000);
    UiPump();
    f.bar.SendMessage(WM_COMMAND, KIVP_ID_IMAGE_AND_TEXT, 0);
    UiPump();
    UI_CHECK(f.bar.GetButton(f.bar.CommandToIndex(kGrid))->m_bText, "the button shows no text");
    UI_CHECK(ScreenRect(pFrame).Width() > rectFirst.Width(), "the frame kept its width %d", rectFirst.Width());
    CheckButtonsInside(f.bar, pFrame, "image and text");

    // Buttons dropped onto the bar as a customise drag drops them.
    CKivPToolbarButton grid(kGrid, 2, "Cuadricula de la muestra");
    for (int n = 0; n < 3; n++) {
        COleDataSource* pSource = new COleDataSource;
        COleDataObject data;
        KivPPrepareButtonDrag(grid, *pSource);
        data.Attach(static_cast<LPDATAOBJECT>(pSource->GetInterface(&IID_IDataObject)), FALSE);
        CRect rectLast;
        f.bar.GetItemRect(f.bar.GetCount() - 1, rectLast);
        const CPoint pt(rectLast.right - 2, rectLast.CenterPoint().y);
        f.bar.OnDragOverButtons(&data, 0, pt);
        UI_CHECK(f.bar.OnDrop(&data, DROPEFFECT_COPY, pt), "drop %d refused", n);
        data.Release();
        pSource->InternalRelease();
        UiPump();
    }
    CheckButtonsInside(f.bar, pFrame, "dropped");
    CKivPToolBar::SetCustomizeMode(FALSE);
    UiPump();
}

// A tool bar without buttons (a user's new one) floats in a frame no
// smaller than the user could size it: room for the caption's close
// button and the bar's least width, not a strip whose caption shows none
// of its name; the bar fills the frame's client area, all of it a place to
// drop commands on.
UI_TEST(EmptyToolBarFloatsInAFrameOfItsLeastSize) {
    BarFrame f;
    struct EmptyBar : CKivPToolBar {
        ~EmptyBar() {
            if (GetSafeHwnd() != nullptr) DestroyWindow();
        }
    } empty;
    UI_CHECK(empty.Create(f.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, 0xE801), "tool bar");
    empty.SetWindowText("Ficheros");
    empty.SetBarStyle(empty.GetBarStyle() | CBRS_SIZE_DYNAMIC);
    empty.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(empty.FloatControlBar(CRect(CPoint(300, 300), CSize(0, 0)), KIVP_DM_RECT), "floats");
    UiPump();
    auto* pFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, empty.GetParentMiniFrame());
    UI_CHECK(pFrame != nullptr, "no floating frame");
    MINMAXINFO mmi{};
    pFrame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    const CRect rect = ScreenRect(pFrame);
    UI_CHECK(rect.Width() >= mmi.ptMinTrackSize.x && rect.Height() >= mmi.ptMinTrackSize.y,
             "the frame %s is smaller than its least size %ld x %ld", Text(rect).c_str(), mmi.ptMinTrackSize.x,
             mmi.ptMinTrackSize.y);
    CRect rectClient;
    pFrame->GetClientRect(rectClient);
    pFrame->ClientToScreen(rectClient);
    UI_CHECK(ScreenRect(&empty) == rectClient, "the bar at %s does not fill the frame's client area %s",
             Text(ScreenRect(&empty)).c_str(), Text(rectClient).c_str());
}
