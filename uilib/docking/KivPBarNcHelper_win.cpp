/*
 * Gives a bar no non-client look: nothing is drawn, the gripper rectangle is empty.
 */
#include "KivPBarNcHelper.h"

#include "KivPControlBar.h"

void CKivPBarNcHelper::DrawBorders(CDC*) {}
void CKivPBarNcHelper::CalcNcSize(RECT*) {}
void CKivPBarNcHelper::GetGripperRect(RECT* pRect, BOOL) { ::SetRectEmpty(pRect); }
void CKivPBarNcHelper::OnNcPaint(HRGN) {}
