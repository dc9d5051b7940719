// The visual-styles library ("UxTheme.dll") bound at run time: without it
// (or without its drawing entry points) every themed drawing returns FALSE
// and the caller draws the classic way.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"

#include <uxtheme.h>

// Loads the system's visual-styles DLL, keeps one theme handle per window class and paints push
// buttons, progress bars and combo boxes with them. The constructor binds the entry points and
// opens the themes; OpenThemes closes the old handles before it asks for new ones, and the
// destructor closes them before it unloads the DLL. The drawing methods test just the handle of
// the class they need, since handles are opened only once the functions for drawing and closing
// are bound.
class CKivPThemeLibrary {
public:
    CKivPThemeLibrary();
    virtual ~CKivPThemeLibrary();
    CKivPThemeLibrary(const CKivPThemeLibrary&) = delete;
    CKivPThemeLibrary& operator=(const CKivPThemeLibrary&) = delete;

    // Re-opens the themes of the window classes for the main window.
    void OpenThemes();
    void CloseThemes();

    virtual BOOL DrawPushButton(CDC* pDC, CRect rect, CWnd* pButton, UINT uiState);
    virtual BOOL DrawStatusBarProgress(CDC* pDC, CWnd* pStatusBar, CRect rectProgress, int nProgressTotal,
                                       int nProgressCurr, COLORREF clrBar, COLORREF clrProgressText,
                                       BOOL bProgressText);
    virtual BOOL DrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted);
    virtual BOOL DrawComboBorder(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted);

    // The order must match the class names in kClasses, which OpenThemes reads by the same index.
    // ThemeCount stays last, so that it gives the array size, here 15.
    enum Theme { Toolbar, Button, Status, Window, Rebar, ComboBox, Progress, Header, ScrollBar, ExplorerBar,
                 TreeView, StartPanel, TaskBand, TaskBar, Spin, ThemeCount };
    HTHEME themes[ThemeCount] = {};
    HMODULE module = nullptr;

    using OpenThemeDataFn = HTHEME(WINAPI*)(HWND, LPCWSTR);
    using CloseThemeDataFn = HRESULT(WINAPI*)(HTHEME);
    using DrawThemeBackgroundFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    using GetThemeColorFn = HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*);
    using GetThemeSysColorFn = COLORREF(WINAPI*)(HTHEME, int);
    using GetCurrentThemeNameFn = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
    using GetWindowThemeFn = HTHEME(WINAPI*)(HWND);
    OpenThemeDataFn pfnOpenThemeData = nullptr;
    CloseThemeDataFn pfnCloseThemeData = nullptr;
    DrawThemeBackgroundFn pfnDrawThemeBackground = nullptr;
    // OpenThemes does not require this pointer or the three below it: they can be null while
    // themes are open, so test each before a call.
    GetThemeColorFn pfnGetThemeColor = nullptr;
    GetThemeSysColorFn pfnGetThemeSysColor = nullptr;
    GetCurrentThemeNameFn pfnGetCurrentThemeName = nullptr;
    GetWindowThemeFn pfnGetWindowTheme = nullptr;
};
