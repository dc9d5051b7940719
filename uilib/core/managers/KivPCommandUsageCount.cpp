/*
 * Counts how often each command runs and keeps a running total beside the per-command map, so a
 * command's share of all uses can be tested without summing the map.
 */
#include "KivPCommandUsageCount.h"

#include "afxarch.h"

CKivPCommandUsageCount::CKivPCommandUsageCount() : m_counts(10), m_nTotal(0) { m_counts.InitHashTable(17); }

void CKivPCommandUsageCount::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The total goes before the map; storing and loading must keep this same order.
        ar << m_nTotal;
    } else {
        ar >> m_nTotal;
    }
    m_counts.Serialize(ar);
}

void CKivPCommandUsageCount::AddCmd(UINT uiCmd) {
    UINT n = 0;
    // A command not counted yet leaves n at 0, because a failed Lookup does not write to it.
    m_counts.Lookup(uiCmd, n);
    m_counts[uiCmd] = n + 1;
    m_nTotal++;
}

UINT CKivPCommandUsageCount::GetCount(UINT uiCmd) const {
    UINT n = 0;
    m_counts.Lookup(uiCmd, n);
    return n;
}

void CKivPCommandUsageCount::Reset() {
    m_counts.RemoveAll();
    m_nTotal = 0;
}

BOOL CKivPCommandUsageCount::IsFrequentlyUsed(UINT uiCmd) const {
    // Without any use there is no share, so nothing is frequent. The test below is strict: 5 uses
    // of 100 compare 500 > 500 and fail, 6 compare 600 > 500 and pass.
    if (m_nTotal == 0) return FALSE;
    // Compared without truncating the share: 11 uses of 200 (5.5 %) are
    // above 5 %, which an integer percentage would round down to 5.
    return static_cast<unsigned long long>(GetCount(uiCmd)) * 100 >
           static_cast<unsigned long long>(m_nTotal) * m_nMinUsagePercentage;
}
