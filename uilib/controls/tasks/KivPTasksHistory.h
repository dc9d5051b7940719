// The pages a tasks pane has shown, newest last, for Back, Forward and
// Home. It holds at most ten entries: a page shown after that pushes the
// oldest one out. Plain data, so that the rules are tested everywhere.
#pragma once

#include <cstddef>
#include <vector>

class KivPTasksHistory {
public:
    enum { kCapacity = 10 };

    KivPTasksHistory() : m_pages{0} {}

    // The page the current entry shows.
    int Current() const { return m_pages[static_cast<size_t>(m_nPos)]; }
    int GetPos() const { return m_nPos; }
    int GetLength() const { return static_cast<int>(m_pages.size()); }
    int GetAt(int i) const { return m_pages[static_cast<size_t>(i)]; }
    bool CanGoBack() const { return m_nPos > 0; }
    bool CanGoForward() const { return m_nPos < GetLength() - 1; }

    // Shows nPage: nothing when the current entry shows it already; else
    // the forward entries go, the oldest goes when the history is full, and
    // the page becomes the last entry. True when an entry was pushed.
    bool Push(int nPage);
    // One entry back or forward; false at the end.
    bool Back();
    bool Forward();
    // Pushes page 0 unless the current entry shows it.
    bool Home() { return Push(0); }
    // Back to one entry showing page 0.
    void Reset();

private:
    std::vector<int> m_pages;
    int m_nPos = 0;
};
