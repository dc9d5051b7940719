/*
 * Supplies the run-time class data that lets CCmdTarget be identified dynamically.
 */
#include "afxthread.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
