// The library version that wrote the state being loaded (the workspace's
// stored-state version). Archives of later versions carry extra fields; a
// field is read only when the version says it is there. The workspace sets
// these values when it exists and while it loads; until a state was loaded
// both numbers are -1 (unknown).
#pragma once

#include "afx.h"

struct KivPStateVersion {
    static BOOL& HasWorkspace();
    static int& Major();
    static int& Minor();

    static BOOL IsUnknown() { return Major() == -1 && Minor() == -1; }
    // A known version at or after (major, minor), compared as a pair: 7.10
    // is after 6.41.
    static BOOL IsAtLeast(int nMajor, int nMinor) {
        if (IsUnknown())
            return FALSE;
        return Major() > nMajor || (Major() == nMajor && Minor() >= nMinor);
    }
};

// Sets the version for one scope (loading a stored state, tests).
class KivPStateVersionScope {
public:
    KivPStateVersionScope(BOOL bWorkspace, int nMajor, int nMinor)
        : m_bOld(KivPStateVersion::HasWorkspace()), m_nOldMajor(KivPStateVersion::Major()),
          m_nOldMinor(KivPStateVersion::Minor()) {
        KivPStateVersion::HasWorkspace() = bWorkspace;
        KivPStateVersion::Major() = nMajor;
        KivPStateVersion::Minor() = nMinor;
    }
    ~KivPStateVersionScope() {
        KivPStateVersion::HasWorkspace() = m_bOld;
        KivPStateVersion::Major() = m_nOldMajor;
        KivPStateVersion::Minor() = m_nOldMinor;
    }
    KivPStateVersionScope(const KivPStateVersionScope&) = delete;
    KivPStateVersionScope& operator=(const KivPStateVersionScope&) = delete;

private:
    BOOL m_bOld;
    int m_nOldMajor, m_nOldMinor;
};

// The control buttons' context menu id came with the button's visible flag
// (6.41); a state without a workspace has no version and never carries it.
inline BOOL KivPArchiveHasMenuId() {
    return KivPStateVersion::HasWorkspace() && (KivPStateVersion::IsUnknown() || KivPStateVersion::IsAtLeast(6, 41));
}
