/*
 * Moves a position through a list that never runs empty, so Current() always has an entry to read.
 */
#include "KivPTasksHistory.h"

bool KivPTasksHistory::Push(int nPage) {
    if (Current() == nPage) return false;
    // Goes before the capacity check, so cut forward entries make room first.
    m_pages.resize(static_cast<size_t>(m_nPos) + 1);
    if (GetLength() >= kCapacity) {
        m_pages.erase(m_pages.begin());
        m_nPos--;
    }
    m_pages.push_back(nPage);
    m_nPos = GetLength() - 1;
    return true;
}

bool KivPTasksHistory::Back() {
    if (!CanGoBack()) return false;
    m_nPos--;
    return true;
}

bool KivPTasksHistory::Forward() {
    if (!CanGoForward()) return false;
    m_nPos++;
    return true;
}

void KivPTasksHistory::Reset() {
    m_pages.assign(1, 0);
    m_nPos = 0;
}
