/*
 * Gathers system colours, fonts and metrics into one shared object and rebuilds the brushes, pens
 * and fonts made from them. The object is created at the first KivGlobalData call; its constructor
 * reads the colours, then the fonts, the icon size and the Windows version. RefreshSystemColours
 * and RefreshFonts can run again later; each deletes the GDI objects it made before creating new
 * ones, so handles taken earlier are no longer valid. A font refresh also measures the new fonts
 * and then notifies the tool bars. Two helpers work on windows: one paints a parent's background,
 * the other finds the owning frame.
 */
#include "KivPSystemData.h"

#include "afxcmn.h"
#include "KivPMiniFrameWnd.h"

#include "KivPGlobalStrings.h"
#include "KivPMenuImages.h"
#include "KivPToolBar.h"

#include <shellapi.h>
#include <objbase.h>

namespace {

// Screen device context for the duration of one refresh.
class ScreenDC {
public:
    ScreenDC() : m_hDC(::GetDC(nullptr)) {}
    ~ScreenDC() { ::ReleaseDC(nullptr, m_hDC); }
    operator HDC() const { return m_hDC; }

private:
    HDC m_hDC;
};

void RecreateSolid(CBrush& brush, COLORREF color) {
    brush.DeleteObject();
    brush.CreateSolidBrush(color);
}

void RecreatePen(CPen& pen, COLORREF color) {
    pen.DeleteObject();
    pen.CreatePen(PS_SOLID, 1, color);
}

int CALLBACK FindTahoma(const LOGFONTA* plf, const TEXTMETRICA*, DWORD, LPARAM lParam) {
    if (::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, plf->lfFaceName, -1, kivFontTahoma, -1) ==
        CSTR_EQUAL) {
        *reinterpret_cast<bool*>(lParam) = true;
        return 0;  // found: stop
    }
    return 1;
}

bool ReadNonClientMetrics(NONCLIENTMETRICSA& info) {
    // Cleared first, so that after a failed call the fonts have height and weight 0, which font
    // creation takes as its defaults.
    ZeroMemory(&info, sizeof info);
    // The size of the structure before the padded-border field, which every
    // system accepts.
    info.cbSize = 340;
    // The 340 is 4 bytes for cbSize, nine 4-byte sizes and five 60-byte fonts: 4 + 36 + 300.
    return ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, info.cbSize, &info, 0) != FALSE;
}

}  // namespace

CKivPSystemData& KivGlobalData() {
    static CKivPSystemData data;
    return data;
}

CKivPSystemData::CKivPSystemData() {
    RefreshSystemColours();
    RefreshFonts();
    ReadSmallIconSize();

    // Zeroed, so if the version cannot be read all three flags below stay false.
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExA(&version);
#pragma GCC diagnostic pop
    isWindowsNt4 = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion < 5;
    isWindows9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    isRemoteSession = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5 &&
                      ::GetSystemMetrics(SM_REMOTESESSION) != 0;
}

CKivPSystemData::~CKivPSystemData() { CleanUp(); }

void CKivPSystemData::ReadSmallIconSize() {
    // COM may already be running on this thread. A repeated start still counts as success and
    // needs its own CoUninitialize, while a start refused because of another threading mode must
    // not be undone; hence the SUCCEEDED test at the end.
    HRESULT hr = ::CoInitialize(nullptr);
    SHFILEINFOA info{};
    HIMAGELIST hList = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA("", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                         SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE | SHGFI_USEFILEATTRIBUTES));
    int cx = 0, cy = 0;
    // The list belongs to the system and is only measured, not destroyed. Without it the
    // small-icon metrics are used.
    if (hList != nullptr && ::ImageList_GetIconSize(hList, &cx, &cy)) {
        smallIconWidth = cx;
        smallIconHeight = cy;
    } else {
        smallIconWidth = ::GetSystemMetrics(SM_CXSMICON);
        smallIconHeight = ::GetSystemMetrics(SM_CYSMICON);
    }
    if (SUCCEEDED(hr)) ::CoUninitialize();
}

// Reads the button set, so bar colours that a theme has changed do not show here.
COLORREF CKivPSystemData::GetColor(int nColor) const {
    switch (nColor) {
    case COLOR_ACTIVECAPTION: return activeCaptionColor;
    case COLOR_INACTIVECAPTION: return inactiveCaptionColor;
    case COLOR_WINDOW: return windowColor;
    case COLOR_WINDOWFRAME: return windowFrameColor;
    case COLOR_MENUTEXT: return menuTextColor;
    case COLOR_WINDOWTEXT: return windowTextColor;
    case COLOR_CAPTIONTEXT: return captionTextColor;
    case COLOR_ACTIVEBORDER: return activeBorderColor;
    case COLOR_INACTIVEBORDER: return inactiveBorderColor;
    case COLOR_HIGHLIGHT: return highlightColor;
    case COLOR_HIGHLIGHTTEXT: return highlightTextColor;
    case COLOR_BTNFACE: return buttonFaceColor;
    case COLOR_BTNSHADOW: return buttonShadowColor;
    case COLOR_GRAYTEXT: return grayTextColor;
    case COLOR_BTNTEXT: return buttonTextColor;
    case COLOR_INACTIVECAPTIONTEXT: return inactiveCaptionTextColor;
    case COLOR_BTNHIGHLIGHT: return buttonHighlightColor;
    case COLOR_3DDKSHADOW: return buttonDarkShadowColor;
    case COLOR_3DLIGHT: return buttonLightColor;
    default: return ::GetSysColor(nColor);
    }
}

void CKivPSystemData::RefreshSystemColours() {
    // Both sets start from the same system values, so a refresh overwrites bar colours a theme has
    // set; they have to be applied again afterwards.
    buttonFaceColor = barFaceColor = ::GetSysColor(COLOR_BTNFACE);
    buttonShadowColor = barShadowColor = ::GetSysColor(COLOR_BTNSHADOW);
    buttonHighlightColor = barHighlightColor = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    buttonTextColor = barTextColor = ::GetSysColor(COLOR_BTNTEXT);
    windowFrameColor = ::GetSysColor(COLOR_WINDOWFRAME);
    buttonDarkShadowColor = barDarkShadowColor = ::GetSysColor(COLOR_3DDKSHADOW);
    buttonLightColor = barLightColor = ::GetSysColor(COLOR_3DLIGHT);
    grayTextColor = ::GetSysColor(COLOR_GRAYTEXT);
    highlightColor = ::GetSysColor(COLOR_HIGHLIGHT);
    highlightTextColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    hotLinkColor = RGB(0, 0, 255);
    windowColor = barWindowColor = ::GetSysColor(COLOR_WINDOW);
    windowTextColor = ::GetSysColor(COLOR_WINDOWTEXT);
    captionTextColor = ::GetSysColor(COLOR_CAPTIONTEXT);
    menuTextColor = ::GetSysColor(COLOR_MENUTEXT);
    activeCaptionColor = ::GetSysColor(COLOR_ACTIVECAPTION);
    inactiveCaptionColor = ::GetSysColor(COLOR_INACTIVECAPTION);
    inactiveCaptionTextColor = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    activeBorderColor = ::GetSysColor(COLOR_ACTIVEBORDER);
    inactiveBorderColor = ::GetSysColor(COLOR_INACTIVEBORDER);

    // These three handles belong to the system and must not be deleted, unlike the brushes created
    // below.
    highlightBrushHandle = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    shadowBrushHandle = ::GetSysColorBrush(COLOR_BTNSHADOW);
    windowBrushHandle = ::GetSysColorBrush(COLOR_WINDOW);

    RecreateSolid(buttonFaceBrush, buttonFaceColor);
    RecreateSolid(barFaceBrush, barFaceColor);
    RecreateSolid(activeCaptionBrush, activeCaptionColor);
    RecreateSolid(inactiveCaptionBrush, inactiveCaptionColor);
    RecreateSolid(highlightBrush, highlightColor);
    RecreateSolid(darkShadowBrush, buttonDarkShadowColor);
    RecreateSolid(windowBrush, windowColor);
    RecreatePen(highlightPen, highlightColor);
    RecreatePen(barFacePen, barFaceColor);
    RecreatePen(barShadowPen, barShadowColor);

    {
        ScreenDC dc;
        bitsPerPixel = ::GetDeviceCaps(dc, BITSPIXEL);
    }

    lightBrush.DeleteObject();
    if (bitsPerPixel <= 8) {
        // A checkerboard of face and highlight: the closest a palette
        // screen gets to the colour halfway between them.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];
        } info{};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = 8;
        info.header.biHeight = 8;
        info.header.biPlanes = 1;
        info.header.biBitCount = 1;
        COLORREF face = buttonFaceColor, highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        info.colors[0] = {GetBValue(face), GetGValue(face), GetRValue(face), 0};
        info.colors[1] = {GetBValue(highlight), GetGValue(highlight), GetRValue(highlight), 0};
        DWORD rows[8];  // each row padded to 32 bits
        // Only the low byte, the first in memory, matters for 8 pixels. 0xAA is 10101010 and 0x55
        // is 01010101, so neighbouring rows are shifted by one pixel; a 1 bit takes the highlight
        // colour.
        for (int i = 0; i < 8; i++) rows[i] = (i % 2 == 0) ? 0xAA : 0x55;
        ScreenDC dc;
        HBITMAP hBitmap = ::CreateDIBitmap(dc, &info.header, CBM_INIT, rows,
                                           reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
        if (hBitmap != nullptr) {
            lightBrush.Attach(::CreatePatternBrush(hBitmap));
            ::DeleteObject(hBitmap);
        }
    } else {
        COLORREF face = buttonFaceColor, highlight = buttonHighlightColor;
        // Plain int arithmetic lets the difference be negative: 240 and 255 give 240 + 15 / 2 =
        // 247, while 200 and 100 give 200 - 50 = 150.
        auto half = [](int f, int h) { return f + (h - f) / 2; };
        lightBrush.CreateSolidBrush(RGB(half(GetRValue(face), GetRValue(highlight)),
                                        half(GetGValue(face), GetGValue(highlight)),
                                        half(GetBValue(face), GetBValue(highlight))));
    }
    CKivPMenuImages::CleanUp();
}

void CKivPSystemData::RefreshFonts() {
    CFont* fonts[] = {&regularFont,  &tooltipFont,  &boldFont,    &guiBoldFont,        &underlineFont,
                      &guiUnderlineFont, &verticalFont, &verticalCaptionFont, &symbolFont};
    for (CFont* f : fonts) f->DeleteObject();

    NONCLIENTMETRICSA info;
    ReadNonClientMetrics(info);
    LOGFONTA lf{};
    {
        ScreenDC dc;
        lf.lfCharSet = static_cast<BYTE>(::GetTextCharsetInfo(dc, nullptr, 0));
    }
    lf.lfHeight = info.lfMenuFont.lfHeight;
    lf.lfWeight = info.lfMenuFont.lfWeight;
    lf.lfItalic = info.lfMenuFont.lfItalic;
    lstrcpynA(lf.lfFaceName, info.lfMenuFont.lfFaceName, LF_FACESIZE);

    // A Western menu font gets Tahoma when the system has it; other
    // character sets keep their own face.
    if (info.lfMenuFont.lfCharSet <= SYMBOL_CHARSET) {
        // Character sets 0 to 2 (ANSI, default and symbol) come here; Shift-JIS, 128, for example
        // does not.
        bool bTahoma = false;
        ScreenDC dc;
        ::EnumFontFamiliesA(dc, nullptr, FindTahoma, reinterpret_cast<LPARAM>(&bTahoma));
        lstrcpynA(lf.lfFaceName, bTahoma ? kivFontTahoma : kivFontMsSansSerif, LF_FACESIZE);
    }
    regularFont.CreateFontIndirect(&lf);

    ReadNonClientMetrics(info);
    lf.lfWeight = info.lfStatusFont.lfWeight;
    lf.lfItalic = info.lfStatusFont.lfItalic;
    tooltipFont.CreateFontIndirect(&lf);

    lf.lfWeight = info.lfMenuFont.lfWeight;
    lf.lfItalic = info.lfMenuFont.lfItalic;
    lf.lfUnderline = TRUE;
    underlineFont.CreateFontIndirect(&lf);
    // One LOGFONT is reused for all these fonts, so the underline is switched off again before the
    // bold font is made.
    lf.lfUnderline = FALSE;
    lf.lfWeight = FW_BOLD;
    boldFont.CreateFontIndirect(&lf);

    BYTE charSet = lf.lfCharSet;
    LOGFONTA lfSymbol = lf;
    lfSymbol.lfCharSet = SYMBOL_CHARSET;
    lfSymbol.lfWeight = 0;
    lfSymbol.lfHeight = ::GetSystemMetrics(SM_CYMENUCHECK) - 1;
    lstrcpynA(lfSymbol.lfFaceName, kivFontMarlett, LF_FACESIZE);
    symbolFont.CreateFontIndirect(&lfSymbol);
    lf.lfCharSet = charSet;

    LOGFONTA lfGui{};
    // A stock object, so it is not deleted. If it cannot be read, the vertical and GUI fonts stay
    // empty, and UpdateTextMetrics then uses the regular font's height for vertical text as well.
    HGDIOBJ hGui = ::GetStockObject(DEFAULT_GUI_FONT);
    if (hGui != nullptr && ::GetObjectA(hGui, sizeof lfGui, &lfGui) != 0) {
        LOGFONTA lfVert = lfGui;
        // Angles are in tenths of a degree, counterclockwise: 2700 makes text run downwards, and
        // the 900 set later for the caption font makes it run upwards.
        lfVert.lfEscapement = 2700;
        lfVert.lfOrientation = 900;
        lfVert.lfHeight = info.lfMenuFont.lfHeight;
        lfVert.lfWeight = info.lfMenuFont.lfWeight;
        lfVert.lfItalic = info.lfMenuFont.lfItalic;
        lstrcpynA(lfVert.lfFaceName, kivFontArial, LF_FACESIZE);
        verticalFont.CreateFontIndirect(&lfVert);
        lfVert.lfEscapement = 900;
        verticalCaptionFont.CreateFontIndirect(&lfVert);

        lfGui.lfUnderline = TRUE;
        guiUnderlineFont.CreateFontIndirect(&lfGui);
        lfGui.lfUnderline = FALSE;
        lfGui.lfWeight = FW_BOLD;
        guiBoldFont.CreateFontIndirect(&lfGui);
    }
    // Measuring needs the finished fonts, and the tool bars are told last so that they find both
    // fonts and heights up to date.
    UpdateTextMetrics();
    CKivPToolBar::OnGlobalFontsChangedAll();
}

namespace {
// The space above and below a tab's text.
const int kTabTextMargin = 4;
}  // namespace

void CKivPSystemData::UpdateTextMetrics() {
    ScreenDC dc;
    // Falls back to the stock GUI font when there is no regular font. The previous font is kept to
    // be selected again before the context is released.
    HGDIOBJ hOld = ::SelectObject(dc, regularFont.GetSafeHandle() ? regularFont.m_hObject
                                                                   : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    // With a font 13 units high, textHeight is 15 and tabHeight is 15 + 2 * 4 = 23.
    textHeight = tm.tmHeight + 2;
    tabHeight = textHeight + 2 * kTabTextMargin;
    if (verticalFont.GetSafeHandle() != nullptr) {
        ::SelectObject(dc, verticalFont.m_hObject);
        ::GetTextMetricsA(dc, &tm);
    }
    verticalTextHeight = tm.tmHeight + 2;
    ::SelectObject(dc, hOld);
}

CFont* CKivPSystemData::GetBarFont(bool bHorizontal) {
    // The returned object belongs to the cache: its address stays the same through RefreshFonts,
    // but the handle inside it changes.
    return bHorizontal ? &KivGlobalData().regularFont : &KivGlobalData().verticalFont;
}

// Tries the theme library first and asks the parent only when that is missing or fails. The clip
// region is removed at the end even when no rectangle was given, so a caller that had its own must
// select it again.
BOOL CKivPSystemData::DrawParentBackground(CWnd* pWnd, CDC* pDC, LPRECT lpRectClip) {
    HRGN hClip = nullptr;
    if (lpRectClip != nullptr) {
        hClip = ::CreateRectRgnIndirect(lpRectClip);
        ::SelectClipRgn(pDC->GetSafeHdc(), hClip);
    }
    HWND hWnd = pWnd->GetSafeHwnd();
    HWND hParent = ::GetParent(hWnd);
    BOOL bRes = FALSE;
    if (themeLibrary == nullptr) themeLibrary = ::LoadLibraryA("UxTheme.dll");
    using DrawThemeParentBackgroundFn = HRESULT(WINAPI*)(HWND, HDC, const RECT*);
    auto pfn = themeLibrary ? reinterpret_cast<DrawThemeParentBackgroundFn>(reinterpret_cast<void (*)()>(
                                  ::GetProcAddress(themeLibrary, "DrawThemeParentBackground")))
                            : nullptr;
    if (pfn != nullptr && pfn(hWnd, pDC->GetSafeHdc(), lpRectClip) == S_OK) {
        bRes = TRUE;
    } else if (hParent != nullptr) {
        // Moves the origin so that the parent, painting in its own coordinates, hits the right
        // spot: for a child at (10, 20) the parent's point (10, 20) lands on the child's (0, 0).
        // The old origin is restored after the message.
        POINT pt = {0, 0};
        ::MapWindowPoints(hWnd, hParent, &pt, 1);
        POINT ptOld;
        ::OffsetWindowOrgEx(pDC->GetSafeHdc(), pt.x, pt.y, &ptOld);
        bRes = static_cast<BOOL>(::SendMessageA(hParent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()), 0));
        ::SetWindowOrgEx(pDC->GetSafeHdc(), ptOld.x, ptOld.y, nullptr);
    }
    ::SelectClipRgn(pDC->GetSafeHdc(), nullptr);
    if (hClip != nullptr) ::DeleteObject(hClip);
    return bRes;
}

CFrameWnd* CKivPSystemData::FindOwningFrame(CWnd* pWnd) {
    // A floating mini frame leads to the frame it belongs to; any other
    // window to its parent.
    auto up = [](CWnd* p) -> CWnd* {
        if (auto* pMini = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, p)) {
            if (CWnd* pSite = pMini->GetDockSite()) return pSite;
        }
        return p->GetParent();
    };
    // The search begins one step above pWnd, so a frame passed in is not returned itself. Null
    // gives null.
    for (CWnd* p = pWnd ? up(pWnd) : nullptr; p != nullptr; p = up(p)) {
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
    }
    return nullptr;
}

// Can be called again: deleting an empty object does nothing, and themeLibrary is set to null so
// that the library is freed only once.
void CKivPSystemData::CleanUp() {
    lightBrush.DeleteObject();
    regularFont.DeleteObject();
    boldFont.DeleteObject();
    underlineFont.DeleteObject();
    verticalFont.DeleteObject();
    verticalCaptionFont.DeleteObject();
    tooltipFont.DeleteObject();
    if (themeLibrary != nullptr) {
        ::FreeLibrary(themeLibrary);
        themeLibrary = nullptr;
    }
}
