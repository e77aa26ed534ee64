// tylo-plan diagram: the active-zone diagram of one survey line, drawn by the
// same code as the window program: as a PNG picture in the window's form, or
// as a one-page A4 PDF in the printed form (whose corner for the 3-D picture
// stays white: there is no 3-D view here).

#include "core/common/NumberText.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/Recommendation.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"
#include "draw/common/PictureFile.h"
#include "draw/report/DrawDiagram.h"
#include "plan/Commands.h"
#include "plan/PlanField.h"
#include "plan/PlanOptions.h"
#include "plan/PlanWarnings.h"
#include "plan/draw/OffscreenGui.h"
#include "plan/draw/PictureOptions.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

constexpr int kPdfResolution = 600; // dots per inch of the PDF page's pixels
constexpr double kPdfMargin = 10;   // mm round the printable area

} // namespace

int RunDiagramCommand(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv,
                                         {"--lon", "--lat", "--heading", "--sensor", "--tilt",
                                          "--rotation", "--min-angle", "--year", "--model", "--solutions",
                                          "--out", "--size"},
                                         {});
    const double lon = Longitude(options);
    const double lat = Latitude(options);
    const double heading = RequiredAngle(options, "--heading");
    const int sensor = SensorOption(options, nullptr);
    const auto tilt = AngleOption(options, "--tilt");
    const auto rotation = AngleOption(options, "--rotation");
    // An Orlan's tilt plays no part; it may be left out.
    if (tilt && !rotation)
        Fail("--tilt needs --rotation");
    if (rotation && !tilt && sensor != kOrlanSensor)
        Fail("--rotation needs --tilt (only an Orlan has no tilt)");
    if (options.Text("--min-angle") && !rotation)
        Fail("--min-angle judges a mounting given with --tilt and --rotation; the table judges its own");
    const double minAngle = MinAngleOption(options);

    const auto [path, type] = PictureOutputOption(options);
    if (type == PictureFileType::Pdf && options.Text("--size"))
        Fail("--size is for a PNG picture; a PDF is one A4 page");
    int width = kMapPictureWidth, height = kMapPictureHeight; // the window's picture
    PictureSizeOption(options, 1, 1, width, height);
    const double year = ModelYearOption(options);
    const MagneticModel model = LoadModel(options);

    // Refuses a date that makes the field not a number; warns where the model
    // is out of its depth, as every command does.
    const GeomagneticElements site = EvaluateSite(model, year, lon, lat, 0.0).field;
    ReportDrawingTime(model, year, 2); // the site's field, and again as the window takes it

    // The field as the window takes it (PointField).
    FieldEvaluator evaluator(model);
    const FieldElementsF field =
        PointField(evaluator, year, static_cast<float>(lon), static_cast<float>(lat));
    DiagramSurvey survey;
    survey.longitude = lon;
    survey.latitude = lat;
    survey.heading = heading;
    survey.sensorType = sensor;

    std::string unusable; // why the mounting is no answer, empty when it is one
    if (rotation) {
        survey.tilt = tilt.value_or(0.0);
        survey.rotation = *rotation;
        const FieldElements f = ToFieldElements(site);
        const LineSignal s = SignalOnLine(f.declination, f.inclination,
                                          SensorAxisOf(sensor, survey.tilt, survey.rotation), heading);
        if (s.Worst() < UsableSignal(minAngle))
            unusable = FormatC("the mounting is not usable on this line: its signal is %.3f one way and %.3f "
                               "the other, below %.3f (the field within %g degrees of the axis or of the plane "
                               "across it)",
                               s.forward, s.reverse, UsableSignal(minAngle), minAngle);
    } else {
        const RecommendedMounting m = RecommendMounting(
            LoadSolutions(options), sensor, ToFieldElements(site), heading);
        if (!m.found) {
            std::fprintf(stderr, "tylo-plan: no solution for this line: %s\n", m.label.c_str());
            return kExitNoSolution;
        }
        survey.tilt = m.tilt;
        survey.rotation = m.rotation;
        if (!m.usable)
            unusable = m.note; // the table says why, and what to do
    }
    const DiagramInputs in = DiagramOf(survey, field);

    // Everything the user can get wrong is checked by now; only the drawing
    // needs Qt's GUI layer (which sees no option of ours).
    QString error;
    bool written = false;
    RunWithGuiApplication(1, argv, [&] {
        if (type == PictureFileType::Png) {
            const QImage image = DiagramScreenImage(in, width, height);
            if (image.isNull()) {
                error = QStringLiteral("not enough memory for a picture of %1 x %2 pixels")
                            .arg(width)
                            .arg(height);
                return 0;
            }
            written = SavePngFile(path, image, error);
        } else {
            const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(kPdfMargin, kPdfMargin, kPdfMargin, kPdfMargin),
                                 QPageLayout::Millimeter);
            written = SavePdfFile(
                path, a4, kPdfResolution,
                [&](QPainter& painter, QPdfWriter& writer) {
                    DrawDiagram(painter, writer.width(), writer.height(), true, in);
                },
                error);
        }
        return 0;
    });
    if (!written)
        throw DataError{error.toLocal8Bit().toStdString()};
    if (!unusable.empty()) {
        std::fprintf(stderr, "tylo-plan: %s\n", unusable.c_str());
        return kExitNoSolution;
    }
    return 0;
}
