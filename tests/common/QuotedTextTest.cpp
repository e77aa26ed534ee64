#include "core/common/QuotedText.h"

#include <gtest/gtest.h>

// What a message quotes stays on its line and leaves the terminal alone.
TEST(QuotedText, ControlCharactersEscapedAndLongTextsCut)
{
    struct Case
    {
        std::string text;
        std::size_t longest;
        std::string quoted;
    };
    const Case cases[] = {
        {"survey", 60, "\"survey\""},
        {"lines\n\x1b[2J\"x\"\\", 60, "\"lines\\n\\x1b[2J\\\"x\\\"\\\\\""},
        {std::string(10240, 'a'), 5, "\"aaaaa...\" (10240 bytes)"},
        // Cut at a character's first byte, never inside "ö" (2 bytes).
        {"L\xc3\xb6wen", 2, "\"L...\" (6 bytes)"},
        {"L\xc3\xb6wen", 6, "\"L\xc3\xb6wen\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotedText(c.text, c.longest), c.quoted);
}
