// Tells a control when the user clicks into one of its plug-in's own child
// windows (which the container never sees), through a per-thread mouse hook.
#ifndef GRELT_MOUSE_HOOK_H
#define GRELT_MOUSE_HOOK_H

#include <windows.h>

namespace grelt {

void MouseWatchProcessAttach();
void MouseWatchThreadDetach();
void MouseWatchProcessDetach();

void InstallMouseWatch(HWND control, UINT message, WPARAM wParam);
void RemoveMouseWatch(HWND control);
bool MouseHookInstalled();  // on this thread

// What the hook does for a click into a window: the watched control window
// it belongs to gets its message (lParam the window clicked), or null when
// it belongs to none. The answer is kept on the window as a property.
HWND NotifyClick(HWND under);

}  // namespace grelt

#endif
