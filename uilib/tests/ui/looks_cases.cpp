// The flat and 2003 looks: the flat look's fills under the harness's fixed
// colours (white window, selection (10, 36, 106)), the 2003 look's scheme
// chosen through an injected style name, and its status-bar fill; in each
// look a floating frame's border by its kind and the command-list rows.
#include "uicore_support.h"

#include "KivPDrawHelper.h"
#include "afxcmn.h"  // the floating frame's tool tips
#include "KivPMiniFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPStatusBar.h"
#include "KivPSystemData.h"
#include "KivPTasksGroup.h"
#include "KivPToolbarButton.h"
#include "KivPToolbarMenuButton.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"

namespace {

template <class T>
T* SelectLook(CRuntimeClass* pClass) {
    CKivPVisualManager::SelectVisualTheme(pClass);
    auto* p = dynamic_cast<T*>(CKivPVisualManager::GetInstance());
    UI_CHECK(p != nullptr, "the selected look was not created");
    return p;
}

// Puts the classic look and the system's style names back.
struct LookRestorer {
    ~LookRestorer() {
        CKivPVisualManager2003::SetThemeNameProvider(nullptr);
        CKivPVisualManager2003::statusBarFaceFill = TRUE;
        CKivPVisualManager::SelectVisualTheme(nullptr);
    }
};

KivPThemeNameProvider Names(const char* file, const char* colour) {
    return [file, colour](std::string& f, std::string& c) {
        f = file;
        c = colour;
        return true;
    };
}

}  // namespace

UI_TEST(UiLooksXPFillsFromTheSystemColours) {
    LookRestorer restore;
    UiSetFixedSysColors();
    CKivPVisualManagerXP* pXP = SelectLook<CKivPVisualManagerXP>(RUNTIME_CLASS(CKivPVisualManagerXP));
    UI_CHECK(pXP->menuFaceColor == RGB(249, 248, 247), "menu face %06lx", pXP->menuFaceColor);
    UI_CHECK(pXP->highlightColor == RGB(177, 185, 210), "highlight %06lx", pXP->highlightColor);
    UI_CHECK(pXP->pressedHighlightColor == RGB(154, 161, 183), "pressed %06lx", pXP->pressedHighlightColor);
    UI_CHECK(pXP->checkedColor == RGB(209, 212, 223), "checked %06lx", pXP->checkedColor);
    UI_CHECK(pXP->look2000 == 1 && pXP->shadowDepth == 4 && pXP->GetMenuImageMargin() == 3, "XP fields");

    // A checked button: the checked fill, the pressed fill while hot; a
    // plain hot button the highlight, framed in the selection colour.
    struct Case {
        UINT style;
        int state;
        COLORREF fill;
    } cases[] = {
        {TBBS_CHECKED_BIT, 1, RGB(209, 212, 223)},
        {TBBS_CHECKED_BIT, 2, RGB(154, 161, 183)},
        {0, 2, RGB(177, 185, 210)},
        {TBBS_PRESSED_BIT, 2, RGB(154, 161, 183)},
    };
    CKivPToolbarButton button(100, 0);
    for (const Case& c : cases) {
        button.m_nStyle = c.style;
        UiCoreCanvas canvas(24, 22, RGB(1, 2, 3));
        pXP->OnFillButtonInterior(canvas.Dc(), &button, CRect(0, 0, 24, 22), c.state);
        pXP->OnDrawButtonBorder(canvas.Dc(), &button, CRect(0, 0, 24, 22), c.state == 2 ? 2 : 1);
        UI_CHECK(canvas.Pixel(10, 10) == c.fill, "style %x state %d: fill %06lx", c.style, c.state,
                 canvas.Pixel(10, 10));
        UI_CHECK(canvas.Pixel(0, 10) == RGB(10, 36, 106), "frame %06lx", canvas.Pixel(0, 10));
        // The right and bottom edges stay out of the button.
        UI_CHECK(canvas.Pixel(23, 10) == RGB(1, 2, 3), "right edge %06lx", canvas.Pixel(23, 10));
    }
}

UI_TEST(UiLooks2003SchemeFromTheInjectedStyleName) {
    LookRestorer restore;
    UiSetFixedSysColors();
    // Any style other than "Luna" keeps the face-based scheme, whatever
    // its colour name.
    CKivPVisualManager2003::SetThemeNameProvider(Names("C:\\Themes\\light.msstyles", "homestead"));
    CKivPVisualManager2003* p = SelectLook<CKivPVisualManager2003>(RUNTIME_CLASS(CKivPVisualManager2003));
    UI_CHECK(!p->isLuna && p->kind.scheme == KivPColorScheme::Blue, "light/homestead: luna %d", p->isLuna);
    UI_CHECK_EQ_STR(p->colorSchemeName, "homestead");
    const COLORREF face = KivGlobalData().barFaceColor;
    UI_CHECK(face == RGB(212, 208, 200), "bar face %06lx", face);
    UI_CHECK(p->tones.darkTone == CKivPDrawHelper::MixColors(face, p->GetSchemeSysColor(CKivPThemeLibrary::Window,
                                                                                        COLOR_BTNFACE),
                                                             0.93, 2, 1),
             "dark tone %06lx", p->tones.darkTone);
    UI_CHECK(p->tones.accentTone2 == p->highlightColor && p->tones.accentTone1 == (COLORREF)-1, "accents");

    // "Luna" with the colour name in capitals: the olive scheme.
    CKivPVisualManager2003::SetThemeNameProvider(Names("C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles",
                                                       "HOMESTEAD"));
    p = SelectLook<CKivPVisualManager2003>(RUNTIME_CLASS(CKivPVisualManager2003));
    UI_CHECK(p->isLuna && p->kind.scheme == KivPColorScheme::Olive, "Luna/HOMESTEAD: luna %d scheme %d", p->isLuna,
             static_cast<int>(p->kind.scheme));
    const COLORREF base = p->GetSchemeSysColor(CKivPThemeLibrary::Window, COLOR_MENUHILIGHT);
    UI_CHECK(p->tones.darkTone == CKivPDrawHelper::ScaleColorPercent(base, 120), "olive dark tone %06lx",
             p->tones.darkTone);
    UI_CHECK(p->tones.accentTone1 != (COLORREF)-1, "Luna has its own accents");

    // No style at all: not Luna.
    CKivPVisualManager2003::SetThemeNameProvider([](std::string&, std::string&) { return false; });
    p = SelectLook<CKivPVisualManager2003>(RUNTIME_CLASS(CKivPVisualManager2003));
    UI_CHECK(!p->isLuna && p->colorSchemeName.empty(), "no style");
}

UI_TEST(UiLooks2003StatusBarFill) {
    LookRestorer restore;
    UiSetFixedSysColors();
    CKivPVisualManager2003::SetThemeNameProvider(Names("light", "normalcolor"));
    CKivPVisualManager2003* p = SelectLook<CKivPVisualManager2003>(RUNTIME_CLASS(CKivPVisualManager2003));
    CKivPStatusBar bar;
    const CRect rect(0, 0, 120, 40);
    for (BOOL bFaceFill : {TRUE, FALSE}) {
        CKivPVisualManager2003::EnableStatusBarThemeFill(bFaceFill);
        UiCoreCanvas canvas(120, 40, RGB(1, 2, 3));
        p->OnFillBarBackground(canvas.Dc(), &bar, rect, CRect());
        canvas.SavePng(bFaceFill ? "looks_statusbar_face" : "looks_statusbar_gradient");
        const COLORREF top = canvas.Pixel(60, 0), bottom = canvas.Pixel(60, 39);
        if (bFaceFill) {
            UI_CHECK(top == KivGlobalData().buttonFaceColor && bottom == top, "face fill %06lx / %06lx", top, bottom);
        } else {
            // Light at the top, the dark tone at the bottom.
            UI_CHECK(top != bottom, "a gradient, not %06lx", top);
            UI_CHECK(bottom == p->tones.darkTone, "bottom %06lx, dark tone %06lx", bottom, p->tones.darkTone);
            UI_CHECK(GetGValue(top) > GetGValue(bottom), "top %06lx lighter than bottom %06lx", top, bottom);
        }
    }
}

UI_TEST(UiLooksXPPopupMenuRows) {
    LookRestorer restore;
    UiSetFixedSysColors();
    CKivPVisualManagerXP* pXP = SelectLook<CKivPVisualManagerXP>(RUNTIME_CLASS(CKivPVisualManagerXP));
    auto* pFrame = new CFrameWnd;
    UI_CHECK(pFrame->Create(nullptr, "looks", WS_OVERLAPPEDWINDOW, CRect(40, 40, 440, 340)), "frame");
    pFrame->m_bAutoMenuEnable = FALSE;
    pFrame->ShowWindow(SW_SHOWNORMAL);
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, 40001, "&One");
    ::AppendMenuA(hMenu, MF_STRING | MF_CHECKED, 40002, "&Two");
    ::AppendMenuA(hMenu, MF_STRING, 40003, "T&hree");
    auto* pPopup = new CKivPPopupMenu;
    pPopup->m_bAutoDestroyMenu = FALSE;
    UI_CHECK(pPopup->Create(pFrame, 100, 100, hMenu, FALSE, TRUE), "pop-up");
    const HWND hPopup = pPopup->GetSafeHwnd();
    // The pop-up closes when the application is deactivated: the frame's
    // activation is over before the keys.
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    // The first row hot.
    ::SendMessageA(hPopup, WM_KEYDOWN, VK_DOWN, 0);
    UiPump();
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    ::RedrawWindow(pBar->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    UiPump();
    const UiCapture shot(pBar->GetSafeHwnd());
    shot.SavePng("looks_xp_popup");
    CRect rows[3];
    for (int i = 0; i < 3; i++) pBar->GetItemRect(i, &rows[i]);
    const int yHot = rows[0].CenterPoint().y, yChecked = rows[1].CenterPoint().y, yPlain = rows[2].CenterPoint().y;
    const int xText = rows[0].right - 8;
    // The hot row: the highlight, framed in the selection colour at its
    // ends; a plain row the menu face, its image strip the bar face.
    UI_CHECK(shot.Pixel(xText, yHot) == pXP->highlightColor, "hot row %06lx", shot.Pixel(xText, yHot));
    UI_CHECK(shot.Pixel(rows[0].left + 1, yHot) == RGB(10, 36, 106), "hot frame %06lx", shot.Pixel(rows[0].left + 1, yHot));
    UI_CHECK(shot.Pixel(xText, yPlain) == pXP->menuFaceColor, "plain row %06lx", shot.Pixel(xText, yPlain));
    UI_CHECK(shot.Pixel(rows[2].left + 2, yPlain) == pXP->barFaceColor, "image strip %06lx",
             shot.Pixel(rows[2].left + 2, yPlain));
    // The checked item's box: the checked fill round its check mark.
    CRect box;
    static_cast<CKivPToolbarMenuButton*>(pBar->GetButton(1))->GetImageRect(box);
    UI_CHECK(shot.Pixel(box.left + 2, yChecked) == pXP->checkedColor, "checked box %06lx",
             shot.Pixel(box.left + 2, yChecked));
    if (::IsWindow(hPopup)) ::DestroyWindow(hPopup);
    ::DestroyMenu(hMenu);
    pFrame->DestroyWindow();
    UiPump();
}

UI_TEST(UiLooksMiniFrameBorderKinds) {
    LookRestorer restore;
    UiSetFixedSysColors();
    CKivPVisualManager2003::SetThemeNameProvider(Names("light", "normalcolor"));
    KivGlobalData().RefreshSystemColours();
    // The outer line tells the kind (the harness's face is (212, 208, 200));
    // then the lit line and the face. The flat looks keep it for frames
    // that hold no tasks pane.
    struct Case {
        int kind;
        COLORREF outer;
    } cases[] = {{0, RGB(212, 208, 200)}, {1, RGB(0x7F, 0, 0)}, {2, RGB(0, 0, 0x7F)}};
    for (CRuntimeClass* pClass : {RUNTIME_CLASS(CKivPVisualManager), RUNTIME_CLASS(CKivPVisualManagerXP),
                                  RUNTIME_CLASS(CKivPVisualManager2003)}) {
        CKivPVisualManager* pLook = SelectLook<CKivPVisualManager>(pClass);
        for (const Case& c : cases) {
            CKivPMiniFrameWnd frame;
            frame.SetBorderKind(c.kind);
            UiCoreCanvas canvas(60, 40, RGB(1, 2, 3));
            pLook->OnDrawMiniFrameBorder(canvas.Dc(), &frame, CRect(0, 0, 60, 40), CSize(4, 4));
            const char* name = pClass->m_lpszClassName;
            UI_CHECK(canvas.Pixel(0, 20) == c.outer && canvas.Pixel(30, 0) == c.outer, "%s kind %d: outer %06lx",
                     name, c.kind, canvas.Pixel(0, 20));
            UI_CHECK(canvas.Pixel(59, 20) == RGB(64, 64, 64), "%s: dark right edge %06lx", name, canvas.Pixel(59, 20));
            UI_CHECK(canvas.Pixel(1, 20) == RGB(255, 255, 255), "%s: lit line %06lx", name, canvas.Pixel(1, 20));
            UI_CHECK(canvas.Pixel(3, 20) == RGB(212, 208, 200), "%s: face %06lx", name, canvas.Pixel(3, 20));
            // Inside the border nothing is painted.
            UI_CHECK(canvas.Pixel(30, 20) == RGB(1, 2, 3), "%s: inside %06lx", name, canvas.Pixel(30, 20));
        }
    }
}

UI_TEST(UiLooksCommandListRows) {
    LookRestorer restore;
    UiSetFixedSysColors();
    CKivPVisualManager2003::SetThemeNameProvider(Names("light", "normalcolor"));
    KivGlobalData().RefreshSystemColours();
    CKivPToolbarButton button(100, 0);
    // Per look: the unselected row's fill away from the image strip and on
    // it, the text colour, and the selected row's fill and text.
    for (CRuntimeClass* pClass : {RUNTIME_CLASS(CKivPVisualManager), RUNTIME_CLASS(CKivPVisualManagerXP),
                                  RUNTIME_CLASS(CKivPVisualManager2003)}) {
        CKivPVisualManager* pLook = SelectLook<CKivPVisualManager>(pClass);
        const char* name = pClass->m_lpszClassName;
        COLORREF rowFill, stripFill, selFill, selText;
        if (auto* p2003 = dynamic_cast<CKivPVisualManager2003*>(pLook)) {
            rowFill = p2003->menuFaceColor;
            stripFill = (COLORREF)-1;  // a gradient
            selFill = p2003->highlightColor;  // no accent of its own without "Luna"
            selText = RGB(0, 0, 0);
        } else if (auto* pXP = dynamic_cast<CKivPVisualManagerXP*>(pLook)) {
            rowFill = pXP->menuFaceColor;
            stripFill = pXP->barFaceColor;
            selFill = pXP->highlightColor;
            selText = RGB(0, 0, 0);
        } else {
            rowFill = stripFill = RGB(212, 208, 200);
            selFill = RGB(10, 36, 106);
            selText = RGB(255, 255, 255);
        }
        UiCoreCanvas canvas(200, 24, RGB(1, 2, 3));
        const COLORREF text = pLook->OnDrawCommandsListItem(canvas.Dc(), &button, CRect(0, 0, 200, 24), FALSE);
        UI_CHECK(text == RGB(0, 0, 0), "%s: text %06lx", name, text);
        UI_CHECK(canvas.Pixel(150, 12) == rowFill, "%s: row %06lx", name, canvas.Pixel(150, 12));
        if (stripFill != (COLORREF)-1)
            UI_CHECK(canvas.Pixel(3, 12) == stripFill, "%s: strip %06lx", name, canvas.Pixel(3, 12));
        else
            UI_CHECK(canvas.Pixel(1, 12) != canvas.Pixel(18, 12) && canvas.Pixel(3, 12) != rowFill,
                     "%s: strip gradient %06lx..%06lx", name, canvas.Pixel(1, 12), canvas.Pixel(18, 12));

        UiCoreCanvas selected(200, 24, RGB(1, 2, 3));
        const COLORREF textSel = pLook->OnDrawCommandsListItem(selected.Dc(), &button, CRect(0, 0, 200, 24), TRUE);
        UI_CHECK(textSel == selText, "%s: selected text %06lx", name, textSel);
        UI_CHECK(selected.Pixel(150, 12) == selFill, "%s: selected fill %06lx", name, selected.Pixel(150, 12));
        // A frame: the classic look's dotted one, the selection colour in
        // the flat looks.
        if (pClass != RUNTIME_CLASS(CKivPVisualManager))
            UI_CHECK(selected.Pixel(150, 0) == RGB(10, 36, 106), "%s: frame %06lx", name, selected.Pixel(150, 0));
        else
            UI_CHECK(selected.Pixel(150, 1) != selected.Pixel(151, 1), "dotted frame %06lx %06lx",
                     selected.Pixel(150, 1), selected.Pixel(151, 1));
    }
}

// The 2003 look sets a tasks group's icon off with a separator line under it.
UI_TEST(UiLooks2003TasksGroupIconHasALineUnderIt) {
    LookRestorer restore;
    UiSetFixedSysColors();
    CKivPVisualManager2003::SetThemeNameProvider(Names("light", "normalcolor"));
    CKivPVisualManager2003* p = SelectLook<CKivPVisualManager2003>(RUNTIME_CLASS(CKivPVisualManager2003));
    CKivPTasksGroup group(0, "Grupo", FALSE, FALSE, FALSE, ::LoadIcon(nullptr, IDI_APPLICATION));
    const COLORREF crBack = RGB(1, 2, 3);
    UiCoreCanvas canvas(80, 30, crBack);
    const int cx = p->OnDrawTasksGroupIcon(canvas.Dc(), &group, CRect(4, 2, 60, 26), FALSE, FALSE);
    canvas.SavePng("looks_2003_tasks_group_icon");
    UI_CHECK(cx == 16, "icon %d wide", cx);
    // The icon spans rows 6..21; the line is row 22, as wide as the icon.
    for (int x : {4, 12, 19})
        UI_CHECK(canvas.Pixel(x, 22) == KivGlobalData().barHighlightColor, "under the icon at %d: %06lx", x,
                 canvas.Pixel(x, 22));
    UI_CHECK(canvas.Pixel(20, 22) == crBack && canvas.Pixel(12, 23) == crBack, "the line goes no further");
    // Without an icon: nothing drawn, no room taken.
    CKivPTasksGroup bare(0, "Grupo", FALSE);
    UiCoreCanvas empty(80, 30, crBack);
    UI_CHECK(p->OnDrawTasksGroupIcon(empty.Dc(), &bare, CRect(4, 2, 60, 26), FALSE, FALSE) == 0, "room without icon");
    UI_CHECK(empty.Pixel(12, 22) == crBack, "a line without an icon");
}
