/*
 * Shows a pop-up window for a menu handle and passes the chosen command on. Create registers the
 * window class, sizes the window by its item count and makes it the active pop-up; ChooseCommand
 * closes it and delivers the command. Closing ends in PostNcDestroy, which deletes the object, so
 * a pop-up must be made with new and not touched after DestroyWindow.
 */
#include "KivPPopupMenu.h"

#include "KivPContextMenuManager.h"
#include "KivPMenuSound.h"

CKivPPopupMenu* CKivPPopupMenu::m_pActivePopupMenu = nullptr;

namespace {
const char kClassName[] = "KivPPopupMenu";

void RegisterPopupClass() {
    WNDCLASSA wc{};
    // The class is registered once per module; later pop-ups find it here.
    if (::GetClassInfoA(AfxGetInstanceHandle(), kClassName, &wc)) return;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
    wc.lpszClassName = kClassName;
    ::RegisterClassA(&wc);
}
}  // namespace

CKivPPopupMenu::CKivPPopupMenu() = default;

CKivPPopupMenu::~CKivPPopupMenu() {
    if (m_pActivePopupMenu == this) m_pActivePopupMenu = nullptr;
}

BOOL CKivPPopupMenu::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL, BOOL bOwnMessage) {
    RegisterPopupClass();
    m_hMenu = hMenu;
    m_bOwnMessage = bOwnMessage;
    m_hWndOwner = pWndParent != nullptr ? pWndParent->GetSafeHwnd() : nullptr;
    int nItems = hMenu != nullptr ? ::GetMenuItemCount(hMenu) : 0;
    // Each item takes 18 pixels plus 4 in all: five items give 94, and an empty or missing menu
    // still gets one row, 22.
    const int cx = 120, cy = 4 + 18 * (nItems > 0 ? nItems : 1);
    // With right alignment x names the right edge: 500 becomes a left edge of 380. The flag
    // therefore has to be set before Create.
    if (m_bRightAlign) x -= cx;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP | WS_BORDER | WS_VISIBLE, x, y, cx, cy,
                  m_hWndOwner, nullptr))
        return FALSE;
    m_pActivePopupMenu = this;
    CKivPMenuSound::Play(CKivPMenuSound::SoundPopup);
    return TRUE;
}

void CKivPPopupMenu::ChooseCommand(UINT uiCmd) {
    // The owner and the mode are copied first, because DestroyWindow deletes this object and its
    // members are gone afterwards.
    HWND hOwner = m_hWndOwner;
    BOOL bTrack = m_bTrackMode;
    CKivPMenuSound::Play(CKivPMenuSound::SoundCommand);
    DestroyWindow();
    if (bTrack) {
        // A tracked run stores even command 0, whereas an untracked pop-up sends nothing for 0.
        if (CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance()) pManager->m_nLastCommandID = uiCmd;
    } else if (hOwner != nullptr && uiCmd != 0) {
        ::SendMessageA(hOwner, WM_COMMAND, uiCmd, 0);
    }
}

LRESULT CKivPPopupMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        DestroyWindow();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CKivPPopupMenu::PostNcDestroy() {
    if (m_pActivePopupMenu == this) m_pActivePopupMenu = nullptr;
    // The manager keeps the menus it registered: only a menu handed over for
    // this pop-up alone goes with it.
    if (m_bAutoDestroyMenu && m_hMenu != nullptr) {
        CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance();
        if (pManager == nullptr || !pManager->HoldsMenu(m_hMenu)) ::DestroyMenu(m_hMenu);
    }
    m_hMenu = nullptr;
    delete this;
}
