// tylo-plan map: a world map of one field element for any date, as a PNG
// picture or a one-page PDF, drawn by the code that drew the map window's
// pictures (they are its output at 436 x 284 for 2027.5).

#include "draw/common/PictureFile.h"
#include "draw/maps/MapArt.h"
#include "plan/Commands.h"
#include "plan/PlanField.h"
#include "plan/PlanOptions.h"
#include "plan/PlanWarnings.h"
#include "plan/draw/OffscreenGui.h"
#include "plan/draw/PictureOptions.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <cstdio>

namespace {

MapElement ElementOption(const Options& options)
{
    const auto name = options.Text("--element");
    if (!name)
        Fail("missing --element (inclination, total or declination)");
    if (*name == "inclination")
        return MapElement::Inclination;
    if (*name == "total")
        return MapElement::TotalField;
    if (*name == "declination")
        return MapElement::Declination;
    Fail("--element must be inclination, total or declination, not \"" + *name + "\"");
}

} // namespace

int RunMapCommand(int argc, char** argv)
{
    const Options options =
        ParseOptions(argc, argv, {"--element", "--year", "--size", "--out", "--model"}, {});
    FieldMapInputs inputs;
    inputs.element = ElementOption(options);
    PictureSizeOption(options, kMapPictureWidth, kMapPictureHeight, inputs.width, inputs.height);
    const auto [path, type] = PictureOutputOption(options);
    inputs.year = ModelYearOption(options);
    inputs.model = LoadModel(options);
    // A date at which the model gives no finite field is refused as every
    // command refuses it, not drawn as a map without contours: where the
    // coefficients moved to the date overflow, they do so everywhere.
    FieldAt(inputs.model, inputs.year, 0.0, 0.0, 0.0);
    ReportDateWarnings(inputs.model, inputs.year);
    ReportDrawingTime(inputs.model, inputs.year, FieldMapEvaluations(inputs.width, inputs.height));

    return RunWithGuiApplication(argc, argv, [&] {
        QString error;
        bool written = false;
        if (type == PictureFileType::Png) {
            written = SavePngFile(path, RenderFieldMap(inputs), error);
        } else {
            // One point a pixel: a page of width x height points.
            const QPageLayout page(
                QPageSize(QSizeF(inputs.width, inputs.height), QPageSize::Point, QString(),
                          QPageSize::ExactMatch),
                QPageLayout::Portrait, QMarginsF());
            written = SavePdfFile(path, page, 72,
                                  [&](QPainter& painter, QPdfWriter&) { DrawFieldMap(painter, inputs); },
                                  error);
        }
        if (!written)
            throw DataError{error.toStdString()};
        return 0;
    });
}
