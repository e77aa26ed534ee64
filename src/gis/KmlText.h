#pragma once
// Texts as KML can carry them. GDAL's KML writer (libkml) wraps a text that
// holds <, &, >, ' or " in one CDATA section, which a "]]>" inside ends
// early, and puts field names into attributes as they are; and no XML file
// may hold a control character other than tab, line feed and carriage
// return, however it is written. Such a file is not well-formed, and no
// reader opens it.

#include <string>

// Makes text safe as a KML element's content: every control character but
// tab, line feed and carriage return, U+FFFE and U+FFFF, and the ">" of
// every "]]>", become U+FFFD, the replacement character.
// @return whether anything was replaced
bool MakeKmlText(std::string& text);

// Makes text safe as a KML attribute in double quotes (a field's name): as
// MakeKmlText, and every ", < and & becomes U+FFFD.
// @return whether anything was replaced
bool MakeKmlAttribute(std::string& text);
