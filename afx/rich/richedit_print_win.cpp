// Printing a rich edit view: its text in the control's default font, laid
// out in the lines that fit between the margins of the printer's page. The
// same layout draws the preview's pages, on the screen scaled to the page.
#include "afxrich.h"

#include <algorithm>
#include <string>
#include <vector>

#include "afxpreview.h"

struct CRichEditView::PrintLayout {
    std::vector<std::string> lines;  // as they fit the page's width
    std::vector<size_t> pageStart;   // the first line of each page
    int nFontHeight = 0;             // printer pixels
    int nLineHeight = 1;
    CRect rectText;  // the page inside its margins, printer pixels
};

namespace {

// The printer's device context of a print job or a preview (a preview draws
// on the screen, measured as on the printer).
HDC PrinterDC(CDC* pDC, CPrintInfo* pInfo) {
    if (pInfo != nullptr && pInfo->m_pPD != nullptr && pInfo->m_pPD->m_pd.hDC != nullptr) return pInfo->m_pPD->m_pd.hDC;
    return pDC != nullptr ? pDC->GetSafeHdc() : nullptr;
}

// The text's lines (line ends of any system), tabs expanded to the next
// multiple of eight columns: the page is drawn line by line.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else if (c == '\t') {
            lines.back().append(8 - lines.back().size() % 8, ' ');
        } else {
            lines.back() += c;
        }
    }
    // The line end after the last line starts no line of its own.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

CHARFORMATA DefaultFormat(HWND hWnd) {
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    ::SendMessageA(hWnd, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    return cf;
}

}  // namespace

HFONT CRichEditView::CreatePrintFont(HDC, int nHeight) const {
    const CHARFORMATA cf = DefaultFormat(m_hWnd);
    LOGFONTA lf{};
    lf.lfHeight = -nHeight;
    lf.lfWeight = (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (cf.dwEffects & CFE_ITALIC) != 0;
    lf.lfCharSet = cf.bCharSet;
    lf.lfPitchAndFamily = cf.bPitchAndFamily;
    lstrcpynA(lf.lfFaceName, cf.szFaceName[0] != 0 ? cf.szFaceName : "Courier New", LF_FACESIZE);
    return ::CreateFontIndirectA(&lf);
}

void CRichEditView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    delete m_pPrintLayout;
    m_pPrintLayout = new PrintLayout;
    PrintLayout& layout = *m_pPrintLayout;
    HDC hDC = PrinterDC(pDC, pInfo);
    if (hDC == nullptr) return;
    const int dpiX = std::max(1, ::GetDeviceCaps(hDC, LOGPIXELSX));
    const int dpiY = std::max(1, ::GetDeviceCaps(hDC, LOGPIXELSY));
    const int cxPage = ::GetDeviceCaps(hDC, HORZRES), cyPage = ::GetDeviceCaps(hDC, VERTRES);
    layout.rectText.SetRect(::MulDiv(m_rectMargin.left, dpiX, 1440), ::MulDiv(m_rectMargin.top, dpiY, 1440),
                            cxPage - ::MulDiv(m_rectMargin.right, dpiX, 1440),
                            cyPage - ::MulDiv(m_rectMargin.bottom, dpiY, 1440));
    // Margins wider than the page leave the whole page.
    if (layout.rectText.Width() <= 0 || layout.rectText.Height() <= 0) layout.rectText.SetRect(0, 0, cxPage, cyPage);

    const CHARFORMATA cf = DefaultFormat(m_hWnd);
    layout.nFontHeight = std::max(1, ::MulDiv(cf.yHeight > 0 ? cf.yHeight : 200, dpiY, 1440));
    HFONT hFont = CreatePrintFont(hDC, layout.nFontHeight);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(hDC, &tm);
    layout.nLineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);

    const int nLength = ::GetWindowTextLengthA(m_hWnd);
    std::string text(static_cast<size_t>(std::max(0, nLength)) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(0, ::GetWindowTextA(m_hWnd, &text[0], nLength + 1))));
    const int cxText = layout.rectText.Width();
    for (const std::string& line : TextLines(text)) {
        // A line wider than the page goes on in the next, broken after a
        // blank when it has one.
        size_t pos = 0;
        do {
            const int nLeft = static_cast<int>(line.size() - pos);
            int nFit = 0;
            SIZE size{};
            ::GetTextExtentExPointA(hDC, line.c_str() + pos, nLeft, cxText, &nFit, nullptr, &size);
            nFit = std::max(1, std::min(nFit, nLeft));
            if (nFit < nLeft) {
                const size_t blank = line.rfind(' ', pos + static_cast<size_t>(nFit) - 1);
                if (blank != std::string::npos && blank > pos) nFit = static_cast<int>(blank - pos + 1);
            }
            layout.lines.push_back(line.substr(pos, static_cast<size_t>(std::max(0, std::min(nFit, nLeft)))));
            pos += static_cast<size_t>(nFit);
        } while (pos < line.size());
    }
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hFont);

    const size_t nPerPage = static_cast<size_t>(std::max(1, layout.rectText.Height() / layout.nLineHeight));
    for (size_t i = 0; i < layout.lines.size(); i += nPerPage) layout.pageStart.push_back(i);
    if (layout.pageStart.empty()) layout.pageStart.push_back(0);
    if (pInfo != nullptr) pInfo->SetMaxPage(static_cast<UINT>(layout.pageStart.size()));
}

void CRichEditView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    if (pInfo != nullptr && m_pPrintLayout != nullptr)
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage >= 1 && pInfo->m_nCurPage <= m_pPrintLayout->pageStart.size();
}

void CRichEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (m_pPrintLayout == nullptr || pInfo == nullptr || pDC == nullptr) return;
    const PrintLayout& layout = *m_pPrintLayout;
    const size_t nPage = pInfo->m_nCurPage;
    if (nPage < 1 || nPage > layout.pageStart.size()) return;
    const size_t first = layout.pageStart[nPage - 1];
    const size_t last = nPage < layout.pageStart.size() ? layout.pageStart[nPage] : layout.lines.size();
    HDC hDC = pDC->GetSafeHdc();
    HFONT hFont = CreatePrintFont(hDC, layout.nFontHeight);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF clrOld = ::SetTextColor(hDC, RGB(0, 0, 0));
    int y = layout.rectText.top;
    for (size_t i = first; i < last; ++i, y += layout.nLineHeight) {
        const std::string& line = layout.lines[i];
        if (!line.empty()) ::TextOutA(hDC, layout.rectText.left, y, line.c_str(), static_cast<int>(line.size()));
    }
    ::SetTextColor(hDC, clrOld);
    ::SetBkMode(hDC, nOldMode);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hFont);
}

void CRichEditView::OnEndPrinting(CDC*, CPrintInfo*) {
    delete m_pPrintLayout;
    m_pPrintLayout = nullptr;
}
