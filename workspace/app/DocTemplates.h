// The program's two document kinds: text (engine output and result files)
// and result graphs. Both use resource 129 and the MDI child frame.
#pragma once

#include "afxwin.h"

CMultiDocTemplate* ZorCreateTextTemplate();
CMultiDocTemplate* ZorCreateGraphTemplate();
