// The bar manager of a build without the pane classes (their folders are
// not part of the tree yet): the main frame keeps calling it, nothing is
// shown. The build takes WorkSpaceBarList_win.cpp as soon as the panes are
// there.
#include "WorkSpaceBarList.h"

#include "GuiApp.h"
#include "KivPMDIFrameWnd.h"

class CSimListBar {};
class CWorkSpaceBar2 {};
class CWorkSpaceBarX {};

CWorkSpaceBarList::CWorkSpaceBarList() : m_pFrame(nullptr), m_dwTabStyle(32) {}
CWorkSpaceBarList::~CWorkSpaceBarList() = default;

int CWorkSpaceBarList::Create(CKivPMDIFrameWnd* pFrame, bool, bool, bool bLoadWorkspace) {
    m_pFrame = pFrame;
    if (bLoadWorkspace && GuiApp().m_Prefs.LoadWsp)
        CSimulationList::LoadWorkspace(
            [pFrame](UINT message, WPARAM wParam, LPARAM lParam) { return pFrame->SendMessage(message, wParam, lParam); });
    return 0;
}
void CWorkSpaceBarList::AddSimulation(CSimulation*, bool) {}
void CWorkSpaceBarList::Update(CSimulation*, int) {}
bool CWorkSpaceBarList::ShowSimulationTree(CSimulation*) { return false; }
void CWorkSpaceBarList::RemoveSimulation(CSimulation*) {}
void CWorkSpaceBarList::OnBarClose(CWnd*) {}
void CWorkSpaceBarList::Rebuild(bool) {}
void CWorkSpaceBarList::SortTree(PFNLVCOMPARE, LPARAM) {}
void CWorkSpaceBarList::Clear() {}
CSimulation* CWorkSpaceBarList::GetSelectedSimulation() const {
    CSimulationList& list = GuiApp().m_Simulations;
    return list.IsEmpty() ? nullptr : static_cast<CSimulation*>(list.GetHead());
}
void CWorkSpaceBarList::ToggleBar(int) {}
int CWorkSpaceBarList::IsBarVisible(int) const { return -1; }
CWorkSpaceBarX* CWorkSpaceBarList::FindTreeBar(const CSimulation*) const { return nullptr; }
CWorkSpaceBarX* CWorkSpaceBarList::GetTreeBar(int) const { return nullptr; }
