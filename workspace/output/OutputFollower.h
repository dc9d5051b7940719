// Where an output window's text comes from while a run goes on: one of the
// run's output buffers, or a file that a remote run's download keeps
// rewriting with what the engine wrote so far. The follower reads only what
// came since its last read, a bounded piece at a time, and turns it into
// edits of the window's text (CConsoleText). It also reads the source at
// any offset, for a window that holds only some of its lines (LineWindow).
// Window-less, so that it is tested everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ConsoleText.h"
#include "LineWindow.h"

class CSafeMemFile;

class COutputFollower : public LineSource {
public:
    // The text comes from this buffer, or this file, from now on; another
    // source than before starts the text afresh.
    void FollowBuffer(CSafeMemFile* pBuffer);
    void FollowFile(const std::string& path);
    bool FollowsFile() const { return !m_path.empty(); }
    bool FollowsBuffer() const { return m_pBuffer != nullptr; }

    // At a refresh: what the source holds now is what the text is to show.
    // True when the source started afresh (a new run emptied the buffer, a
    // new download holds other text): the window is to be emptied first.
    bool Refresh();
    // Reads at most nMax bytes of what the text still lacks, not past
    // nUntil; the window's edit for them.
    ConsoleEdit Read(size_t nMax, uint64_t nUntil = UINT64_MAX);
    // Whether the text still lacks some of what the last refresh found
    // (before nUntil).
    bool Behind(uint64_t nUntil = UINT64_MAX) const { return m_nRead < (nUntil < m_nTarget ? nUntil : m_nTarget); }

    // What the source held at the last refresh.
    uint64_t Length() const { return m_nTarget; }
    // Where the text read so far ends in the source.
    uint64_t Position() const { return m_nRead; }
    // The text starts afresh at nFrom (a line start) for a window that
    // drops what it held.
    void Jump(uint64_t nFrom);
    void ReadAt(uint64_t nFrom, size_t n, std::string& bytes) override;

private:
    bool RefreshSource();
    void StartOver();
    // The file's bytes from nFrom on, at most nMax; its size in nSize.
    bool ReadFile(uint64_t nFrom, size_t nMax, std::string& bytes, uint64_t& nSize) const;
    void Remember(const std::string& bytes);

    CSafeMemFile* m_pBuffer = nullptr;
    std::string m_path;
    uint64_t m_nRead = 0;
    uint64_t m_nTarget = 0;
    // The last bytes read from a file: a file rewritten with other text
    // (a new run's) shows in them even when it is no shorter.
    std::string m_tail;
    CConsoleText m_console;
    bool m_bNewSource = false;
};
