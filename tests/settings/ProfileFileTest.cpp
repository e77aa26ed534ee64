#include "core/app/ProfileFile.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::string Show(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

} // namespace

TEST(ProfileFile, FindsValuesTheWayWindowsReadsThem)
{
    struct Case { std::string text; const char* section; const char* key; std::optional<std::string> value; };
    const Case cases[] = {
        {"[SURVEY PARAMETERS]\nHEADING=45\n", "survey parameters", "heading", "45"},
        {"  [ Survey Parameters ]  ; note\r\n  Heading  =  12.5 \t\r\n", "SURVEY PARAMETERS", "HEADING", "12.5"},
        {"[A]\nk=1=2\n", "A", "k", "1=2"},
        {"[A]\nk=\"quoted \"\n", "A", "k", "quoted "},
        {"[A]\nk='x\n", "A", "k", "'x"},
        {"[A]\nk=\n", "A", "k", ""},
        {"[A]\nk\n", "A", "k", std::nullopt},
        {"[A]\n;k=1\n", "A", "k", std::nullopt},
        {"k=1\n[A]\n", "A", "k", std::nullopt},
        {"[A]\n[B]\nk=1\n", "A", "k", std::nullopt},
        {"[A]\n[a]\nk=1\n", "A", "k", std::nullopt}, // only a section's first occurrence counts
        {"[A\nk=1\n", "A", "k", std::nullopt},
        {"\xEF\xBB\xBF[A]\nk=1", "A", "k", "1"},
        {"[A]\rk=1\r", "A", "k", "1"},
        {"[DRAW]\nDRAW  TYPE=1\n", "DRAW", "DRAW TYPE", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileFile::Parse(c.text).Get(c.section, c.key), c.value) << Show(c.text);
}

TEST(ProfileFile, ReadsIntegersTheWayWindowsDoes)
{
    struct Case { const char* line; int value; };
    const Case cases[] = {
        {"", 5}, // no key: the default
        {"k=", 5},
        {"k=7", 7},
        {"k= -3 ", -3},
        {"k=+8", 8},
        {"k=12abc", 12},
        {"k=abc", 0},
        {"k=010", 10},
        {"k=0x1F", 31},
        {"k=0X1F", 0},
        {"k=0b101", 5},
        {"k=0o17", 15},
        {"k=\"9\"", 9},
        {"k=4294967297", 1},
        {"k=-2147483648", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileFile::Parse(std::string("[A]\n") + c.line + "\n").GetInt("a", "K", 5), c.value) << c.line;
}

TEST(ProfileFile, WritingChangesOnlyTheLineWritten)
{
    struct Case { std::string before; const char* section; const char* key; const char* value; std::string after; };
    const Case cases[] = {
        {"", "A", "k", "1", "[A]\nk=1\n"},
        {"; top\r\n[a]\r\nOther=x\r\n  Key = 1 ; old\r\n", "A", "KEY", "2",
         "; top\r\n[a]\r\nOther=x\r\n  Key = 2\r\n"},
        {"[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        {"[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        {"[A]\r\nx=1\r\n", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"[A]", "A", "k", "1", "[A]\nk=1\n"},
        {"[A]\n[B]\n[a]\nk=1\n", "A", "k", "2", "[A]\nk=2\n[B]\n[a]\nk=1\n"},
        {"\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
        {"[A]\nk=1\n", "A", "k", "line\nbreak", "[A]\nk=linebreak\n"},
        // Lone CRs and a blank line with a line feed: a lone CR before it
        // would make one CRLF of the two and lose the blank line.
        {"[A]\rx=1\n\n[B]\n", "A", "z", "3", "[A]\rx=1\nz=3\r\n\n[B]\n"},
    };
    for (const Case& c : cases) {
        ProfileFile profile = ProfileFile::Parse(c.before);
        EXPECT_EQ(Show(profile.Text()), Show(c.before)) << "read and written unchanged";
        profile.Set(c.section, c.key, c.value);
        EXPECT_EQ(Show(profile.Text()), Show(c.after)) << Show(c.before);
    }
}

TEST(ProfileFile, WhatIsWrittenIsReadBackFromAnyText)
{
    const std::string odd[] = {
        "", "[", "]", "=", "[]", "[S", "[S]", "[ s ]]\r", "\r\r\n\n", "K=1\n[S]\n", "[S]\nK\n",
        "\xEF\xBB\xBF", "\xEF\xBB", "[S]=x\nK=1", "[S]\n[S]\nK=1", "[S]\nK=\"v", "[S]\n[K=1\n",
        std::string("\0[S]\0\nK\0=1\n", 12), std::string("[S]\nK=\0", 7), "\x1a[S]\x1a\nK\x1a=\x1a",
    };
    for (const std::string& text : odd) {
        ProfileFile profile = ProfileFile::Parse(text);
        for (const char* value : {"v", "12.50W"}) {
            profile.Set("S", "K", value);
            profile.Set("T", "K", "other");
            const ProfileFile again = ProfileFile::Parse(profile.Text());
            EXPECT_EQ(again.Get("s", "k"), std::optional<std::string>(value)) << Show(text);
            EXPECT_EQ(again.Get("T", "K"), std::optional<std::string>("other")) << Show(text);
            EXPECT_EQ(again.Text(), profile.Text()) << Show(text);
        }
    }
}
