// Date arithmetic of the calendar bar: days in a month, weekdays, week
// numbers, the 6 x 7 day grid of a month, moving by days, months and years,
// and the set of selected days with Ctrl and Shift. Dates are plain
// year/month/day triples or OLE automation dates (days since 30 December
// 1899); nothing here needs a window.
#pragma once

#include <vector>

struct KivPDate {
    int year = 1899, month = 12, day = 30;
    bool operator==(const KivPDate& o) const { return year == o.year && month == o.month && day == o.day; }
    bool operator!=(const KivPDate& o) const { return !(*this == o); }
};

bool KivPIsLeapYear(int year);
// 28 to 31; 0 for a month outside 1..12.
int KivPDaysInMonth(int year, int month);
bool KivPIsValidDate(const KivPDate& d);
// Days since 30 December 1899 (the OLE date's whole part) and back.
long KivPDateToSerial(const KivPDate& d);
KivPDate KivPSerialToDate(long serial);
// 1 = Sunday ... 7 = Saturday.
int KivPWeekday(const KivPDate& d);
// 1 for 1 January.
int KivPDayOfYear(const KivPDate& d);
// Week 1 holds 1 January; weeks start on firstDay (1 = Sunday ... 7).
int KivPWeekNumber(const KivPDate& d, int firstDay);
KivPDate KivPAddDays(const KivPDate& d, long n);
// Keeps the day of the month, clamped to the length of the target month.
KivPDate KivPAddMonths(const KivPDate& d, int n);
// The first date of the 6 x 7 grid showing d's month: the first of the
// month moved back to the week's first day.
KivPDate KivPGridStart(const KivPDate& d, int firstDay);

// The navigation keys of the bar.
enum class KivPCalendarKey { PageUp, PageDown, Left, Up, Right, Down };
// The date a key leads to; Ctrl with Page Up / Page Down moves by a year.
KivPDate KivPCalendarKeyDate(const KivPDate& selected, KivPCalendarKey key, bool bCtrl);

// The selected days of the shown month: ascending, no duplicates.
class KivPDaySelection {
public:
    const std::vector<int>& Days() const { return m_days; }
    bool Contains(int day) const;
    // Both answer whether the set changed.
    bool Add(int day);
    bool Remove(int day);
    void Clear() { m_days.clear(); }
    // A click on a day of the shown month: without Ctrl or Shift (or in a
    // single-date bar) the day alone; Ctrl toggles it; Shift selects the
    // range from the click to the far end of the selection. Answers
    // whether the clicked day is the selected date afterwards.
    bool Click(int day, bool bMulti, bool bCtrl, bool bShift);

private:
    std::vector<int> m_days;
};
