/*
 * Builds a modal dialog in memory, lets the user edit four numbers and hands them back only if
 * they form a valid range. EditRange fills a Template and passes a copy of the caller's range to
 * DialogProc, which shows it in the edit fields. On OK the texts go through ParseRange, and only a
 * complete, valid result reaches that copy and then the caller.
 */
#include "RangeDialog.h"

#include <cmath>
#include <cwchar>
#include <vector>

namespace ntgraph {

namespace {

const wchar_t kCaption[] = L"Graph Properties";
const wchar_t* const kLabels[4] = {L"X minimum", L"X maximum", L"Y minimum", L"Y maximum"};

// A dialog template built in memory: the control has no resources of its
// own. Items are DWORD-aligned, texts are UTF-16.
class Template {
public:
    Template() {
        DLGTEMPLATE dt{};
        dt.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        dt.cdit = 0;
        dt.cx = 180;
        dt.cy = 104;
        Raw(&dt, sizeof dt);
        Word(0);  // no menu
        Word(0);  // the standard dialog class
        Text(kCaption);
        // DS_SETFONT makes the system expect a point size and a face name here; flag and fields
        // must stay together.
        Word(8);
        Text(L"MS Shell Dlg");
    }
    void Item(WORD id, DWORD style, short x, short y, short cx, short cy, WORD cls, const wchar_t* text) {
        // The header takes 42 words, so the first label needs no padding and ends at 64. The edit
        // field after it takes 13 and ends at 77, so the next item is padded to start at 78.
        Align();
        DLGITEMTEMPLATE it{};
        it.style = style | WS_CHILD | WS_VISIBLE;
        it.x = x;
        it.y = y;
        it.cx = cx;
        it.cy = cy;
        it.id = id;
        Raw(&it, sizeof it);
        // 0xFFFF announces a predefined class atom in the next word instead of a class name.
        Word(0xFFFF);
        Word(cls);
        Text(text);
        Word(0);  // no creation data
        // The header is looked up anew for each item because a growing vector may move its words;
        // a pointer from Get likewise lasts only until the next Item.
        reinterpret_cast<DLGTEMPLATE*>(m_words.data())->cdit++;
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void Raw(const void* p, size_t bytes) {
        const WORD* w = static_cast<const WORD*>(p);
        m_words.insert(m_words.end(), w, w + bytes / sizeof(WORD));
    }
    void Word(WORD w) { m_words.push_back(w); }
    void Text(const wchar_t* s) {
        for (; *s; ++s) m_words.push_back(static_cast<WORD>(*s));
        m_words.push_back(0);
    }
    void Align() {
        if (m_words.size() % 2 != 0) m_words.push_back(0);
    }
    std::vector<WORD> m_words;
};

const WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

INT_PTR CALLBACK DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            ::SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
            const double* range = reinterpret_cast<const double*>(lParam);
            for (int i = 0; i < 4; i++) {
                wchar_t text[64];
                std::swprintf(text, 64, L"%.10g", range[i]);
                ::SetDlgItemTextW(hDlg, kRangeEditFirst + i, text);
            }
            // TRUE lets the system put the focus on the first tab stop, the x minimum.
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                wchar_t texts[4][64];
                const wchar_t* ptrs[4];
                for (int i = 0; i < 4; i++) {
                    ::GetDlgItemTextW(hDlg, kRangeEditFirst + i, texts[i], 64);
                    ptrs[i] = texts[i];
                }
                // ParseRange writes as it goes, so a refused text may leave some values changed;
                // the local array keeps them from the range.
                double parsed[4];
                if (!ParseRange(ptrs, parsed)) {
                    ::MessageBeep(MB_OK);
                    return TRUE;
                }
                double* range = reinterpret_cast<double*>(::GetWindowLongPtrW(hDlg, DWLP_USER));
                for (int i = 0; i < 4; i++) range[i] = parsed[i];
                ::EndDialog(hDlg, IDOK);
                return TRUE;
            }
            // Esc and the caption's close button arrive here as well.
            if (LOWORD(wParam) == IDCANCEL) {
                ::EndDialog(hDlg, IDCANCEL);
                return TRUE;
            }
            break;
        default: break;
    }
    return FALSE;
}

}  // namespace

bool ParseRange(const wchar_t* const texts[4], double range[4]) {
    for (int i = 0; i < 4; i++) {
        const wchar_t* s = texts[i];
        while (*s == L' ') ++s;
        wchar_t* end = nullptr;
        range[i] = std::wcstod(s, &end);
        // Refuses empty texts, "inf", "nan" and numbers that overflow, such as "1e999".
        if (end == s || !std::isfinite(range[i])) return false;
        while (*end == L' ') ++end;
        if (*end != 0) return false;
    }
    // Equal ends are refused too: 5 to 5 would leave an axis without extent.
    return range[0] < range[1] && range[2] < range[3];
}

bool EditRange(HWND hOwner, double range[4]) {
    Template t;
    for (int i = 0; i < 4; i++) {
        // Rows start at 8, 26, 44 and 62; the last field ends at 75, above the buttons at 82.
        const short y = static_cast<short>(8 + i * 18);
        t.Item(0xFFFF, SS_LEFT, 8, static_cast<short>(y + 2), 60, 10, kStatic, kLabels[i]);
        t.Item(static_cast<WORD>(kRangeEditFirst + i), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 72, y, 100, 13, kEdit,
               L"");
    }
    t.Item(IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 68, 82, 50, 14, kButton, L"OK");
    t.Item(IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 122, 82, 50, 14, kButton, L"Cancel");
    double edited[4] = {range[0], range[1], range[2], range[3]};
    const INT_PTR r = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), t.Get(), hOwner, &DialogProc,
                                                reinterpret_cast<LPARAM>(edited));
    // Covers a dialog that could not be created as well as Cancel; the caller's range is untouched
    // in both cases.
    if (r != IDOK) return false;
    for (int i = 0; i < 4; i++) range[i] = edited[i];
    return true;
}

}  // namespace ntgraph
