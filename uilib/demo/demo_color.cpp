// kivdemo's colours: a "Colour" tool bar with two colour menu buttons of one
// command (their palette offers the automatic colour, twenty colours and
// "More colours..."; the first also asks the frame for document colours).
// The verb "color" opens the first button's palette (open), picks a cell of
// it (pick N), its automatic button (auto), sets a colour on the first
// button (set RRGGBB), saves the open palette as a PNG (snap PATH), and logs
// the colour of each button as "COLOR RRGGBB RRGGBB" ("AUTO" for the
// automatic colour).
#include <cstdio>
#include <memory>
#include <sstream>

#include "KivPColorBar.h"
#include "KivPColorMenuButton.h"
#include "KivPFrameDocking.h"
#include "KivPToolBar.h"
#include "demo_extension.h"
#include "uiharness.h"

namespace {

const UINT kColorCmd = 32960;

// The colour is the buttons' own: no frame handler is needed to use it, so
// the command updates never disable them.
class CColourToolBar : public CKivPToolBar {
public:
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) override { CKivPToolBar::OnUpdateCmdUI(pTarget, FALSE); }
};

std::unique_ptr<CColourToolBar> g_pColorBar;

CKivPColorMenuButton* ColorButton(int i) {
    return g_pColorBar ? DYNAMIC_DOWNCAST(CKivPColorMenuButton, g_pColorBar->GetButton(i)) : nullptr;
}

std::string ColorText(COLORREF c) {
    if (c == (COLORREF)-1) return "AUTO";
    char sz[16];
    std::snprintf(sz, sizeof sz, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return sz;
}

const CArray<COLORREF, COLORREF>& Palette() {
    static CArray<COLORREF, COLORREF> colors;
    if (colors.GetSize() == 0) {
        const COLORREF c[20] = {RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(0, 0, 255),   RGB(255, 255, 0),
                                RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(128, 0, 0),   RGB(0, 128, 0),
                                RGB(0, 0, 128),     RGB(128, 128, 0),   RGB(128, 0, 128), RGB(0, 128, 128),
                                RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 128, 0), RGB(0, 0, 0),
                                RGB(255, 255, 255), RGB(64, 64, 64),    RGB(255, 128, 128), RGB(128, 255, 128)};
        for (COLORREF x : c) colors.Add(x);
    }
    return colors;
}

BOOL Create(CFrameWnd* pFrame) {
    g_pColorBar = std::make_unique<CColourToolBar>();
    if (!g_pColorBar->CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS,
                               CRect(1, 1, 1, 1), 59510))
        return FALSE;
    g_pColorBar->SetWindowText("Colour");
    // Images of its own, the standard bar's: the swatch is drawn under one.
    g_pColorBar->SetLockedSizes(CSize(24, 22), CSize(17, 16));
    if (!g_pColorBar->LoadBitmap(128, 0, 0, TRUE)) return FALSE;
    for (int i = 0; i < 2; i++) {
        auto* pButton = new CKivPColorMenuButton(kColorCmd, i == 0 ? "Colour" : "Colour too");
        pButton->SetColors(Palette());
        pButton->SetColumnsNumber(0);
        pButton->EnableAutomaticButton("Automatic", RGB(0, 0, 0));
        pButton->EnableOtherButton("More colours...");
        if (i == 0) pButton->EnableDocumentColors("Document colours");
        pButton->SetImage(i == 0 ? 9 : 10);
        pButton->m_bImage = TRUE;
        pButton->m_bText = FALSE;
        if (g_pColorBar->InsertButtonPtr(pButton) < 0) {
            delete pButton;
            return FALSE;
        }
    }
    ColorButton(0)->SetColor(RGB(255, 0, 0), TRUE);
    g_pColorBar->EnableDocking(CBRS_ALIGN_ANY);
    if (!KivPDockControlBar(pFrame, g_pColorBar.get(), CBRS_ALIGN_TOP)) return FALSE;
    g_pColorBar->AdjustLayout();
    pFrame->RecalcLayout();
    return TRUE;
}

CColorPopup* OpenPopup() { return DYNAMIC_DOWNCAST(CColorPopup, ColorButton(0)->GetPopupMenu()); }

// The cells of the open palette's grid, in order.
std::vector<CColorButton*> Cells(CKivPColorBar& bar) {
    std::vector<CColorButton*> cells;
    for (int i = 0; i < bar.GetCount(); i++) {
        CColorButton* p = bar.GetColorButton(i);
        if (p != nullptr && !p->IsText() && !p->m_bIsDocument && !p->m_bIsCurrentBox) cells.push_back(p);
    }
    return cells;
}

BOOL Verb(CFrameWnd*, const std::string& name, const std::string& args, std::string& error, const DemoLog& log) {
    if (name != "color") return FALSE;
    if (ColorButton(0) == nullptr || ColorButton(1) == nullptr) {
        error = "no colour bar";
        return TRUE;
    }
    std::istringstream in(args);
    std::string op;
    in >> op;
    if (op == "open") {
        if (OpenPopup() == nullptr && !ColorButton(0)->OpenPopupMenu(g_pColorBar.get())) error = "not opened";
        // Open once the palette's opening animation (its timer) has ended
        // and shown the colour bar.
        if (error.empty())
            UiPumpUntil(
                [] {
                    CColorPopup* pPopup = OpenPopup();
                    return pPopup != nullptr && pPopup->IsAnimationDone() &&
                           pPopup->GetColorBar().IsWindowVisible();
                },
                3000);
    } else if (op == "pick" || op == "auto" || op == "snap") {
        CColorPopup* pPopup = OpenPopup();
        if (pPopup == nullptr) {
            error = "the palette is not open";
            return TRUE;
        }
        CKivPColorBar& bar = pPopup->GetColorBar();
        if (op == "snap") {
            std::string path;
            in >> path;
            pPopup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
            UiPump();
            if (!UiCapture(pPopup->m_hWnd).SavePngTo(path)) error = "cannot write " + path;
            return TRUE;
        }
        CColorButton* pChosen = nullptr;
        if (op == "auto") {
            for (int i = 0; i < bar.GetCount() && pChosen == nullptr; i++)
                if (CColorButton* p = bar.GetColorButton(i); p != nullptr && p->m_bIsAutomatic) pChosen = p;
        } else {
            int n = -1;
            in >> n;
            const std::vector<CColorButton*> cells = Cells(bar);
            if (n >= 0 && n < static_cast<int>(cells.size())) pChosen = cells[static_cast<size_t>(n)];
        }
        if (pChosen == nullptr) {
            error = "no such button in the palette";
            return TRUE;
        }
        // As a click on it: the buttons take the colour, the palette closes
        // and the command goes to the frame.
        bar.OnSendCommand(pChosen);
        UiPump();
    } else if (op == "set") {
        std::string hex;
        in >> hex;
        const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
        ColorButton(0)->SetColor(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF), TRUE);
    } else if (op != "color") {
        error = "color open|pick N|auto|set RRGGBB|snap PATH|color";
        return TRUE;
    }
    log("COLOR " + ColorText(ColorButton(0)->GetColor()) + " " + ColorText(ColorButton(1)->GetColor()));
    return TRUE;
}

void Dump(std::ostream& out, CFrameWnd*) {
    if (ColorButton(0) == nullptr || ColorButton(1) == nullptr) return;
    out << ", \"color\": {\"colors\": [\"" << ColorText(ColorButton(0)->GetColor()) << "\", \""
        << ColorText(ColorButton(1)->GetColor()) << "\"], \"open\": " << (OpenPopup() != nullptr ? "true" : "false")
        << "}";
}

void Exit() {
    if (g_pColorBar && g_pColorBar->GetSafeHwnd() != nullptr) g_pColorBar->DestroyWindow();
    g_pColorBar.reset();
}

// Only with --color: the other parts' scripts lay out and dump the frame
// without this bar.
DemoRegistration g_reg(DemoOptionalExtension("color", "--color", Create, Verb, Dump, Exit));

}  // namespace
