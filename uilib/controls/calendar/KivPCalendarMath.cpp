/*
 * Turns a date into a day count, works on that number and turns it back, which serves day steps,
 * weekdays, week numbers and the start of the month grid. Month steps work on a count of months
 * instead and clamp the day. The day selection is a sorted vector, and its binary searches and
 * Shift range depend on that order.
 */
#include "KivPCalendarMath.h"

#include <algorithm>

namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to a date, and back:
// counting from March puts the leap day at the end of the counted year.
long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // From March on, month lengths repeat as 31, 30, 31, 30, 31, or 153 days in five months, so
    // this division gives the days before the month: for April (153 * 1 + 2) / 5 = 31.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

KivPDate CivilFromDays(long z) {
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // The last term matters on the final day of an era: 29 February 2000 has doe 146096, and
    // 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    KivPDate r;
    r.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    r.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    r.year = static_cast<int>(yoe + era * 400 + (r.month <= 2));
    return r;
}

const long kSerialBase = DaysFromCivil(1899, 12, 30);

}  // namespace

bool KivPIsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int KivPDaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && KivPIsLeapYear(year) ? 29 : days[month - 1];
}

bool KivPIsValidDate(const KivPDate& d) { return d.day >= 1 && d.day <= KivPDaysInMonth(d.year, d.month); }

long KivPDateToSerial(const KivPDate& d) { return DaysFromCivil(d.year, d.month, d.day) - kSerialBase; }

KivPDate KivPSerialToDate(long serial) { return CivilFromDays(serial + kSerialBase); }

int KivPWeekday(const KivPDate& d) {
    // 30 December 1899 was a Saturday (7).
    long w = (KivPDateToSerial(d) + 6) % 7;
    // Before 24 December 1899 the remainder can be negative: the 23rd has serial -7, so w goes
    // from -1 to 6, a Saturday.
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

int KivPDayOfYear(const KivPDate& d) { return static_cast<int>(KivPDateToSerial(d) - KivPDateToSerial({d.year, 1, 1})) + 1; }

// d1 and dd count days since the week began. With firstDay 1, 5 January 2025 is a Sunday and 1
// January a Wednesday: (5 + 3 - 0) / 7 + 1 = 2. The day before gives (4 + 3 - 6) / 7 + 1 = 1.
int KivPWeekNumber(const KivPDate& d, int firstDay) {
    const int d1 = (KivPWeekday({d.year, 1, 1}) - firstDay + 7) % 7;
    const int dd = (KivPWeekday(d) - firstDay + 7) % 7;
    return (KivPDayOfYear(d) + d1 - dd) / 7 + 1;
}

KivPDate KivPAddDays(const KivPDate& d, long n) { return KivPSerialToDate(KivPDateToSerial(d) + n); }

KivPDate KivPAddMonths(const KivPDate& d, int n) {
    int m0 = d.year * 12 + (d.month - 1) + n;
    KivPDate r;
    // Rounds down below year 0: m0 = -1 is December of year -1, while plain division would give
    // year 0 and month 0.
    r.year = m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
    r.month = m0 - r.year * 12 + 1;
    r.day = std::min(d.day, KivPDaysInMonth(r.year, r.month));
    return r;
}

KivPDate KivPGridStart(const KivPDate& d, int firstDay) {
    const KivPDate first{d.year, d.month, 1};
    const int offset = (KivPWeekday(first) - firstDay + 7) % 7;
    return KivPAddDays(first, -offset);
}

KivPDate KivPCalendarKeyDate(const KivPDate& selected, KivPCalendarKey key, bool bCtrl) {
    switch (key) {
    case KivPCalendarKey::PageUp: return KivPAddMonths(selected, bCtrl ? -12 : -1);
    case KivPCalendarKey::PageDown: return KivPAddMonths(selected, bCtrl ? 12 : 1);
    case KivPCalendarKey::Left: return KivPAddDays(selected, -1);
    case KivPCalendarKey::Up: return KivPAddDays(selected, -7);
    case KivPCalendarKey::Right: return KivPAddDays(selected, 1);
    case KivPCalendarKey::Down: return KivPAddDays(selected, 7);
    }
    return selected;
}

bool KivPDaySelection::Contains(int day) const { return std::binary_search(m_days.begin(), m_days.end(), day); }

bool KivPDaySelection::Add(int day) {
    auto it = std::lower_bound(m_days.begin(), m_days.end(), day);
    if (it != m_days.end() && *it == day) return false;
    m_days.insert(it, day);
    return true;
}

bool KivPDaySelection::Remove(int day) {
    auto it = std::lower_bound(m_days.begin(), m_days.end(), day);
    if (it == m_days.end() || *it != day) return false;
    m_days.erase(it);
    return true;
}

// Ctrl wins when both keys are down. An empty selection takes the day as a plain click does, which
// also keeps front() and back() below valid.
bool KivPDaySelection::Click(int day, bool bMulti, bool bCtrl, bool bShift) {
    if (!bMulti || (!bCtrl && !bShift) || m_days.empty()) {
        m_days.assign(1, day);
        return true;
    }
    if (bCtrl) {
        if (Remove(day)) return false;
        Add(day);
        return true;
    }
    // Shift: from the click to the far end of the current selection.
    const int lo = m_days.front(), hi = m_days.back();
    // With 5 to 10 selected, a click on 3 gives 3 to 10 and a click on 7 gives 5 to 7; gaps are
    // filled.
    const int from = day < lo ? day : lo, to = day < lo ? hi : day;
    m_days.clear();
    for (int i = from; i <= to; ++i) m_days.push_back(i);
    return true;
}
