#pragma once
// The text font of the pictures (maps and diagram): Liberation Sans, Arial's
// metric twin, read from the file fonts-liberation installs, so that a
// picture does not depend on the fonts a machine prefers and the window and
// tylo-plan draw the same pixels. Needs a QGuiApplication.

#include <QString>

// The family to give QFont: the one read from the file, or "Liberation Sans"
// looked up by name when the file cannot be read. The file is read once.
QString PictureFontFamily();

// True when the family comes from the file.
bool PictureFontLoaded();
