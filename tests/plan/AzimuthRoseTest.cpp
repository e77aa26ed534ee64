// tylo-plan azimuths --out: the rose, read back pixel by pixel against the
// CSV of the same sweep, and drawn on a part of a page.
#include "PictureFixture.h"
#include "PlanRun.h"
#include "TestFiles.h"
#include "core/common/NumberText.h"
#include "draw/report/DrawAzimuthRose.h"
#include "reference/ReferenceField.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace plantest;

namespace {

class AzimuthRose : public PictureFolder
{};

// 20 E 30 S, 2026.5, an Orlan, lines only, a dead zone 28 degrees wide:
// magnetic north at -23 degrees, usable azimuths from 111 past 0 to 23.
std::vector<std::string> Sweep(const std::vector<std::string>& more, const char* minAngle = "28")
{
    std::vector<std::string> args = {"azimuths", "--lon",  "20",     "--lat",       "-30",   "--sensor", "Orlan",
                                     "--year",   "2026.5", "--model", kModel, "--min-angle", minAngle};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The rows of azimuths' CSV, as the rose's inputs take them.
AzimuthRoseInputs InputsOf(const PlanRun& csv, double declination)
{
    AzimuthRoseInputs in;
    in.longitude = 20;
    in.latitude = -30;
    in.year = 2026.5;
    in.declination = declination;
    in.rules.sensorType = kOrlanSensor;
    in.rules.minAngle = 28;
    const std::vector<std::string> lines = Lines(csv.out);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Split(lines[i]);
        AzimuthRow row;
        ScanInt(f.at(0), row.azimuth);
        ScanDouble(f.at(1), row.mounting.tilt);
        ScanDouble(f.at(2), row.mounting.rotation);
        ScanDouble(f.at(3), row.worstSignal);
        row.usable = f.at(4) == "1";
        ScanDouble(f.at(5), row.margin);
        in.rows.push_back(row);
    }
    return in;
}

int Grey(const QColor& c)
{
    return qGray(c.rgb());
}

// Colours alike but for the blending of an edge one azimuth away.
bool Alike(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 &&
           std::abs(a.blue() - b.blue()) <= 4;
}

} // namespace

// Every bearing of the compass, clockwise from north at the top, shows its
// azimuth's verdict: the diagram's green where the CSV says usable, a
// lighter shade (in grey too) where not; an azimuth and its reverse alike;
// magnetic north in blue where GeographicLib puts it.
TEST_F(AzimuthRose, EachBearingShowsItsAzimuthsVerdict)
{
    const PlanRun csv = RunPlan(Sweep({}));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::string png = Path("rose.png");
    const PlanRun run = RunPlan(Sweep({"--out", png}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, csv.err) << "the same summary";
    const QImage picture = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(800, 1000));

    const ReferenceField field = ReferenceFieldAt(2026.5, 20, -30);
    const AzimuthRoseInputs in = InputsOf(csv, field.declination);
    ASSERT_EQ(in.rows.size(), 180u);
    NeedGuiApplication();
    const AzimuthRoseCompass compass = RoseCompassIn(QRectF(0, 0, 800, 1000), in);
    ASSERT_GT(compass.radius, 200);
    const auto at = [&](double bearing, double share) {
        const double t = bearing * M_PI / 180, r = share * compass.radius;
        return picture.pixelColor(static_cast<int>(std::lround(compass.centre.x() + std::sin(t) * r)),
                                  static_cast<int>(std::lround(compass.centre.y() - std::cos(t) * r)));
    };
    const auto usable = [&](int bearing) { return in.rows[static_cast<std::size_t>(bearing % 180)].usable; };

    int seen[2] = {0, 0};
    for (int bearing = 0; bearing < 360; ++bearing) {
        // Clear of the outlines at the ranges' edges and of the north arrow,
        // either way.
        if (usable(bearing) != usable(bearing + 1) || usable(bearing) != usable(bearing + 359) ||
            std::fabs(std::remainder(bearing - field.declination, 180.0)) < 4)
            continue;
        const QColor colour = at(bearing, 0.6);
        if (usable(bearing)) {
            EXPECT_TRUE(Alike(colour, QColor(0, 255, 0))) << "bearing " << bearing << ": " << colour.name().toStdString();
        } else {
            EXPECT_GT(colour.red(), 100) << "bearing " << bearing;
            EXPECT_GT(Grey(colour), Grey(QColor(0, 255, 0)) + 30) << "bearing " << bearing;
        }
        EXPECT_TRUE(Alike(colour, at(bearing + 180, 0.6))) << "bearing " << bearing << " and its reverse";
        ++seen[usable(bearing)];
    }
    EXPECT_GT(seen[0], 100);
    EXPECT_GT(seen[1], 100);
    EXPECT_EQ(at(field.declination, 0.85), QColor(0, 0, 255)) << "magnetic north";
    EXPECT_NE(at(field.declination + 180, 0.85), QColor(0, 0, 255));
}

TEST_F(AzimuthRose, APngOfAnySizeOrOneA4PdfPage)
{
    const std::string large = Path("large.png");
    ASSERT_EQ(RunPlan(Sweep({"--ties", "--size", "1200x900", "--out", large})).exitCode, 0);
    EXPECT_EQ(QImage(QString::fromStdString(large)).size(), QSize(1200, 900));

    const std::string pdf = Path("rose.pdf");
    const PlanRun page = RunPlan(Sweep({"--ties", "--out", pdf}, "30"));
    EXPECT_EQ(page.exitCode, 3) << "no azimuth usable, the rose written all the same: " << page.err;
    const std::string bytes = ReadText(pdf);
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("/MediaBox [0 0 595"), std::string::npos) << "an A4 page";
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos) << "one page";

    // A file that cannot be written: exit 1, nothing left, the file named.
    const std::string nowhere = std::string(m_dir) + "/no-such-folder/rose.png";
    const PlanRun lost = RunPlan(Sweep({"--out", nowhere}));
    EXPECT_EQ(lost.exitCode, 1) << lost.err;
    EXPECT_NE(lost.err.find(nowhere), std::string::npos) << lost.err;
}

// A page that places the rose in a rectangle of its own keeps the rest.
TEST_F(AzimuthRose, DrawsWithinItsRectangleOnly)
{
    NeedGuiApplication();
    const PlanRun csv = RunPlan(Sweep({}));
    ASSERT_EQ(csv.exitCode, 0);
    const AzimuthRoseInputs in = InputsOf(csv, -23);
    QImage page(700, 900, QImage::Format_RGB32);
    page.fill(Qt::red);
    const QRect area(150, 200, 360, 420);
    {
        QPainter painter(&page);
        DrawAzimuthRose(painter, area, in);
    }
    int green = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!area.contains(x, y))
                ASSERT_EQ(page.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
            else
                green += page.pixel(x, y) == qRgb(0, 255, 0);
        }
    EXPECT_GT(green, 10000);
}

// The manual's rose is what tylo-plan draws now.
TEST_F(AzimuthRose, TheManualsRoseIsWhatTyloPlanDraws)
{
    std::vector<std::string> args;
    std::string all = TYLO_MANUAL_ROSE_ARGS;
    for (std::size_t bar; (bar = all.find('|')) != std::string::npos; all.erase(0, bar + 1))
        args.push_back(all.substr(0, bar));
    args.push_back(all);
    const std::string png = Path("rose.png");
    args.insert(args.end(), {"--out", png});
    const PlanRun run = RunPlan(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage made = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    const QImage committed =
        QImage(QStringLiteral(TYLO_MANUAL_IMAGES "/azimuths-rose.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made == committed) << "the rose changed; `cmake --build build --target rose_picture` draws the "
                                      "manual's again";
}
