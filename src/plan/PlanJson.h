#pragma once
// JSON output of tylo-plan: objects keep their keys in the order written.

#include <nlohmann/json.hpp>

#include <string>

using Json = nlohmann::ordered_json;

// A text of the program's single-byte (Windows-1252 / Latin-1) strings as a
// JSON string value: bytes above 127 are taken as Latin-1.
Json JsonText(const std::string& bytes);

// Writes the value to standard output, two-space indented, one final newline.
// A number that is not finite fails (UsageError): JSON has none.
void PrintJson(const Json& value);
