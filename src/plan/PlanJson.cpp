#include "plan/PlanJson.h"

#include <cstdio>

Json JsonText(const std::string& bytes)
{
    // Texts of the solutions file are Windows-1252 bytes; the plain ASCII of
    // the shipped file passes unchanged.
    std::string utf8;
    utf8.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return Json(utf8);
}

void PrintJson(const Json& value)
{
    const std::string text = value.dump(2) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}
