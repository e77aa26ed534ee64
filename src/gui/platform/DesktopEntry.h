#pragma once
// The desktop entries of installed applications (freedesktop.org), for
// starting the desktop's PDF viewer on the manual (OpenManual).

#include <QString>
#include <QStringList>

// The command of a desktop entry's Exec value (the key's raw text) for one
// file, as the freedesktop desktop entry rules expand it: escapes and
// quoting resolved; %f, %F, %u and %U become the file (appended when the
// line has none of them); %i becomes "--icon" and the icon; %c the name;
// %k the entry's path; %% a percent sign; the deprecated codes go. False for
// an empty command or an unterminated quote.
struct DesktopEntry
{
    QString path; // the .desktop file
    QString exec, icon, name;
};
bool ExpandDesktopExec(const DesktopEntry& entry, const QString& file, QStringList& command);

// The .desktop file with the given desktop file id ("org.gnome.Evince.desktop")
// in the applications folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, the first
// found, its Exec, Icon and Name read; false when there is none or it has no
// Exec.
bool FindDesktopEntry(const QString& desktopId, DesktopEntry& entry);
