#include "gis/KmlText.h"

namespace {

const char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

bool Clean(std::string& text, const char* alsoReplaced)
{
    std::string clean;
    clean.reserve(text.size());
    bool replaced = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        const bool nonCharacter = c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                                  (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
        const bool endsCdata = c == '>' && i >= 2 && text[i - 1] == ']' && text[i - 2] == ']';
        if (control || nonCharacter || endsCdata || (c != 0 && std::char_traits<char>::find(alsoReplaced,
                                                                    std::char_traits<char>::length(alsoReplaced),
                                                                    static_cast<char>(c)))) {
            clean += kReplacement;
            replaced = true;
            i += nonCharacter ? 2 : 0;
        } else {
            clean += static_cast<char>(c);
        }
    }
    if (replaced)
        text.swap(clean);
    return replaced;
}

} // namespace

bool MakeKmlText(std::string& text)
{
    return Clean(text, "");
}

bool MakeKmlAttribute(std::string& text)
{
    return Clean(text, "\"<&");
}
