// The window-less core of the MFC-compatible layer: base types, CString,
// CObject and run-time classes, exceptions, files, archives and times.
// Collections are in afxcoll.h and afxtempl.h, synchronisation objects in
// afxmt.h, threads in afxwin.h.
#pragma once

#include "afxtypes.h"
#include "afxstr.h"
#include "afxobj.h"
#include "afxexcept.h"
#include "afxtime.h"
#include "afxfile.h"
#include "afxarch.h"

