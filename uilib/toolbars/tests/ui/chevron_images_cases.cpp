// Pictures in pop-up menus. The chevron's pop-up of a locked tool bar: the
// bar keeps its own image collections, so the items copied from its
// buttons must draw from them, not from the shared ones their menu holds,
// and the looks' picture column must take their size. Any other menu draws
// from the menu pictures when a bar brought some.
#include "uiharness.h"

#include "KivPFrameDocking.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"
#include "KivPVisualManager.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"

#include <vector>

namespace {

const UINT kPlain = 28731, kMenu = 28732, kFirst = 28733, kSecond = 28734;
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kMagenta = RGB(255, 0, 255);
const COLORREF kCyan = RGB(0, 255, 255), kYellow = RGB(255, 255, 0);

// A strip of cells of that size, one solid colour each (24 bits: no alpha).
HBITMAP SolidStrip(const std::vector<COLORREF>& colours, CSize sizeCell) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = sizeCell.cx * static_cast<LONG>(colours.size());
    bi.bmiHeader.biHeight = sizeCell.cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    HBITMAP hbmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HDC hdcScreen = ::GetDC(nullptr);
    HDC hdc = ::CreateCompatibleDC(hdcScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hbmp);
    for (size_t i = 0; i < colours.size(); i++) {
        RECT rect = {sizeCell.cx * static_cast<LONG>(i), 0, sizeCell.cx * static_cast<LONG>(i + 1), sizeCell.cy};
        HBRUSH hBrush = ::CreateSolidBrush(colours[i]);
        ::FillRect(hdc, &rect, hBrush);
        ::DeleteObject(hBrush);
    }
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hdcScreen);
    return hbmp;
}

void LoadStrip(CKivPButtonImages& images, const std::vector<COLORREF>& colours, CSize sizeCell) {
    images.Clear();
    images.SetImageSize(sizeCell);
    HBITMAP hbmp = SolidStrip(colours, sizeCell);
    UI_CHECK(images.AddImage(hbmp) >= 0, "strip added");
    ::DeleteObject(hbmp);
}

// An item's picture place on the screen.
CRect ItemPictureRect(CKivPPopupMenuBar* pItems, UINT nID) {
    for (int i = 0; i < pItems->GetCount(); i++) {
        auto* pItem = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, pItems->GetButton(i));
        if (pItem == nullptr || pItem->m_nID != nID) continue;
        CRect rect;
        pItem->GetImageRect(rect);
        pItems->ClientToScreen(&rect);
        return rect;
    }
    UI_CHECK(false, "command %u in the pop-up", nID);
    return CRect();
}

}  // namespace

// Hidden behind the chevron of a locked bar: a menu button shows its own
// picture from the bar's menu collection (or its normal one when the bar
// has no menu pictures); a plain button shows none, the shared picture of
// its command not being the bar's. The bar's collections are the only
// source of these colours. The items' picture places take the bar's
// picture size, larger than the menus' own in the second case.
UI_TEST(ChevronOfALockedBarShowsTheBarsOwnPictures) {
    struct Case {
        bool bMenuImages;
        COLORREF clrMenuButton;
        CSize sizeImage;
    } cases[] = {{false, kBlue, CSize(16, 15)}, {true, kMagenta, CSize(26, 24)}};
    for (const Case& c : cases) {
        auto* pFrame = new CFrameWnd;
        UI_CHECK(pFrame->CreateEx(0, nullptr, "locked", WS_OVERLAPPEDWINDOW, 60, 60, 600, 300, nullptr, nullptr),
                 "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->SetForegroundWindow();
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        pFrame->m_bAutoMenuEnable = FALSE;
        CKivPToolBar bar;
        UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "bar");
        bar.m_bLocked = TRUE;
        bar.SetLockedSizes(c.sizeImage + CSize(7, 7), c.sizeImage);
        LoadStrip(bar.m_ImagesLocked, {kRed, kGreen, kBlue}, c.sizeImage);
        if (c.bMenuImages) LoadStrip(bar.m_MenuImagesLocked, {kGreen, kRed, kMagenta}, c.sizeImage);
        UI_CHECK(bar.GetImagesForMenuButton() == (c.bMenuImages ? &bar.m_MenuImagesLocked : &bar.m_ImagesLocked),
                 "the collection for menus");

        // Buttons enough in front for the last two to go behind the chevron.
        for (int i = 0; i < 10; i++) {
            CKivPToolbarButton button(i % 2 == 0 ? kFirst : kSecond, 1, "Cell");
            UI_CHECK(bar.InsertButton(button) >= 0, "inserted");
        }
        CKivPToolbarButton plain(kPlain, 0, "Plain");
        UI_CHECK(bar.InsertButton(plain) >= 0, "plain inserted");
        HMENU hMenu = ::CreatePopupMenu();
        ::AppendMenuA(hMenu, MF_STRING, kFirst, "First");
        auto* pMenuButton = new CKivPToolbarMenuButton(kMenu, hMenu, 2, "Colours");
        ::DestroyMenu(hMenu);
        UI_CHECK(bar.InsertButtonPtr(pMenuButton) >= 0, "menu button inserted");
        bar.EnableCustomizeButton(TRUE, 0, "");
        bar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "docked");
        for (int cx = 600; cx > 120 && bar.GetHiddenIndexes().GetCount() < 2; cx -= 10) {
            pFrame->SetWindowPos(nullptr, 0, 0, cx, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            pFrame->RecalcLayout();
            UiPump();
        }
        UI_CHECK(bar.GetHiddenIndexes().GetCount() >= 2, "%d hidden",
                 static_cast<int>(bar.GetHiddenIndexes().GetCount()));
        UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);

        auto* pChevron = static_cast<CKivPToolbarMenuButton*>(bar.GetChevron());
        CRect rectChevron = pChevron->Rect();
        bar.ClientToScreen(&rectChevron);
        UI_CHECK(UiXdoClick(rectChevron.CenterPoint()), "click on the chevron");
        UiPumpUntil([&] { return pChevron->GetPopupMenu() != nullptr; }, 3000);
        CKivPPopupMenu* pPopup = pChevron->GetPopupMenu();
        UI_CHECK(pPopup != nullptr, "the chevron's pop-up opened");
        CKivPPopupMenuBar* pItems = pPopup->GetMenuBar();
        UiPumpUntil([&] { return pItems->IsWindowVisible() != FALSE; }, 3000);
        pItems->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        UiPump();
        UiCapture(::GetDesktopWindow()).SavePng(UiFormat("chevron_locked_%d", c.bMenuImages ? 1 : 0).c_str());

        const int nMargin = CKivPVisualManager::GetInstance()->GetMenuImageMargin();
        const CRect rectMenu = ItemPictureRect(pItems, kMenu);
        UI_CHECK(rectMenu.Width() == nMargin + c.sizeImage.cx, "the picture place is %ld wide for %ld-pixel pictures",
                 rectMenu.Width(), c.sizeImage.cx);
        // The picture's centre and a point near its right edge.
        UiFlushToScreen();
        const int xRight = rectMenu.left + (rectMenu.Width() + c.sizeImage.cx) / 2 - 2;
        for (int x : {static_cast<int>(rectMenu.CenterPoint().x), xRight}) {
            const COLORREF clr = UiScreenPixel(x, rectMenu.CenterPoint().y);
            UI_CHECK(clr == c.clrMenuButton, "the menu button's picture at x %d is %06lx, expected %06lx",
                     x - rectMenu.left, static_cast<unsigned long>(clr), static_cast<unsigned long>(c.clrMenuButton));
        }
        const CRect rectPlain = ItemPictureRect(pItems, kPlain);
        const COLORREF clrPlain = UiScreenPixel(rectPlain.CenterPoint().x, rectPlain.CenterPoint().y);
        UI_CHECK(clrPlain != kRed && clrPlain != kGreen && clrPlain != kBlue && clrPlain != kMagenta,
                 "the plain button shows a picture (%06lx)", static_cast<unsigned long>(clrPlain));

        pPopup->DestroyWindow();
        UiPump();
        bar.DestroyWindow();
        pFrame->DestroyWindow();
        UiPump();
    }
}

// The XP and 2003 looks paint a menu's picture column (the strip behind the
// item pictures) wide enough for the pictures the menu draws: in the
// chevron's pop-up of a locked bar with 26 x 24 pictures the column is the
// bar's picture width and the margins, not the menus' 16-pixel default.
UI_TEST(LooksWidenThePictureColumnForALockedBarsChevron) {
    UiSetFixedSysColors();
    struct Restore {
        ~Restore() { CKivPVisualManager::SelectVisualTheme(nullptr); }
    } restore;
    const CSize sizeImage(26, 24);
    for (CRuntimeClass* pLook : {RUNTIME_CLASS(CKivPVisualManagerXP), RUNTIME_CLASS(CKivPVisualManager2003)}) {
        CKivPVisualManager::SelectVisualTheme(pLook);
        auto* pXP = static_cast<CKivPVisualManagerXP*>(CKivPVisualManager::GetInstance());
        const char* look = pLook->m_lpszClassName;
        auto* pFrame = new CFrameWnd;
        UI_CHECK(pFrame->CreateEx(0, nullptr, "locked", WS_OVERLAPPEDWINDOW, 60, 60, 600, 300, nullptr, nullptr),
                 "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->SetForegroundWindow();
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        pFrame->m_bAutoMenuEnable = FALSE;
        CKivPToolBar bar;
        UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "bar");
        bar.m_bLocked = TRUE;
        bar.SetLockedSizes(sizeImage + CSize(7, 7), sizeImage);
        LoadStrip(bar.m_ImagesLocked, {kRed, kGreen}, sizeImage);
        for (int i = 0; i < 12; i++) {
            CKivPToolbarButton button(i % 2 == 0 ? kFirst : kSecond, i % 2, "Cell");
            UI_CHECK(bar.InsertButton(button) >= 0, "inserted");
        }
        // Shown in the pop-up without a picture: the column's own paint.
        CKivPToolbarButton plain(kPlain, -1, "Plain");
        UI_CHECK(bar.InsertButton(plain) >= 0, "plain inserted");
        bar.EnableCustomizeButton(TRUE, 0, "");
        bar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "docked");
        for (int cx = 600; cx > 120 && bar.GetHiddenIndexes().GetCount() < 2; cx -= 10) {
            pFrame->SetWindowPos(nullptr, 0, 0, cx, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            pFrame->RecalcLayout();
            UiPump();
        }
        UI_CHECK(bar.GetHiddenIndexes().GetCount() >= 2, "%s: %d hidden", look,
                 static_cast<int>(bar.GetHiddenIndexes().GetCount()));
        UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);

        auto* pChevron = static_cast<CKivPToolbarMenuButton*>(bar.GetChevron());
        CRect rectChevron = pChevron->Rect();
        bar.ClientToScreen(&rectChevron);
        UI_CHECK(UiXdoClick(rectChevron.CenterPoint()), "click on the chevron");
        UiPumpUntil([&] { return pChevron->GetPopupMenu() != nullptr; }, 3000);
        CKivPPopupMenu* pPopup = pChevron->GetPopupMenu();
        UI_CHECK(pPopup != nullptr, "%s: the chevron's pop-up opened", look);
        CKivPPopupMenuBar* pItems = pPopup->GetMenuBar();
        UiPumpUntil([&] { return pItems->IsWindowVisible() != FALSE; }, 3000);
        pItems->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        UiPump();
        UiCapture shot(pItems->m_hWnd);
        shot.SavePng(UiFormat("chevron_locked_column_%s", look).c_str());

        const int iPlain = pItems->CommandToIndex(kPlain);
        UI_CHECK(iPlain >= 0, "%s: the plain button is listed", look);
        const CRect rectRow = pItems->GetButton(iPlain)->Rect();
        const int y = rectRow.CenterPoint().y;
        const int nMargin = pXP->GetMenuImageMargin();
        const int cxColumn = sizeImage.cx + 2 * nMargin + 2;
        const COLORREF clrText = shot.Pixel(rectRow.right - 4, y);
        UI_CHECK(clrText == pXP->menuFaceColor, "%s: the text part is the menu face %06lx, found %06lx", look,
                 static_cast<unsigned long>(pXP->menuFaceColor), static_cast<unsigned long>(clrText));
        // Inside the column, past where the menus' default one would end,
        // and just past its end.
        const int xInside = rectRow.left + cxColumn - 3, xOutside = rectRow.left + cxColumn + 1;
        UI_CHECK(xInside > rectRow.left + 16 + 2 * nMargin + 2, "the point lies past the default column");
        const COLORREF clrInside = shot.Pixel(xInside, y), clrOutside = shot.Pixel(xOutside, y);
        UI_CHECK(clrInside != pXP->menuFaceColor, "%s: x %d is in the picture column (%06lx)", look,
                 xInside - rectRow.left, static_cast<unsigned long>(clrInside));
        UI_CHECK(clrOutside == pXP->menuFaceColor, "%s: x %d is past the picture column (%06lx)", look,
                 xOutside - rectRow.left, static_cast<unsigned long>(clrOutside));

        pPopup->DestroyWindow();
        UiPump();
        bar.DestroyWindow();
        pFrame->DestroyWindow();
        UiPump();
    }
}

// A menu of an ordinary bar draws its items' pictures from the menu
// pictures when the bars brought any (they are drawn for a menu), else
// from the normal ones. The two collections hold different colours at the
// item's image index.
UI_TEST(MenuItemsDrawFromTheMenuPictures) {
    CKivPButtonImages& normal = CKivPToolBar::SharedImages(CKivPToolBar::ImgNormal);
    CKivPButtonImages& menu = CKivPToolBar::SharedImages(CKivPToolBar::ImgMenu);
    // The shared collections are the whole program's: they are put back.
    struct Restore {
        CKivPButtonImages savedNormal, savedMenu;
        bool hadNormal, hadMenu;
        CKivPButtonImages &normal, &menu;
        Restore(CKivPButtonImages& n, CKivPButtonImages& m)
            : hadNormal(n.GetCount() > 0), hadMenu(m.GetCount() > 0), normal(n), menu(m) {
            if (hadNormal) n.CopyTo(savedNormal);
            if (hadMenu) m.CopyTo(savedMenu);
        }
        ~Restore() {
            normal.Clear();
            menu.Clear();
            if (hadNormal) savedNormal.CopyTo(normal);
            if (hadMenu) savedMenu.CopyTo(menu);
            CKivPToolBar::DefaultImages().RemoveKey(kFirst);
        }
    } restore(normal, menu);
    const CSize sizeImage = CKivPToolBar::GetMenuImageSize();
    struct Case {
        bool bMenuPictures;
        COLORREF clrExpected;
    } cases[] = {{true, kCyan}, {false, kGreen}};
    for (const Case& c : cases) {
        LoadStrip(normal, {kRed, kGreen, kBlue}, sizeImage);
        if (c.bMenuPictures) LoadStrip(menu, {kMagenta, kCyan, kYellow}, sizeImage);
        else menu.Clear();
        CKivPToolBar::DefaultImages().SetAt(kFirst, 1);

        auto* pFrame = new CFrameWnd;
        UI_CHECK(pFrame->CreateEx(0, nullptr, "menu pictures", WS_OVERLAPPEDWINDOW, 60, 60, 500, 300, nullptr,
                                  nullptr),
                 "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->SetForegroundWindow();
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        pFrame->m_bAutoMenuEnable = FALSE;
        CKivPToolBar bar;
        UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "bar");
        HMENU hMenu = ::CreatePopupMenu();
        ::AppendMenuA(hMenu, MF_STRING, kFirst, "First");
        ::AppendMenuA(hMenu, MF_STRING, kSecond, "Second");
        // No command of its own: a click opens the menu.
        auto* pMenuButton = new CKivPToolbarMenuButton(static_cast<UINT>(-1), hMenu, -1, "Menu");
        ::DestroyMenu(hMenu);
        pMenuButton->m_bText = TRUE;
        UI_CHECK(bar.InsertButtonPtr(pMenuButton) >= 0, "menu button inserted");
        bar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "docked");
        pFrame->RecalcLayout();
        UiPump();
        UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);

        CRect rectButton = pMenuButton->Rect();
        bar.ClientToScreen(&rectButton);
        UI_CHECK(UiXdoClick(rectButton.CenterPoint()), "click on the menu button");
        UiPumpUntil([&] { return pMenuButton->GetPopupMenu() != nullptr; }, 3000);
        CKivPPopupMenu* pPopup = pMenuButton->GetPopupMenu();
        UI_CHECK(pPopup != nullptr, "the menu opened");
        CKivPPopupMenuBar* pItems = pPopup->GetMenuBar();
        UiPumpUntil([&] { return pItems->IsWindowVisible() != FALSE; }, 3000);
        pItems->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        UiPump();
        UiCapture(::GetDesktopWindow()).SavePng(UiFormat("menu_pictures_%d", c.bMenuPictures ? 1 : 0).c_str());
        UiFlushToScreen();
        const CRect rectPicture = ItemPictureRect(pItems, kFirst);
        const COLORREF clr = UiScreenPixel(rectPicture.CenterPoint().x, rectPicture.CenterPoint().y);
        UI_CHECK(clr == c.clrExpected, "menu pictures %d: the item's picture is %06lx, expected %06lx",
                 c.bMenuPictures ? 1 : 0, static_cast<unsigned long>(clr), static_cast<unsigned long>(c.clrExpected));

        pPopup->DestroyWindow();
        UiPump();
        bar.DestroyWindow();
        pFrame->DestroyWindow();
        UiPump();
    }
}
