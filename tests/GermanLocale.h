#pragma once
// A German locale for the C library (a comma for the decimal point) while it
// lives, and the previous locale back after, so that a test of C-locale
// numbers proves something wherever it runs:
//   GermanLocale german;
//   ASSERT_TRUE(german.Took()) << GermanLocale::kMissing;

#include <clocale>
#include <cstring>
#include <string>

class GermanLocale
{
public:
    static constexpr const char* kMissing =
        "the locale de_DE.UTF-8 cannot be set (Debian package locales-all)";

    GermanLocale() : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        m_took = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
                 std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    }
    ~GermanLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool Took() const { return m_took; }

private:
    std::string m_previous;
    bool m_took = false;
};
