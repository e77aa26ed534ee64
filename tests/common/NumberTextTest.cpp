#include "GermanLocale.h"
#include "core/common/NumberText.h"

#include <gtest/gtest.h>


TEST(NumberText, ScanDoubleReadsLikeScanfInTheCLocale)
{
    GermanLocale german;
    ASSERT_TRUE(german.Took()) << GermanLocale::kMissing;
    struct Case { const char* text; bool ok; double value; std::size_t end; };
    const Case cases[] = {
        {"45.25", true, 45.25, 5},
        {"  -1.5e2xyz", true, -150.0, 8},
        {"12abc", true, 12.0, 2},
        {"+7", true, 7.0, 2},
        {"45,25", true, 45.0, 2},
        {"-", false, 99.0, 0},
        {"abc", false, 99.0, 0},
        {"", false, 99.0, 0},
    };
    for (const Case& c : cases) {
        double v = 99.0;
        std::size_t end = 0;
        EXPECT_EQ(ScanDouble(c.text, v, &end), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        if (c.ok) {
            EXPECT_EQ(end, c.end) << c.text;
        }
    }
}

TEST(NumberText, ScanIntRefusesWhatIntCannotHold)
{
    int v = 5;
    EXPECT_TRUE(ScanInt(" 12x", v));
    EXPECT_EQ(v, 12);
    EXPECT_FALSE(ScanInt("99999999999", v));
    EXPECT_FALSE(ScanInt("x1", v));
    EXPECT_EQ(v, 12);
}

TEST(NumberText, FormatWritesAPointAndAnyLength)
{
    GermanLocale german;
    ASSERT_TRUE(german.Took()) << GermanLocale::kMissing;
    EXPECT_EQ(FormatC("%.2lf", 45.0), "45.00");
    EXPECT_EQ(FormatC("%lg", 12.3456789), "12.3457");
    const std::string longText(1000, 'x');
    EXPECT_EQ(FormatC("%s|%.1f", longText.c_str(), 0.5), longText + "|0.5");
}
