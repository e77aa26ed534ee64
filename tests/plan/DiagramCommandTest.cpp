// tylo-plan diagram: the picture and the page it writes, the mounting it
// draws without --tilt and --rotation, and how it refuses bad arguments and
// unwritable files without leaving anything behind.
#include "PictureFixture.h"
#include "PlanRun.h"
#include "TestFiles.h"
#include "core/common/NumberText.h"
#include "draw/report/DrawDiagram.h"
#include "reference/ReferenceField.h"
#include "reference/ReferenceSignal.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using plantest::NeedGuiApplication;
using plantest::PlanRun;
using plantest::RunPlan;

namespace {

const std::string kModel = plantest::kModel;

class PlanDiagram : public plantest::PictureFolder
{
protected:
    // A line in Bavaria in 2027.5, with the given extra arguments.
    static std::vector<std::string> Line(std::vector<std::string> extra)
    {
        std::vector<std::string> args = {"diagram",  "--lon",  "10.5",   "--lat",   "48.2",
                                         "--heading", "30",    "--year", "2027.5", "--model",
                                         kModel};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The screen form's ring: centre (152, 142), radius 121 pixels.
constexpr int kRingX = 152, kRingY = 142;
constexpr double kRingRadius = 121;

// Whether the plot's edge can be seen on a bearing: clear of the ring's
// ticks every 15 degrees, the survey line's arrows and the north arrow, and
// of the circles' labels, which step clockwise from north.
bool PlotEdgeVisible(int bearing, double heading, double declination)
{
    const auto near = [bearing](double at, double within) {
        return std::fabs(std::remainder(bearing - at, 360.0)) <= within;
    };
    return bearing % 15 > 1 && bearing % 15 < 14 && !near(heading, 4) && !near(heading + 180, 4) &&
           !near(declination, 3) && !(bearing >= 0 && bearing <= 60);
}

// How far from the centre the green plot reaches along a bearing (degrees
// clockwise from up), pixels: the last green pixel on the ray.
double PlotEdge(const QImage& picture, int bearing)
{
    const double t = bearing * M_PI / 180;
    double edge = 0;
    for (double d = 0; d <= 1.1 * kRingRadius; d += 0.25) {
        const int x = static_cast<int>(kRingX + std::sin(t) * d), y = static_cast<int>(kRingY - std::cos(t) * d);
        if (picture.pixel(x, y) == qRgb(0, 255, 0))
            edge = d;
    }
    return edge;
}

// Whether the picture holds the line of text exactly as the diagram writes
// it: black on white in its font, anywhere in the text column.
bool ShowsText(const QImage& picture, const std::string& text)
{
    NeedGuiApplication();
    const QFont font = DiagramFont(false, 96);
    const QFontMetrics metrics(font);
    const QString s = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
    QImage line(metrics.horizontalAdvance(s), metrics.height(), QImage::Format_RGB32);
    line.fill(Qt::white);
    {
        QPainter painter(&line);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), s);
    }
    for (int y = 0; y + line.height() <= picture.height(); ++y)
        for (int x = 280; x + line.width() <= picture.width(); ++x) {
            bool same = true;
            for (int r = 0; r < line.height() && same; ++r)
                same = std::memcmp(picture.constScanLine(y + r) + 4 * x, line.constScanLine(r),
                                   static_cast<std::size_t>(4 * line.width())) == 0;
            if (same)
                return true;
        }
    return false;
}

double JsonNumber(const std::string& json, const std::string& key)
{
    const std::size_t at = json.find("\"" + key + "\": ");
    double value = -1;
    if (at != std::string::npos)
        ScanDouble(json.c_str() + at + key.size() + 4, value);
    return value;
}

} // namespace

// What the picture shows of its inputs, against values worked out here: the
// green plot's edge on each bearing at the signal of the reference formula
// (the field from GeographicLib), and the text column's numbers.
TEST_F(PlanDiagram, PngIsTheWindowsPictureAndPdfOnePrintedA4Page)
{
    const std::string png = Path("zones.png");
    const PlanRun run =
        RunPlan(Line({"--sensor", "Generic", "--tilt", "25", "--rotation", "-40", "--out", png}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "") << "neither warnings nor Qt's own notes";
    const QImage picture = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(436, 284));
    EXPECT_EQ(picture.pixelColor(152, 16), QColor(Qt::black)) << "the north tick of the ring";

    const ReferenceField field = ReferenceFieldAt(2027.5, 10.5, 48.2);
    int compared = 0;
    for (int bearing = 0; bearing < 360; ++bearing) {
        if (!PlotEdgeVisible(bearing, 30, field.declination))
            continue;
        const double expected = reference::Signal(field.declination, field.inclination, bearing, 25, -40, false);
        EXPECT_NEAR(PlotEdge(picture, bearing), expected * kRingRadius, 3.5) << "bearing " << bearing;
        ++compared;
    }
    EXPECT_GT(compared, 200);

    const std::vector<std::string> lines = {
        FormatC("Declination: %.2f\xB0", field.declination), FormatC("Inclination: %.2f\xB0", field.inclination),
        FormatC("Total field: %.0fnT", field.totalField),    "Tilt angle: 25.00\xB0",
        "Rotation: -40.00\xB0",                               FormatC("Magnetic North: %.2f\xB0", field.declination)};
    for (const std::string& line : lines)
        EXPECT_TRUE(ShowsText(picture, line)) << line;

    const std::string large = Path("large.png");
    ASSERT_EQ(RunPlan(Line({"--sensor", "Orlan", "--rotation", "10", "--size", "872x568", "--out",
                            large}))
                  .exitCode,
              0);
    EXPECT_EQ(QImage(QString::fromStdString(large)).size(), QSize(872, 568));

    const std::string pdf = Path("zones.PDF");
    const PlanRun page = RunPlan(Line({"--sensor", "Generic", "--out", pdf}));
    ASSERT_EQ(page.exitCode, 0) << page.err;
    const std::string bytes = ReadText(pdf);
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("/MediaBox [0 0 595"), std::string::npos) << "an A4 page";
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos) << "one page";
}

TEST_F(PlanDiagram, WithoutTiltAndRotationItDrawsWhatSolveRecommends)
{
    const PlanRun solve = RunPlan({"solve", "--lon", "10.5", "--lat", "48.2", "--heading", "30",
                                   "--sensor", "Generic", "--year", "2027.5", "--model", kModel,
                                   "--json"});
    ASSERT_EQ(solve.exitCode, 0) << solve.err;
    const std::string tilt = FormatC("%.17g", JsonNumber(solve.out, "tilt"));
    const std::string rotation = FormatC("%.17g", JsonNumber(solve.out, "rotation"));

    const std::string recommended = Path("recommended.png"), given = Path("given.png"),
                      other = Path("other.png");
    ASSERT_EQ(RunPlan(Line({"--sensor", "Generic", "--out", recommended})).exitCode, 0);
    ASSERT_EQ(RunPlan(Line({"--sensor", "Generic", "--tilt", tilt, "--rotation", rotation, "--out",
                            given}))
                  .exitCode,
              0);
    // Level and across the line: drawn, and not usable there.
    ASSERT_EQ(RunPlan(Line({"--sensor", "Generic", "--tilt", "0", "--rotation", "90", "--out",
                            other}))
                  .exitCode,
              3);
    const QImage a(QString::fromStdString(recommended)), b(QString::fromStdString(given)),
        c(QString::fromStdString(other));
    ASSERT_FALSE(a.isNull());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c) << "the mounting shows in the picture";
}

TEST_F(PlanDiagram, ADateBeyondTheModelIsDrawnWithAWarning)
{
    const std::string png = Path("late.png");
    std::vector<std::string> args = Line({"--sensor", "Generic", "--out", png});
    args[8] = "2031";
    const PlanRun run = RunPlan(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Exists(png));
    EXPECT_EQ(run.err.rfind("tylo-plan: warning: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("2031"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
}

TEST_F(PlanDiagram, BadArgumentsExitTwoWithOneLineAndWriteNothing)
{
    const std::string png = Path("bad.png");
    const std::vector<std::vector<std::string>> cases = {
        {"--sensor", "Generic"},                                        // no --out
        {"--sensor", "Generic", "--out", Path("zones.jpg")},            // neither PNG nor PDF
        {"--sensor", "Generic", "--out", png, "--size", "0x100"},
        {"--sensor", "Generic", "--out", png, "--size", "436x"},
        {"--sensor", "Generic", "--out", png, "--size", "99999x100"},
        {"--sensor", "Generic", "--out", Path("bad.pdf"), "--size", "436x284"},
        {"--sensor", "Generic", "--out", png, "--tilt", "10"},          // tilt without rotation
        {"--sensor", "Generic", "--out", png, "--rotation", "10"},      // only an Orlan may
        {"--sensor", "Generic", "--out", png, "--min-angle", "20"},      // judges only a given mounting
        {"--sensor", "Generic", "--out", png, "--tilt", "0", "--rotation", "0", "--min-angle", "46"},
        {"--out", png},                                                 // no --sensor
        {"--sensor", "Generic", "--out", png, "--heading", "40"},       // given twice
        // Beyond a whole turn: a slip that would draw a giant arrow head and
        // a legend of a hundred digits.
        {"--sensor", "Generic", "--out", png, "--tilt", "1e300", "--rotation", "0"},
        {"--sensor", "Generic", "--out", png, "--tilt", "0", "--rotation", "-1e99"},
    };
    for (const std::vector<std::string>& extra : cases) {
        const PlanRun run = RunPlan(Line(extra));
        std::string shown;
        for (const std::string& a : extra)
            shown += a + " ";
        EXPECT_EQ(run.exitCode, 2) << shown << run.err;
        EXPECT_EQ(run.err.rfind("tylo-plan: ", 0), 0u) << shown << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    const PlanRun lat = RunPlan({"diagram", "--lon", "0", "--lat", "91", "--heading", "0",
                                 "--sensor", "Orlan", "--rotation", "0", "--out", png});
    EXPECT_EQ(lat.exitCode, 2) << lat.err;
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"--lon", "1e20"}, {"--heading", "1e300"}}) {
        std::vector<std::string> args = Line({"--sensor", "Generic", "--out", png});
        *(std::find(args.begin(), args.end(), name) + 1) = value;
        const PlanRun run = RunPlan(args);
        EXPECT_EQ(run.exitCode, 2) << name << " " << run.err;
        EXPECT_NE(run.err.find(name + " must lie between -360 and 360"), std::string::npos) << run.err;
    }
    // A date at which the model gives no number: nothing to draw.
    std::vector<std::string> farOff = Line({"--sensor", "Generic", "--out", png});
    farOff[8] = "1e308";
    EXPECT_EQ(RunPlan(farOff).exitCode, 2);
    for (const std::string& f : m_files)
        EXPECT_FALSE(Exists(f)) << f;
}

TEST_F(PlanDiagram, UnwritableOutputOrDataExitOneAndLeaveNothing)
{
    const std::string nowhere = std::string(m_dir) + "/no-such-folder/zones.png";
    const PlanRun run = RunPlan(Line({"--sensor", "Generic", "--out", nowhere}));
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(nowhere), std::string::npos) << "names the file: " << run.err;

    // A file already there stays as it was when the model cannot be read.
    const std::string kept = Path("kept.png");
    WriteText(kept, "earlier");
    const PlanRun noModel =
        RunPlan({"diagram", "--lon", "0", "--lat", "0", "--heading", "0", "--sensor", "Orlan",
                 "--rotation", "0", "--model", std::string(m_dir) + "/none.cof", "--out", kept});
    EXPECT_EQ(noModel.exitCode, 1) << noModel.err;
    EXPECT_EQ(ReadText(kept), "earlier");
}

TEST_F(PlanDiagram, NoRecommendedMountingExitsThreeWithoutAPicture)
{
    const std::string table = Path("solutions.ini");
    WriteText(table, "[AREAS]\nPOLE 0 10 89 90\n[SOLUTIONS]\nMagnetometer: Generic\n"
                     "POLE 1 0 0 OK fine\n[NOSOLUTION]\nNothing-fits\n");
    const std::string png = Path("none.png");
    const PlanRun run = RunPlan(Line({"--sensor", "Orlan", "--solutions", table, "--out", png}));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("Nothing-fits"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(png));
}

// A script that checks the exit code must not pass a mounting that fails on
// the line: exit 3, the picture written all the same, one line saying why.
TEST_F(PlanDiagram, AnUnusableMountingExitsThreeWithThePictureWritten)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* mention;
    };
    const auto at = [](const char* lon, const char* lat, const char* heading, std::vector<std::string> extra) {
        std::vector<std::string> args = {"diagram", "--lon", lon, "--lat", lat, "--heading", heading,
                                         "--year", "2026.5", "--model", kModel};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const std::vector<Case> cases = {
        // The table's own flag: a one-axis sensor on a line near magnetic
        // north-south by the magnetic equator.
        {"recommended, unusable", at("78", "10", "0", {"--sensor", "orlan"}), 3, "Unusable"},
        // A rotated mounting works one way only: 0.89 eastbound, 0.08 westbound.
        {"eastbound", at("10", "45", "90", {"--sensor", "Generic", "--tilt", "0", "--rotation", "30"}), 3, "0.080"},
        {"westbound", at("10", "45", "270", {"--sensor", "Generic", "--tilt", "0", "--rotation", "30"}), 3, "0.080"},
        // Judged by --min-angle as plan judges: sin 4 degrees is below 0.081.
        {"narrow dead zones",
         at("10", "45", "90", {"--sensor", "Generic", "--tilt", "0", "--rotation", "30", "--min-angle", "2"}), 0, ""},
        {"mirrored mounting", at("10", "45", "90", {"--sensor", "Generic", "--tilt", "0", "--rotation", "-30"}), 3, ""},
        {"level and across", at("10", "45", "90", {"--sensor", "GENERIC", "--tilt", "0", "--rotation", "0"}), 0, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string png = Path("case" + std::to_string(n++) + ".png");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", png});
        const PlanRun run = RunPlan(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
        EXPECT_TRUE(Exists(png)) << c.name;
        if (c.exitCode == 3) {
            EXPECT_NE(run.err.find(c.mention), std::string::npos) << c.name << ": " << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        } else {
            EXPECT_EQ(run.err, "") << c.name;
        }
    }
}
