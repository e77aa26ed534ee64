#include "draw/common/PictureFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const char kFontFile[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

struct LoadedFont
{
    QString family = QStringLiteral("Liberation Sans");
    bool fromFile = false;
};

const LoadedFont& Font()
{
    static const LoadedFont font = [] {
        LoadedFont loaded;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            loaded.family = families.front();
            loaded.fromFile = true;
        }
        return loaded;
    }();
    return font;
}

} // namespace

QString PictureFontFamily()
{
    return Font().family;
}

bool PictureFontLoaded()
{
    return Font().fromFile;
}
