// Desktop entries as the freedesktop desktop entry rules read them: the
// entry of a desktop file id in the applications folders, and its Exec line
// expanded into a command for one file, without a shell.

#include "gui/platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The escapes of a desktop entry's string values: \s \n \t \r \\.
QString UnescapeDesktopValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += c; out += value[i]; break; // left for the Exec quoting
        }
    }
    return out;
}

// Splits an Exec value into arguments: blanks separate them; inside double
// quotes a backslash escapes " ` $ and \. Sets quoted[i] for arguments that
// were quoted, where field codes are not expanded.
bool SplitExec(const QString& exec, QStringList& args, QList<bool>& quoted)
{
    QString current;
    bool inArg = false, inQuotes = false, wasQuoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                       QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArg) {
                args << current;
                quoted << wasQuoted;
                current.clear();
                inArg = wasQuoted = false;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = inArg = wasQuoted = true;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inQuotes)
        return false;
    if (inArg) {
        args << current;
        quoted << wasQuoted;
    }
    return !args.isEmpty();
}

} // namespace

bool ExpandDesktopExec(const DesktopEntry& entry, const QString& file, QStringList& command)
{
    QStringList args;
    QList<bool> quoted;
    if (!SplitExec(UnescapeDesktopValue(entry.exec), args, quoted))
        return false;

    QStringList out;
    bool fileGiven = false;
    for (qsizetype a = 0; a < args.size(); ++a) {
        const QString& arg = args[a];
        if (quoted[a]) {
            out << arg;
            continue;
        }
        if (arg == QLatin1String("%F") || arg == QLatin1String("%U")) {
            out << file;
            fileGiven = true;
            continue;
        }
        if (arg == QLatin1String("%i")) {
            if (!entry.icon.isEmpty())
                out << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != QLatin1Char('%') || i + 1 == arg.size()) {
                expanded += arg[i];
                continue;
            }
            switch (arg[++i].unicode()) {
            case 'f':
            case 'u':
                expanded += file;
                fileGiven = true;
                break;
            case 'c': expanded += entry.name; break;
            case 'k': expanded += entry.path; break;
            case '%': expanded += QLatin1Char('%'); break;
            default: break; // deprecated or unknown codes expand to nothing
            }
        }
        // An argument that was only a code for nothing is dropped.
        if (!expanded.isEmpty() || arg.isEmpty())
            out << expanded;
    }
    if (out.isEmpty() || out.first().isEmpty())
        return false;
    if (!fileGiven)
        out << file;
    command = out;
    return true;
}

namespace {

// The desktop file id names a path below an applications folder with '/'
// written as '-': "kde-okular.desktop" may be "kde/okular.desktop".
QString FindBelow(const QDir& folder, const QString& id)
{
    if (QFileInfo(folder.filePath(id)).isFile())
        return folder.filePath(id);
    for (qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0;
         dash = id.indexOf(QLatin1Char('-'), dash + 1)) {
        const QString sub = id.left(dash);
        if (QFileInfo(folder.filePath(sub)).isDir()) {
            const QString found = FindBelow(QDir(folder.filePath(sub)), id.mid(dash + 1));
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

QStringList DataFolders()
{
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (!home.startsWith(QLatin1Char('/')))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    folders << home;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (dir.startsWith(QLatin1Char('/')))
            folders << dir;
    return folders;
}

} // namespace

bool FindDesktopEntry(const QString& desktopId, DesktopEntry& entry)
{
    if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.contains(QLatin1Char('/')))
        return false;
    for (const QString& data : DataFolders()) {
        const QString path = FindBelow(QDir(data + QStringLiteral("/applications")), desktopId);
        if (path.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        DesktopEntry found;
        found.path = path;
        bool inEntry = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                inEntry = line == QLatin1String("[Desktop Entry]");
                continue;
            }
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (!inEntry || equals < 0)
                continue;
            const QString key = line.left(equals).trimmed();
            const QString value = line.mid(equals + 1).trimmed();
            if (key == QLatin1String("Exec"))
                found.exec = value;
            else if (key == QLatin1String("Icon"))
                found.icon = UnescapeDesktopValue(value);
            else if (key == QLatin1String("Name"))
                found.name = UnescapeDesktopValue(value);
        }
        // The first entry found hides the others of that id.
        if (found.exec.isEmpty())
            return false;
        entry = found;
        return true;
    }
    return false;
}
