#include "core/common/QuotedText.h"

#include <cstdio>

std::string QuotedText(const std::string& text, std::size_t longest)
{
    std::size_t kept = text.size();
    if (kept > longest) {
        kept = longest;
        // Not into the middle of a UTF-8 character: back to its first byte.
        while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
            --kept;
    }
    std::string quoted = "\"";
    for (std::size_t i = 0; i < kept; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                quoted += escaped;
            } else {
                quoted += static_cast<char>(c);
            }
        }
    }
    if (kept < text.size())
        return quoted + "...\" (" + std::to_string(text.size()) + " bytes)";
    return quoted + "\"";
}
