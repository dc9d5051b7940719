// What the docking layer tells tab windows about their tabs' windows:
// which are docking panes, tearing a pane off, attaching a restored pane,
// and the tabbed bar's caption following its active tab.
#pragma once

// Installs the library's hook in the tab windows (each time a tabbed bar
// is made, so that it is there whatever else was installed before).
void KivPInstallTabbedBarHook();
