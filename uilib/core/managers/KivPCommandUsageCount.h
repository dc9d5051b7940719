// How often each command ran, so that menus can hide rarely used items.
#pragma once

#include "afx.h"
#include "afxtempl.h"

class CKivPCommandUsageCount : public CObject {
public:
    CKivPCommandUsageCount();

    void Serialize(CArchive& ar) override;

    // Counts one use of a command.
    void AddCmd(UINT uiCmd);
    UINT GetCount(UINT uiCmd) const;
    UINT GetTotal() const { return m_nTotal; }
    void Reset();

    // TRUE when the command's share of all uses is above the minimum.
    BOOL IsFrequentlyUsed(UINT uiCmd) const;
    BOOL HasEnoughSamples() const { return m_nTotal >= m_nMinUsageSamples; }

    static const UINT m_nMinUsagePercentage = 5;
    static const UINT m_nMinUsageSamples = 0;

protected:
    CMap<UINT, UINT, UINT, UINT> m_counts;
    UINT m_nTotal;
};
