// The colour bar in its pop-up and the colour menu buttons that open it: the
// grid of 20 colours, the cell tool tip, the automatic choice, twin buttons
// of one command, the swatch colour and the document-colours request.
#include "uiharness.h"

#include "KivPColorBar.h"
#include "KivPColorMenuButton.h"
#include "KivPFrameDocking.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "controls_host.h"
#include "popup_tear_off.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const UINT kBar = 28210;     // the tool-bar resource of the tool-bar cases
const UINT kColor = 28303;   // a command of that bar with an image

class CColorFrame : public CFrameWnd {
public:
    // Identifiers of commands in the order they arrive; the tests count them to see that a choice
    // sends its command once.
    std::vector<UINT> commands;
    int nDocRequests = 0;
    // Plays the part of an application that supplies document colours. The sender passes its own
    // list in lParam and the frame just appends to it, so the two colours here are the two
    // document cells expected later. The request is answered without the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CKivPColorMenuButton::GetDocumentColorsMessage()) {
            nDocRequests++;
            auto* pList = reinterpret_cast<CList<COLORREF, COLORREF>*>(lParam);
            pList->AddTail(RGB(10, 200, 30));
            pList->AddTail(RGB(200, 10, 30));
            return 0;
        }
        // A zero lParam marks commands of menus and tool bars; messages from child controls carry
        // their window handle there. The command is noted and still routed on by the base class.
        if (message == WM_COMMAND && lParam == 0) commands.push_back(LOWORD(wParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    // MFC disables a button whose command has no handler, and this frame has no message map entry
    // for kColor. Enabling it here and claiming the command keeps the colour buttons usable. The
    // casts are needed because the CN_ codes are unsigned and nCode is an int.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
        if (nID == kColor && nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
        if (nID == kColor && nCode == static_cast<int>(CN_COMMAND)) return TRUE;
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
    }
};

// Filled on the first call and shared afterwards, by reference because a CArray cannot be copied.
// The order matters to the tests, which name cells by index: 0 is red, 1 green, 2 blue and 14
// orange.
CArray<COLORREF, COLORREF>& TwentyColours() {
    static CArray<COLORREF, COLORREF> colours;
    if (colours.GetSize() == 0) {
        const COLORREF c[20] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(255, 255, 0),
                                RGB(255, 0, 255), RGB(0, 255, 255), RGB(128, 0, 0),   RGB(0, 128, 0),
                                RGB(0, 0, 128),   RGB(128, 128, 0), RGB(128, 0, 128), RGB(0, 128, 128),
                                RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 128, 0), RGB(0, 0, 0),
                                RGB(255, 255, 255), RGB(64, 64, 64), RGB(255, 128, 128), RGB(128, 255, 128)};
        for (COLORREF x : c) colours.Add(x);
    }
    return colours;
}

// A frame with a tool bar holding two colour buttons of one command.
struct ColorFixture {
    // A frame window deletes its C++ object when it is destroyed, so the fixture calls
    // DestroyWindow and has no delete for it.
    CColorFrame* pFrame = nullptr;
    std::unique_ptr<CKivPToolBar> bar;
    // Both buttons carry the same command and settings, so a test can open the pop-up from one and
    // look at the effect on the other.
    CKivPColorMenuButton* pFirst = nullptr;
    CKivPColorMenuButton* pTwin = nullptr;

    // Sets up in an order that counts: colours before any window is painted, the frame before its
    // docking, the bar's buttons before its layout. After the last layout call the buttons have
    // the rectangles the pop-ups open from.
    explicit ColorFixture(BOOL bDocumentColors = FALSE) {
        // Fixed system colours make the pixel checks independent of the desktop's theme; the
        // library's stored copy has to be refreshed after them.
        UiSetFixedSysColors();
        KivGlobalData().RefreshSystemColours();
        // The map of colours by command is static, so a choice made in an earlier test would
        // otherwise carry over to these buttons.
        CKivPColorMenuButton::m_ColorsByID.RemoveAll();
        pFrame = new CColorFrame;
        UI_CHECK(pFrame->Create(nullptr, "colours", WS_OVERLAPPEDWINDOW, CRect(40, 40, 560, 400)), "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        bar = std::make_unique<CKivPToolBar>();
        UI_CHECK(bar->CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(1, 1, 1, 1), 0xE801),
                 "bar");
        UI_CHECK(bar->LoadToolBar(kBar), "resource");
        for (int i = 0; i < 2; i++) {
            auto* p = new CKivPColorMenuButton(kColor, "Color");
            p->SetColors(TwentyColours());
            // With 0 no column count is prescribed; the layout cases expect five columns for the
            // twenty colours.
            p->SetColumnsNumber(0);
            // The letter after the escape must not be a hexadecimal digit, or the compiler would
            // read it as part of the number. Here a t and below an s end it after E1.
            p->EnableAutomaticButton("Autom\xE1tico", RGB(0, 0, 160));
            p->EnableOtherButton("M\xE1s colores...");
            if (bDocumentColors) p->EnableDocumentColors("Colores del documento");
            // A button without an image has no swatch, so one is assigned if the command brought
            // none with it.
            if (p->GetImage() < 0) p->SetImage(2);
            UI_CHECK(bar->InsertButtonPtr(p) >= 0, "colour button %d", i);
            (i == 0 ? pFirst : pTwin) = p;
        }
        bar->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, bar.get(), CBRS_ALIGN_TOP), "docked");
        bar->AdjustLayout();
        pFrame->RecalcLayout();
        // The frame's activation comes back from the display late under Wine.
        UiPumpUntil([this] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 3000);
    }
    // Pop-ups go first, while the bar and frame they were opened from still exist. The bar object
    // itself is a member and is destroyed after this body, when its window has already gone with
    // the frame.
    ~ColorFixture() {
        CloseAll();
        if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
    }
    static void CloseAll() {
        // Closing one pop-up can make another the active one, hence the loop. The limit of ten
        // stops it from running for ever if a pop-up does not go away.
        for (int i = 0; i < 10 && CKivPPopupMenu::m_pActivePopupMenu != nullptr; i++) {
            CKivPPopupMenu::m_pActivePopupMenu->DestroyWindow();
            UiPump();
        }
    }
    // Opens the pop-up as a click on the button would and returns it typed; the cast gives null
    // for a pop-up of another class. The pointer holds until the pop-up closes, which a choice in
    // its bar also brings about.
    CColorPopup* Open(CKivPColorMenuButton* p) {
        UI_CHECK(p->OpenPopupMenu(bar.get()), "pop-up opened");
        UiPump();
        auto* pPopup = DYNAMIC_DOWNCAST(CColorPopup, p->GetPopupMenu());
        UI_CHECK(pPopup != nullptr, "a colour pop-up");
        return pPopup;
    }
};

// The first button of the bar that is of a kind.
CColorButton* Find(CKivPColorBar& bar, BOOL CColorButton::*flag) {
    // The flag is a pointer to a member, so one function serves for the automatic, other, box and
    // label buttons. The result is null if the bar has no such button, which some cases check for.
    for (int i = 0; i < bar.GetCount(); i++)
        if (CColorButton* p = bar.GetColorButton(i); p != nullptr && p->*flag) return p;
    return nullptr;
}

// Leaves out buttons with text, document colours and the box for the current colour. What remains
// are the palette cells in the bar's order, so cell i belongs to colour i of the array it was
// given.
std::vector<CColorButton*> Cells(CKivPColorBar& bar) {
    std::vector<CColorButton*> cells;
    for (int i = 0; i < bar.GetCount(); i++) {
        CColorButton* p = bar.GetColorButton(i);
        if (p != nullptr && !p->IsText() && !p->m_bIsDocument && !p->m_bIsCurrentBox) cells.push_back(p);
    }
    return cells;
}

// The pop-up and its bar repainted, then captured.
UiCapture CtlShotPopup(CWnd* pPopup) {
    // The colour bar is a child window of the pop-up, so the children must be repainted as well
    // for the cells to be in the picture.
    pPopup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    UiPump();
    UiCapture shot(pPopup->m_hWnd);
    shot.SavePng("color_popup_unfolded");
    return shot;
}

}  // namespace

UI_TEST(ColorPopupLaysTwentyColoursOutFiveByFourWithHexTips) {
    ColorFixture fx;
    // Red is the first of the twenty, so the pop-up must open with cell 0 highlighted.
    fx.pFirst->SetColor(RGB(255, 0, 0));
    CColorPopup* pPopup = fx.Open(fx.pFirst);
    CKivPColorBar& bar = pPopup->GetColorBar();
    const std::vector<CColorButton*> cells = Cells(bar);
    UI_CHECK(cells.size() == 20, "%d cells", static_cast<int>(cells.size()));
    // Five to a row, four rows, left to right then down.
    for (size_t i = 0; i < cells.size(); i++) {
        // The position follows from the index: cell 7 is in column 7 % 5 = 2 and row 7 / 5 = 1, so
        // it lies two widths right of cell 0 and one height below it. Cells touch, with no gap
        // counted between them.
        const CRect r = cells[i]->Rect();
        const CRect r0 = cells[0]->Rect();
        UI_CHECK(r.left == r0.left + static_cast<int>(i % 5) * r0.Width() &&
                     r.top == r0.top + static_cast<int>(i / 5) * r0.Height(),
                 "cell %d at %d,%d", static_cast<int>(i), r.left, r.top);
    }
    // The bar is as wide as five cells and the margins, and the automatic
    // button spans it above the grid.
    CRect rectBar;
    bar.GetClientRect(&rectBar);
    // The 8 covers the margins at both sides: cells 18 wide would give 5 * 18 + 8 = 98.
    UI_CHECK(rectBar.Width() == 5 * cells[0]->Rect().Width() + 8, "bar width %d", rectBar.Width());
    CColorButton* pAuto = Find(bar, &CColorButton::m_bIsAutomatic);
    UI_CHECK(pAuto != nullptr && pAuto->Rect().bottom <= cells[0]->Rect().top, "automatic above the grid");
    // The current colour (red) is the highlighted cell; the box beside
    // "other" is hidden since red is in the grid.
    UI_CHECK(cells[0]->m_bHighlight && !cells[1]->m_bHighlight, "red highlighted");
    CColorButton* pBox = Find(bar, &CColorButton::m_bIsCurrentBox);
    UI_CHECK(pBox != nullptr && pBox->m_bIsHidden, "box hidden");
    // Tool tips: the hexadecimal channels of a cell, the texts of the others.
    CString strTip;
    // Cell 0 is RGB(255, 0, 0). The tip writes red, green and blue in that order with two digits
    // each, unlike the byte order of the COLORREF.
    UI_CHECK(bar.OnUserToolTip(cells[0], strTip), "tip");
    UI_CHECK_EQ_STR(std::string(strTip), "Hex={FF,00,00}");
    // Cell 14 is RGB(255, 128, 0), and 128 is 80 in hexadecimal.
    UI_CHECK(bar.OnUserToolTip(cells[14], strTip), "tip");
    UI_CHECK_EQ_STR(std::string(strTip), "Hex={FF,80,00}");
    UI_CHECK(bar.OnUserToolTip(pAuto, strTip), "tip");
    UI_CHECK_EQ_STR(std::string(strTip), "Autom\xE1tico");
    // Pixels: each cell's centre shows its colour.
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    UiPump();
    UiCapture shot(bar.m_hWnd);
    shot.SavePng("color_popup");
    for (size_t i = 0; i < cells.size(); i++) {
        const CPoint c = cells[i]->Rect().CenterPoint();
        // The centre is compared exactly, so neither the highlight nor a cell's border may reach
        // it.
        UI_CHECK(shot.Pixel(c.x, c.y) == TwentyColours()[static_cast<int>(i)], "cell %d shows %06lx",
                 static_cast<int>(i), static_cast<unsigned long>(shot.Pixel(c.x, c.y)));
    }
    // The whole pop-up frame, for a look.
    pPopup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    UiPump();
    UiCapture(pPopup->m_hWnd).SavePng("color_popup_frame");
}

UI_TEST(ColorPopupCurrentColourOutsideTheGridShowsTheBox) {
    ColorFixture fx;
    // This colour is not among the twenty, so no cell can stand for it.
    fx.pFirst->SetColor(RGB(1, 2, 3));
    CKivPColorBar& bar = fx.Open(fx.pFirst)->GetColorBar();
    for (CColorButton* p : Cells(bar)) UI_CHECK(!p->m_bHighlight, "no cell highlighted");
    CColorButton* pBox = Find(bar, &CColorButton::m_bIsCurrentBox);
    CColorButton* pOther = Find(bar, &CColorButton::m_bIsOther);
    UI_CHECK(pBox != nullptr && !pBox->m_bIsHidden && pBox->m_bHighlight, "box shown highlighted");
    UI_CHECK(pBox->Rect().left == pOther->Rect().right, "box beside the other button");
    // Once the colour is one of the cells the box goes.
    bar.SetColor(RGB(0, 0, 255));
    // The buttons are looked up again after the change instead of relying on pointers from before,
    // in case setting the colour rebuilt them. Blue is index 2.
    pBox = Find(bar, &CColorButton::m_bIsCurrentBox);
    UI_CHECK(pBox->m_bIsHidden && Cells(bar)[2]->m_bHighlight, "blue cell highlighted, box hidden");
}

UI_TEST(ColorButtonsOfOneCommandShareTheChoiceAndAutomaticIsMinusOne) {
    ColorFixture fx;
    // A cell: both twins take it, the map keeps it and the command runs.
    CKivPColorBar& bar = fx.Open(fx.pFirst)->GetColorBar();
    // Calls the handler for a chosen cell directly. The pop-up closes as a result and takes its
    // bar along, so the reference must not be used after this line.
    bar.OnSendCommand(Cells(bar)[2]);  // blue; the pop-up closes
    UiPump();
    UI_CHECK(fx.pFirst->GetPopupMenu() == nullptr, "pop-up closed");
    UI_CHECK(fx.pFirst->GetColor() == RGB(0, 0, 255) && fx.pTwin->GetColor() == RGB(0, 0, 255), "%06lx %06lx",
             static_cast<unsigned long>(fx.pFirst->GetColor()), static_cast<unsigned long>(fx.pTwin->GetColor()));
    UI_CHECK(CKivPColorMenuButton::GetColorByCmdID(kColor) == RGB(0, 0, 255), "map");
    // Two buttons follow the choice, but the frame must receive one command and not one for each
    // twin.
    UI_CHECK(std::count(fx.pFrame->commands.begin(), fx.pFrame->commands.end(), kColor) == 1, "command sent once");
    // The automatic button, opened from the twin, delivers -1 to both.
    CKivPColorBar& bar2 = fx.Open(fx.pTwin)->GetColorBar();
    // After the blue choice the automatic button must not be highlighted; that it is opened from
    // the twin shows that either button can deliver to both.
    CColorButton* pAuto = Find(bar2, &CColorButton::m_bIsAutomatic);
    UI_CHECK(pAuto != nullptr && !pAuto->m_bHighlight, "automatic not current");
    bar2.OnSendCommand(pAuto);
    UiPump();
    // As a COLORREF, -1 has all bits set. RGB leaves the top byte 0, so the value cannot be
    // confused with a real colour.
    UI_CHECK(fx.pFirst->GetColor() == (COLORREF)-1 && fx.pTwin->GetColor() == (COLORREF)-1, "automatic is -1");
    UI_CHECK(CKivPColorMenuButton::GetColorByCmdID(kColor) == (COLORREF)-1, "map -1");
    // A copy (as customisation makes) carries the colour and the settings.
    CKivPColorMenuButton copy;
    fx.pFirst->SetColor(RGB(9, 8, 7));
    // The copy is on the stack and in no bar, so what it holds can have come only from CopyFrom:
    // the colour, the twenty entries and the automatic setting.
    copy.CopyFrom(*fx.pFirst);
    UI_CHECK(copy.GetColor() == RGB(9, 8, 7) && copy.m_Colors.GetSize() == 20 && copy.m_bIsAutomaticButton,
             "copy");
}

UI_TEST(ColorButtonSwatchShowsAutomaticAndShadowWhenDisabled) {
    ColorFixture fx;
    // Repaints the bar and returns the pixel in the middle of the button's swatch. The image list
    // made here holds no pictures; it supplies the image size from which the swatch's place is
    // worked out, and an empty rectangle is reported before a pixel is read.
    auto probe = [&](CKivPColorMenuButton* p) {
        fx.bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        UiPump();
        UiCapture shot(fx.bar->m_hWnd);
        shot.SavePng("color_buttons");
        CKivPButtonImages images;
        images.SetImageSize(CKivPToolBar::m_sizeImage);
        const CRect r = p->GetSwatchRect(p->Rect(), &images);
        UI_CHECK(!r.IsRectEmpty(), "swatch");
        return shot.Pixel(r.CenterPoint().x, r.CenterPoint().y);
    };
    // -1 shows the automatic colour (navy here), a set colour itself.
    fx.pFirst->SetColor((COLORREF)-1, FALSE);
    // The button keeps -1 while it shows RGB(0, 0, 160), the colour given to its automatic button
    // in the fixture.
    UI_CHECK(probe(fx.pFirst) == RGB(0, 0, 160), "automatic swatch %06lx",
             static_cast<unsigned long>(probe(fx.pFirst)));
    fx.pFirst->SetColor(RGB(0, 200, 0), FALSE);
    UI_CHECK(probe(fx.pFirst) == RGB(0, 200, 0), "green swatch");
    // Disabled: the button-shadow colour whatever the colour.
    fx.pFirst->m_nStyle |= TBBS_DISABLED_BIT;
    // The green set before is still the button's colour, so this shows that the disabled state
    // comes first when the swatch colour is chosen. The pixel check then confirms that the drawing
    // uses it.
    UI_CHECK(fx.pFirst->GetSwatchColor() == ::GetSysColor(COLOR_BTNSHADOW), "swatch colour");
    UI_CHECK(probe(fx.pFirst) == ::GetSysColor(COLOR_BTNSHADOW), "disabled swatch %06lx",
             static_cast<unsigned long>(probe(fx.pFirst)));
    // No image, no swatch.
    CKivPButtonImages images;
    images.SetImageSize(CKivPToolBar::m_sizeImage);
    CKivPColorMenuButton bare;
    // A new button has no image assigned, and the empty rectangle tells the drawing that there is
    // nothing to colour.
    UI_CHECK(bare.GetSwatchRect(CRect(0, 0, 40, 30), &images).IsRectEmpty(), "no swatch without an image");
}

UI_TEST(ColorDocumentColoursAreAskedForOnlyWhenEnabled) {
    {
        // The inner block ends this fixture, with its pop-up, frame and request count, before the
        // second one is built.
        ColorFixture fx(FALSE);
        CKivPColorBar& bar = fx.Open(fx.pFirst)->GetColorBar();
        UI_CHECK(fx.pFrame->nDocRequests == 0, "no request without the flag");
        UI_CHECK(Find(bar, &CColorButton::m_bIsLabel) == nullptr, "no document label");
    }
    ColorFixture fx(TRUE);
    CColorPopup* pPopup = fx.Open(fx.pFirst);
    CKivPColorBar& bar = pPopup->GetColorBar();
    // Opening the pop-up once must ask once, even though both twins have document colours enabled.
    UI_CHECK(fx.pFrame->nDocRequests == 1, "one request, %d", fx.pFrame->nDocRequests);
    CColorButton* pLabel = Find(bar, &CColorButton::m_bIsLabel);
    UI_CHECK(pLabel != nullptr && !pLabel->m_bIsHidden, "document label shown");
    int nDoc = 0;
    for (int i = 0; i < bar.GetCount(); i++)
        if (CColorButton* p = bar.GetColorButton(i); p != nullptr && p->m_bIsDocument) {
            nDoc++;
            // Rows are compared by their tops: the document cells come under their label, not
            // beside it.
            UI_CHECK(p->Rect().top > pLabel->Rect().top, "document cells below the label");
        }
    // Two is the number of colours the frame adds to the list when it is asked.
    UI_CHECK(nDoc == 2, "%d document cells", nDoc);
    // The label is longer than five cells are wide: the bar widens so that
    // it shows whole, and the grid keeps its five columns, centred.
    {
        // Measures the text in the font the bar is expected to use. The old font goes back before
        // the device context is released, as a font should not stay selected in it.
        CClientDC dc(&bar);
        CFont* pOld = dc.SelectObject(&KivGlobalData().regularFont);
        const int cxLabel = dc.GetTextExtent(CString("Colores del documento")).cx;
        dc.SelectObject(pOld);
        // The 8 is the room around the text, so the label is shown whole and not cut at the edge.
        UI_CHECK(pLabel->Rect().Width() >= cxLabel + 8, "label %d wide for a text of %d", pLabel->Rect().Width(),
                 cxLabel);
    }
    const std::vector<CColorButton*> cells = Cells(bar);
    // Cell 5 starting at the left of cell 0, and cell 4 still on its row, together prove that a
    // row has five cells.
    UI_CHECK(cells.size() == 20 && cells[5]->Rect().left == cells[0]->Rect().left &&
                 cells[4]->Rect().top == cells[0]->Rect().top,
             "five cells to a row");
    CRect rectBar;
    bar.GetClientRect(&rectBar);
    const int nLeftGap = cells[0]->Rect().left, nRightGap = rectBar.right - cells[4]->Rect().right;
    // If the free width is odd the two gaps cannot be equal, so a difference of one pixel is
    // accepted: 21 spare pixels split into 10 and 11.
    UI_CHECK(nLeftGap - nRightGap <= 1 && nRightGap - nLeftGap <= 1, "grid centred: %d left, %d right", nLeftGap,
             nRightGap);
    UI_CHECK(pPopup->GetColorBar().CalcSize().cx == rectBar.Width(), "the bar has the width it asked for");
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    UiPump();
    UiCapture(bar.m_hWnd).SavePng("color_popup_document");
}

UI_TEST(ColorPopupUnfoldsToItsBarAndThenShowsIt) {
    ColorFixture fx;
    // The animation setting is static and would affect later tests. The destructor puts it back
    // however the case ends, and since it is declared after the fixture it does so before the
    // fixture closes its windows.
    struct Restore {
        int nAnimation = CKivPToolBar::m_nMenuAnimation;
        ~Restore() { CKivPToolBar::m_nMenuAnimation = nAnimation; }
    } restore;
    CKivPToolBar::m_nMenuAnimation = KivPAnimUnfold;
    // Opened without the fixture's Open, which pumps messages: timer ticks could then enlarge the
    // pop-up before its starting size is measured.
    UI_CHECK(fx.pFirst->OpenPopupMenu(fx.bar.get()), "pop-up opened");
    auto* pPopup = DYNAMIC_DOWNCAST(CColorPopup, fx.pFirst->GetPopupMenu());
    UI_CHECK(pPopup != nullptr, "a colour pop-up");
    CKivPColorBar& bar = pPopup->GetColorBar();
    // It starts as one cell and the bar waits hidden.
    CRect rectWindow;
    pPopup->GetWindowRect(&rectWindow);
    const CSize sizeFinal = pPopup->m_FinalSize;
    UI_CHECK(!pPopup->IsAnimationDone(), "animating");
    // Both dimensions must be smaller, as unfolding grows the pop-up in width and in height.
    UI_CHECK(rectWindow.Width() < sizeFinal.cx && rectWindow.Height() < sizeFinal.cy, "starts small: %dx%d of %dx%d",
             rectWindow.Width(), rectWindow.Height(), sizeFinal.cx, sizeFinal.cy);
    UI_CHECK(!bar.IsWindowVisible(), "the bar waits");
    // The pop-up can be larger than the bar because of its own borders, so this asks for at least
    // the bar's size.
    UI_CHECK(sizeFinal.cx >= bar.CalcSize().cx && sizeFinal.cy >= bar.CalcSize().cy, "the final size holds the bar");
    // Ticks of the animation timer (sent here, a step's time apart) grow
    // it to the bar's size, and the last one shows the bar.
    for (int i = 0; i < 100 && !pPopup->IsAnimationDone(); i++) {
        ::Sleep(static_cast<DWORD>(CKivPPopupMenu::m_nAnimationSpeed));
        // The tick is sent directly, so the case does not wait for the real timer. The pause
        // before it lets the time of one step pass, and the limit of 100 ends the loop if the
        // animation does not finish.
        pPopup->SendMessage(WM_TIMER, 1, 0);
    }
    UI_CHECK(pPopup->IsAnimationDone(), "the animation ended");
    UiPump();
    pPopup->GetWindowRect(&rectWindow);
    UI_CHECK(rectWindow.Size() == sizeFinal, "full size %dx%d, expected %dx%d", rectWindow.Width(),
             rectWindow.Height(), sizeFinal.cx, sizeFinal.cy);
    UI_CHECK(bar.IsWindowVisible(), "the bar shows");
    UiCapture shot = CtlShotPopup(pPopup);
    const CPoint c = Cells(bar)[0]->Rect().CenterPoint();
    CPoint pt = c;
    // The cell's centre is in the bar's client coordinates, but the capture is of the pop-up.
    // Going through screen coordinates adds the bar's offset within it.
    bar.ClientToScreen(&pt);
    pPopup->ScreenToClient(&pt);
    UI_CHECK(shot.Pixel(pt.x, pt.y) == TwentyColours()[0], "first cell drawn: %06lx",
             static_cast<unsigned long>(shot.Pixel(pt.x, pt.y)));
}

UI_TEST(ColorBarAsADialogControlFillsItsRectangleAndCommandsTheOwner) {
    ColorFixture fx;
    CKivPColorBar bar;
    // Copied element by element, since a CArray cannot be assigned.
    bar.m_colors.Copy(TwentyColours());
    bar.SetCommandID(kColor);
    // Two numbers are in play: 1234 identifies the child window, while kColor, set before, is the
    // command sent when a colour is chosen.
    UI_CHECK(bar.CreateControl(fx.pFrame, CRect(20, 80, 180, 220), 1234), "control");
    UiPump();
    const std::vector<CColorButton*> cells = Cells(bar);
    UI_CHECK(cells.size() == 20, "cells");
    CRect rectClient;
    bar.GetClientRect(&rectClient);
    const CRect rLast = cells.back()->Rect();
    // The last cell lies furthest right and down in a full grid of 5 by 4, so checking it covers
    // the rest.
    UI_CHECK(rLast.right <= rectClient.right && rLast.bottom <= rectClient.bottom, "cells inside");
    UI_CHECK(cells[0]->Rect().Width() == cells[0]->Rect().Height(), "square cells");
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    UiPump();
    UiCapture(bar.m_hWnd).SavePng("color_bar_control");
    // A starting count is taken so that the check is for exactly one new command. No pumping
    // follows, which means the command must have arrived by the time the call returns.
    const size_t nBefore = fx.pFrame->commands.size();
    bar.OnSendCommand(cells[1]);
    UI_CHECK(fx.pFrame->commands.size() == nBefore + 1 && fx.pFrame->commands.back() == kColor, "command");
    // Cell 1 is green. The control is no part of the tool bar, yet the buttons with the same
    // command must take its colour.
    UI_CHECK(fx.pFirst->GetColor() == RGB(0, 255, 0) && fx.pTwin->GetColor() == RGB(0, 255, 0), "buttons follow");
    // The bar is a local object, so its window is destroyed here, while the object and the parent
    // frame both still exist.
    bar.DestroyWindow();
}

namespace {

// Answers the next dialog that activates with a button, and keeps its caption.
struct DialogAnswer {
    // The members are static because the system calls the hook without any pointer to an object.
    // For the same reason two of these must not be in use at once.
    static inline HHOOK hHook = nullptr;
    static inline UINT nAnswer = IDOK;
    static inline std::string caption;
    // HCBT_ACTIVATE arrives before the window becomes active, with its handle in wParam. The
    // answer is posted and so is handled when the dialog's loop runs. The result of the next hook
    // is passed on, because a nonzero value here would prevent the activation.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            char szClass[16] = {};
            ::GetClassNameA(hWnd, szClass, sizeof(szClass));
            if (std::string(szClass) == "#32770") {
                caption = UiWindowText(hWnd);
                ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nAnswer, BN_CLICKED), 0);
            }
        }
        return ::CallNextHookEx(hHook, code, wParam, lParam);
    }
    // The answer and the cleared caption are in place before the hook is set, since it may be
    // called from then on. An empty caption means that no dialog has appeared yet, which the tests
    // wait on. The hook covers the current thread and needs no module handle.
    explicit DialogAnswer(UINT n) {
        nAnswer = n;
        caption.clear();
        hHook = ::SetWindowsHookExA(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~DialogAnswer() { ::UnhookWindowsHookEx(hHook); }
};

}  // namespace

UI_TEST(ColorOtherButtonOpensTheColoursDialog) {
    ColorFixture fx;
    fx.pFirst->SetColor(RGB(1, 2, 3));
    {
        // Cancelled: nothing changes and the pop-up closes.
        DialogAnswer answer(IDCANCEL);
        // The answering hook is already installed at this point; without it the modal dialog would
        // wait for a user.
        CKivPColorBar& bar = fx.Open(fx.pFirst)->GetColorBar();
        bar.OnSendCommand(Find(bar, &CColorButton::m_bIsOther));
        // The dialog is answered when it is activated.
        UiPumpUntil([&] { return !answer.caption.empty() && fx.pFirst->GetPopupMenu() == nullptr; }, 3000);
        UI_CHECK_EQ_STR(answer.caption, "Colors");
        UI_CHECK(fx.pFirst->GetPopupMenu() == nullptr, "pop-up closed");
        UI_CHECK(fx.pFirst->GetColor() == RGB(1, 2, 3), "colour kept");
        // Cancel must not send the command, as an application would take it for a new choice.
        UI_CHECK(std::count(fx.pFrame->commands.begin(), fx.pFrame->commands.end(), kColor) == 0, "no command");
    }
    // OK on the dialog's start colour: delivered to both twins with the command.
    fx.pTwin->SetColor(RGB(4, 5, 6), TRUE);
    // The first answer's block has ended, so its hook is removed before this one is set and the
    // shared members are free for IDOK.
    DialogAnswer answer(IDOK);
    CKivPColorBar& bar = fx.Open(fx.pFirst)->GetColorBar();
    bar.OnSendCommand(Find(bar, &CColorButton::m_bIsOther));
    // Waits for the caption as well as the colour, because the first button may already have the
    // twin's colour before the dialog has been answered.
    UiPumpUntil([&] { return !answer.caption.empty() && fx.pFirst->GetColor() == RGB(4, 5, 6); }, 3000);
    UI_CHECK_EQ_STR(answer.caption, "Colors");
    UI_CHECK(fx.pFirst->GetColor() == RGB(4, 5, 6) && fx.pTwin->GetColor() == RGB(4, 5, 6), "%06lx",
             static_cast<unsigned long>(fx.pFirst->GetColor()));
    // The cancelled round sent none, so the single command belongs to this OK.
    UI_CHECK(std::count(fx.pFrame->commands.begin(), fx.pFrame->commands.end(), kColor) == 1, "command");
}

UI_TEST(ColorPopupStripDraggedOffFloatsAColourBar) {
    ColorFixture fx;
    fx.pFirst->SetColor(RGB(0, 0, 255));
    // The number becomes the identifier of the bar that is torn off; the case looks for the
    // floating bar by it.
    fx.pFirst->SetTearOff(0xE851);
    CColorPopup* pPopup = fx.Open(fx.pFirst);
    const CRect rectStrip = pPopup->GetTearOffRect();
    UI_CHECK(!rectStrip.IsRectEmpty(), "a tear-off strip");
    CRect rectBar;
    // Brought into the pop-up's client coordinates, which the strip's rectangle uses as well. The
    // strip must take its space from the pop-up and not cover the first row of colours.
    pPopup->GetColorBar().GetWindowRect(rectBar);
    pPopup->ScreenToClient(rectBar);
    UI_CHECK(rectBar.top >= rectStrip.bottom, "the colours below the strip: %d, strip to %d", rectBar.top,
             rectStrip.bottom);
    CRect rectClient;
    pPopup->GetClientRect(rectClient);
    UI_CHECK(rectBar.bottom <= rectClient.bottom, "the bar inside the pop-up");
    CtlShotPopup(pPopup);
    // The plain handle is kept because the pop-up object may not be used once it has closed;
    // IsWindow needs only the handle.
    const HWND hPopup = pPopup->m_hWnd;
    const CRect rectPopup = CtlDragOffTearOffStrip(pPopup);
    UI_CHECK(!::IsWindow(hPopup), "the pop-up closed");
    const std::vector<CKivPToolBar*> bars = CtlToolBarsWithId(0xE851);
    // The search can come back empty, and back() on an empty vector is undefined, so that case is
    // turned into null for the check below.
    auto* pBar = bars.empty() ? nullptr : DYNAMIC_DOWNCAST(CKivPColorBar, bars.back());
    UI_CHECK(pBar != nullptr, "a colour bar with the tear-off id");
    // The floating bar must send the same command as the button it came from, or its choices would
    // reach nobody.
    UI_CHECK(pBar->GetCommandID() == kColor, "the button's command");
    CWnd* pMiniFrame = pBar->GetParentMiniFrame();
    UI_CHECK(pMiniFrame != nullptr, "floating");
    // Releases the mouse button for the mini frame, which is still in the drag that tore the bar
    // off.
    pMiniFrame->SendMessage(WM_LBUTTONUP, 0, 0);
    UiPump();
    CtlShotAll(*pMiniFrame, "color_bar_torn_off");
    // A second drag shows the same bar again instead of another.
    pPopup = fx.Open(fx.pFirst);
    CtlQueueRelease(pPopup);
    // Dropped 80 pixels right of where the first pop-up stood, using the rectangle returned by the
    // first drag.
    UI_CHECK(pPopup->TearOffAt(CPoint(rectPopup.right + 80, rectPopup.top)), "torn off again");
    UiPump();
    const size_t nBars = CtlToolBarsWithId(0xE851).size();
    // Counts the bars with this identifier: a second one would mean that tearing off again made a
    // copy.
    UI_CHECK(nBars == 1, "%d bars", static_cast<int>(nBars));
    // Asked for again, since the second drag may have put the bar into a different mini frame.
    if (CWnd* pFrame = pBar->GetParentMiniFrame()) pFrame->SendMessage(WM_LBUTTONUP, 0, 0);
    pBar->DestroyWindow();  // it deletes itself
    UiPump();
}

// On a palette screen (8 bits per pixel: the suite runs this case on such a
// display too) the bar makes a palette of its colours and draws through it:
// each cell shows its colour as the screen can, which under Wine's X11
// palette (a fixed colour cube) is a dither whose mean is the colour; on a
// true colour screen it makes none and shows the colours as they are.
UI_TEST(ColorBarPaletteScreenShowsItsOwnColours) {
    ColorFixture fx;
    CKivPColorBar bar;
    static const COLORREF kOwn[] = {RGB(200, 60, 90), RGB(30, 170, 120), RGB(90, 40, 200), RGB(230, 200, 60),
                                    RGB(120, 90, 60), RGB(60, 120, 180)};
    for (COLORREF c : kOwn) bar.m_colors.Add(c);
    // The last argument asks for six columns, one for each of the six colours.
    UI_CHECK(bar.CreateControl(fx.pFrame, CRect(20, 80, 200, 160), 1235, 6), "control");
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    UiPump();
    const UiCapture shot(bar.m_hWnd);
    // The depth decides which half of the case applies; the picture gets a different name for
    // each, so one run does not overwrite the other's.
    const int bits = KivGlobalData().bitsPerPixel;
    shot.SavePng(bits == 8 ? "color_bar_palette8" : "color_bar_truecolour");
    if (bits != 8) {
        // Here a missing palette is the right result: the message is for the case that one was
        // made.
        UI_CHECK(bar.m_Palette.GetSafeHandle() == nullptr, "a palette on a %d-bit screen", bits);
    } else {
        UI_CHECK(bar.m_Palette.GetSafeHandle() != nullptr, "no palette on an 8-bit screen");
        // The palette holds the bar's colours.
        for (COLORREF c : kOwn)
            UI_CHECK(bar.m_Palette.GetNearestPaletteIndex(c) != CLR_INVALID &&
                         [&] {
                             PALETTEENTRY pe{};
                             bar.m_Palette.GetPaletteEntries(bar.m_Palette.GetNearestPaletteIndex(c), 1, &pe);
                             // The nearest index is found for any colour once the palette has
                             // entries, so finding it proves little. Reading the entry back and
                             // comparing it exactly shows that the colour itself is in the
                             // palette.
                             return RGB(pe.peRed, pe.peGreen, pe.peBlue) == c;
                         }(),
                     "colour %06lx not in the bar's palette", c);
    }
    const std::vector<CColorButton*> cells = Cells(bar);
    UI_CHECK(cells.size() == 6, "cells %zu", cells.size());
    for (size_t i = 0; i < cells.size(); i++) {
        CRect r = cells[i]->Rect();
        // Moves in by four pixels on every side, so that borders and highlights do not count
        // towards the colour.
        r.DeflateRect(4, 4);
        if (bits != 8) {
            const CPoint pt = r.CenterPoint();
            // Without a palette there is no dithering and one pixel is enough for an exact
            // comparison.
            UI_CHECK(shot.Pixel(pt.x, pt.y) == kOwn[i], "cell %zu shows %06lx, not %06lx", i, shot.Pixel(pt.x, pt.y),
                     kOwn[i]);
            continue;
        }
        // Adds up the three channels separately over the inside of the cell. Single dithered
        // pixels can be far from the colour, but their average is near it.
        long sum[3] = {0, 0, 0}, n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++) {
                const COLORREF c = shot.Pixel(x, y);
                sum[0] += GetRValue(c);
                sum[1] += GetGValue(c);
                sum[2] += GetBValue(c);
                n++;
            }
        // Comes before the division below, which an empty rectangle would turn into a division by
        // zero.
        UI_CHECK(n > 0, "cell %zu has no inside", i);
        const int mean[3] = {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
        const int own[3] = {GetRValue(kOwn[i]), GetGValue(kOwn[i]), GetBValue(kOwn[i])};
        // A channel may be off by up to 40: for an own value of 60, means from 20 to 100 pass.
        // That allows for the coarse steps of the dither but not for a clearly different colour.
        for (int k = 0; k < 3; k++)
            UI_CHECK(std::abs(mean[k] - own[k]) <= 40, "cell %zu: mean (%d, %d, %d) for (%d, %d, %d)", i, mean[0],
                     mean[1], mean[2], own[0], own[1], own[2]);
    }
    // As in the control case, the window goes before its local object and before the fixture
    // destroys the parent frame.
    bar.DestroyWindow();
}
