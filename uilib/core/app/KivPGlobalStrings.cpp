/*
 * Defines the shared names as constant arrays that need no run-time initialisation. The header has
 * to be included here: a const object at namespace scope is local to its file unless an extern
 * declaration comes first. The section and value names are also the format of the saved state, so
 * renaming one loses what was stored under the old name.
 */
#include "KivPGlobalStrings.h"

const char kivFontTahoma[] = "Tahoma";
const char kivFontMsSansSerif[] = "MS Sans Serif";
const char kivFontArial[] = "Arial";
const char kivFontMarlett[] = "Marlett";

// Indexed in the order the header gives. Indexes 3 and 4 are both %u, as unsigned long is 32 bits
// wide on Windows.
const char* const kivPropFormats[7] = {"%c", "%d", "%ld", "%u", "%u", "%f", "%lf"};

const char kivContextMenuSection[] = "KivContextMenuManager";
const char kivDockStateSuffix[] = "\\ControlBars";
const char kivWindowPlacementKey[] = "WindowPlacement";
const char kivMainWindowRectValue[] = "MainWindowRect";
const char kivFlagsValue[] = "Flags";
const char kivShowCmdValue[] = "ShowCmd";
const char kivVersionKey[] = "KivControlBarVersion";
const char kivMajorValue[] = "Major";
const char kivMinorValue[] = "Minor";
const char kivMouseValue[] = "Mouse";
const char kivMouseSection[] = "KivMouseManager";
const char kivToolBarsSection[] = "KivToolBars";
const char kivMenuBarSection[] = "KivMenuBar";
const char kivTearOffBarsValue[] = "ControlBars-TearOff";
const char kivControlBarsSection[] = "KivControlBars";
const char kivBaseControlBarsSection[] = "KivPBaseControlBars";
const char kivOutlookBarsSection[] = "KivPOutlookBars";
const char kivOutlookCustomPagesSection[] = "KivPOutlookCustomPages";
const char kivDockManagersSection[] = "KivPDockManagers";
const char kivUserToolsSection[] = "KivUserToolsManager";
const char kivToolsValue[] = "Tools";
const char kivKeyboardSection[] = "KivPKeyboardManager";
// Takes a long: 59392 gives "KivRebar-59392".
const char kivRebarKeyFormat[] = "KivRebar-%ld";
const char kivRebarInfoValue[] = "RBI";
const char kivRebarIdsValue[] = "IDs";
const char kivTasksPanesSection[] = "KivPTasksPanes";
const char kivButtonTextMarker[] = "\x01\x01";
