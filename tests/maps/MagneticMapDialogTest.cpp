// The map window inside the real dialog: the read-out in the status line
// beside text being typed, a pick filling the edits, the diagram page.

#include "MapWindowFixture.h"
#include "dialog/DialogFixture.h"
#include "gui/maps/MagneticMap.h"
#include "gui/platform/PlatformQt.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>

#include "gui/dialog/TabControl.h"

namespace {

class MapInDialogTest : public DialogFixture
{
protected:
    static QString Status(const CTyloDlg& dialog)
    {
        return qobject_cast<QLabel*>(dialog.GetDlgItem(CTyloDlg::IDC_STATUS))->text();
    }
    static QPoint At(const CTyloDlg& dialog, int column, int row)
    {
        return dialog.Map()->PictureOrigin() + QPoint(column, row);
    }
};

// Moving the mouse over a map writes the status line on every move; what the
// user is typing stays as typed, half-typed text included.
TEST_F(MapInDialogTest, TypedTextSurvivesMouseMovesOverTheMap)
{
    auto dialog = Open();
    CMagneticMap* map = dialog->Map();
    QLineEdit* latitude = Edit(*dialog, CTyloDlg::IDC_LATITUDE);
    QLineEdit* heading = Edit(*dialog, CTyloDlg::IDC_HEADING);
    Type(heading, "12.");
    Type(latitude, "48.1234");
    ASSERT_EQ(map->m_latitude, 48.1234);

    for (int column : {100, 217, 300}) {
        MoveMouse(map, At(*dialog, column, 141));
        EXPECT_TRUE(Status(*dialog).startsWith("Lon:")) << Status(*dialog).toStdString();
        EXPECT_EQ(latitude->text(), "48.1234");
        EXPECT_EQ(heading->text(), "12.");
    }
    EXPECT_TRUE(Status(*dialog).contains(QString::fromUtf8("Inclination: ")));
    EXPECT_TRUE(Status(*dialog).startsWith(QString::fromUtf8("Lon:78.55°E Lat:0.00°S")))
        << Status(*dialog).toStdString();
    EXPECT_EQ(latitude->cursorPosition(), 7);
}

// The read-out is one line of the status line, whole: never wrapped below
// it, in a smaller font where the dialog's is too wide; a text too long even
// then can be read in full from the tool tip.
TEST_F(MapInDialogTest, TheReadOutStaysOnTheStatusLine)
{
    auto dialog = Open();
    auto* status = qobject_cast<QLabel*>(dialog->GetDlgItem(CTyloDlg::IDC_STATUS));
    MoveMouse(dialog->Map(), At(*dialog, 60, 40));
    ASSERT_TRUE(Status(*dialog).contains(QLatin1String("Total Field: "))) << Status(*dialog).toStdString();
    EXPECT_FALSE(status->wordWrap());
    const QString line = Status(*dialog).split(QLatin1Char('\n')).front();
    EXPECT_LE(QFontMetrics(status->font()).horizontalAdvance(line), status->contentsRect().width());
    EXPECT_TRUE(status->toolTip().isEmpty());

    dialog->SetStatusText(std::string(300, 'x'));
    EXPECT_EQ(status->toolTip(), QString(300, QLatin1Char('x')));
    dialog->SetStatusText("short");
    EXPECT_EQ(status->font().pixelSize(), dialog->font().pixelSize());
}

// A pick fills the edits (magnitude and hemisphere) without counting as an
// edit: the map hears nothing back and keeps the site it picked.
TEST_F(MapInDialogTest, APickFillsTheEditsWithoutAChangeNotification)
{
    auto dialog = Open([](CTyloDlg& d) {
        d.m_settings.longitude = 5;
        d.m_settings.west = 1;
        d.m_settings.latitude = 7;
        d.m_settings.heading = 30;
    });
    CMagneticMap* map = dialog->Map();
    QSignalSpy longitudeChanges(Edit(*dialog, CTyloDlg::IDC_LONGITUDE), &QLineEdit::textChanged);
    QSignalSpy westChanges(Combo(*dialog, CTyloDlg::IDC_EAST_WEST), &QComboBox::currentIndexChanged);

    const struct {
        int column, row;
        const char *longitude, *eastWest, *latitude, *northSouth, *status;
    } picks[] = {
        {217, 141, "0.00", "E", "0.00", "N", "Lon:0.00°W Lat:0.00°S   Declination: "},
        {100, 200, "110.73", "W", "51.20", "S", "Lon:110.73°W Lat:51.20°S   Declination: "},
        {350, 60, "125.87", "E", "65.50", "N", "Lon:125.87°E Lat:65.50°N   Declination: "},
    };
    for (const auto& p : picks) {
        QTest::mouseClick(map, Qt::LeftButton, {}, At(*dialog, p.column, p.row));
        EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_LONGITUDE)->text(), p.longitude);
        EXPECT_EQ(Combo(*dialog, CTyloDlg::IDC_EAST_WEST)->currentText(), p.eastWest);
        EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_LATITUDE)->text(), p.latitude);
        EXPECT_EQ(Combo(*dialog, CTyloDlg::IDC_NORTH_SOUTH)->currentText(), p.northSouth);
        EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_HEADING)->text(), "30");
        EXPECT_TRUE(Status(*dialog).startsWith(QString::fromUtf8(p.status)))
            << Status(*dialog).toStdString();
    }
    EXPECT_EQ(longitudeChanges.count(), 0);
    EXPECT_EQ(westChanges.count(), 0);
    // The map keeps the unrounded site it picked, not the edits' 2 decimals.
    EXPECT_NEAR(map->m_longitude, 125.8675, 1e-4);
    EXPECT_EQ(map->Settings().heading, 30);
}

// "Active Zones" shows the signal message; a change of the inputs while it
// is shown recomputes the signal; a mouse move brings the message back.
TEST_F(MapInDialogTest, TheActiveZonesTabComputesTheSignalAndShowsItsMessage)
{
    auto dialog = Open([](CTyloDlg& d) {
        d.m_settings.latitude = 50;
        d.m_settings.tilt = 40;
    });
    CMagneticMap* map = dialog->Map();
    QTabBar* bar = dialog->TabControl()->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    ASSERT_EQ(map->m_mode, 3);
    const QString message =
        QString::fromUtf8("Signal values (green) less than 15° indicate non-operable condition");
    EXPECT_EQ(Status(*dialog), message);
    const std::vector<double> before = map->m_signal;

    Type(Edit(*dialog, CTyloDlg::IDC_TILT), "10");
    EXPECT_NE(map->m_signal, before);
    const std::vector<double> tilted = map->m_signal;
    Type(Edit(*dialog, CTyloDlg::IDC_LATITUDE), "-30");
    EXPECT_NE(map->m_signal, tilted);

    dialog->SetStatusText("something else");
    MoveMouse(map, At(*dialog, 30, 30));
    EXPECT_EQ(Status(*dialog), message);
}

} // namespace
