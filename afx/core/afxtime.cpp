/*
 * Builds, takes apart and formats points in time and time spans, both kept as 64-bit counts of
 * seconds. Calendar fields become a count through struct tm and fromLocal; the getters and
 * formatters go the other way through toLocal or toGmt. Every getter converts afresh, so nothing
 * is cached between calls. A point in time that cannot be converted yields 0 from the getters and
 * an empty string from the formatters.
 */
#include "afxtime.h"

#include <ctime>

// Days are widened before multiplying: 30000 days are 2,592,000,000 seconds, too many for a 32-bit
// LONG. The parts need not be in range; 25 hours simply add 90000 seconds.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(static_cast<__time64_t>(lDays) * 86400 + static_cast<__time64_t>(nHours) * 3600 +
                 static_cast<__time64_t>(nMins) * 60 + nSecs) {}

// Handles its own small set of codes instead of strftime's. An unknown code such as %x is copied
// as it stands, and so is a single % at the end.
CString CTimeSpan::Format(LPCTSTR pszFormat) const {
    CString out;
    if (pszFormat == nullptr) return out;
    for (const char* p = pszFormat; *p; ++p) {
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        CString piece;
        switch (*++p) {
        case 'D': piece.Format("%I64d", static_cast<LONGLONG>(GetDays())); break;
        case 'H': piece.Format("%02ld", static_cast<long>(GetHours())); break;
        case 'M': piece.Format("%02ld", static_cast<long>(GetMinutes())); break;
        case 'S': piece.Format("%02ld", static_cast<long>(GetSeconds())); break;
        case '%': piece = "%"; break;
        default: piece = CString('%') + *p; break;
        }
        out += piece;
    }
    return out;
}

namespace {

bool toLocal(__time64_t t, struct tm* out) {
#ifdef _WIN32
    return _localtime64_s(out, &t) == 0;
#else
    time_t tt = static_cast<time_t>(t);
    return localtime_r(&tt, out) != nullptr;
#endif
}

bool toGmt(__time64_t t, struct tm* out) {
#ifdef _WIN32
    return _gmtime64_s(out, &t) == 0;
#else
    time_t tt = static_cast<time_t>(t);
    return gmtime_r(&tt, out) != nullptr;
#endif
}

__time64_t fromLocal(struct tm* tmv) {
#ifdef _WIN32
    return _mktime64(tmv);
#else
    return static_cast<__time64_t>(mktime(tmv));
#endif
}

// A null tmv, which is how a failed conversion arrives, gives an empty string. So does text that
// does not fit in buf, since strftime then returns 0.
CString formatTm(const struct tm* tmv, LPCTSTR pszFormat) {
    if (tmv == nullptr || pszFormat == nullptr || *pszFormat == '\0') return CString();
    char buf[512];
    std::size_t n = std::strftime(buf, sizeof buf, pszFormat, tmv);
    return CString(buf, static_cast<int>(n));
}

}  // namespace

CTime PASCAL CTime::GetCurrentTime() {
#ifdef _WIN32
    return CTime(_time64(nullptr));
#else
    return CTime(static_cast<__time64_t>(time(nullptr)));
#endif
}

// The fields are local time. mktime carries values beyond their range: month 14 of 2023 becomes
// February 2024. A negative nDST lets the library decide whether daylight saving applies.
CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    m_time = fromLocal(&t);
}

#ifdef _WIN32
CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

// A FILETIME counts in UTC, so it is turned into local fields before the other constructor reads
// them as local time. Fractions of a second are dropped.
CTime::CTime(const FILETIME& ft, int nDST) {
    FILETIME local;
    SYSTEMTIME st;
    if (FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st))
        *this = CTime(st, nDST);
    else
        m_time = 0;
}
#endif

struct tm* CTime::GetLocalTm(struct tm* ptm) const { return (ptm && toLocal(m_time, ptm)) ? ptm : nullptr; }
struct tm* CTime::GetGmtTm(struct tm* ptm) const { return (ptm && toGmt(m_time, ptm)) ? ptm : nullptr; }

int CTime::GetYear() const { struct tm t = {}; return GetLocalTm(&t) ? t.tm_year + 1900 : 0; }
int CTime::GetMonth() const { struct tm t = {}; return GetLocalTm(&t) ? t.tm_mon + 1 : 0; }
int CTime::GetDay() const { struct tm t = {}; return GetLocalTm(&t) ? t.tm_mday : 0; }
int CTime::GetHour() const { struct tm t = {}; return GetLocalTm(&t) ? t.tm_hour : 0; }
int CTime::GetMinute() const { struct tm t = {}; return GetLocalTm(&t) ? t.tm_min : 0; }
int CTime::GetSecond() const { struct tm t = {}; return GetLocalTm(&t) ? t.tm_sec : 0; }
// tm_wday counts from Sunday as 0, so the result runs from 1 for Sunday to 7 for Saturday.
int CTime::GetDayOfWeek() const { struct tm t = {}; return GetLocalTm(&t) ? t.tm_wday + 1 : 0; }

CString CTime::Format(LPCTSTR pszFormat) const {
    struct tm t = {};
    return formatTm(GetLocalTm(&t), pszFormat);
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const {
    struct tm t = {};
    return formatTm(GetGmtTm(&t), pszFormat);
}
