// The solution workflow: SOLUTION, Next>> and Start over..., with a small
// solutions table of the test's own.
#include "DialogFixture.h"

#include "core/common/NumberText.h"
#include "gui/browser/BrowserWindow.h"
#include "gui/dialog/TabControl.h"
#include "gui/maps/MagneticMap.h"
#include "gui/view3d/Mag3DView.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One area of steep fields (central Europe, inclination about 66 degrees);
// the equator at the Greenwich meridian (about -28 degrees) lies outside it.
const char kSolutions[] = "[AREAS]\n"
                          "STEEP -180 180 45 90\n"
                          "[SOLUTIONS]\n"
                          "Magnetometer: Generic\n"
                          "STEEP 1 30 45 Mount upright\n"
                          "Magnetometer: Orlan\n"
                          "STEEP 0 60 0 Marginal: expect dropouts\n"
                          "[NOSOLUTION]\n"
                          "No_solution_for_this_survey\n";
const char kNoSolution[] = "No_solution_for_this_survey";

const char* const kStepTexts[] = {
    "1. Enter geographical location of your survey in decimal degrees. Click on the map or type "
    "longitude and latitude.",
    "2. Enter true geographical heading of your survey.",
    "3. Select your magnetometer model: Generic (two degrees of freedom) or Orlan (one degree).",
    "4. Press \"Next\" or \"Solution\" button to see suggested sensor orientation",
};

class WorkflowTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        WriteText(TempPath("solutions.ini"), kSolutions);
        WriteText(TempPath("a.htm"), "<p>page</p>");
        TheApp().programFolder = m_temp.path().toStdString();
    }

    // A dialog at a site with the orientation tilt 12, rotation 34.
    std::unique_ptr<CTyloDlg> OpenAt(double latitude, double longitude, int sensorType = 0)
    {
        return Open([=](CTyloDlg& d) {
            d.m_settings.latitude = latitude;
            d.m_settings.longitude = longitude;
            d.m_settings.sensorType = sensorType;
            d.m_settings.tilt = 12;
            d.m_settings.rotation = 34;
        });
    }

    static QString HelpText(const CTyloDlg& dialog)
    {
        return qobject_cast<QLabel*>(dialog.GetDlgItem(CTyloDlg::IDC_HELP_TEXT))->text();
    }
    static void Click(const CTyloDlg& dialog, int id)
    {
        QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton);
    }
    // The state every SOLUTION leaves: the sensor page, Next>> disabled.
    static void ExpectSolvedState(const CTyloDlg& dialog)
    {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected); // never accepted
        EXPECT_EQ(dialog.TabControl()->GetCurSel(), 3);
        EXPECT_TRUE(dialog.View()->isVisible());
        EXPECT_FALSE(dialog.Map()->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(CTyloDlg::IDC_NEXT)->isEnabled());
        EXPECT_EQ(dialog.m_step, 0);
    }
};

} // namespace

TEST_F(WorkflowTest, SolutionAppliesTheLookupOrSaysWhyItCannot)
{
    const struct {
        const char* name;
        double latitude, longitude;
        int sensorType; // 7: none selected
        double tilt, rotation;
        const char* help;
        bool warned;
    } cases[] = {
        {"found", 50, 10, 0, 45, 30, "Mount upright", false},
        {"not usable", 50, 10, 1, 0, 60, "Marginal: expect dropouts", true},
        {"no area", 0, 0, 0, 12, 34, kNoSolution, true},
        {"no sensor type", 50, 10, 7, 12, 34, kNoSolution, true},
    };
    for (const auto& c : cases) {
        m_boxes.clear();
        auto dialog = OpenAt(c.latitude, c.longitude, c.sensorType);
        Click(*dialog, CTyloDlg::IDOK);
        ExpectSolvedState(*dialog);
        EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, c.tilt) << c.name;
        EXPECT_DOUBLE_EQ(dialog->m_settings.rotation, c.rotation) << c.name;
        EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_TILT)->text(), QString::fromStdString(FormatC("%lg", c.tilt)));
        EXPECT_EQ(HelpText(*dialog), c.help) << c.name;
        EXPECT_EQ(m_boxes, c.warned ? QStringList{c.help} : QStringList{}) << c.name;
    }
}

TEST_F(WorkflowTest, WithoutTheCoefficientFileSolutionKeepsTheOrientationAndNamesTheFolder)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_temp.path())); // no WMM.COF here
    auto dialog = OpenAt(50, 10);
    Click(*dialog, CTyloDlg::IDOK);
    QDir::setCurrent(previous);

    ExpectSolvedState(*dialog);
    EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, 12);
    EXPECT_DOUBLE_EQ(dialog->m_settings.rotation, 34);
    EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_TILT)->text(), "12");
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(HelpText(*dialog), m_boxes[0]);
    EXPECT_TRUE(m_boxes[0].contains("\"WMM.COF\"")) << m_boxes[0].toStdString();
    EXPECT_TRUE(m_boxes[0].contains(QDir::toNativeSeparators(m_temp.path()))) << m_boxes[0].toStdString();
}

// A file that is there but cannot serve: the message says why, and a FIFO
// of that name does not hold the window.
TEST_F(WorkflowTest, ARefusedCoefficientFileIsNamedWithTheReason)
{
    const std::string model = ReadText(std::string(TYLO_BIN_DIR) + "/WMM.COF");
    const std::string path = TempPath("WMM.COF");
    const struct {
        const char* what;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"none", [] {}, "no such file"},
        {"cut short", [&] { WriteText(path, model.substr(0, 2000)); }, "no end-of-coefficients line (9999)"},
        {"a coefficient of nan", [&] { WriteText(path, "2025.0 X\n 1 0 nan 0 0 0\n 1 1 0 0 0 0\n9999\n"); },
         "bad number on line 2"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
    };
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_temp.path()));
    alarm(30); // a read that waits ends the test instead of hanging it
    for (const auto& c : cases) {
        m_boxes.clear();
        c.make();
        auto dialog = OpenAt(50, 10);
        Click(*dialog, CTyloDlg::IDOK);
        std::remove(path.c_str());
        EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, 12) << c.what;
        EXPECT_DOUBLE_EQ(dialog->m_settings.rotation, 34) << c.what;
        const QString expected = QString::fromStdString(
            FormatC("Failed to load file \"WMM.COF\" from folder \"%s\" (%s), so no solution was computed",
                    QDir::toNativeSeparators(m_temp.path()).toStdString().c_str(), c.why));
        EXPECT_EQ(m_boxes, QStringList{expected}) << c.what;
        EXPECT_EQ(HelpText(*dialog), expected) << c.what;
    }
    alarm(0);
    QDir::setCurrent(previous);
}

// A site that is no place on Earth is refused as a missing file is: the
// orientation stays, the instruction box and a warning box say why.
TEST_F(WorkflowTest, SolutionRefusesASiteThatIsNoPlaceOnEarth)
{
    const struct {
        double latitude, longitude;
        int south, west;
        const char* refusal; // nullptr: solved
    } cases[] = {
        {95, 10, 0, 0, "The latitude 95 is not between -90 and 90 degrees, so no solution was computed"},
        {180, 10, 1, 0, "The latitude 180 is not between -90 and 90 degrees, so no solution was computed"},
        {-1e300, 10, 0, 0,
         "The latitude -1e+300 is not between -90 and 90 degrees, so no solution was computed"},
        {50, 360.5, 0, 1,
         "The longitude 360.5 is not between -360 and 360 degrees, so no solution was computed"},
        {50, 1e300, 0, 0,
         "The longitude 1e+300 is not between -360 and 360 degrees, so no solution was computed"},
        // The ends of the ranges are places: the pole, and 360 E = 0 E.
        {90, 10, 0, 0, nullptr},
        {50, 360, 0, 1, nullptr},
    };
    for (const auto& c : cases) {
        m_boxes.clear();
        auto dialog = Open([&](CTyloDlg& d) {
            d.m_settings.latitude = c.latitude;
            d.m_settings.longitude = c.longitude;
            d.m_settings.south = c.south;
            d.m_settings.west = c.west;
            d.m_settings.tilt = 12;
            d.m_settings.rotation = 34;
        });
        Click(*dialog, CTyloDlg::IDOK);
        ExpectSolvedState(*dialog);
        if (c.refusal) {
            EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, 12) << c.refusal;
            EXPECT_DOUBLE_EQ(dialog->m_settings.rotation, 34) << c.refusal;
            EXPECT_EQ(m_boxes, QStringList{c.refusal});
            EXPECT_EQ(HelpText(*dialog), c.refusal);
        } else {
            // The pole lies in the model's blackout zone, which the note
            // and a box then tell (SolutionTellsTheModelsWarnings).
            EXPECT_TRUE(HelpText(*dialog).startsWith("Mount upright")) << c.latitude << " " << c.longitude;
            for (const QString& box : m_boxes)
                EXPECT_FALSE(box.contains("no solution")) << box.toStdString();
        }
    }
}

// Where the model is not to be trusted SOLUTION says so as tylo-plan does,
// after the note: named in the instruction box, in full in its tool tip; in
// the blackout zone, where the magnetic heading the lookup used is
// unreliable, a box says so too.
TEST_F(WorkflowTest, SolutionTellsTheModelsWarnings)
{
    const struct {
        const char* name;
        double latitude, longitude;
        int west;
        double modelYear;
        const char* brief; // in the instruction box; nullptr: no warning
        const char* full;  // in its tool tip
        bool box;
    } cases[] = {
        {"blackout zone", 86, 140, 0, 2026.0, "blackout zone of a magnetic pole.",
         "the site lies in the model's blackout zone", true},
        {"caution zone", 78, 100, 1, 2026.0, "caution zone of a magnetic pole.",
         "the site lies in the model's caution zone", false},
        {"a date the model does not cover", 50, 10, 0, 2024.5, "2024.50 is outside WMM-2025's years.",
         "the year 2024.50 lies outside WMM-2025's validity", false},
        {"none", 50, 10, 0, 2026.0, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        TheApp().m_settings.modelYear = c.modelYear;
        auto dialog = Open([&](CTyloDlg& d) {
            d.m_settings.latitude = c.latitude;
            d.m_settings.longitude = c.longitude;
            d.m_settings.west = c.west;
        });
        Click(*dialog, CTyloDlg::IDOK);
        const QString help = HelpText(*dialog);
        const QString tip = dialog->GetDlgItem(CTyloDlg::IDC_HELP_TEXT)->toolTip();
        if (c.brief) {
            EXPECT_EQ(help, QStringLiteral("Mount upright Warning: ") + c.brief);
            EXPECT_TRUE(tip.startsWith(QStringLiteral("Mount upright Warning: the "))) << tip.toStdString();
            EXPECT_TRUE(tip.contains(c.full)) << tip.toStdString();
        } else {
            EXPECT_EQ(help, "Mount upright");
            EXPECT_EQ(tip, "");
        }
        ASSERT_EQ(m_boxes.size(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_TRUE(m_boxes[0].startsWith(QStringLiteral("Warning: ") + "the horizontal field is"))
                << m_boxes[0].toStdString();
            EXPECT_TRUE(m_boxes[0].contains(c.full)) << m_boxes[0].toStdString();
        }
    }
}

// The note answers the inputs it was made for: once any of them changes it
// says so, until SOLUTION runs again.
TEST_F(WorkflowTest, TheNoteIsMarkedAsThePreviousInputsOnceTheyChange)
{
    auto dialog = OpenAt(50, 10);
    Click(*dialog, CTyloDlg::IDOK);
    ASSERT_EQ(HelpText(*dialog), "Mount upright");
    const QString marked = QStringLiteral("For the previous inputs: Mount upright");
    const struct {
        const char* name;
        std::function<void()> change, undo;
    } changes[] = {
        {"heading", [&] { Type(Edit(*dialog, CTyloDlg::IDC_HEADING), "30"); },
         [&] { Type(Edit(*dialog, CTyloDlg::IDC_HEADING), "0"); }},
        {"tilt", [&] { Type(Edit(*dialog, CTyloDlg::IDC_TILT), "44"); },
         [&] { Type(Edit(*dialog, CTyloDlg::IDC_TILT), "45"); }},
        {"rotation", [&] { Type(Edit(*dialog, CTyloDlg::IDC_ROTATION), "-30"); },
         [&] { Type(Edit(*dialog, CTyloDlg::IDC_ROTATION), "30"); }},
        {"latitude", [&] { Type(Edit(*dialog, CTyloDlg::IDC_LATITUDE), "50.5"); },
         [&] { Type(Edit(*dialog, CTyloDlg::IDC_LATITUDE), "50"); }},
        {"hemisphere", [&] { Combo(*dialog, CTyloDlg::IDC_EAST_WEST)->setCurrentIndex(1); },
         [&] { Combo(*dialog, CTyloDlg::IDC_EAST_WEST)->setCurrentIndex(0); }},
        {"sensor", [&] { Combo(*dialog, CTyloDlg::IDC_SENSOR_TYPE)->setCurrentIndex(1); },
         [&] { Combo(*dialog, CTyloDlg::IDC_SENSOR_TYPE)->setCurrentIndex(0); }},
        {"a site picked on a map", [&] { dialog->SetSiteFromMap(12, 50, 0); },
         [&] { dialog->SetSiteFromMap(10, 50, 0); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(HelpText(*dialog), marked);
        c.undo();
        EXPECT_EQ(HelpText(*dialog), "Mount upright");
    }

    Type(Edit(*dialog, CTyloDlg::IDC_HEADING), "30");
    EXPECT_EQ(HelpText(*dialog), marked);
    Click(*dialog, CTyloDlg::IDOK);
    EXPECT_EQ(HelpText(*dialog), "Mount upright");
    Click(*dialog, CTyloDlg::IDC_START_OVER);
    Type(Edit(*dialog, CTyloDlg::IDC_HEADING), "60");
    EXPECT_EQ(HelpText(*dialog), kStepTexts[0]);
}

TEST_F(WorkflowTest, NextLeadsThroughTheStepsAndSolvesOnTheFourthPress)
{
    auto dialog = OpenAt(50, 10);
    EXPECT_EQ(HelpText(*dialog), kStepTexts[0]);
    for (int step = 1; step <= 3; ++step) {
        Click(*dialog, CTyloDlg::IDC_NEXT);
        EXPECT_EQ(HelpText(*dialog), kStepTexts[step]);
        EXPECT_EQ(dialog->TabControl()->GetCurSel(), 0);
    }
    Click(*dialog, CTyloDlg::IDC_NEXT);
    ExpectSolvedState(*dialog);
    EXPECT_EQ(HelpText(*dialog), "Mount upright");
    EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, 45);

    // Start over... goes back to the first step and the first map; the
    // solution's orientation stays.
    Click(*dialog, CTyloDlg::IDC_START_OVER);
    EXPECT_EQ(HelpText(*dialog), kStepTexts[0]);
    EXPECT_TRUE(dialog->GetDlgItem(CTyloDlg::IDC_NEXT)->isEnabled());
    EXPECT_EQ(dialog->TabControl()->GetCurSel(), 0);
    EXPECT_TRUE(dialog->Map()->isVisible());
    EXPECT_FALSE(dialog->View()->isVisible());
    EXPECT_EQ(dialog->Map()->m_mode, 0);
    EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, 45);
}

TEST_F(WorkflowTest, EnterInAnEditRunsSolutionAndTheDialogStaysOpen)
{
    auto dialog = OpenAt(50, 10);
    QLineEdit* heading = Edit(*dialog, CTyloDlg::IDC_HEADING);
    Type(heading, "10");
    QTest::keyClick(heading, Qt::Key_Return);
    ExpectSolvedState(*dialog);
    EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, 45);
    EXPECT_DOUBLE_EQ(dialog->m_settings.heading, 10);
}

TEST_F(WorkflowTest, SolutionSavesTheInputsAsTheyWereBeforeIt)
{
    auto dialog = OpenAt(50, 10);
    Type(Edit(*dialog, CTyloDlg::IDC_HEADING), "45");
    Click(*dialog, CTyloDlg::IDOK);
    ASSERT_DOUBLE_EQ(dialog->m_settings.tilt, 45);
    const std::string file = ReadText(TheApp().m_profilePath);
    for (const char* line : {"HEADING=45.00", "LATITUDE=50.00N", "TILT=12.00", "ROTATION=34.00"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
}

TEST_F(WorkflowTest, WithoutTheBrowserPageSolutionComputesNothing)
{
    auto dialog = OpenAt(50, 10);
    delete dialog->Browser();
    ASSERT_EQ(dialog->Browser(), nullptr);
    Click(*dialog, CTyloDlg::IDOK);
    ExpectSolvedState(*dialog);
    EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, 12);
    EXPECT_DOUBLE_EQ(dialog->m_settings.rotation, 34);
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_EQ(HelpText(*dialog), "");
}

// SOLUTION with the shipped table, at the official test points of WMM2025
// (WMM2025_TEST_VALUES.txt: 2025.0, height 0). Their published declination
// and inclination and the chosen headings put each survey 5 degrees or more
// inside one box of the table (boxes are 10 by 10 degrees and cover each
// heading and inclination once), so the area is known without our field
// model or lookup; the expected mountings are that area's lines in
// solutions.ini.
TEST_F(DialogFixture, SolutionMatchesTheShippedTableAtTheOfficialTestPoints)
{
    TheApp().m_settings.modelYear = 2025.0;
    const struct {
        const char* area; // for the reader: the box the survey falls in
        double latitude;
        int south;
        double longitude;
        int west;
        double heading; // true; magnetic = heading - published declination
        int sensorType;
        double tilt, rotation;
        const char* noteStart;
        bool warned;
    } surveys[] = {
        // 80 N 0 E: D 1.28, I 83.21; magnetic heading 45.
        {"AE_I+80+90_H+40+50", 80, 0, 0, 0, 46.28, 0, 30, 30, "Good signal", false},
        {"AE_I+80+90_H+40+50", 80, 0, 0, 0, 46.28, 1, 0, 45, "Good signal", false},
        // 0 N 120 E: D -0.16, I -14.93; magnetic heading 205.16, the line
        // 25.16 travelled the other way.
        {"HG_I-20-10_H+20+30", 0, 0, 120, 0, 205, 0, 75, 90, "Good signal", false},
        // The same site, magnetic heading 15: no mounting of a one-axis
        // sensor works there, and the user is warned.
        {"HH_I-20-10_H+10+20", 0, 0, 120, 0, 14.84, 1, 0, 0, "Unusable here", true},
        // 80 S 120 W: D 68.78, I -72.00; magnetic heading -68.78.
        {"BC_I-80-70_H-70-60", 80, 1, 120, 1, 0, 0, 40, -15, "Good signal", false},
        {"BC_I-80-70_H-70-60", 80, 1, 120, 1, 0, 1, 0, 45, "Fair signal", false},
    };
    for (const auto& s : surveys) {
        SCOPED_TRACE(std::string(s.area) + (s.sensorType ? " Orlan" : " Generic"));
        m_boxes.clear();
        auto dialog = Open([&](CTyloDlg& d) {
            d.m_settings.latitude = s.latitude;
            d.m_settings.south = s.south;
            d.m_settings.longitude = s.longitude;
            d.m_settings.west = s.west;
            d.m_settings.heading = s.heading;
            d.m_settings.sensorType = s.sensorType;
            d.m_settings.tilt = 12;
            d.m_settings.rotation = 34;
        });
        QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDOK), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(dialog->m_settings.tilt, s.tilt);
        EXPECT_DOUBLE_EQ(dialog->m_settings.rotation, s.rotation);
        const QString help = qobject_cast<QLabel*>(dialog->GetDlgItem(CTyloDlg::IDC_HELP_TEXT))->text();
        EXPECT_TRUE(help.startsWith(s.noteStart)) << help.toStdString();
        EXPECT_EQ(m_boxes, s.warned ? QStringList{help} : QStringList{});
    }
}
