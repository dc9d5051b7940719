// The framework's application-level classes: the window-less core (afx.h,
// collections, synchronisation objects), threads, and in Windows builds the
// window layer (message maps, windows, frames, documents and views, the
// application object).
#pragma once

#include "afx.h"
#include "afxcoll.h"
#include "afxmt.h"
#include "afxthread.h"

#ifdef _WIN32
#include "afxres.h"
#include "afxgeom.h"
#include "afxwnd.h"
#include "afxmsgthunk.h"
#include "afxframe.h"
#include "afxdocview.h"
#include "afxapp.h"
// The GDI wrappers (CDC, CMenu, CFont...) belong with the window classes
// for code that includes this header, where they are part of the layer.
#if __has_include("afxgdi.h")
#include "afxgdi.h"
#endif
#endif
