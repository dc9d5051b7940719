// Where the 2003 look learns the names of the active visual style: the
// style's file and its colour name. The system's visual-styles library
// answers by default; a test (or the demo host) installs its own answer to
// choose the style the look sees.
#pragma once

#include <functional>
#include <string>

// Fills the file name and colour name of the active style; false when no
// style is active.
using KivPThemeNameProvider = std::function<bool(std::string& fileName, std::string& colorName)>;

// The provider in use; an empty one means the system's.
KivPThemeNameProvider& KivPCurrentThemeNameProvider();
