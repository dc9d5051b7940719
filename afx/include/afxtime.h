// CTime (a point in time, 64-bit seconds since 1970 UTC) and CTimeSpan (a
// signed number of seconds). Broken-down values are local time.
#pragma once

#include "afxstr.h"

// Holds a point in time and a length of time as plain 64-bit counts of seconds, so arithmetic and
// comparison are integer operations on one field. Subtracting two times gives a span, and adding a
// span to a time or taking it away gives another time. Calendar fields and text are derived from
// the count on request and not stored, so a change to the count leaves nothing else to update.
class CArchive;

class CTimeSpan {
public:
    CTimeSpan() : m_timeSpan(0) {}
    // Not explicit, so a bare number of seconds converts: t + 60 on a CTime is one minute later.
    CTimeSpan(__time64_t time) : m_timeSpan(time) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    // A day is a fixed 86400 seconds here, so adding one across a daylight-saving change shifts
    // the local clock hour.
    LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    // What is left after whole days: 93784 seconds is 26 total hours and 1 day, so 2 here, then 3
    // minutes and 4 seconds from the getters below. Division truncates toward zero, so a negative
    // span gives negative parts: -90 seconds is -1 minute and -30 seconds.
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    __time64_t GetTimeSpan() const { return m_timeSpan; }

    // %D days, %H hours, %M minutes, %S seconds, %% a percent sign.
    CString Format(LPCTSTR pszFormat) const;

    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_timeSpan + s.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_timeSpan - s.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan s) { m_timeSpan += s.m_timeSpan; return *this; }
    CTimeSpan& operator-=(CTimeSpan s) { m_timeSpan -= s.m_timeSpan; return *this; }
    bool operator==(CTimeSpan s) const { return m_timeSpan == s.m_timeSpan; }
    bool operator!=(CTimeSpan s) const { return m_timeSpan != s.m_timeSpan; }
    bool operator<(CTimeSpan s) const { return m_timeSpan < s.m_timeSpan; }
    bool operator>(CTimeSpan s) const { return m_timeSpan > s.m_timeSpan; }
    bool operator<=(CTimeSpan s) const { return m_timeSpan <= s.m_timeSpan; }
    bool operator>=(CTimeSpan s) const { return m_timeSpan >= s.m_timeSpan; }

private:
    __time64_t m_timeSpan;
};

class CTime {
public:
    static CTime PASCAL GetCurrentTime();

    // Zero is also a real time, the start of 1970 UTC, so a default object equals that moment.
    CTime() : m_time(0) {}
    CTime(__time64_t time) : m_time(time) {}
    // Local date and time; nDST < 0 lets the C library decide.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
#ifdef _WIN32
    CTime(const SYSTEMTIME& st, int nDST = -1);
    CTime(const FILETIME& ft, int nDST = -1);
#endif

    __time64_t GetTime() const { return m_time; }
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday

    // strftime formats, local time or UTC.
    CString Format(LPCTSTR pszFormat) const;
    CString FormatGmt(LPCTSTR pszFormat) const;

    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    // With a bare integer on the right, t - 60 is ambiguous, since the number converts to CTime
    // and CTimeSpan alike; write CTimeSpan(60).
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

private:
    __time64_t m_time;
};

// Archived as their 64-bit number of seconds.
CArchive& AFXAPI operator<<(CArchive& ar, CTime time);
// Takes a reference because the loaded value replaces the caller's object.
CArchive& AFXAPI operator>>(CArchive& ar, CTime& rtime);
CArchive& AFXAPI operator<<(CArchive& ar, CTimeSpan span);
CArchive& AFXAPI operator>>(CArchive& ar, CTimeSpan& rspan);
