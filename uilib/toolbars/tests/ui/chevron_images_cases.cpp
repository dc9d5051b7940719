// The pictures in the chevron's pop-up of a locked tool bar: the bar keeps
// its own image collections, so the items copied from its buttons must
// draw from them, not from the shared ones their menu holds.
#include "uiharness.h"

#include "KivPFrameDocking.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"

#include <vector>

namespace {

const UINT kPlain = 28731, kMenu = 28732, kFirst = 28733, kSecond = 28734;
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kMagenta = RGB(255, 0, 255);

// A strip of 16 x 15 cells, one solid colour each (24 bits: no alpha).
HBITMAP SolidStrip(const std::vector<COLORREF>& colours) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 16 * static_cast<LONG>(colours.size());
    bi.bmiHeader.biHeight = 15;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    HBITMAP hbmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HDC hdcScreen = ::GetDC(nullptr);
    HDC hdc = ::CreateCompatibleDC(hdcScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hbmp);
    for (size_t i = 0; i < colours.size(); i++) {
        RECT rect = {16 * static_cast<LONG>(i), 0, 16 * static_cast<LONG>(i) + 16, 15};
        HBRUSH hBrush = ::CreateSolidBrush(colours[i]);
        ::FillRect(hdc, &rect, hBrush);
        ::DeleteObject(hBrush);
    }
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hdcScreen);
    return hbmp;
}

void LoadStrip(CKivPButtonImages& images, const std::vector<COLORREF>& colours) {
    images.Clear();
    images.SetImageSize(CSize(16, 15));
    HBITMAP hbmp = SolidStrip(colours);
    UI_CHECK(images.AddImage(hbmp) >= 0, "strip added");
    ::DeleteObject(hbmp);
}

// The colour at the centre of an item's picture place, on the screen.
COLORREF ItemPictureColour(CKivPPopupMenuBar* pItems, UINT nID) {
    for (int i = 0; i < pItems->GetCount(); i++) {
        auto* pItem = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, pItems->GetButton(i));
        if (pItem == nullptr || pItem->m_nID != nID) continue;
        CRect rect;
        pItem->GetImageRect(rect);
        pItems->ClientToScreen(&rect);
        UiFlushToScreen();
        return UiScreenPixel(rect.CenterPoint().x, rect.CenterPoint().y);
    }
    UI_CHECK(false, "command %u in the pop-up", nID);
    return 0;
}

}  // namespace

// Hidden behind the chevron of a locked bar: a menu button shows its own
// picture from the bar's menu collection (or its normal one when the bar
// has no menu pictures); a plain button shows none, the shared picture of
// its command not being the bar's. The bar's collections are the only
// source of these colours.
UI_TEST(ChevronOfALockedBarShowsTheBarsOwnPictures) {
    struct Case {
        bool bMenuImages;
        COLORREF clrMenuButton;
    } cases[] = {{false, kBlue}, {true, kMagenta}};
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
        bar.SetLockedSizes(CSize(23, 22), CSize(16, 15));
        LoadStrip(bar.m_ImagesLocked, {kRed, kGreen, kBlue});
        if (c.bMenuImages) LoadStrip(bar.m_MenuImagesLocked, {kGreen, kRed, kMagenta});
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

        const COLORREF clrMenu = ItemPictureColour(pItems, kMenu);
        UI_CHECK(clrMenu == c.clrMenuButton, "the menu button's picture is %06lx, expected %06lx",
                 static_cast<unsigned long>(clrMenu), static_cast<unsigned long>(c.clrMenuButton));
        const COLORREF clrPlain = ItemPictureColour(pItems, kPlain);
        UI_CHECK(clrPlain != kRed && clrPlain != kGreen && clrPlain != kBlue && clrPlain != kMagenta,
                 "the plain button shows a picture (%06lx)", static_cast<unsigned long>(clrPlain));

        pPopup->DestroyWindow();
        UiPump();
        bar.DestroyWindow();
        pFrame->DestroyWindow();
        UiPump();
    }
}
