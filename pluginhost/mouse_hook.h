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

}  // namespace grelt

#endif
