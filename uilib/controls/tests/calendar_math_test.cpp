// The calendar's date arithmetic: month lengths, weekdays, week numbers,
// the day grid, key navigation and the selected days.
#include "KivPCalendarMath.h"

#include <gtest/gtest.h>

TEST(CalendarMath, SerialDatesAndWeekdays) {
    struct Case { KivPDate d; long serial; int weekday; } cases[] = {
        {{1899, 12, 30}, 0, 7}, {{1900, 1, 1}, 2, 2},     {{1900, 3, 1}, 61, 5},  // 1900 is no leap year
        {{2000, 2, 29}, 36585, 3}, {{2024, 3, 31}, 45382, 1}, {{1899, 12, 29}, -1, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KivPDateToSerial(c.d), c.serial) << c.d.year << "-" << c.d.month << "-" << c.d.day;
        EXPECT_EQ(KivPSerialToDate(c.serial), c.d) << c.serial;
        EXPECT_EQ(KivPWeekday(c.d), c.weekday) << c.serial;
    }
    EXPECT_EQ(KivPDaysInMonth(2024, 2), 29);
    EXPECT_EQ(KivPDaysInMonth(2023, 2), 28);
    EXPECT_EQ(KivPDaysInMonth(1900, 2), 28);
    EXPECT_EQ(KivPDaysInMonth(2000, 2), 29);
    EXPECT_EQ(KivPDaysInMonth(2023, 13), 0);
    EXPECT_FALSE(KivPIsValidDate({2023, 2, 29}));
}

TEST(CalendarMath, PageKeysKeepTheDayClampedToTheMonth) {
    struct Case { KivPDate from; KivPCalendarKey key; bool ctrl; KivPDate to; } cases[] = {
        {{2023, 3, 31}, KivPCalendarKey::PageUp, false, {2023, 2, 28}},
        {{2024, 3, 31}, KivPCalendarKey::PageUp, false, {2024, 2, 29}},
        {{2024, 1, 15}, KivPCalendarKey::PageUp, false, {2023, 12, 15}},  // January back to December
        {{2023, 12, 31}, KivPCalendarKey::PageDown, false, {2024, 1, 31}},
        {{2024, 2, 29}, KivPCalendarKey::PageDown, true, {2025, 2, 28}},
        {{2024, 2, 29}, KivPCalendarKey::PageUp, true, {2023, 2, 28}},
        {{2024, 3, 1}, KivPCalendarKey::Left, false, {2024, 2, 29}},
        {{2023, 12, 29}, KivPCalendarKey::Down, false, {2024, 1, 5}},
        {{2024, 1, 3}, KivPCalendarKey::Up, false, {2023, 12, 27}},
        {{2023, 12, 31}, KivPCalendarKey::Right, false, {2024, 1, 1}},
    };
    for (const Case& c : cases) {
        const KivPDate r = KivPCalendarKeyDate(c.from, c.key, c.ctrl);
        EXPECT_EQ(r, c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day << " key "
                           << static_cast<int>(c.key) << " gave " << r.year << "-" << r.month << "-" << r.day;
    }
}

TEST(CalendarMath, WeekNumbersStartWithTheWeekOfFirstJanuary) {
    // 1 January 2022 and 2011 were Saturdays.
    EXPECT_EQ(KivPWeekday({2022, 1, 1}), 7);
    EXPECT_EQ(KivPWeekNumber({2022, 1, 1}, 1), 1);
    EXPECT_EQ(KivPWeekNumber({2022, 1, 2}, 1), 2);
    EXPECT_EQ(KivPWeekNumber({2022, 1, 8}, 1), 2);
    EXPECT_EQ(KivPWeekNumber({2022, 1, 9}, 1), 3);
    EXPECT_EQ(KivPWeekNumber({2011, 1, 1}, 1), 1);
    EXPECT_EQ(KivPWeekNumber({2011, 1, 2}, 1), 2);
    // Weeks from Monday: the Sunday stays in week 1, the Monday starts 2.
    EXPECT_EQ(KivPWeekNumber({2022, 1, 2}, 2), 1);
    EXPECT_EQ(KivPWeekNumber({2022, 1, 3}, 2), 2);
    // The last day of a year: 31 December 2022 (a Saturday) is week 53.
    EXPECT_EQ(KivPWeekNumber({2022, 12, 31}, 1), 53);
}

TEST(CalendarMath, GridStartsOnTheWeeksFirstDay) {
    struct Case { KivPDate shown; int firstDay; KivPDate start; } cases[] = {
        {{2023, 1, 17}, 1, {2023, 1, 1}},    // January 2023 begins on a Sunday: no leading days
        {{2023, 1, 17}, 2, {2022, 12, 26}},  // ... but six of December from Monday
        {{2022, 1, 31}, 1, {2021, 12, 26}},  // a Saturday first: six leading days
        {{2022, 1, 31}, 7, {2022, 1, 1}},
        {{2024, 3, 5}, 1, {2024, 2, 25}},
    };
    for (const Case& c : cases) EXPECT_EQ(KivPGridStart(c.shown, c.firstDay), c.start) << c.shown.month << "/" << c.firstDay;
}

TEST(CalendarMath, DaySelectionWithCtrlAndShift) {
    KivPDaySelection sel;
    EXPECT_TRUE(sel.Click(10, true, false, false));
    EXPECT_EQ(sel.Days(), std::vector<int>({10}));
    EXPECT_TRUE(sel.Click(4, true, true, false));  // Ctrl adds, kept ascending
    EXPECT_TRUE(sel.Click(12, true, true, false));
    EXPECT_EQ(sel.Days(), std::vector<int>({4, 10, 12}));
    EXPECT_FALSE(sel.Click(10, true, true, false));  // Ctrl on a selected day removes it
    EXPECT_EQ(sel.Days(), std::vector<int>({4, 12}));
    EXPECT_TRUE(sel.Click(7, true, false, true));  // Shift: from the smallest to the click
    EXPECT_EQ(sel.Days(), std::vector<int>({4, 5, 6, 7}));
    EXPECT_TRUE(sel.Click(2, true, false, true));  // Shift before it: from the click to the largest
    EXPECT_EQ(sel.Days(), std::vector<int>({2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(sel.Click(20, false, true, false));  // a single-date bar ignores Ctrl
    EXPECT_EQ(sel.Days(), std::vector<int>({20}));
    EXPECT_FALSE(sel.Add(20));
    EXPECT_FALSE(sel.Remove(21));
}
