// The framework's application-level classes. For now: the window-less core
// (afx.h, collections, synchronisation objects) and threads.
#pragma once

#include "afx.h"
#include "afxcoll.h"
#include "afxmt.h"
#include "afxthread.h"
