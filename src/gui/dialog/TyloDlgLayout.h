#pragma once
// Texts fitted to the dialog's boxes, which are laid out in dialog units and
// keep their size whatever the font (TyloDlgLayout.cpp also lays out
// template 102 itself, CTyloDlg::CreateControls).

#include <string>

class QFont;
class QLabel;

// The instruction box is two lines high; a longer text gets a smaller font
// (down to 8 pixels) rather than losing its last words. The tool tip holds
// the details when there are any (single-byte text), else what still does
// not fit.
void FitTextToBox(QLabel* label, const QFont& font, const std::string& details);

// The status line is one line: the map's read-out is longer than the line is
// wide in many fonts, and wrapped its end would fall below the line. A
// smaller font (down to 8 pixels) keeps it whole; what still does not fit is
// in the tool tip.
void FitStatusLine(QLabel* label, const QFont& font);
