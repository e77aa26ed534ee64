#pragma once
// Texts a user gave or a file holds, quoted inside the program's one-line
// messages: a newline would break the line, an escape sequence would move
// the terminal's cursor or change its colours, and a text of kilobytes would
// bury the message.

#include <cstddef>
#include <string>

// The text in double quotes, a quote, a backslash and every control
// character written as C writes them (\" \\ \n \t \x1b), and a text longer
// than longest bytes cut there, at the start of a character, with "..."
// and its whole length after it: "\"+proj=tmerc +lat_0=0...\" (10240 bytes)".
std::string QuotedText(const std::string& text, std::size_t longest = 60);
