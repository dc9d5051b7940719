// The sheets the main frame opens: the editors' simulation and preferences
// sheets and the UI library's customisation sheet.
#include "SimSheets.h"

#include "KivPToolbarCustomize.h"
#include "MainFrame.h"
#include "PrefsPSht.h"
#include "SimPSht.h"

namespace {

// The simulation sheet shows its pages in the library's tab window.
constexpr int kSimSheetLook = 3;

}  // namespace

bool ZorSimulationSheetAvailable() { return true; }

bool ZorEditSimulation(CSimulation* pSim, UINT nIDCaption, int nStartPage) {
    if (pSim == nullptr) return false;
    CSimPSht sheet(pSim, kSimSheetLook, static_cast<UINT>(nStartPage < 0 ? 0 : nStartPage), nIDCaption);
    return sheet.DoModal() == IDOK;
}

bool ZorPreferencesSheetAvailable() { return true; }

bool ZorEditPreferences(CMainFrame*) {
    CPrefsPSht sheet(0, 0, 0, 0, nullptr);
    return sheet.DoModal() == IDOK;
}

bool ZorCustomizeAvailable() { return true; }

void ZorCustomize(CMainFrame* pFrame) {
    // The sheet is modeless and deletes itself when it closes.
    auto* pSheet = new CKivPToolbarCustomize(pFrame, TRUE,
                                             KIVP_CUSTOMIZE_MENU_SHADOWS | KIVP_CUSTOMIZE_TEXT_LABELS |
                                                 KIVP_CUSTOMIZE_LOOK2000 | KIVP_CUSTOMIZE_MENU_ANIMATIONS);
    pSheet->EnableUserDefinedToolbars(TRUE);
    pSheet->Create();
}
