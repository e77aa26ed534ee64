// tylo-plan azimuths --out: the rose of the line azimuths at a site, drawn
// by the drawing library's one function, as a PNG picture or a one-page A4
// PDF.

#include "draw/common/PictureFile.h"
#include "draw/report/DrawAzimuthRose.h"
#include "plan/Commands.h"
#include "plan/PlanAzimuths.h"
#include "plan/draw/OffscreenGui.h"
#include "plan/draw/PictureOptions.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int kPdfResolution = 600; // dots per inch of the PDF page's pixels
constexpr double kPdfMargin = 15;   // mm round the rose

} // namespace

int RunAzimuthRoseCommand(int argc, char** argv)
{
    std::vector<std::string> valueOptions = kSweepValueOptions;
    valueOptions.insert(valueOptions.end(), {"--out", "--size"});
    const Options options = ParseOptions(argc, argv, valueOptions, {"--ties", "--json"});
    if (options.Has("--json"))
        Fail("--json does not go with --out: the rose is the output");
    const auto [path, type] = PictureOutputOption(options);
    if (type == PictureFileType::Pdf && options.Text("--size"))
        Fail("--size is for a PNG picture; a PDF is one A4 page");
    int width = kRosePictureWidth, height = kRosePictureHeight;
    PictureSizeOption(options, 1, 1, width, height);
    const SiteSweep sweep = SweepAtSite(options);

    AzimuthRoseInputs in;
    in.longitude = sweep.longitude;
    in.latitude = sweep.latitude;
    in.year = sweep.year;
    in.declination = sweep.site.field.declination;
    in.rules = sweep.rules;
    in.rows = sweep.rows;

    // Everything the user can get wrong is checked by now; only the drawing
    // needs Qt's GUI layer (which sees no option of ours).
    QString error;
    bool written = false;
    RunWithGuiApplication(1, argv, [&] {
        if (type == PictureFileType::Png) {
            const QImage image = AzimuthRoseImage(in, width, height);
            if (image.isNull()) {
                error = QStringLiteral("not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height);
                return 0;
            }
            written = SavePngFile(path, image, error);
        } else {
            const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(kPdfMargin, kPdfMargin, kPdfMargin, kPdfMargin), QPageLayout::Millimeter);
            written = SavePdfFile(
                path, a4, kPdfResolution,
                [&](QPainter& painter, QPdfWriter& writer) {
                    DrawAzimuthRose(painter, QRectF(0, 0, writer.width(), writer.height()), in);
                },
                error);
        }
        return 0;
    });
    if (!written)
        throw DataError{error.toLocal8Bit().toStdString()};
    return ReportSweep(sweep);
}
