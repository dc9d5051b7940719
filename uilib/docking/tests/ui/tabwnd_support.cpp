/*
 * Puts a live tab window inside a visible popup host, so that cases can drive it with clicks and
 * then read what it told its parent. The tab window's messages arrive in the host's WindowProc,
 * which logs five kinds in order of arrival and answers two of them from the veto fields; Count
 * and Last search that log. AddPage must come before the tab helpers, which take a tab's index and
 * work in the tab window's client coordinates.
 */
#include "tabwnd_support.h"

#include "KivPLibrary.h"

int CTabHost::Count(UINT msg) const {
    int n = 0;
    for (const TabNote& note : notes)
        if (note.msg == msg) n++;
    return n;
}

const TabNote* CTabHost::Last(UINT msg) const {
    // Searches from the newest note back. The result points into notes, so recording another
    // notification can invalidate it.
    for (auto it = notes.rbegin(); it != notes.rend(); ++it)
        if (it->msg == msg) return &*it;
    return nullptr;
}

LRESULT CTabHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == KIVM_ON_CHANGING_ACTIVE_TAB || message == KIVM_ONCHANGE_ACTIVE_TAB || message == KIVM_ON_MOVE_TAB ||
        message == KIVM_ON_HSCROLL || message == KIVM_ON_RENAME_TAB) {
        notes.push_back({message, wParam, lParam});
        if (message == KIVM_ON_CHANGING_ACTIVE_TAB) return vetoChanging;
        if (message == KIVM_ON_RENAME_TAB) {
            // Copied into a std::string, so a case can still read the new name after the message
            // has returned.
            lastRename = reinterpret_cast<LPCTSTR>(lParam);
            return vetoRename;
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

TabFixture::TabFixture(CKivPTabWnd::Style style, int cx, int cy, CKivPBaseTabWnd::Location location, BOOL bClose) {
    if (!host.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), "tabs",
                       WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 30, 30, cx, cy, nullptr, nullptr))
        UiFail("host not created");
    if (!tabs.Create(style, CRect(0, 0, cx, cy), &host, 77, location, bClose)) UiFail("tab window not created");
    host.SetForegroundWindow();
    UiPumpUntil([&] { return ::GetForegroundWindow() == host.m_hWnd && ::GetActiveWindow() == host.m_hWnd; }, 3000);
}

TabFixture::~TabFixture() {
    // Destroying the host also destroys its child windows, the tabs and pages, while their C++
    // objects are still alive; the members are destructed after this.
    if (::IsWindow(host.m_hWnd)) host.DestroyWindow();
}

CWnd* TabFixture::AddPage(const char* label, int nInsertAt) {
    auto page = std::make_unique<CWnd>();
    const UINT id = 300 + static_cast<UINT>(pages.size());
    if (!page->Create(AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), label,
                      WS_CHILD | WS_VISIBLE | WS_SYSMENU, CRect(0, 0, 10, 10), &tabs, id))
        UiFail("page not created");
    CWnd* p = page.get();
    pages.push_back(std::move(page));
    tabs.InsertTab(p, label, nInsertAt, (UINT)-1, FALSE);
    UiPump();
    return p;
}

CPoint TabFixture::TabCentre(int iTab) {
    CRect rect;
    if (!tabs.GetTabRect(iTab, rect)) UiFail(UiFormat("tab %d has no rectangle", iTab));
    return rect.CenterPoint();
}

void TabFixture::ClickTab(int iTab) {
    const CPoint pt = TabCentre(iTab);
    Click(pt.x, pt.y);
}

std::string TabFixture::Label(int iTab) {
    CString label;
    tabs.GetTabLabel(iTab, label);
    return static_cast<LPCTSTR>(label);
}
