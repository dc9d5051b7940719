/*
 * Compares two simulations under one key that holds both column and direction. The key is split
 * into a column for CompareAscending, whose answer is negated for descending keys. Reading the run
 * through RunFields lets a simulation without one compare like one that never started.
 */
#include "SimListSort.h"

#include "SimRun.h"
#include "SimListColumns.h"
#include "Simulation.h"
#include "SortKey.h"

namespace {

// Reduces to -1, 0 or 1, so 64-bit times are not cut to int and negation cannot overflow.
template <typename T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The run's fields, or those of a run that never started when there is none.
struct RunFields {
    int nState = 0;
    CString strHost, strVersion;
    __time64_t tStart = 0, tEnd = 0;
    explicit RunFields(const CSimRun* pRun) {
        if (pRun == nullptr) return;
        nState = pRun->m_nState;
        strHost = pRun->GetHostText();
        strVersion = pRun->m_Version.m_strName;
        tStart = pRun->m_tStart;
        tEnd = pRun->m_tEnd;
    }
};

int CompareAscending(const CSimulation& a, const CSimulation& b, int nColumn) {
    switch (nColumn) {
    case 0: return Sign(a.m_strName.CompareNoCase(b.m_strName), 0);
    case 6: return Sign(a.m_dWinA, b.m_dWinA);
    case 7: return Sign(a.m_dWinB, b.m_dWinB);
    case 8: return Sign(a.m_dImplantationArea, b.m_dImplantationArea);
    case 9: return Sign(a.m_dCutTha, b.m_dCutTha);
    case 10: return Sign(a.m_dCutPhi, b.m_dCutPhi);
    default: break;
    }
    RunFields ra(a.m_pRun), rb(b.m_pRun);
    switch (nColumn) {
    case 1: return Sign(ra.nState, rb.nState);
    case 2: return Sign(ra.strHost.CompareNoCase(rb.strHost), 0);
    case 3: return Sign(ra.strVersion.Compare(rb.strVersion), 0);
    case 4: return Sign(ra.tStart, rb.tStart);
    // A started run without an end has a negative duration, 0 - 1000 = -1000, and sorts before
    // finished ones.
    case 5: return Sign(ra.tEnd - ra.tStart, rb.tEnd - rb.tStart);
    default: return 0;
    }
}

}  // namespace

int ZorCompareSimulations(const CSimulation* a, const CSimulation* b, LPARAM lKey) {
    // Null comes first under every key, descending ones included.
    if (a == nullptr || b == nullptr) return Sign(a != nullptr, b != nullptr);
    if (lKey >= 0 && lKey < kSimListColumnCount) return CompareAscending(*a, *b, static_cast<int>(lKey));
    if (lKey >= kSortDescendingOffset && lKey < kSortDescendingOffset + kSimListColumnCount)
        return -CompareAscending(*a, *b, static_cast<int>(lKey - kSortDescendingOffset));
    return 0;
}
