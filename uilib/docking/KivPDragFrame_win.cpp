#include "KivPDragFrame.h"

CKivPDragFrame::CKivPDragFrame() : m_nFrameSize(4) {}
CKivPDragFrame::~CKivPDragFrame() = default;
void CKivPDragFrame::Init(CWnd* pDraggedWnd) { m_pDraggedWnd = pDraggedWnd; }
void CKivPDragFrame::MoveDragFrame(BOOL) {}
void CKivPDragFrame::DrawDragRect(LPCRECT, BOOL, int, int) {}
void CKivPDragFrame::DrawTabbedOutline(CKivPBaseControlBar*, BOOL) {}
void CKivPDragFrame::EndDrawDragFrame(BOOL) {}
