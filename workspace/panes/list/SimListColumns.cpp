/*
 * Turns a simulation and its run into what a list row shows: an image index and one text per
 * column. The column index links the heading table to the switch in ZorSimListCellText, so both
 * must keep the same order. A simulation without a run still has its name and target values; its
 * run columns are empty and its image is idle.
 */
#include "SimListColumns.h"

#include "SimRun.h"
#include "Simulation.h"
#include "afxtime.h"

const ZorSimListColumn kSimListColumns[kSimListColumnCount] = {
    {116, kSimListAlignLeft, 110},    // name
    {511, kSimListAlignLeft, 80},     // run state
    {444, kSimListAlignLeft, 110},    // host
    {447, kSimListAlignLeft, 110},    // engine version
    {491, kSimListAlignLeft, 105},    // start
    {496, kSimListAlignLeft, 105},    // duration
    {140, kSimListAlignCentre, 110},  // window width
    {142, kSimListAlignCentre, 110},  // window height
    {144, kSimListAlignCentre, 110},  // implantation area
    {146, kSimListAlignCentre, 110},  // cut-off error in theta
    {148, kSimListAlignCentre, 110},  // cut-off error in phi
};

namespace {

constexpr int kMaxStartText = 127;

// "%g" keeps six significant digits and drops trailing zeros: 12.50 shows as 12.5, 1234567 as
// 1.23457e+06.
CString FormatNumber(const char* pszFormat, double dValue) {
    CString s;
    s.Format(pszFormat, dValue);
    return s;
}

}  // namespace

int ZorSimListRowImage(const CSimulation& sim) {
    if (sim.m_pRun == nullptr) return kSimImageIdle;
    switch (sim.m_pRun->m_nState) {
    case CSimRun::stateRunning: return kSimImageRunning;
    case CSimRun::stateStopped: return kSimImageStopped;
    default: return kSimImageIdle;
    }
}

CString ZorFormatRunStart(__time64_t tStart) {
    if (tStart == 0) return CString();
    CString s = CTime(tStart).Format("%c");
    return s.GetLength() > kMaxStartText ? s.Left(kMaxStartText) : s;
}

CString ZorFormatRunDuration(__time64_t tStart, __time64_t tEnd) {
    if (tEnd == 0) return CString();
    // Days take the overflow, so hours stay below 24: a difference of 90000 seconds gives
    // "1d01h00m00s".
    return CTimeSpan(tEnd - tStart).Format("%Dd%Hh%Mm%Ss");
}

CString ZorSimListCellText(const CSimulation& sim, int nColumn) {
    // May be null, so each run column (1 to 5) tests it before reading; the others read only the
    // simulation.
    const CSimRun* pRun = sim.m_pRun;
    switch (nColumn) {
    case 0: return sim.m_strName;
    case 1: return pRun != nullptr ? pRun->GetStateText() : CString();
    case 2: return pRun != nullptr ? pRun->GetHostText() : CString();
    case 3: return pRun != nullptr ? pRun->m_Version.m_strName : CString();
    case 4: return pRun != nullptr ? ZorFormatRunStart(pRun->m_tStart) : CString();
    case 5: return pRun != nullptr ? ZorFormatRunDuration(pRun->m_tStart, pRun->m_tEnd) : CString();
    // The units in the program's code page: Angstrom and the degree sign.
    case 6: return FormatNumber("%g \xC5", sim.m_dWinA);
    case 7: return FormatNumber("%g \xC5", sim.m_dWinB);
    case 8: return FormatNumber("%g \xC5^2 ", sim.m_dImplantationArea);
    case 9: return FormatNumber("%g \xBA", sim.m_dCutTha);
    case 10: return FormatNumber("%g \xBA", sim.m_dCutPhi);
    default: return CString();
    }
}
