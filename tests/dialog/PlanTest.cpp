// A survey plan opened in the window: a GeoPackage drawn in UTM by GDAL at
// test time, its centre and main heading worked out again from the file's
// vertices with Vincenty's geodesics, SOLUTION against tylo-plan plan --lines
// run as a crew runs it, what closes the plan, and files that give none.
#include "DialogFixture.h"

#include "core/common/NumberText.h"
#include "gis/GisFixture.h"
#include "gui/dialog/TabControl.h"
#include "gui/maps/MagneticMap.h"
#include "plan/PlanRun.h"
#include "reference/ReferenceGeodesic.h"

#include <GeographicLib/UTMUPS.hpp>
#include <QLabel>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <unistd.h>

using namespace gistest;
using namespace plantest;

namespace {

// A point in UTM zone 35 N: easting x and northing y in metres.
struct Xy
{
    double x, y;
};

// Two blocks near Tartu in UTM 35 N: three lines running north for 3 km, and
// four running east-north-east for 4 km, which hold the most length.
const std::vector<std::vector<Xy>> kPlan = {
    {{640000, 6475000}, {640000, 6478000}},
    {{640200, 6475000}, {640200, 6478000}},
    {{640400, 6475000}, {640400, 6478000}},
    {{642000, 6476000}, {645759, 6477368}},
    {{642000, 6476200}, {645759, 6477568}},
    {{642000, 6476400}, {645759, 6477768}},
    {{642000, 6476600}, {645759, 6477968}},
};

// One "survey" LineString layer in EPSG:32635 (UTM 35 N). Each line is written as WKT to
// millimetres and named by block: N1 to N3, then E4 to E7.
void WritePlan(const std::string& path)
{
    Layer layer{"survey", "EPSG:32635", wkbLineString, {"name"}, {}, {}};
    for (std::size_t i = 0; i < kPlan.size(); ++i)
        layer.features.push_back({FormatC("LINESTRING (%.3f %.3f, %.3f %.3f)", kPlan[i][0].x, kPlan[i][0].y,
                                          kPlan[i][1].x, kPlan[i][1].y),
                                  {{"name", (i < 3 ? "N" : "E") + std::to_string(i + 1)}}});
    WriteFixture("GPKG", path, {layer});
}

struct LonLat
{
    double lon, lat;
};
// Zone 35, northern hemisphere; GeographicLib returns latitude and longitude in degrees.
LonLat FromUtm(const Xy& p)
{
    LonLat g{};
    GeographicLib::UTMUPS::Reverse(35, true, p.x, p.y, g.lat, g.lon);
    return g;
}

// Before each test, the plan file is written into the fixture's own folder. TearDown clears the
// open-file function before the base fixture tears down.
class PlanTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        WritePlan(m_folder / "blocks.gpkg");
    }
    void TearDown() override
    {
        SetOpenFileFunction({});
        DialogFixture::TearDown();
    }

    static QString HelpText(const CTyloDlg& dialog)
    {
        return qobject_cast<QLabel*>(dialog.GetDlgItem(CTyloDlg::IDC_HELP_TEXT))->text();
    }
    static QString StatusText(const CTyloDlg& dialog)
    {
        return qobject_cast<QLabel*>(dialog.GetDlgItem(CTyloDlg::IDC_STATUS))->text();
    }
    // The starting site and heading 45 differ from the plan's, so a test can see a plan overwrite
    // them; sensorType 1 selects Orlan.
    std::unique_ptr<CTyloDlg> OpenAtTallinn(int sensorType = 0)
    {
        return Open([=](CTyloDlg& d) {
            d.m_settings.longitude = 24.75;
            d.m_settings.latitude = 59.44;
            d.m_settings.heading = 45;
            d.m_settings.sensorType = sensorType;
        });
    }

    TempFolder m_folder;
};

} // namespace

TEST_F(PlanTest, OpeningShowsTheCentreAndTheHeadingOfTheMostLength)
{
    // The centre: the middle of the vertices' extent (lines of a few km bow
    // off their chords by far less than the edits show).
    double west = 180, east = -180, south = 90, north = -90;
    // Lengths are summed per axis in whole degrees modulo 180, so a line and its reverse fall
    // together. The east block's lines run 3759 m east and 1368 m north: about 4000 m at roughly
    // 70° on the grid, 16 km in all against the north block's 9 km.
    std::map<long, long double> lengthByAxis;
    for (const auto& line : kPlan) {
        const LonLat a = FromUtm(line[0]), b = FromUtm(line[1]);
        for (const LonLat& p : {a, b}) {
            west = std::min(west, p.lon), east = std::max(east, p.lon);
            south = std::min(south, p.lat), north = std::max(north, p.lat);
        }
        long double length = 0, azimuth = 0;
        ASSERT_TRUE(reference::VincentyInverse(a.lon, a.lat, b.lon, b.lat, length, azimuth));
        // The azimuth halfway along the line is the line's axis; it differs from the starting
        // azimuth by the geodesic's turning.
        const long double middle = reference::VincentyDirect(a.lon, a.lat, azimuth, length / 2).azimuth;
        // Rounding before folding joins nearly equal axes: 359.8 rounds to 360 and folds to 0, the
        // same key as 0.2.
        lengthByAxis[std::lround(static_cast<double>(middle)) % 180] += length;
    }
    // The axis holding the most summed length is the main one.
    const auto main = std::max_element(lengthByAxis.begin(), lengthByAxis.end(),
                                       [](const auto& x, const auto& y) { return x.second < y.second; });
    ASSERT_GT(main->first, 60); // the east-north-east block, not the north one
    ASSERT_LT(main->first, 80);

    auto dialog = OpenAtTallinn();
    ASSERT_TRUE(dialog->OpenPlan(m_folder / "blocks.gpkg"));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("\n").toStdString();
    // The dialog shows the middle of the extent with two decimals and the heading as the
    // whole-degree key.
    EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_LONGITUDE)->text().toStdString(), FormatC("%.2f", (west + east) / 2));
    EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_LATITUDE)->text().toStdString(), FormatC("%.2f", (south + north) / 2));
    EXPECT_EQ(Combo(*dialog, CTyloDlg::IDC_EAST_WEST)->currentText(), "E");
    EXPECT_EQ(Combo(*dialog, CTyloDlg::IDC_NORTH_SOUTH)->currentText(), "N");
    EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_HEADING)->text().toStdString(), std::to_string(main->first));
    EXPECT_EQ(HelpText(*dialog), "Plan: 7 lines from blocks.gpkg");
    // The map holds as many plan axes as the reference found distinct rounded axes.
    EXPECT_EQ(dialog->Map()->m_planAxes.size(), lengthByAxis.size());
    EXPECT_EQ(dialog->PlanPath(), m_folder / "blocks.gpkg");
}

// For each sensor the dialog's SOLUTION is compared with tylo-plan's JSON output for the same
// file, given the dialog's model year formatted with %.10g.
TEST_F(PlanTest, SolutionGivesTheMountingOfTyloPlanForTheSameFile)
{
    for (const char* sensor : {"Generic", "Orlan"}) {
        m_boxes.clear();
        auto dialog = OpenAtTallinn(std::string(sensor) == "Orlan" ? 1 : 0);
        ASSERT_TRUE(dialog->OpenPlan(m_folder / "blocks.gpkg"));
        QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDOK), Qt::LeftButton);
        EXPECT_EQ(dialog->PlanPath(), m_folder / "blocks.gpkg") << "SOLUTION keeps the plan open";
        EXPECT_FALSE(StatusText(*dialog).startsWith("Searching")) << "the search's own line goes again";
        EXPECT_EQ(dialog->TabControl()->GetCurSel(), 3) << "the Sensor tab, as without a plan";

        const PlanRun run = RunPlan({"plan", "--lines", m_folder / "blocks.gpkg", "--sensor", sensor, "--year",
                                     FormatC("%.10g", dialog->m_settings.modelYear), "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto out = ParseJson(run);
        EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, out["tilt"].get<double>()) << sensor;
        EXPECT_DOUBLE_EQ(dialog->m_settings.rotation, out["rotation"].get<double>()) << sensor;

        // The worst line by name with its signal both ways, as tylo-plan
        // gives each line, and how many are usable.
        std::string worstName;
        // Starting at 2, the first line with a signal below 2 becomes the worst. A line counts by
        // the smaller of its two directions, and on a tie the earlier line stays.
        double forward = 2, reverse = 2;
        int usable = 0;
        for (const auto& line : out["features"]) {
            usable += line["usable"].get<int>();
            const double fwd = line["sig_fwd"].get<double>(), rev = line["sig_rev"].get<double>();
            if (std::min(fwd, rev) < std::min(forward, reverse)) {
                forward = fwd, reverse = rev;
                worstName = line["name"].get<std::string>();
            }
        }
        const std::string help = HelpText(*dialog).toStdString();
        EXPECT_NE(help.find(FormatC("Plan of 7 lines: worst line \"%s\" (fid ", worstName.c_str())),
                  std::string::npos)
            << help;
        EXPECT_NE(help.find(FormatC("forward %.3f, reverse %.3f; %d of 7 usable.", forward, reverse, usable)),
                  std::string::npos)
            << help;
        // A message box appears exactly when tylo-plan's top-level "usable" is not 1.
        EXPECT_EQ(m_boxes.isEmpty(), out["usable"].get<int>() == 1) << sensor;
    }
}

TEST_F(PlanTest, AnotherSiteOrHeadingOrStartOverClosesThePlanAndSaysSo)
{
    const struct {
        const char* name;
        std::function<void(CTyloDlg&)> act;
    } cases[] = {
        {"heading typed", [](CTyloDlg& d) { Type(Edit(d, CTyloDlg::IDC_HEADING), "12"); }},
        {"latitude typed", [](CTyloDlg& d) { Type(Edit(d, CTyloDlg::IDC_LATITUDE), "58.1"); }},
        {"hemisphere", [](CTyloDlg& d) { Combo(d, CTyloDlg::IDC_NORTH_SOUTH)->setCurrentIndex(1); }},
        {"start over",
         [](CTyloDlg& d) { QTest::mouseClick(d.GetDlgItem(CTyloDlg::IDC_START_OVER), Qt::LeftButton); }},
    };
    // Each case starts from a fresh dialog with the plan open.
    for (const auto& c : cases) {
        auto dialog = OpenAtTallinn();
        ASSERT_TRUE(dialog->OpenPlan(m_folder / "blocks.gpkg"));
        // Other tabs and the sensor type leave it open.
        dialog->TabControl()->SetCurSel(4);
        Combo(*dialog, CTyloDlg::IDC_SENSOR_TYPE)->setCurrentIndex(1);
        ASSERT_FALSE(dialog->PlanPath().empty()) << c.name;

        // After the action, the plan's path and map axes are gone, the status says it closed, and
        // the help text no longer starts with the plan line.
        c.act(*dialog);
        EXPECT_TRUE(dialog->PlanPath().empty()) << c.name;
        EXPECT_TRUE(dialog->Map()->m_planAxes.empty()) << c.name;
        EXPECT_TRUE(StatusText(*dialog).startsWith("Plan blocks.gpkg closed")) << c.name;
        EXPECT_FALSE(HelpText(*dialog).startsWith("Plan:")) << c.name;
    }
}

// Three files give no plan: a missing one, text that is not a GeoPackage, and one with only a
// point layer. The box names the file, or says "line" for the point layer.
TEST_F(PlanTest, AFileThatGivesNoPlanLeavesTheDialogAsItWasAndSaysWhy)
{
    WriteText(m_folder / "notes.gpkg", "not a GeoPackage");
    // A layer in EPSG:4326 holding one point and no fields.
    WriteFixture("GPKG", m_folder / "points.gpkg",
                 {{"stations", "EPSG:4326", wkbPoint, {}, {{"POINT (24 58)", {}}}, {}}});
    const struct {
        const char* file;
        const char* reason; // in the box
    } cases[] = {
        {"missing.gpkg", "missing.gpkg"},
        {"notes.gpkg", "notes.gpkg"},
        {"points.gpkg", "line"},
    };
    for (const auto& c : cases) {
        m_boxes.clear();
        auto dialog = OpenAtTallinn();
        // A plan is opened first, so the case can show that a failed open leaves it, the help text
        // and the site as they were.
        ASSERT_TRUE(dialog->OpenPlan(m_folder / "blocks.gpkg"));
        const QString help = HelpText(*dialog), longitude = Edit(*dialog, CTyloDlg::IDC_LONGITUDE)->text();
        EXPECT_FALSE(dialog->OpenPlan(m_folder / c.file)) << c.file;
        ASSERT_EQ(m_boxes.size(), 1) << c.file;
        EXPECT_TRUE(m_boxes.front().startsWith("Cannot open the survey plan")) << m_boxes.front().toStdString();
        EXPECT_TRUE(m_boxes.front().contains(QString::fromLatin1(c.reason))) << m_boxes.front().toStdString();
        EXPECT_EQ(dialog->PlanPath(), m_folder / "blocks.gpkg") << "the open plan stays";
        EXPECT_EQ(HelpText(*dialog), help);
        EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_LONGITUDE)->text(), longitude);
    }
}

TEST_F(PlanTest, TheMenuItemAndADroppedFileOpenAPlan)
{
    auto dialog = OpenAtTallinn();
    // The stubbed open-file function returns blocks.gpkg without showing any file dialog.
    SetOpenFileFunction([this](QWidget*) { return std::optional<std::string>(m_folder / "blocks.gpkg"); });
    dialog->activateWindow();
    // The Ctrl+O shortcut only reaches an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(dialog.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialog->PlanPath(), m_folder / "blocks.gpkg");

    // A file dropped on an edit goes to the dialog, not into the edit.
    dialog->ClosePlan(false);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(m_folder / "blocks.gpkg"))});
    QLineEdit* edit = Edit(*dialog, CTyloDlg::IDC_HEADING);
    // The edit must accept the drag of a local file URL instead of treating it as text.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    EXPECT_EQ(dialog->PlanPath(), m_folder / "blocks.gpkg");
    EXPECT_EQ(HelpText(*dialog), "Plan: 7 lines from blocks.gpkg");
}

TEST_F(PlanTest, TheApplicationOpensThePlanItWasGivenOnceTheDialogShows)
{
    // The whole run saves the inputs at its end: into the test's folder, not
    // the machine's shared one (the tests may run as root).
    setenv("TYLO_SHARED_DATA_DIR", m_folder.Path().c_str(), 1);
    TheApp().m_planFile = m_folder / "blocks.gpkg";
    std::string opened;
    // The outer timer fires once InitInstance's event loop runs and only queues the inner one.
    QTimer::singleShot(0, [&] {
        // The dialog's own timer has run before this one.
        QTimer::singleShot(0, [&] {
            auto* dialog = TheApp().m_mainWnd;
            ASSERT_NE(dialog, nullptr);
            opened = dialog->PlanPath();
            // Rejecting the dialog ends its modal loop, so InitInstance returns and saves the
            // inputs.
            dialog->reject();
        });
    });
    TheApp().InitInstance();
    // The variable is removed again, so later tests do not write into this folder.
    unsetenv("TYLO_SHARED_DATA_DIR");
    EXPECT_EQ(opened, m_folder / "blocks.gpkg");
    // The saved settings file exists under the folder the variable named.
    EXPECT_EQ(access((m_folder / "Brontel/tylo/tylo.ini").c_str(), F_OK), 0);
}

TEST_F(PlanTest, TheMountingSheetOfAnOpenPlanIsTheSheetOfTyloPlanForTheSameFile)
{
    auto dialog = OpenAtTallinn();
    ASSERT_TRUE(dialog->OpenPlan(m_folder / "blocks.gpkg"));
    // SOLUTION runs first, so the sheet shows the computed mounting.
    QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDOK), Qt::LeftButton);
    QAction* sheet = nullptr;
    for (QAction* action : dialog->actions())
        if (action->text() == "Mounting &sheet...")
            sheet = action;
    ASSERT_NE(sheet, nullptr);
    const std::string windowPdf = m_folder / "window.pdf", planPdf = m_folder / "plan.pdf";
    // The print dialog is replaced by one that sends the printer to an A4 PDF in the test's folder
    // and accepts.
    SetPrintDialogFunction([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(windowPdf));
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    });
    m_boxes.clear();
    sheet->trigger();
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();

    const PlanRun run = RunPlan({"sheet", "--lines", m_folder / "blocks.gpkg", "--sensor", "Generic", "--year",
                                 FormatC("%.10g", dialog->m_settings.modelYear), "--out", planPdf});
    // Both exit code 0 and exit code 3 are accepted for the sheet run.
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.err;
    const auto text = [](const std::string& pdf) {
        QProcess process;
        process.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
        // Each conversion gets at most 20 seconds.
        process.waitForFinished(20000);
        // The printer's page and tylo-plan's differ by a margin: the words
        // and numbers count, not the spaces between them.
        return QString::fromUtf8(process.readAllStandardOutput()).simplified().toStdString();
    };
    const std::string fromWindow = text(windowPdf), fromPlan = text(planPdf);
    // Without pdftotext both texts would be empty, so an empty reference text skips the test
    // instead of passing it.
    if (fromPlan.empty())
        GTEST_SKIP() << "no pdftotext to read the sheets";
    EXPECT_NE(fromWindow.find("Plan blocks.gpkg, 7 lines"), std::string::npos) << fromWindow;
    // With whitespace collapsed, the window's sheet and tylo-plan's must have the same words and
    // numbers.
    EXPECT_EQ(fromWindow, fromPlan);
}
