// ActiveX controls in dialog templates. The system's dialog manager knows
// only window classes, so an item whose class is "{CLSID}" would make the
// whole dialog fail. Before the system sees the template, those items are
// taken out of a copy of it; once the dialog exists (WM_INITDIALOG, before
// the dialog's own initialisation) each control is created in the item's
// place, with its id and in its place in the tab order.
#include "afxdisp.h"
#include "ocx/occ_strings.h"

#include <cstring>
#include <vector>

namespace {

BOOL g_bContainerEnabled = FALSE;

struct OccItem {
    CLSID clsid;
    CString strName;
    DWORD dwStyle;
    RECT rcDlgUnits;
    UINT nID;
    int nBefore;  // how many ordinary items come before it in the template
};

}  // namespace

struct AFX_OCC_DIALOG_INFO {
    std::vector<BYTE> copy;  // the template without the control items
    std::vector<OccItem> items;
    BOOL bFailed = FALSE;
};

namespace {

thread_local AFX_OCC_DIALOG_INFO* t_pPending = nullptr;

// Reads a template in either layout (DLGTEMPLATE or DLGTEMPLATEEX).
class TemplateReader {
public:
    explicit TemplateReader(const BYTE* p) : m_base(p), m_p(p) {}
    WORD Word() {
        WORD w;
        std::memcpy(&w, m_p, 2);
        m_p += 2;
        return w;
    }
    DWORD Dword() {
        DWORD d;
        std::memcpy(&d, m_p, 4);
        m_p += 4;
        return d;
    }
    // A name or an ordinal: the text (empty for an ordinal) and whether it
    // was a text.
    bool SzOrOrd(std::wstring* pText) {
        WORD first = Word();
        if (first == 0xFFFF) {
            Word();
            return false;
        }
        std::wstring text;
        for (WORD c = first; c != 0; c = Word()) text += static_cast<wchar_t>(c);
        if (pText) *pText = text;
        return true;
    }
    void Sz() {
        while (Word() != 0) {
        }
    }
    void AlignDword() {
        size_t off = static_cast<size_t>(m_p - m_base);
        m_p += (4 - off % 4) % 4;
    }
    void Skip(size_t n) { m_p += n; }
    size_t Offset() const { return static_cast<size_t>(m_p - m_base); }

private:
    const BYTE* m_base;
    const BYTE* m_p;
};

// Fills info with the control items of the template and a copy without
// them; FALSE (info untouched) when the template has none.
BOOL SplitTemplate(const BYTE* pTemplate, AFX_OCC_DIALOG_INFO& info) {
    TemplateReader r(pTemplate);
    const bool bEx = reinterpret_cast<const WORD*>(pTemplate)[1] == 0xFFFF;
    DWORD style;
    size_t countOffset;
    if (bEx) {
        r.Skip(2 + 2 + 4 + 4);  // version, signature, help id, extended style
        style = r.Dword();
        countOffset = r.Offset();
    } else {
        style = r.Dword();
        r.Skip(4);
        countOffset = r.Offset();
    }
    const WORD count = r.Word();
    r.Skip(4 * 2);  // x, y, cx, cy
    r.SzOrOrd(nullptr);  // menu
    r.SzOrOrd(nullptr);  // class
    r.Sz();              // caption
    if (style & DS_SETFONT) {
        r.Skip(2);              // point size
        if (bEx) r.Skip(2 + 2);  // weight, italic, charset
        r.Sz();
    }

    std::vector<BYTE> copy(pTemplate, pTemplate + r.Offset());
    std::vector<OccItem> items;
    int nOrdinary = 0;
    WORD kept = 0;
    for (WORD i = 0; i < count; i++) {
        r.AlignDword();
        const size_t start = r.Offset();
        DWORD itemStyle;
        if (bEx) {
            r.Skip(4 + 4);  // help id, extended style
            itemStyle = r.Dword();
        } else {
            itemStyle = r.Dword();
            r.Skip(4);
        }
        short rc[4];
        for (short& v : rc) v = static_cast<short>(r.Word());
        UINT nID = bEx ? r.Dword() : r.Word();
        std::wstring cls, title;
        bool bNamedClass = r.SzOrOrd(&cls);
        r.SzOrOrd(&title);
        WORD extra = r.Word();
        r.Skip(extra);
        const size_t end = r.Offset();

        if (bNamedClass && !cls.empty() && cls[0] == L'{') {
            OccItem item{};
            if (FAILED(::CLSIDFromString(cls.c_str(), &item.clsid))) item.clsid = CLSID_NULL;
            item.strName = AfxWideToAnsi(title.c_str(), static_cast<int>(title.size()));
            item.dwStyle = itemStyle;
            item.rcDlgUnits = {rc[0], rc[1], rc[0] + rc[2], rc[1] + rc[3]};
            item.nID = nID;
            item.nBefore = nOrdinary;
            items.push_back(item);
            continue;
        }
        while (copy.size() % 4) copy.push_back(0);
        copy.insert(copy.end(), pTemplate + start, pTemplate + end);
        nOrdinary++;
        kept++;
    }
    if (items.empty()) return FALSE;
    std::memcpy(copy.data() + countOffset, &kept, 2);
    info.copy = std::move(copy);
    info.items = std::move(items);
    return TRUE;
}

}  // namespace

void AFXAPI AfxEnableControlContainer() { g_bContainerEnabled = TRUE; }

BOOL AFXAPI AfxControlContainerEnabled() { return g_bContainerEnabled; }

CAfxOccDialogScope::CAfxOccDialogScope(LPCDLGTEMPLATE lpTemplate) : m_pInfo(nullptr), m_pOuter(t_pPending) {
    // Without containment the template goes to the system as it is (and a
    // control item makes the dialog fail there, as it would without us).
    if (!g_bContainerEnabled || lpTemplate == nullptr) return;
    auto* pInfo = new AFX_OCC_DIALOG_INFO;
    if (!SplitTemplate(reinterpret_cast<const BYTE*>(lpTemplate), *pInfo)) {
        delete pInfo;
        return;
    }
    m_pInfo = pInfo;
    t_pPending = pInfo;
}

CAfxOccDialogScope::~CAfxOccDialogScope() {
    if (m_pInfo == nullptr) return;
    t_pPending = m_pOuter;
    delete m_pInfo;
}

LPCDLGTEMPLATE CAfxOccDialogScope::Template() const {
    return m_pInfo ? reinterpret_cast<LPCDLGTEMPLATE>(m_pInfo->copy.data()) : nullptr;
}

BOOL CAfxOccDialogScope::Failed() const { return m_pInfo != nullptr && m_pInfo->bFailed; }

BOOL AFXAPI AfxOccCreateDialogControls(HWND hWndDlg) {
    AFX_OCC_DIALOG_INFO* pInfo = t_pPending;
    if (pInfo == nullptr) return TRUE;
    // Only the dialog being made from this template: a dialog opened from
    // this one's initialisation gets its own scope.
    t_pPending = nullptr;

    // The ordinary controls in tab order, before any control joins them.
    std::vector<HWND> ordinary;
    for (HWND h = ::GetWindow(hWndDlg, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) ordinary.push_back(h);

    HWND hLast = nullptr;
    int nLastBefore = -1;
    for (const OccItem& item : pInfo->items) {
        RECT rc = item.rcDlgUnits;
        ::MapDialogRect(hWndDlg, &rc);
        auto* pSite = new COleControlSite;
        if (item.clsid == CLSID_NULL ||
            !pSite->CreateControl(nullptr, item.clsid, item.strName, item.dwStyle, rc, hWndDlg, item.nID)) {
            delete pSite;
            pInfo->bFailed = TRUE;
            return FALSE;
        }
        // After the item that precedes it in the template (two controls in
        // a row keep their order).
        HWND hAfter = item.nBefore == nLastBefore ? hLast
                      : item.nBefore == 0         ? HWND_TOP
                      : item.nBefore <= static_cast<int>(ordinary.size()) ? ordinary[item.nBefore - 1]
                                                                           : HWND_BOTTOM;
        ::SetWindowPos(pSite->m_hWnd, hAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        hLast = pSite->m_hWnd;
        nLastBefore = item.nBefore;
    }
    return TRUE;
}
