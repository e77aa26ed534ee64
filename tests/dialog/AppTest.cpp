// Whole runs of the program: CTyloApp::InitInstance with its modal dialog,
// driven from a timer, and the settings file it leaves.
#include "DialogFixture.h"

#include "core/common/NumberText.h"

#include <QPushButton>

#include <cstdlib>

namespace {

class AppTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        setenv("TYLO_SHARED_DATA_DIR", m_temp.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        unsetenv("TYLO_SHARED_DATA_DIR");
        DialogFixture::TearDown();
    }

    std::string SettingsPath() const { return TempPath("Brontel/tylo/tylo.ini"); }

    // Runs the program; during acts on the dialog once it shows, and must
    // end the run.
    void Run(const std::function<void(CTyloDlg&)>& during)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ASSERT_NE(TheApp().m_mainWnd, nullptr);
            ran = true;
            during(*TheApp().m_mainWnd);
        });
        EXPECT_FALSE(TheApp().InitInstance());
        EXPECT_TRUE(ran);
    }

    static void Escape(CTyloDlg& dialog)
    {
        QTest::keyClick(Edit(dialog, CTyloDlg::IDC_HEADING), Qt::Key_Escape);
    }

    // The file's lines without blank lines and line ends.
    std::vector<std::string> SettingsLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadText(SettingsPath()));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(AppTest, FirstRunWritesTheConstructionValues)
{
    Run([](CTyloDlg& dialog) {
        EXPECT_EQ(Edit(dialog, CTyloDlg::IDC_TILT)->text(), "90");
        Escape(dialog);
    });
    EXPECT_EQ(SettingsLines(), (Lines{"[SURVEY PARAMETERS]", "HEADING=0.00", "LONGITUDE=0.00E",
                                      "LATITUDE=0.00N", "[SENSOR PARAMETERS]", "TYPE=0",
                                      "ROTATION=0.00", "TILT=90.00", "[OPENGL]", "DRAW TYPE=0"}));
}

TEST_F(AppTest, EscapeEndsTheRunAndTheFileHoldsTheInputs)
{
    Run([](CTyloDlg& dialog) {
        Type(Edit(dialog, CTyloDlg::IDC_HEADING), "45");
        Type(Edit(dialog, CTyloDlg::IDC_LONGITUDE), "122.4");
        QTest::keyClick(Combo(dialog, CTyloDlg::IDC_EAST_WEST), Qt::Key_Down);
        Type(Edit(dialog, CTyloDlg::IDC_LATITUDE), "37.8");
        Type(Edit(dialog, CTyloDlg::IDC_ROTATION), "30");
        Type(Edit(dialog, CTyloDlg::IDC_TILT), "45");
        Escape(dialog);
    });
    EXPECT_EQ(SettingsLines(), (Lines{"[SURVEY PARAMETERS]", "HEADING=45.00", "LONGITUDE=122.40W",
                                      "LATITUDE=37.80N", "[SENSOR PARAMETERS]", "TYPE=0",
                                      "ROTATION=30.00", "TILT=45.00", "[OPENGL]", "DRAW TYPE=0"}));
}

TEST_F(AppTest, TheLastInputsComeBackInTheDialog)
{
    ASSERT_EQ(std::system(("mkdir -p '" + TempPath("Brontel/tylo") + "'").c_str()), 0);
    WriteText(SettingsPath(), "[SURVEY PARAMETERS]\nHEADING=12.3456\nLONGITUDE=12.5W\nLATITUDE=-10S\n"
                              "[SENSOR PARAMETERS]\nTYPE=1\nROTATION=30\nTILT=45\n[OPENGL]\nDRAW TYPE=1\n");
    Run([](CTyloDlg& dialog) {
        EXPECT_EQ(Edit(dialog, CTyloDlg::IDC_HEADING)->text(), "12.3456");
        EXPECT_EQ(Edit(dialog, CTyloDlg::IDC_LONGITUDE)->text(), "12.50");
        EXPECT_EQ(Combo(dialog, CTyloDlg::IDC_EAST_WEST)->currentText(), "W");
        EXPECT_EQ(Edit(dialog, CTyloDlg::IDC_LATITUDE)->text(), "-10.00");
        EXPECT_EQ(Combo(dialog, CTyloDlg::IDC_NORTH_SOUTH)->currentText(), "S");
        EXPECT_EQ(Combo(dialog, CTyloDlg::IDC_SENSOR_TYPE)->currentText(), "Orlan");
        EXPECT_FALSE(dialog.GetDlgItem(CTyloDlg::IDC_TILT)->isVisible());
        EXPECT_FALSE(dialog.m_settings.modelYearText.empty());
        EXPECT_EQ(Edit(dialog, CTyloDlg::IDC_MODEL_YEAR)->text().toStdString(), dialog.m_settings.modelYearText);
        Escape(dialog);
    });
    const Lines lines = SettingsLines();
    for (const char* line : {"HEADING=12.35", "LONGITUDE=12.50W", "LATITUDE=-10.00S", "TYPE=1",
                             "DRAW TYPE=1"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(AppTest, TheFileHoldsThePreviousOrientationUntilTheRunEnds)
{
    double tilt = 0, rotation = 0;
    Run([&](CTyloDlg& dialog) {
        Type(Edit(dialog, CTyloDlg::IDC_LATITUDE), "50");
        Type(Edit(dialog, CTyloDlg::IDC_LONGITUDE), "10");
        QTest::mouseClick(dialog.GetDlgItem(CTyloDlg::IDOK), Qt::LeftButton);
        const Lines lines = SettingsLines();
        for (const char* line : {"LATITUDE=50.00N", "ROTATION=0.00", "TILT=90.00"})
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        tilt = dialog.m_settings.tilt;
        rotation = dialog.m_settings.rotation;
        Escape(dialog);
    });
    EXPECT_NE(tilt, 90.0) << "the shipped table has a solution for this site";
    const Lines lines = SettingsLines();
    for (const std::string& line : {FormatC("TILT=%.2lf", tilt), FormatC("ROTATION=%.2lf", rotation)})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}
