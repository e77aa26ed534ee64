#include "gui/res/ApplicationIcon.h"

#include <QDir>

QIcon ApplicationIcon()
{
    // Every size the build drew (src/gui/res/CMakeLists.txt); each file's own
    // size tells QIcon which it is.
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString& name : folder.entryList({QStringLiteral("tylo-*.png")}, QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}
