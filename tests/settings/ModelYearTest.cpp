#include "core/app/ModelYear.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

TEST(ModelYear, FollowsTheClockUpTo2029)
{
    struct Case { int year, month; double modelYear; const char* text; bool warn; };
    const Case cases[] = {
        {2025, 12, 2025 + 11 / 12.0, "2025.92", false},
        {2025, 1, 2025.0, "2025.00", false},
        {1900, 1, 1900.0, "1900.00", false},
        {2029, 12, 2029 + 11 / 12.0, "2029.92", false},
        {2030, 1, 2029.0, "2029.00", true},
        {2031, 7, 2029.5, "2029.50", true},
        {1899, 12, 2029 + 11 / 12.0, "2029.92", true},
    };
    for (const Case& c : cases) {
        SurveySettings s;
        std::string folder;
        bool warn = !c.warn;
        InitModelYear("/opt/tylo/bin/tylo", folder, s, warn, [&] { return LocalDate{c.year, c.month}; });
        EXPECT_DOUBLE_EQ(s.modelYear, c.modelYear) << c.year << "-" << c.month;
        EXPECT_EQ(s.modelYearText, c.text) << c.year << "-" << c.month;
        EXPECT_EQ(warn, c.warn) << c.year << "-" << c.month;
    }
}

TEST(ModelYear, ProgramFolderIsTheExecutablesFolder)
{
    struct Case { const char* exe; const char* folder; };
    const Case cases[] = {
        {"/opt/tylo/bin/tylo", "/opt/tylo/bin"},
        {"/tylo", ""},
        {"tylo", "tylo"},
    };
    for (const Case& c : cases) {
        SurveySettings s;
        std::string folder = "unset";
        bool warn = false;
        InitModelYear(c.exe, folder, s, warn, [] { return LocalDate{2025, 6}; });
        EXPECT_EQ(folder, c.folder) << c.exe;
    }
}

// The clock's date is the local calendar's year and month (tm_year counts
// from 1900, tm_mon from 0), whatever the date is today.
TEST(ModelYear, SystemClockGivesTheLocalYearAndMonth)
{
    const auto local = [] {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1};
    };
    const LocalDate before = local();
    const LocalDate today = SystemLocalDate();
    const LocalDate after = local();
    const bool asBefore = today.year == before.year && today.month == before.month;
    const bool asAfter = today.year == after.year && today.month == after.month;
    EXPECT_TRUE(asBefore || asAfter) << today.year << "-" << today.month << ", the calendar says " << before.year
                                     << "-" << before.month;
}

// The date a crew reads for a decimal year: a month's start as the program
// takes dates (ModelYearOf) is that month; any other the day it falls in,
// the year's own days counted (a leap year's 366).
TEST(ModelYear, CalendarDateOfADecimalYear)
{
    bool warn = false;
    const struct
    {
        double year;
        const char* text;
    } cases[] = {
        {ModelYearOf({2026, 12}, warn), "December 2026"},
        {ModelYearOf({2027, 1}, warn), "January 2027"},
        {ModelYearOf({2028, 3}, warn), "March 2028"},
        {2027.5, "July 2027"},
        {2027.0 + 59.5 / 365, "1 March 2027"},
        {2028.0 + 59.5 / 366, "29 February 2028"},
        {2026.0 + 364.9 / 365, "31 December 2026"},
        {2026.0 + 0.2 / 365, "1 January 2026"},
        {0.5, ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarDateText(c.year), c.text) << c.year;
}
