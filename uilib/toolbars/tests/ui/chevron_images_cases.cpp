// The pictures in the chevron's pop-up of a locked tool bar: the bar keeps
// its own image collections, so the items copied from its buttons must
// draw from them, not from the shared ones their menu holds.
#include "uiharness.h"

#include "KivPFrameDocking.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"
#include "KivPVisualManager.h"

#include <vector>

namespace {

const UINT kPlain = 28731, kMenu = 28732, kFirst = 28733, kSecond = 28734;
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kMagenta = RGB(255, 0, 255);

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
