// The floating frame of a tasks pane: a mini frame whose caption carries,
// besides its close button, the pane's navigation: Back and Forward at the
// left end and the pages menu at the right. They show while the pane has
// two pages or more, and follow the pane's history.
#pragma once

#include "afxcmn.h"

#include "KivPMiniFrameWnd.h"

class CKivPTasksPane;

// The caption-button set bits this frame adds: Back, Forward, the menu.
#define KIVP_MINIFRAME_TASKS_NAVIGATION 0x70

class CKivPTaskPaneMiniFrameWnd : public CKivPMiniFrameWnd {
    DECLARE_SERIAL(CKivPTaskPaneMiniFrameWnd)
public:
    CKivPTaskPaneMiniFrameWnd() {}

    void SetCaptionButtons(DWORD dwButtons) override;
    CKivPCaptionButton* AddCaptionButton(UINT nHit) override;
    CRect GetBorderSize() const override { return CRect(3, 3, 3, 3); }
    void OnPressButton(UINT nHit) override;
    void OnTrackCaptionButtons(CPoint ptScreen) override;
    void StopCaptionButtonsTracking() override;
    // Drawn as on an inactive caption whatever the focus; only a pinned
    // pin button shows its pinned glyph.
    void DrawCaptionButtons(CDC* pDC) override;

    // The pane the frame holds, or NULL.
    CKivPTasksPane* GetTasksPane() const;
    // Hides or shows Back, Forward and the menu as the pane's pages ask,
    // and enables Back and Forward from its history.
    void UpdateNavigationButtons();
    // The tips of Back, Forward and the menu ("Other Tasks Pane"); the
    // other buttons' are the mini frame's.
    CString GetButtonTip(UINT nHit) const override;

    BOOL m_bMenuIsOpen = FALSE;  // the pages menu is shown

protected:
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()
};
