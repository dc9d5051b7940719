// What the colour and calendar pop-ups share when the user drags their
// content off the tear-off strip: the floating tool bar of the menu
// button's tear-off id (the one made before is shown again) and the closing
// of the menu chain.
#pragma once

#include "KivPPopupMenu.h"
#include "KivPToolBar.h"

#include <functional>

// Floats at ptScreen the tool bar with id uiID in pFrame, made by make()
// when there is none yet; NULL when none could be made.
CKivPToolBar* KivPFloatTearOffBar(CFrameWnd* pFrame, UINT uiID, CPoint ptScreen,
                                  const std::function<CKivPToolBar*()>& make);

// Closes the whole chain of pop-up menus that pPopup belongs to.
void KivPCloseMenuChain(CKivPPopupMenu* pPopup);

// The height of the pop-up menus' tear-off strip.
constexpr int kKivPTearOffStripHeight = 10;
