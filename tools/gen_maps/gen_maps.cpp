// Draws the map window's pictures from the shipped coefficient file and our
// own field model, for the date kMapPictureYear (2027.5, the middle of the
// model's five years): the world maps of inclination, total field and
// declination at 436 x 284, and the site marker.
//
// Usage: tylo_gen_maps <WMM.COF> <output folder>
// The output is committed as src/gui/res/maps/*.png; a test checks that this
// program still draws the same pixels.

#include "draw/common/PictureFile.h"
#include "draw/common/PictureFont.h"
#include "draw/maps/MapArt.h"
#include "draw/maps/SiteMarker.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <WMM.COF> <output folder>\n", argv[0]);
        return 2;
    }
    // Fonts and painting need a QGuiApplication, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!PictureFontLoaded())
        std::fprintf(stderr, "%s: warning: the Liberation Sans file cannot be read; the "
                             "pictures fall back to the font by name\n", argv[0]);

    FieldMapInputs inputs;
    if (!LoadMagneticModel(argv[1], inputs.model)) {
        std::fprintf(stderr, "%s: cannot read the coefficient file %s\n", argv[0], argv[1]);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    const struct
    {
        MapElement element;
        const char* file;
    } maps[] = {{MapElement::Inclination, "inclination.png"},
                {MapElement::TotalField, "totalfield.png"},
                {MapElement::Declination, "declination.png"}};
    QString error;
    for (const auto& map : maps) {
        inputs.element = map.element;
        if (!SavePngFile(folder.filePath(QLatin1String(map.file)), RenderFieldMap(inputs), error)) {
            std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(error));
            return 1;
        }
    }
    if (!SavePngFile(folder.filePath(QStringLiteral("marker.png")), DrawSiteMarker(), error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(error));
        return 1;
    }
    return 0;
}
