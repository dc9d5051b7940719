/*
 * Binds the visual-styles functions by name and paints controls through them. A null handle in
 * themes is the signal the drawing methods share: a failed load, a lacking entry point or a class
 * without theme data leaves it null, and the method then returns FALSE with nothing painted.
 * Otherwise they return TRUE, and the results of the theme drawing calls are not looked at.
 */
#include "KivPThemeLibrary.h"

#include "KivPSystemData.h"

#include <cstdio>

namespace {

const wchar_t* const kClasses[CKivPThemeLibrary::ThemeCount] = {
    L"TOOLBAR", L"BUTTON",   L"STATUS",     L"WINDOW",  L"REBAR",   L"COMBOBOX", L"PROGRESS", L"HEADER",
    L"SCROLLBAR", L"EXPLORERBAR", L"TREEVIEW", L"STARTPANEL", L"TASKBAND", L"TASKBAR", L"SPIN"};

template <class Fn>
Fn Entry(HMODULE hModule, const char* name) {
    // An entry point the DLL does not export comes back as null, and the casts keep it null, so
    // callers can test the pointer.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(hModule, name)));
}

int ComboState(BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted) {
    // The first flag that is set wins: disabled, then dropped, then highlighted. A combo box both
    // dropped and highlighted gives 3; one that is disabled gives 4 whatever the others say.
    return bDisabled ? 4 : bIsDropped ? 3 : bIsHighlighted ? 2 : 1;
}

}  // namespace

CKivPThemeLibrary::CKivPThemeLibrary() {
    module = ::LoadLibraryA("UxTheme.dll");
    if (module == nullptr) return;
    pfnOpenThemeData = Entry<OpenThemeDataFn>(module, "OpenThemeData");
    pfnCloseThemeData = Entry<CloseThemeDataFn>(module, "CloseThemeData");
    pfnDrawThemeBackground = Entry<DrawThemeBackgroundFn>(module, "DrawThemeBackground");
    pfnGetThemeColor = Entry<GetThemeColorFn>(module, "GetThemeColor");
    pfnGetThemeSysColor = Entry<GetThemeSysColorFn>(module, "GetThemeSysColor");
    pfnGetCurrentThemeName = Entry<GetCurrentThemeNameFn>(module, "GetCurrentThemeName");
    pfnGetWindowTheme = Entry<GetWindowThemeFn>(module, "GetWindowTheme");
    OpenThemes();
}

CKivPThemeLibrary::~CKivPThemeLibrary() {
    if (module == nullptr) return;
    // The handles must go first: pfnCloseThemeData points into the DLL that is unloaded next.
    CloseThemes();
    ::FreeLibrary(module);
}

void CKivPThemeLibrary::OpenThemes() {
    if (module == nullptr) return;
    // Closing first keeps a repeated call from leaking the old handles, and leaves them all null
    // if the check below returns early.
    CloseThemes();
    if (pfnOpenThemeData == nullptr || pfnCloseThemeData == nullptr || pfnDrawThemeBackground == nullptr) return;
    CWnd* pMain = AfxGetMainWnd();
    // With no main window yet the themes are opened for a null window; a later OpenThemes call
    // binds them to the real one.
    HWND hMain = pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
    for (int i = 0; i < ThemeCount; i++) themes[i] = pfnOpenThemeData(hMain, kClasses[i]);
}

void CKivPThemeLibrary::CloseThemes() {
    for (HTHEME& h : themes) {
        if (h != nullptr && pfnCloseThemeData != nullptr) pfnCloseThemeData(h);
        // Cleared so that a second CloseThemes does not close the handle twice and drawing falls
        // back to FALSE.
        h = nullptr;
    }
}

BOOL CKivPThemeLibrary::DrawPushButton(CDC* pDC, CRect rect, CWnd* pButton, UINT) {
    if (themes[Button] == nullptr) return FALSE;
    HWND hButton = pButton->GetSafeHwnd();
    LRESULT state = ::SendMessageA(hButton, BM_GETSTATE, 0, 0);
    int nState = 1;
    // Disabled beats the rest. A button pushed while it has the focus, or one with a nonzero check
    // state, gives 3 even when hot; hot alone gives 2, and a button pushed without focus or check
    // gets 2 or 1.
    if (!::IsWindowEnabled(hButton)) nState = 4;
    else if (((state & BST_PUSHED) && (state & BST_FOCUS)) || ::SendMessageA(hButton, BM_GETCHECK, 0, 0) != 0) nState = 3;
    else if (state & BST_HOT) nState = 2;
    // Painted before the button, because a themed background can have transparent parts through
    // which the parent must show.
    KivGlobalData().DrawParentBackground(pButton, pDC);
    pfnDrawThemeBackground(themes[Button], pDC->GetSafeHdc(), 1, nState, &rect, nullptr);
    return TRUE;
}

BOOL CKivPThemeLibrary::DrawStatusBarProgress(CDC* pDC, CWnd*, CRect rectProgress, int nProgressTotal,
                                              int nProgressCurr, COLORREF, COLORREF clrProgressText,
                                              BOOL bProgressText) {
    if (themes[Progress] == nullptr) return FALSE;
    pfnDrawThemeBackground(themes[Progress], pDC->GetSafeHdc(), 1, 1, &rectProgress, nullptr);
    // The text is centred on the whole bar: the chunks' inner rectangle is
    // too low for the font in a status-bar pane.
    CRect rectText = rectProgress;
    rectProgress.DeflateRect(3, 3);
    int nPos = 0;
    // Held within 0 and the total, so the bar cannot leave its frame and the text stays between 0%
    // and 100%.
    if (nProgressTotal > 0) nPos = nProgressCurr < 0 ? 0 : (nProgressCurr > nProgressTotal ? nProgressTotal : nProgressCurr);
    CRect rectDone = rectProgress;
    // The product is formed in 64 bits, so a large total cannot overflow it. A bar 206 wide has
    // 200 left after the inset; 20 of 50 then fills 200 * 20 / 50 = 80 pixels and reads 40%. A
    // total of zero or less fills nothing and reads 0%.
    rectDone.right = rectProgress.left +
                     (nProgressTotal > 0 ? static_cast<int>(static_cast<long long>(rectProgress.Width()) * nPos / nProgressTotal) : 0);
    if (!rectDone.IsRectEmpty()) pfnDrawThemeBackground(themes[Progress], pDC->GetSafeHdc(), 3, 1, &rectDone, nullptr);
    if (bProgressText) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%%",
                      nProgressTotal > 0 ? static_cast<int>(static_cast<long long>(nPos) * 100 / nProgressTotal) : 0);
        int nOldMode = ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
        COLORREF clrOld = ::SetTextColor(pDC->GetSafeHdc(), clrProgressText);
        ::DrawTextA(pDC->GetSafeHdc(), text, -1, &rectText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SetTextColor(pDC->GetSafeHdc(), clrOld);
        ::SetBkMode(pDC->GetSafeHdc(), nOldMode);
    }
    return TRUE;
}

BOOL CKivPThemeLibrary::DrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped,
                                            BOOL bIsHighlighted) {
    if (themes[ComboBox] == nullptr) return FALSE;
    pfnDrawThemeBackground(themes[ComboBox], pDC->GetSafeHdc(), 1, ComboState(bDisabled, bIsDropped, bIsHighlighted),
                           &rect, nullptr);
    return TRUE;
}

BOOL CKivPThemeLibrary::DrawComboBorder(CDC* pDC, CRect rect, BOOL, BOOL bIsDropped, BOOL bIsHighlighted) {
    if (themes[Window] == nullptr) return FALSE;
    // TRUE with nothing drawn: an idle combo box has no frame here, and the caller must not add
    // its own.
    if (!bIsDropped && !bIsHighlighted) return TRUE;
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, KivGlobalData().highlightColor, KivGlobalData().highlightColor);
    return TRUE;
}
