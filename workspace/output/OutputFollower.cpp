/*
 * Follows a growing source by offset: m_nRead is how far the text has come, m_nTarget how far the
 * source reached at the last refresh. A refresh measures the source and looks for a restart; each
 * Read then moves m_nRead towards m_nTarget and passes the bytes through m_console, which makes
 * the edit for the window. Buffer and path exclude each other, so following one clears the other.
 */
#include "OutputFollower.h"

#include <cstdio>

#include "SafeMemFile.h"

namespace {

const size_t kTailBytes = 64;

bool SeekTo(std::FILE* f, uint64_t n, int whence) {
#ifdef _WIN32
    return _fseeki64(f, static_cast<long long>(n), whence) == 0;
#else
    return fseeko(f, static_cast<off_t>(n), whence) == 0;
#endif
}

uint64_t Tell(std::FILE* f) {
#ifdef _WIN32
    const long long n = _ftelli64(f);
#else
    const off_t n = ftello(f);
#endif
    return n < 0 ? 0 : static_cast<uint64_t>(n);
}

}  // namespace

void COutputFollower::FollowBuffer(CSafeMemFile* pBuffer) {
    // The same source named again keeps its offsets; otherwise each refresh would read the whole
    // text anew.
    if (pBuffer == m_pBuffer && m_path.empty()) return;
    m_pBuffer = pBuffer;
    m_path.clear();
    StartOver();
    // With the offsets at zero no length can look shorter than before, so this flag is what tells
    // the next Refresh of the change.
    m_bNewSource = true;
}

void COutputFollower::FollowFile(const std::string& path) {
    if (m_pBuffer == nullptr && path == m_path) return;
    m_pBuffer = nullptr;
    m_path = path;
    StartOver();
    m_bNewSource = true;
}

void COutputFollower::StartOver() {
    m_nRead = 0;
    m_nTarget = 0;
    m_tail.clear();
    m_console.Reset();
}

bool COutputFollower::ReadFile(uint64_t nFrom, size_t nMax, std::string& bytes, uint64_t& nSize) const {
    bytes.clear();
    nSize = 0;
    // The C library shares the file with its writer (the run's download).
    std::FILE* f = std::fopen(m_path.c_str(), "rb");
    if (f == nullptr) return false;
    bool ok = SeekTo(f, 0, SEEK_END);
    nSize = Tell(f);
    // With nMax 0 only the size is asked for; an offset at or past the end gives no bytes and
    // still succeeds.
    if (ok && nMax > 0 && nFrom < nSize) {
        const uint64_t n = nSize - nFrom < nMax ? nSize - nFrom : nMax;
        bytes.resize(static_cast<size_t>(n));
        ok = SeekTo(f, nFrom, SEEK_SET);
        if (ok) bytes.resize(std::fread(&bytes[0], 1, bytes.size(), f));
    }
    std::fclose(f);
    return ok;
}

bool COutputFollower::Refresh() {
    // The window holds another source's text.
    const bool bNewSource = m_bNewSource;
    m_bNewSource = false;
    // RefreshSource stands first because it must run for a new source too: it sets m_nTarget.
    return RefreshSource() || bNewSource;
}

bool COutputFollower::RefreshSource() {
    if (m_pBuffer != nullptr) {
        const uint64_t length = m_pBuffer->GetLength();
        // A new run empties its buffers first and tells the views at once.
        const bool bAfresh = length < m_nRead;
        if (bAfresh) StartOver();
        m_nTarget = length;
        return bAfresh;
    }
    if (m_path.empty()) return false;
    std::string tail;
    uint64_t size = 0;
    // After 1000 bytes the tail holds bytes 936 to 999, so they are read again from 936 and
    // compared. The tail is never longer than m_nRead, so this cannot go below zero.
    const uint64_t from = m_nRead - m_tail.size();
    if (!ReadFile(from, m_tail.size(), tail, size)) {
        // Not there (yet), or held by its writer: the next refresh looks again.
        m_nTarget = m_nRead;
        return false;
    }
    const bool bAfresh = size < m_nRead || tail != m_tail;
    if (bAfresh) StartOver();
    m_nTarget = size;
    return bAfresh;
}

void COutputFollower::Remember(const std::string& bytes) {
    if (bytes.size() >= kTailBytes) {
        m_tail.assign(bytes, bytes.size() - kTailBytes, kTailBytes);
    } else {
        // A tail of 40 bytes and 30 new ones make 70; the first 6 go.
        m_tail += bytes;
        if (m_tail.size() > kTailBytes) m_tail.erase(0, m_tail.size() - kTailBytes);
    }
}

void COutputFollower::ReadAt(uint64_t nFrom, size_t n, std::string& bytes) {
    bytes.clear();
    if (m_pBuffer != nullptr) {
        m_pBuffer->CopyText(nFrom, bytes, n);
    } else if (!m_path.empty()) {
        uint64_t size = 0;
        ReadFile(nFrom, n, bytes, size);
    }
}

void COutputFollower::Jump(uint64_t nFrom) {
    if (nFrom > m_nTarget) nFrom = m_nTarget;
    m_console.Reset();
    m_nRead = nFrom;
    // What a rewritten file is recognised by: the bytes before the text.
    const uint64_t from = nFrom > kTailBytes ? nFrom - kTailBytes : 0;
    // (Unreadable now: the next refresh finds the file other than it was.)
    ReadAt(from, static_cast<size_t>(nFrom - from), m_tail);
}

ConsoleEdit COutputFollower::Read(size_t nMax, uint64_t nUntil) {
    if (Behind(nUntil) && nMax > 0) {
        // With 1000 read, a target of 1500 and nUntil 1200, 200 bytes are left. Behind has made
        // sure that the difference is positive.
        const uint64_t left = (nUntil < m_nTarget ? nUntil : m_nTarget) - m_nRead;
        const size_t n = left < nMax ? static_cast<size_t>(left) : nMax;
        std::string bytes;
        if (m_pBuffer != nullptr) {
            m_pBuffer->CopyText(m_nRead, bytes, n);
        } else {
            uint64_t size = 0;
            ReadFile(m_nRead, n, bytes, size);
        }
        if (bytes.empty()) {
            m_nTarget = m_nRead;  // shorter than it was: the next refresh sees why
        } else {
            m_nRead += bytes.size();
            Remember(bytes);
            m_console.Feed(bytes.data(), bytes.size());
        }
    }
    return m_console.TakeEdit();
}
