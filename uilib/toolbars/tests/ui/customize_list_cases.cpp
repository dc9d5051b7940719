// The customisation sheet's command list shows a combo box button with a
// small combo box right of its text and an edit box button with a sunken
// edit field, so the user sees what a drag puts on a bar; an ordinary
// command's row has nothing there.
#include "uiharness.h"

#include "KivPCustomizePage.h"
#include "KivPFrameWnd.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPToolbarCustomize.h"
#include "KivPToolbarEditBoxButton.h"
#include "KivPVisualManager.h"

#include <algorithm>
#include <string>

namespace {

const UINT kFont = 28501, kSize = 28502, kPlain = 28503;

int FindListed(CListBox& list, const char* text) {
    for (int i = 0; i < list.GetCount(); i++) {
        CString s;
        list.GetText(i, s);
        if (s == text) return i;
    }
    return -1;
}

std::string Hex(COLORREF c) { return UiFormat("%06X", static_cast<unsigned>(c)); }

}  // namespace

UI_TEST(CustomizeListDrawsHostedControls) {
    auto* pFrame = new CKivPFrameWnd;
    UI_CHECK(pFrame->Create(nullptr, "command list", WS_OVERLAPPEDWINDOW, CRect(40, 40, 700, 500)), "frame");
    pFrame->ShowWindow(SW_SHOWNORMAL);
    UI_CHECK(CKivPVisualManager::GetInstance()->GetRuntimeClass() == RUNTIME_CLASS(CKivPVisualManager),
             "the classic look draws the list");

    auto* pSheet = new CKivPToolbarCustomize(pFrame);
    CKivPToolbarComboBoxButton combo(kFont, -1, CBS_DROPDOWN, 150);
    combo.m_strText = "Font";
    pSheet->AddButton("Boxes", combo);
    CKivPToolbarEditBoxButton edit(kSize, -1, ES_AUTOHSCROLL, 150);
    edit.m_strText = "Size";
    pSheet->AddButton("Boxes", edit);
    CKivPToolbarButton plain(kPlain, -1, "Plain");
    pSheet->AddButton("Boxes", plain);
    UI_CHECK(pSheet->Create(), "sheet");
    UiPump();

    CKivPCustomizePage* pPage = pSheet->GetCommandsPage();
    const int iCategory = FindListed(pPage->Categories(), "Boxes");
    UI_CHECK(iCategory >= 0, "no category Boxes");
    pPage->SelectCategory(iCategory);
    CListBox& list = pPage->Commands();
    list.SetCurSel(-1);
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UiPump();
    const int iCombo = FindListed(list, "Font"), iEdit = FindListed(list, "Size"), iPlain = FindListed(list, "Plain");
    UI_CHECK(iCombo >= 0 && iEdit >= 0 && iPlain >= 0, "listed %d %d %d", iCombo, iEdit, iPlain);
    CRect rectCombo, rectEdit, rectPlain;
    list.GetItemRect(iCombo, &rectCombo);
    list.GetItemRect(iEdit, &rectEdit);
    list.GetItemRect(iPlain, &rectPlain);

    // Where the text ends, in the list's font: image column, 10 pixels, text.
    CClientDC dc(&list);
    CFont* pOldFont = dc.SelectObject(list.GetFont());
    const int cxColumn = CKivPToolBar::GetMenuImageSize().cx + 6 + 10;
    const int nComboText = cxColumn + dc.GetTextExtent("Font").cx;
    const int nEditText = cxColumn + dc.GetTextExtent("Size").cx;
    dc.SelectObject(pOldFont);
    const int cxRow = rectCombo.Width();
    UI_CHECK(std::min(150, cxRow) - nComboText - 5 >= 10, "no room for the combo in a row %d wide", cxRow);

    UiCapture shot(list.m_hWnd);
    shot.SavePng("customize_list_boxes");
    CKivPSystemData& g = KivGlobalData();
    // A row's background as the classic look fills command-list entries.
    const COLORREF rowBack = g.barFaceColor;

    // The combo: its drop button at the right end, face-coloured, framed;
    // inside the combo left of it, the window colour.
    const int cxDrop = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
    const CPoint ptDrop(rectCombo.right - cxDrop + 4, rectCombo.top + 4);
    UI_CHECK_EQ_STR(Hex(shot.Pixel(ptDrop.x, ptDrop.y)), Hex(g.buttonFaceColor));
    const int xComboLeft = rectCombo.right - (std::min(150, cxRow) - nComboText - 5);
    // Its frame starts where the room right of the text ends.
    UI_CHECK(shot.Pixel(xComboLeft, rectCombo.CenterPoint().y) != rowBack, "no combo frame at x %d",
             xComboLeft);
    UI_CHECK_EQ_STR(Hex(shot.Pixel(xComboLeft - 2, rectCombo.CenterPoint().y)), Hex(rowBack));
    // The plain command has nothing where the combo's button is.
    UI_CHECK_EQ_STR(Hex(shot.Pixel(ptDrop.x, rectPlain.top + 4)), Hex(rowBack));

    // The edit: a sunken field at the right end, its frame dark at the left.
    const int nEditWidth = std::max(8, std::min(150, cxRow) - nEditText);
    const int xEditLeft = rectEdit.right - nEditWidth + 2;
    UI_CHECK_EQ_STR(Hex(shot.Pixel(xEditLeft, rectEdit.CenterPoint().y)), Hex(g.buttonShadowColor));
    UI_CHECK_EQ_STR(Hex(shot.Pixel(xEditLeft + 4, rectEdit.CenterPoint().y)), Hex(g.windowColor));
    UI_CHECK_EQ_STR(Hex(shot.Pixel(xEditLeft, rectPlain.CenterPoint().y)), Hex(rowBack));

    pSheet->SendMessage(WM_COMMAND, IDCANCEL);
    UiPump();
    if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
    UiPump();
}
