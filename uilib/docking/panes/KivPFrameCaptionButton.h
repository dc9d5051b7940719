// A caption button that can drop a menu (the tasks pane's page menu and
// the like). It draws as the owner says, whatever its own enabled flag.
#pragma once

#include "KivPCaptionButton.h"

class CKivPFrameCaptionButton : public CKivPCaptionButton {
public:
    CKivPFrameCaptionButton() {}
    explicit CKivPFrameCaptionButton(UINT nHit, BOOL bLeftAlign = FALSE) : CKivPCaptionButton(nHit, bLeftAlign) {}

    void OnDraw(CDC* pDC, BOOL bActive, BOOL bHorz = TRUE, BOOL bMaximized = TRUE, BOOL bDisabled = FALSE) override;
    // Drops hMenu from the button's bottom-right corner (pWnd: the window
    // whose caption holds the button) and keeps the chosen command in
    // m_nMenuResult (0: none). The button shows pushed while the menu is up.
    void ShowMenu(HMENU hMenu, CWnd* pWnd);

    UINT m_nMenuResult = 0;
    BOOL m_bOSMenu = TRUE;  // the system's menu rather than the library's
    BOOL m_bDroppedDown = FALSE;
};
