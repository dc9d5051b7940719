/*
 * Gives the model its window services as plain functions that look up the application object and
 * its main window at each call, so no window pointer is kept here. Installing sets the hooks one
 * by one, and removing puts null back in the reverse order. The save dialog shares one counter
 * with the CRefuseOpenSimPaths objects: while it is above zero, a path that belongs to an open
 * simulation is turned down and the dialog comes up again.
 */
#include "ModelHooks.h"

#include "GuiApp.h"
#include "LangStrings.h"
#include "ModelServices.h"
#include "OutputPlacement.h"
#include "Simulation.h"
#include "afxdlgs.h"

namespace {

const char kSimFilter[] = "Simulations (*.sim)|*.sim|All Files (*.*)|*.*||";
// A count rather than a flag, so that objects can nest: with two alive it is 2, and the end of the
// inner one leaves 1, which still refuses.
int g_nRefusing = 0;

int MessageBoxHook(const CString& text, UINT nType) { return AfxMessageBox(text, nType); }

LRESULT SendHook(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* pMain = AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr;
    // Without a live main window the caller gets 0, and no message goes to a dead handle.
    return pMain != nullptr && ::IsWindow(pMain->m_hWnd) ? pMain->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostHook(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* pMain = AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr;
    return pMain != nullptr && ::IsWindow(pMain->m_hWnd) ? pMain->PostMessage(message, wParam, lParam) : FALSE;
}

CString OpenDialog() {
    CFileDialog dlg(TRUE, "sim", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, kSimFilter);
    // Held in a variable because m_ofn keeps only the pointer: the text must live until DoModal
    // returns.
    CString folder = ZorSimsPath("");
    dlg.m_ofn.lpstrInitialDir = folder;
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

CString SaveDialog(const CString& proposed) {
    CString name = proposed;
    for (;;) {
        CFileDialog dlg(FALSE, "sim", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSimFilter);
        CString folder = ZorSimsPath("");
        dlg.m_ofn.lpstrInitialDir = folder;
        if (dlg.DoModal() != IDOK) return CString();
        CString chosen = dlg.GetPathName();
        if (!CRefuseOpenSimPaths::IsActive() || !ZorIsOpenSimPath(chosen)) return chosen;
        AfxMessageBox(ZorLoadString(IDS_SIMULATION_TWICE), MB_ICONEXCLAMATION);
        // The next round proposes the refused path, ready to be edited.
        name = chosen;
    }
}

bool AutoScrollHook() { return GuiApp().m_Prefs.AutoScrollText; }

}  // namespace

void ZorInstallModelHooks() {
    ZorSetStringHook(LoadStringLang);
    ZorSetMessageBoxHook(MessageBoxHook);
    ZorSetSendMessageHook(SendHook);
    ZorSetPostMessageHook(PostHook);
    CSimulation::SetOpenDialogHook(OpenDialog);
    CSimulation::SetSaveDialogHook(SaveDialog);
    OutputViewPrefs::SetAutoScrollSource(AutoScrollHook);
}

void ZorRemoveModelHooks() {
    OutputViewPrefs::SetAutoScrollSource(nullptr);
    CSimulation::SetSaveDialogHook(nullptr);
    CSimulation::SetOpenDialogHook(nullptr);
    ZorSetPostMessageHook(nullptr);
    ZorSetSendMessageHook(nullptr);
    ZorSetMessageBoxHook(nullptr);
    ZorSetStringHook(nullptr);
}

CRefuseOpenSimPaths::CRefuseOpenSimPaths() { g_nRefusing++; }
CRefuseOpenSimPaths::~CRefuseOpenSimPaths() { g_nRefusing--; }
bool CRefuseOpenSimPaths::IsActive() { return g_nRefusing > 0; }

bool ZorIsOpenSimPath(LPCTSTR lpszPath) {
    CSimulationList& list = GuiApp().m_Simulations;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* pSim = static_cast<CSimulation*>(list.GetNext(pos));
        // A simulation without a path has no file yet and is passed over.
        if (!pSim->GetPathName().IsEmpty() && ZorSamePath(pSim->GetPathName(), lpszPath)) return true;
    }
    return false;
}
