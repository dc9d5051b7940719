// What the colour and calendar pop-ups share with the pop-up menus' tear-off
// strip (dragging their content off it is CKivPPopupMenu::TearOffWith).
#pragma once

// The height of the pop-up menus' tear-off strip.
constexpr int kKivPTearOffStripHeight = 10;
