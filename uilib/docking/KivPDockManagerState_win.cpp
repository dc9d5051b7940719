// Auto-hide placement, docking of dragged mini frames, and the saved layout
// of the dock manager.
#include "KivPDockManager.h"

#include "KivPBarGlobals.h"
#include "KivPDockingControlBar.h"
#include "KivPMiniFrameWnd.h"
#include "KivPSlider.h"

CKivPAutoHideToolBar* CKivPDockManager::AutoHideBar(CKivPDockingControlBar*, CKivPAutoHideToolBar*) { return nullptr; }

void CKivPDockManager::AlignAutoHideBar(CKivPSlider*, BOOL) {}

BOOL CKivPDockManager::OnMoveMiniFrame(CWnd*) { return TRUE; }

void CKivPDockManager::Serialize(CArchive&) {}

BOOL CKivPDockManager::SaveState(LPCTSTR, UINT) { return FALSE; }

BOOL CKivPDockManager::LoadState(LPCTSTR, UINT) { return FALSE; }

void CKivPDockManager::SetDockState() {}

void CKivPDockManager::ApplyLoadedLayout(const KivPDockLayout&) {}

void CKivPDockManager::DiscardLoaded() {}
