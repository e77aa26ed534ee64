// The solution workflow: SOLUTION, Next>> and Start over..., with a small
// solutions table of the test's own.
#include "DialogFixture.h"

#include "browser/BrowserWindow.h"
#include "common/NumberText.h"
#include "dialog/TabControl.h"
#include "field/Field.h"
#include "maps/MagneticMap.h"
#include "view3d/Mag3DView.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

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
            d.latitude = latitude;
            d.longitude = longitude;
            d.sensorType = sensorType;
            d.tilt = 12;
            d.rotation = 34;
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
        EXPECT_DOUBLE_EQ(dialog->tilt, c.tilt) << c.name;
        EXPECT_DOUBLE_EQ(dialog->rotation, c.rotation) << c.name;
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
    EXPECT_DOUBLE_EQ(dialog->tilt, 12);
    EXPECT_DOUBLE_EQ(dialog->rotation, 34);
    EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_TILT)->text(), "12");
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(HelpText(*dialog), m_boxes[0]);
    EXPECT_TRUE(m_boxes[0].contains("\"WMM.COF\"")) << m_boxes[0].toStdString();
    EXPECT_TRUE(m_boxes[0].contains(QDir::toNativeSeparators(m_temp.path()))) << m_boxes[0].toStdString();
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
    EXPECT_DOUBLE_EQ(dialog->tilt, 45);

    // Start over... goes back to the first step and the first map; the
    // solution's orientation stays.
    Click(*dialog, CTyloDlg::IDC_START_OVER);
    EXPECT_EQ(HelpText(*dialog), kStepTexts[0]);
    EXPECT_TRUE(dialog->GetDlgItem(CTyloDlg::IDC_NEXT)->isEnabled());
    EXPECT_EQ(dialog->TabControl()->GetCurSel(), 0);
    EXPECT_TRUE(dialog->Map()->isVisible());
    EXPECT_FALSE(dialog->View()->isVisible());
    EXPECT_EQ(dialog->Map()->m_mode, 0);
    EXPECT_DOUBLE_EQ(dialog->tilt, 45);
}

TEST_F(WorkflowTest, EnterInAnEditRunsSolutionAndTheDialogStaysOpen)
{
    auto dialog = OpenAt(50, 10);
    QLineEdit* heading = Edit(*dialog, CTyloDlg::IDC_HEADING);
    Type(heading, "10");
    QTest::keyClick(heading, Qt::Key_Return);
    ExpectSolvedState(*dialog);
    EXPECT_DOUBLE_EQ(dialog->tilt, 45);
    EXPECT_DOUBLE_EQ(dialog->heading, 10);
}

TEST_F(WorkflowTest, SolutionSavesTheInputsAsTheyWereBeforeIt)
{
    auto dialog = OpenAt(50, 10);
    Type(Edit(*dialog, CTyloDlg::IDC_HEADING), "45");
    Click(*dialog, CTyloDlg::IDOK);
    ASSERT_DOUBLE_EQ(dialog->tilt, 45);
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
    EXPECT_DOUBLE_EQ(dialog->tilt, 12);
    EXPECT_DOUBLE_EQ(dialog->rotation, 34);
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_EQ(HelpText(*dialog), "");
}

// SOLUTION recommends what the field model and the shipped table give.
TEST_F(DialogFixture, SolutionMatchesTheLookupInTheShippedTable)
{
    CSolutions table;
    std::string error;
    ASSERT_EQ(table.Load(std::string(TYLO_BIN_DIR) + "/solutions.ini", error), 0) << error;
    const struct {
        double latitude;
        int south;
        double longitude;
        int west;
        double heading;
        int sensorType;
    } surveys[] = {
        {37.8, 0, 122.4, 1, 45, 0},
        {33.9, 1, 18.4, 0, 300, 1},
        {64, 0, 20, 1, 90, 0},
        {1, 0, 30, 0, 0, 0},
    };
    for (const auto& s : surveys) {
        auto dialog = Open([&](CTyloDlg& d) {
            d.latitude = s.latitude;
            d.south = s.south;
            d.longitude = s.longitude;
            d.west = s.west;
            d.heading = s.heading;
            d.sensorType = s.sensorType;
            d.tilt = 12;
            d.rotation = 34;
        });
        QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDOK), Qt::LeftButton);

        FieldElements field;
        ASSERT_TRUE(ComputeFieldElements(TheApp().m_settings.modelYear,
                                         s.west ? -s.longitude : s.longitude,
                                         s.south ? -s.latitude : s.latitude, 0, field));
        std::string label, note;
        double tilt = 12, rotation = 34;
        int usable = 1;
        table.FindSolution(s.sensorType ? "Orlan" : "Generic", s.heading - field.declination,
                           field.inclination, label, note, tilt, rotation, usable);
        EXPECT_DOUBLE_EQ(dialog->tilt, tilt) << s.latitude;
        EXPECT_DOUBLE_EQ(dialog->rotation, rotation) << s.latitude;
    }
}
