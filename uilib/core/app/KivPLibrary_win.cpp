/*
 * Sets up the library's process-wide values during static initialisation and releases its shared
 * state in CleanUpUiLibrary. The order between source files is not fixed, so a static object
 * elsewhere may still read 0 from these variables.
 */
#include "KivPLibrary.h"

#include "KivPCommandManager.h"
#include "KivPKeyboardManager.h"
#include "KivPMenuStateCache.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPUserTool.h"
#include "KivPMouseManager.h"
#include "KivPVisualManager.h"

// Registered while the program's statics are built, before any window.
UINT KIVM_PROPERTYCHANGED = ::RegisterWindowMessageA("KIVM_PROPERTYCHANGED");
UINT KIVM_ON_RENAME_TAB = ::RegisterWindowMessageA("KIVM_ON_RENAME_TAB");
UINT KIVM_ONCHANGE_ACTIVE_TAB = ::RegisterWindowMessageA("KIVM_ONCHANGE_ACTIVE_TAB");
UINT KIVM_ON_MOVE_TAB = ::RegisterWindowMessageA("KIVM_ON_MOVE_TAB");
UINT KIVM_ON_CHANGING_ACTIVE_TAB = ::RegisterWindowMessageA("KIVM_ON_CHANGING_ACTIVE_TAB");
UINT KIVPMSG_CHECKEMPTYMINIFRAME = ::RegisterWindowMessageA("KIVPMSG_CHECKEMPTYMINIFRAME");
// The registered string, not the variable's name, decides the message number; here and for
// KIVTOOLBAR_GETDOCUMENTCOLORS the two differ.
UINT KIVM_WINDOW_HELP = ::RegisterWindowMessageA("WINDOW_HELP");
UINT KIVDATETIME_HOLDTIMER = ::RegisterWindowMessageA("KIVDATETIME_HOLDTIMER");
UINT KIVM_ON_HSCROLL = ::RegisterWindowMessageA("KIVM_ON_HSCROLL");
UINT KIVM_CALENDAR_ON_SELCHANGED = ::RegisterWindowMessageA("KIVM_CALENDAR_ON_SELCHANGED");
UINT KIVTOOLBAR_GETDOCUMENTCOLORS = ::RegisterWindowMessageA("KIVTOOLBAR__GETDOCUMENTCOLORS");

// Read once, so a later change of the system setting is not picked up.
int kivDragThresholdX = ::GetSystemMetrics(SM_CXDRAG);
int kivDragThresholdY = ::GetSystemMetrics(SM_CYDRAG);

// Manager objects a workspace created itself are deleted by its destructor, not here.
void CleanUpUiLibrary() {
    KivGlobalData().CleanUp();
    KivMenuStateCache().CloseAll();
    CKivPToolBar::CleanUpImages();
    GetCommandManager()->ClearAllCmdImages();
    CKivPKeyboardManager::CleanUp();
    CKivPVisualManager::DestroyOwnedInstance();
}
