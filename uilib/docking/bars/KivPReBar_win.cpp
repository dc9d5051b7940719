/*
 * Passes painting, background erasing and sizing straight to the window procedure through Default,
 * bypassing the base bar's handlers.
 */
#include "KivPReBar.h"

IMPLEMENT_DYNAMIC(CKivPReBar, CKivPBaseControlBar)

BEGIN_MESSAGE_MAP(CKivPReBar, CKivPBaseControlBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

void CKivPReBar::OnPaint() { Default(); }

BOOL CKivPReBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

void CKivPReBar::OnSize(UINT, int, int) { Default(); }
