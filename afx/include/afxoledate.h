// COleDateTime: an OLE automation date (days since 30 December 1899 as a
// double, the fraction being the time of day) with a status, converted by
// the platform's variant-time functions. Windows builds only.
#pragma once

#ifdef _WIN32

#include <windows.h>
#include <oleauto.h>

// The system headers' old macro for GetTickCount would hide the member.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(double dt) : m_dt(dt) {}
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
        SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    }

    static COleDateTime GetCurrentTime() {
        SYSTEMTIME st;
        ::GetLocalTime(&st);
        COleDateTime t;
        t.FromSystemTime(st);
        return t;
    }

    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
        SYSTEMTIME st = {};
        st.wYear = static_cast<WORD>(nYear);
        st.wMonth = static_cast<WORD>(nMonth);
        st.wDay = static_cast<WORD>(nDay);
        st.wHour = static_cast<WORD>(nHour);
        st.wMinute = static_cast<WORD>(nMin);
        st.wSecond = static_cast<WORD>(nSec);
        // The variant functions roll a day past the month's end over; a
        // date is valid only when it reads back the same.
        FromSystemTime(st);
        SYSTEMTIME back;
        if (m_status == valid && (!GetAsSystemTime(back) || back.wYear != st.wYear || back.wMonth != st.wMonth ||
                                  back.wDay != st.wDay))
            m_status = invalid;
        return m_status == valid ? 0 : 1;
    }
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }

    BOOL GetAsSystemTime(SYSTEMTIME& st) const {
        return m_status == valid && ::VariantTimeToSystemTime(m_dt, &st) != 0;
    }
    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus s) { m_status = s; }
    int GetYear() const { return Field(0); }
    int GetMonth() const { return Field(1); }
    int GetDay() const { return Field(2); }
    // 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const { return Field(3); }

    bool operator==(const COleDateTime& o) const { return m_dt == o.m_dt && m_status == o.m_status; }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    operator double() const { return m_dt; }

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    void FromSystemTime(const SYSTEMTIME& st) {
        SYSTEMTIME s = st;
        m_status = ::SystemTimeToVariantTime(&s, &m_dt) ? valid : invalid;
    }
    int Field(int i) const {
        SYSTEMTIME st;
        if (!GetAsSystemTime(st)) return -1;
        switch (i) {
        case 0: return st.wYear;
        case 1: return st.wMonth;
        case 2: return st.wDay;
        default: return st.wDayOfWeek + 1;
        }
    }
};

#endif
