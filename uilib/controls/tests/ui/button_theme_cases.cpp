// The library's buttons under the themed look in every drawing theme: the
// 2003 theme paints the whole button through the visual-styles library, and
// the button's text and image must still be drawn on top of it.
#include "controls_host.h"

#include "KivPButton.h"
#include "KivPMenuImages.h"
#include "KivPSystemData.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"

#include <memory>

namespace {

// Puts the classic look and the unthemed buttons back.
struct ThemedLookRestorer {
    ~ThemedLookRestorer() {
        CKivPButton::EnableThemedLook(FALSE);
        CKivPVisualManager::SelectVisualTheme(nullptr);
    }
};

// Pixels of the colour inside the rectangle.
int CountPixels(const UiCapture& shot, const CRect& rect, COLORREF clr) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) n += shot.Pixel(x, y) == clr;
    return n;
}

// What the visual-styles library paints for a push button of that size in
// that state (1 at rest, 2 hot, 3 pressed), on a white background; null when
// the look has no button theme.
std::unique_ptr<UiCapture> ThemedFaceAlone(CKivPVisualManager2003* p2003, CSize size, int nState) {
    if (p2003 == nullptr || p2003->themes[CKivPThemeLibrary::Button] == nullptr) return nullptr;
    CWnd wnd;
    if (!wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))), "face",
                      WS_POPUP | WS_VISIBLE, 400, 300, size.cx, size.cy, nullptr, nullptr))
        return nullptr;
    UiPump();  // its first paint, before the face is drawn over it
    {
        CClientDC dc(&wnd);
        const CRect rect(CPoint(0, 0), size);
        p2003->pfnDrawThemeBackground(p2003->themes[CKivPThemeLibrary::Button], dc.GetSafeHdc(), 1, nState, &rect,
                                      nullptr);
    }
    auto shot = std::make_unique<UiCapture>(wnd.m_hWnd);
    wnd.DestroyWindow();
    return shot;
}

}  // namespace

// The text and the image of a 3-D button show in the classic, flat and 2003
// looks with the themed look on, as the program runs them; in the 2003 look
// the face around them is the visual style's, not the classic frame.
UI_TEST(CtlThemedButtonKeepsTextAndImage) {
    ThemedLookRestorer restore;
    CCtlHost host;
    host.Open(360, 200);
    CKivPButton::EnableThemedLook(TRUE);
    const struct {
        const char* name;
        CRuntimeClass* look;
    } looks[] = {
        {"classic", RUNTIME_CLASS(CKivPVisualManager)},
        {"xp", RUNTIME_CLASS(CKivPVisualManagerXP)},
        {"2003", RUNTIME_CLASS(CKivPVisualManager2003)},
    };
    const CRect rectText(10, 10, 150, 38), rectImage(170, 10, 310, 38);
    for (const auto& look : looks) {
        CKivPVisualManager::SelectVisualTheme(look.look);
        KivGlobalData().RefreshSystemColours();
        const COLORREF clrText = KivGlobalData().buttonTextColor;

        CKivPButton text;
        UI_CHECK(text.Create("A\xF1" "adir RS0", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rectText, &host, 2201),
                 "created");
        CKivPButton image;
        UI_CHECK(image.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rectImage, &host, 2202), "created");
        image.SetStdImage(CKivPMenuImages::IdArowDown);

        const std::string name = std::string("ctl_themed_button_") + look.name;
        UiCapture shotText = CtlShot(text, (name + "_text").c_str());
        UiCapture shotImage = CtlShot(image, (name + "_image").c_str());
        CtlShotAll(host, name.c_str());
        const int cx = rectText.Width(), cy = rectText.Height();
        // Inside the frame, where only the text can be dark.
        const CRect inner(4, 4, cx - 4, cy - 4);
        const int nText = CountPixels(shotText, inner, clrText);
        UI_CHECK(nText >= 20, "%s: the text is drawn (%d pixels of the text colour %06lx)", look.name, nText,
                 static_cast<unsigned long>(clrText));
        const int nImage = CountPixels(shotImage, inner, RGB(0, 0, 0));
        UI_CHECK(nImage >= 4, "%s: the arrow image is drawn (%d black pixels)", look.name, nImage);

        auto* p2003 = dynamic_cast<CKivPVisualManager2003*>(CKivPVisualManager::GetInstance());
        const std::unique_ptr<UiCapture> face = ThemedFaceAlone(p2003, CSize(cx, cy), 1);
        if (face != nullptr) {
            // Left of the centred text the button shows the style's own face.
            const CPoint at(6, cy / 2);
            UI_CHECK(shotText.Pixel(at.x, at.y) == face->Pixel(at.x, at.y), "2003: the themed face %06lx, not %06lx",
                     static_cast<unsigned long>(face->Pixel(at.x, at.y)),
                     static_cast<unsigned long>(shotText.Pixel(at.x, at.y)));
        } else if (p2003 != nullptr) {
            std::printf("note: no visual style for buttons here; the 2003 look draws them classically\n");
        }
        // Hovered, the theme paints its hot face (the button tracks the mouse
        // itself: the system's button class knows no hot state).
        if (face != nullptr) {
            const std::unique_ptr<UiCapture> hot = ThemedFaceAlone(p2003, CSize(cx, cy), 2);
            UiPostAndPump(text.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(cx / 2, cy / 2));
            UI_CHECK(text.IsHighlighted(), "2003: hot after the mouse entered");
            UiCapture shotHot = CtlShot(text, (name + "_hot").c_str());
            // Where the two faces differ (mostly the frame) the hot one shows,
            // but for the text over it and the corners blended with the
            // background.
            int nDiffer = 0, nShown = 0;
            for (int y = 0; y < cy; ++y)
                for (int x = 0; x < cx; ++x) {
                    if (face->Pixel(x, y) == hot->Pixel(x, y)) continue;
                    ++nDiffer;
                    nShown += shotHot.Pixel(x, y) == hot->Pixel(x, y);
                }
            UI_CHECK(nShown * 10 >= nDiffer * 9, "2003: %d of the %d pixels of the hot face shown", nShown, nDiffer);
            UiPostAndPump(text.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(cx + 20, cy / 2));
        }
        // With the focus, the dotted rectangle goes straight onto the
        // theme's face, with no frame of the classic face colour under it.
        text.SetFocus();
        UiCapture focus = CtlShot(text, (name + "_focus").c_str());
        if (face != nullptr) {
            int nClassic = 0;
            for (int x = 2; x < cx - 2; ++x) nClassic += focus.Pixel(x, 2) == KivGlobalData().buttonFaceColor;
            UI_CHECK(nClassic == 0, "2003: the focus rectangle on a classic frame (%d pixels)", nClassic);
        }
        text.DestroyWindow();
        image.DestroyWindow();
    }
}
