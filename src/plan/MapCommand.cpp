// tylo-plan map: a world map of one field element for any date, as a PNG
// picture or a one-page PDF, drawn by the code that drew the map window's
// pictures (they are its output at 436 x 284 for 2027.5).

#include "maps/MapArt.h"
#include "maps/PictureFile.h"
#include "plan/Commands.h"
#include "plan/PlanGui.h"
#include "plan/PlanOptions.h"
#include "plan/PlanWarnings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <cstdio>

namespace {

// The largest picture side; beyond it a PNG would take gigabytes.
constexpr int kMaxSide = 8192;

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

// A whole number of at most five digits, or -1.
int Side(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(text);
}

void SizeOption(const Options& options, int& width, int& height)
{
    const auto text = options.Text("--size");
    if (!text)
        return;
    const std::size_t x = text->find_first_of("xX");
    const int w = x == std::string::npos ? -1 : Side(text->substr(0, x));
    const int h = x == std::string::npos ? -1 : Side(text->substr(x + 1));
    if (w < 0 || h < 0)
        Fail("--size needs WIDTHxHEIGHT in pixels, such as 1308x852, not \"" + *text + "\"");
    if (w < kMapPictureWidth || h < kMapPictureHeight || w > kMaxSide || h > kMaxSide)
        Fail("--size must lie between " + std::to_string(kMapPictureWidth) + "x" +
             std::to_string(kMapPictureHeight) + " and " + std::to_string(kMaxSide) + "x" +
             std::to_string(kMaxSide));
    width = w;
    height = h;
}

} // namespace

int RunMapCommand(int argc, char** argv)
{
    const Options options =
        ParseOptions(argc, argv, {"--element", "--year", "--size", "--out", "--model"}, {});
    FieldMapInputs inputs;
    inputs.element = ElementOption(options);
    SizeOption(options, inputs.width, inputs.height);
    const auto out = options.Text("--out");
    if (!out)
        Fail("missing --out FILE.png or FILE.pdf");
    const QString path = QString::fromLocal8Bit(out->c_str());
    const PictureFileType type = PictureFileTypeOf(path);
    if (type == PictureFileType::Unknown)
        Fail("--out must name a .png or .pdf file, not \"" + *out + "\"");
    auto year = options.Number("--year");
    inputs.model = LoadModel(options);
    inputs.year = year ? *year : DefaultModelYear();
    ReportDateWarnings(inputs.model, inputs.year);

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
