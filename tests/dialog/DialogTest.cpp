// The main dialog's controls: layout, tab order, data exchange, the
// up-downs, the sensor controls and the tab pages.
#include "DialogFixture.h"
#include "GermanLocale.h"

#include "core/common/NumberText.h"
#include "gui/browser/BrowserWindow.h"
#include "gui/dialog/TabControl.h"
#include "gui/dialog/UpDown.h"
#include "gui/maps/MagneticMap.h"
#include "gui/view3d/Mag3DView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

#include <clocale>
#include <cstdlib>
#include <cstring>

using DialogTest = DialogFixture;

namespace {
// The Sensor tab's status line starts with this fixed hint and goes on with text about the
// machine's OpenGL, so the tab test only checks that the status starts with it.
const char kSensorHint[] = "Drag mouse to rotate, press Ctrl and drag to zoom.              OpenGL: ";
}

// Open is given no prepare step, so everything checked here is the dialog's start state: size,
// places, tabs, list items and disabled Copy and Print.
TEST_F(DialogTest, LaysOutTemplate102WithAPageThatHoldsThePicture)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Tylo");
    // Like the control places below, this size comes from the template's dialog units under the
    // conversion the next comment gives.
    EXPECT_EQ(dialog->size(), QSize(482, 592));

    // Dialog units: 1.5 pixels across, 1.625 down, rounded half away from 0.
    const struct {
        int id;
        QRect pixels;
    } places[] = {
        {CTyloDlg::IDOK, {345, 549, 117, 29}},
        {CTyloDlg::IDC_HELP_TEXT, {11, 11, 290, 28}},
        {CTyloDlg::IDC_TAB, {11, 46, 461, 348}},
        {CTyloDlg::IDCANCEL, {396, 509, 66, 23}},
    };
    // Each failure message carries the control id, so a mismatch names the control that moved.
    for (const auto& p : places)
        EXPECT_EQ(dialog->GetDlgItem(p.id)->geometry(), p.pixels) << p.id;

    CMagneticMap* map = dialog->Map();
    // The map is a child of the tab page, so its geometry is measured from the page's corner, not
    // from the dialog's.
    EXPECT_EQ(map->geometry(), QRect(10, 12, 439, 286));
    // The contents rect excludes any frame, so the whole picture fits inside the frame without
    // clipping.
    EXPECT_GE(map->contentsRect().width(), kMapPictureWidth);
    EXPECT_GE(map->contentsRect().height(), kMapPictureHeight);
    // The 3-D view takes the map's rectangle, and only one of the two is visible at a time.
    EXPECT_EQ(dialog->View()->geometry(), map->geometry());
    // The status line moves below the page: page left + 10, page bottom + 50.
    EXPECT_EQ(dialog->GetDlgItem(CTyloDlg::IDC_STATUS)->geometry(), QRect(20, 348, 440, 16));
    // The label still holds the template's placeholder, because nothing has written a status yet.
    EXPECT_EQ(qobject_cast<QLabel*>(dialog->GetDlgItem(CTyloDlg::IDC_STATUS))->text(),
              "Status text");

    const QTabBar* bar = dialog->TabControl()->TabBar();
    // With the tabs drawn below the page, the bar's top must not lie above the map's bottom.
    EXPECT_EQ(bar->shape(), QTabBar::RoundedSouth);
    EXPECT_GE(bar->geometry().top(), map->geometry().bottom());
    QStringList tabs;
    for (int i = 0; i < bar->count(); ++i)
        tabs << bar->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Inclination", "Total field", "Declination", "Sensor", "Active Zones"}));
    // The first tab, Inclination, is current, so the map shows while the 3-D view and the browser
    // stay hidden.
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_TRUE(map->isVisible());
    EXPECT_FALSE(dialog->View()->isVisible());
    // ASSERT stops the test here, so a null browser is never dereferenced on the next line.
    ASSERT_NE(dialog->Browser(), nullptr);
    EXPECT_FALSE(dialog->Browser()->isVisible());

    const struct {
        int id;
        QStringList items;
    } lists[] = {
        {CTyloDlg::IDC_EAST_WEST, {"E", "W"}},
        {CTyloDlg::IDC_NORTH_SOUTH, {"N", "S"}},
        {CTyloDlg::IDC_SENSOR_TYPE, {"Generic", "Orlan"}},
    };
    // Items are compared in order. Other tests reach the second item (W, S, Orlan) with one Down
    // key, and the sensor type is stored as this index (Orlan is 1).
    for (const auto& l : lists) {
        QStringList items;
        for (int i = 0; i < Combo(*dialog, l.id)->count(); ++i)
            items << Combo(*dialog, l.id)->itemText(i);
        EXPECT_EQ(items, l.items);
    }
    // Both start disabled on the first tab; the tab test shows which pages enable them.
    EXPECT_FALSE(dialog->GetDlgItem(CTyloDlg::IDC_COPY)->isEnabled());
    EXPECT_FALSE(dialog->GetDlgItem(CTyloDlg::IDC_PRINT)->isEnabled());
}

TEST_F(DialogTest, TabKeyVisitsTheEnabledTabStopsInTemplateOrder)
{
    auto dialog = Open();
    // Keyboard focus and Tab only move in the active window, so the test waits for activation
    // first.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    const int order[] = {CTyloDlg::IDOK,          CTyloDlg::IDC_NEXT,      CTyloDlg::IDC_START_OVER,
                         CTyloDlg::IDC_MODEL_YEAR, CTyloDlg::IDC_HEADING,   CTyloDlg::IDC_LONGITUDE,
                         CTyloDlg::IDC_EAST_WEST,  CTyloDlg::IDC_LATITUDE,  CTyloDlg::IDC_NORTH_SOUTH,
                         CTyloDlg::IDC_SENSOR_TYPE, CTyloDlg::IDC_ROTATION, CTyloDlg::IDC_TILT,
                         CTyloDlg::IDC_COPY,       CTyloDlg::IDC_PRINT,     CTyloDlg::IDC_MANUAL,
                         CTyloDlg::IDCANCEL,       CTyloDlg::IDC_SIMPLIFY};
    // Tab skips disabled controls, so the expected cycle keeps only the enabled ones (at opening,
    // Copy and Print are not).
    std::vector<QWidget*> expected;
    for (int id : order)
        if (dialog->GetDlgItem(id)->isEnabled())
            expected.push_back(dialog->GetDlgItem(id));
    expected.front()->setFocus(Qt::TabFocusReason);
    // The loop runs one stop past the end, so the last Tab must wrap to the first control: with n
    // stops, i = n checks expected[0].
    for (std::size_t i = 0; i <= expected.size(); ++i) {
        QWidget* want = expected[i % expected.size()];
        EXPECT_EQ(QApplication::focusWidget(), want) << "stop " << i;
        // Tab goes to whatever holds focus, so after a wrong stop the walk still goes on and each
        // later position is reported.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// Each case opens a fresh dialog at latitude 5 with "N" (0) or "S" (1). Only the leading number
// counts: "12abc" gives 12, and "1,2,3" gives 1.2 because reading stops at the second comma. With
// "S" the typed value is negated, so "10" gives -10 and "-1" gives +1.
TEST_F(DialogTest, TypedLatitudeReachesTheMapSignedByItsHemisphere)
{
    const struct {
        int south;
        const char* typed;
        double mapLatitude;
    } cases[] = {
        {0, "-", 5.0},     // not a number yet: the latitude stays
        {0, "-1", -1.0},   // with "N", south of the equator
        {0, "12abc", 12.0},
        {0, "12,5", 12.5}, // a comma between digits is a decimal point too
        {0, "1,2,3", 1.2},
        {0, ",5", 5.0},    // no digit before it: no number
        {0, "nan", 5.0},   // not finite: no number either
        {0, "-inf", 5.0},
        {1, "-1", 1.0},
        {1, "10", -10.0},
    };
    for (const auto& c : cases) {
        auto dialog = Open([&](CTyloDlg& d) {
            d.m_settings.latitude = 5;
            d.m_settings.south = c.south;
        });
        // Type clears the edit and then types one key at a time, so each prefix is read as well.
        // For "-1", the "-" first leaves 5, then "-1" gives -1.
        Type(Edit(*dialog, CTyloDlg::IDC_LATITUDE), c.typed);
        EXPECT_DOUBLE_EQ(dialog->Map()->m_latitude, c.mapLatitude) << c.typed;
        // The edit keeps exactly what was typed; the dialog does not reformat it while the user
        // types.
        EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_LATITUDE)->text(), c.typed);
    }
}

// What the user types with a decimal comma is read and written back with a
// point; what is not a finite number reaches neither the 3-D view nor the
// settings file.
TEST_F(DialogTest, EditsReadADecimalCommaAndNoNonFiniteValue)
{
    auto dialog = Open([](CTyloDlg& d) {
        d.m_settings.heading = 10;
        d.m_settings.latitude = 20;
        d.m_settings.longitude = 30;
        d.m_settings.rotation = 40;
        d.m_settings.tilt = 50;
    });
    // Member pointers let one loop check each edit against the setting it writes.
    const struct {
        int id;
        const double SurveySettings::*value;
        double before;
    } edits[] = {
        {CTyloDlg::IDC_HEADING, &SurveySettings::heading, 10},
        {CTyloDlg::IDC_LATITUDE, &SurveySettings::latitude, 20},
        {CTyloDlg::IDC_LONGITUDE, &SurveySettings::longitude, 30},
        {CTyloDlg::IDC_ROTATION, &SurveySettings::rotation, 40},
        {CTyloDlg::IDC_TILT, &SurveySettings::tilt, 50},
    };
    for (const auto& e : edits) {
        // Every prefix of these strings as it is typed ("n", "na", "i", "in" and so on) must also
        // leave the setting at its earlier value.
        for (const char* typed : {"nan", "inf", "NaN(1)"}) {
            Type(Edit(*dialog, e.id), typed);
            EXPECT_EQ(dialog->m_settings.*e.value, e.before) << e.id << " " << typed;
        }
        // Typed, "1e999" would pass through "1e99"; pasted, it comes whole.
        Edit(*dialog, e.id)->setText("-1e999");
        EXPECT_EQ(dialog->m_settings.*e.value, e.before) << e.id << " -1e999";
    }
    // An angle beyond a whole turn is no number either ("1e300" would
    // garble the diagram and the settings file); the turn itself is an
    // angle.
    for (const auto& e : edits) {
        // Only heading, rotation and tilt are held to one turn here; latitude and longitude are
        // skipped.
        if (e.value == &SurveySettings::latitude || e.value == &SurveySettings::longitude)
            continue;
        // "-360.5" lies just past a whole turn and "1e99" far past it; neither may change the
        // setting.
        for (const char* pasted : {"1e300", "-360.5", "1e99"}) {
            Edit(*dialog, e.id)->setText(QString::fromLatin1(pasted));
            EXPECT_EQ(dialog->m_settings.*e.value, e.before) << e.id << " " << pasted;
        }
        // Exactly -360 is accepted, so the limit is inclusive.
        Edit(*dialog, e.id)->setText(QStringLiteral("-360"));
        EXPECT_EQ(dialog->m_settings.*e.value, -360) << e.id;
        // Restoring the earlier value keeps the final orientation and file checks on the values
        // set when the dialog opened.
        Edit(*dialog, e.id)->setText(QString::number(e.before));
    }
    double angle = 0, rotation = 0, heading = 0;
    int type = 0;
    // The result confirms tilt is still 50: for a Generic sensor with forView 1 the angle is 90
    // minus the tilt, 90 − 50 = 40.
    dialog->GetSensorOrientation(1, angle, rotation, heading, type);
    EXPECT_DOUBLE_EQ(angle, 40);
    // In the saved file, numbers have two decimals and a hemisphere letter, and no rejected value
    // from above appears.
    TheApp().SaveSettings();
    const std::string file = ReadText(TheApp().m_profilePath);
    for (const char* line : {"HEADING=10.00", "LONGITUDE=30.00E", "LATITUDE=20.00N", "ROTATION=40.00", "TILT=50.00"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;

    // Typed with a decimal comma, "48,15" reaches both the settings and the map as 48.15.
    Type(Edit(*dialog, CTyloDlg::IDC_LATITUDE), "48,15");
    EXPECT_DOUBLE_EQ(dialog->m_settings.latitude, 48.15);
    EXPECT_DOUBLE_EQ(dialog->Map()->m_latitude, 48.15);
    // ShowInputs writes the settings back into the edits, with a point as the decimal separator.
    dialog->ShowInputs();
    EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_LATITUDE)->text(), "48.15");
}

// The inputs have one copy, the application object's: what is typed is in
// it at once, for the settings file and for the map window, which reads it.
TEST_F(DialogTest, TypedInputsAreTheApplicationsAtOnce)
{
    auto dialog = Open();
    Type(Edit(*dialog, CTyloDlg::IDC_HEADING), "33");
    Type(Edit(*dialog, CTyloDlg::IDC_TILT), "12");
    EXPECT_EQ(TheApp().m_settings.heading, 33);
    EXPECT_EQ(TheApp().m_settings.tilt, 12);
    // The map holds a pointer to the application's settings, not a copy, so each typed change is
    // there at once.
    EXPECT_EQ(dialog->Map()->m_settings, &TheApp().m_settings);
}

TEST_F(DialogTest, ChoosingTheOtherHemisphereNegatesTheSiteAtOnce)
{
    const struct {
        int list;
        double mapLongitude, mapLatitude;
    } cases[] = {
        {CTyloDlg::IDC_EAST_WEST, -10, 20},
        {CTyloDlg::IDC_NORTH_SOUTH, 10, -20},
    };
    for (const auto& c : cases) {
        auto dialog = Open([](CTyloDlg& d) {
            d.m_settings.longitude = 10;
            d.m_settings.latitude = 20;
        });
        // Down on a closed combo box selects the next item without opening the list; only the
        // chosen coordinate changes sign.
        QTest::keyClick(Combo(*dialog, c.list), Qt::Key_Down);
        EXPECT_EQ(Combo(*dialog, c.list)->currentIndex(), 1);
        EXPECT_DOUBLE_EQ(dialog->Map()->m_longitude, c.mapLongitude);
        EXPECT_DOUBLE_EQ(dialog->Map()->m_latitude, c.mapLatitude);
    }
}

// Heading and rotation stop at ±180 and tilt at ±90. A step goes to the next whole number:
// "-178.7" down gives -179, then -180, and after that it stops, so 4 steps make 2 changes. "180"
// up is already at the end, so 0 changes.
TEST_F(DialogTest, UpDownsStepWholeNumbersAndStopAtTheEndsOfTheirRange)
{
    // The enum values index spins, edits and values, so its order must match theirs.
    enum Input { Heading, Rotation, Tilt };
    const struct {
        Input input;
        const char* start;
        int delta;
        int steps;
        bool keys; // the Up/Down keys in the edit instead of the arrows
        const char* end;
        int changes;
    } cases[] = {
        {Heading, "179", +1, 3, false, "180", 1},
        {Heading, "-178.7", -1, 4, false, "-180", 2},
        {Rotation, "180", +1, 2, false, "180", 0},
        {Rotation, "-179", -1, 1, true, "-180", 1},
        {Tilt, "88", +1, 5, false, "90", 2},
        {Tilt, "-89", -1, 3, true, "-90", 1},
        {Tilt, "abc", +1, 1, false, "1", 1}, // no number: from 0
    };
    const int spins[] = {CTyloDlg::IDC_HEADING_SPIN, CTyloDlg::IDC_ROTATION_SPIN,
                         CTyloDlg::IDC_TILT_SPIN};
    const int edits[] = {CTyloDlg::IDC_HEADING, CTyloDlg::IDC_ROTATION, CTyloDlg::IDC_TILT};
    for (const auto& c : cases) {
        auto dialog = Open();
        auto* spin = qobject_cast<CUpDown*>(dialog->GetDlgItem(spins[c.input]));
        QLineEdit* edit = Edit(*dialog, edits[c.input]);
        ASSERT_TRUE(spin && edit);
        EXPECT_EQ(spin->Buddy(), edit);
        Type(edit, c.start);
        // The spy is created after the start text is typed, so it counts only the changes the
        // steps make.
        QSignalSpy changes(edit, &QLineEdit::textChanged);
        for (int i = 0; i < c.steps; ++i) {
            if (c.keys)
                QTest::keyClick(edit, c.delta > 0 ? Qt::Key_Up : Qt::Key_Down);
            else
                QTest::mouseClick(c.delta > 0 ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
        }
        EXPECT_EQ(edit->text(), c.end) << c.start;
        EXPECT_EQ(changes.count(), c.changes) << c.start;
        double end = 0;
        // The expected end text is read into the number the setting must hold.
        ScanDouble(c.end, end);
        const double values[] = {dialog->m_settings.heading, dialog->m_settings.rotation, dialog->m_settings.tilt};
        EXPECT_DOUBLE_EQ(values[c.input], end) << c.start;
        if (c.input == Heading) {
            // The map reads its heading from the inputs.
            EXPECT_DOUBLE_EQ(dialog->Map()->Settings().heading, end);
        }
    }
}

// Down selects Orlan (1) and Up goes back to Generic (0). Only the three tilt controls hide for
// Orlan, and both labels keep their text either way.
TEST_F(DialogTest, OrlanHidesTheTiltControlsAndGenericShowsThemAgain)
{
    auto dialog = Open();
    const int tiltControls[] = {CTyloDlg::IDC_TILT_LABEL, CTyloDlg::IDC_TILT, CTyloDlg::IDC_TILT_SPIN};
    const int rotationControls[] = {CTyloDlg::IDC_ROTATION_LABEL, CTyloDlg::IDC_ROTATION,
                                    CTyloDlg::IDC_ROTATION_SPIN};
    QComboBox* type = Combo(*dialog, CTyloDlg::IDC_SENSOR_TYPE);
    for (const auto& [key, orlan] : {std::pair{Qt::Key_Down, true}, std::pair{Qt::Key_Up, false}}) {
        QTest::keyClick(type, key);
        EXPECT_EQ(dialog->m_settings.sensorType, orlan ? 1 : 0);
        for (int id : tiltControls)
            EXPECT_EQ(dialog->GetDlgItem(id)->isVisible(), !orlan) << id;
        for (int id : rotationControls)
            EXPECT_TRUE(dialog->GetDlgItem(id)->isVisible()) << id;
        EXPECT_EQ(qobject_cast<QLabel*>(dialog->GetDlgItem(CTyloDlg::IDC_TILT_LABEL))->text(),
                  "Tilt angle:");
        EXPECT_EQ(qobject_cast<QLabel*>(dialog->GetDlgItem(CTyloDlg::IDC_ROTATION_LABEL))->text(),
                  "Rotation:");
    }
}

// The tabs are clicked in the order Sensor, Active Zones, Declination, Inclination, Total field.
// The map mode follows the tab index for tabs 0 to 2 and is 3 for Active Zones. Copy is enabled on
// Sensor and Active Zones, Print only on Active Zones.
TEST_F(DialogTest, ClickedTabsShowTheirPageAndSetCopyAndPrint)
{
    const struct {
        int tab;
        bool view; // else the map window
        int mapMode;
        bool copy, print;
    } clicks[] = {
        {3, true, 0, true, false},  {4, false, 3, true, true},  {2, false, 2, false, false},
        {0, false, 0, false, false}, {1, false, 1, false, false},
    };
    auto dialog = Open();
    QTabBar* bar = dialog->TabControl()->TabBar();
    auto* status = qobject_cast<QLabel*>(dialog->GetDlgItem(CTyloDlg::IDC_STATUS));
    for (const auto& c : clicks) {
        // Clicking the centre of the tab's rectangle, as a user would, runs the bar's own click
        // handling rather than setting the index directly.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(c.tab).center());
        EXPECT_EQ(bar->currentIndex(), c.tab);
        EXPECT_EQ(dialog->View()->isVisible(), c.view) << c.tab;
        EXPECT_EQ(dialog->Map()->isVisible(), !c.view) << c.tab;
        EXPECT_FALSE(dialog->Browser()->isVisible());
        if (!c.view) {
            EXPECT_EQ(dialog->Map()->m_mode, c.mapMode) << c.tab;
        } else {
            // The hint is followed by machine-dependent OpenGL text, so only the start is
            // compared.
            EXPECT_TRUE(status->text().startsWith(kSensorHint)) << status->text().toStdString();
        }
        EXPECT_EQ(dialog->GetDlgItem(CTyloDlg::IDC_COPY)->isEnabled(), c.copy) << c.tab;
        EXPECT_EQ(dialog->GetDlgItem(CTyloDlg::IDC_PRINT)->isEnabled(), c.print) << c.tab;
    }
}

// Going from one map tab to another (2, then 0) takes no snapshot; going from Sensor (3) to Active
// Zones (4) takes exactly one.
TEST_F(DialogTest, LeavingTheSensorTabTakesASnapshotAndLeavingAMapDoesNot)
{
    auto dialog = Open();
    QTabBar* bar = dialog->TabControl()->TabBar();
    const auto click = [&](int tab) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    };
    click(2);
    click(0);
    EXPECT_EQ(dialog->View()->m_snapshotTaken, 0);
    click(3);
    click(4);
    EXPECT_EQ(dialog->View()->m_snapshotTaken, 1);
}

TEST_F(DialogTest, NumbersAreShownInTheCLocaleRoundedByTheirFormats)
{
    // A German user's locale, for the C library and for Qt.
    GermanLocale german;
    // If the German locale is not installed, the test fails here with kMissing as its message.
    ASSERT_TRUE(german.Took()) << GermanLocale::kMissing;
    // A default-constructed QLocale holds the current default, so the guard can restore it even
    // when an assertion returns early.
    const QLocale qtLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(qtLocale); });

    auto dialog = Open([](CTyloDlg& d) {
        d.m_settings.latitude = 45;
        d.m_settings.longitude = 12.345678;
        d.m_settings.heading = 12.3456789;
        d.m_settings.rotation = -0.5;
        d.m_settings.tilt = 45;
    });
    // Latitude and longitude are shown with two decimals (12.345678 gives 12.35). Heading,
    // rotation and tilt are shown without trailing zeros, heading rounded to 12.3457, all with a
    // point despite the German locale.
    const struct {
        int id;
        const char* text;
    } texts[] = {
        {CTyloDlg::IDC_LATITUDE, "45.00"}, {CTyloDlg::IDC_LONGITUDE, "12.35"},
        {CTyloDlg::IDC_HEADING, "12.3457"}, {CTyloDlg::IDC_ROTATION, "-0.5"},
        {CTyloDlg::IDC_TILT, "45"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(Edit(*dialog, t.id)->text(), t.text);
    // What is shown is what the dialog works with.
    EXPECT_DOUBLE_EQ(dialog->m_settings.longitude, 12.35);
    EXPECT_DOUBLE_EQ(dialog->m_settings.heading, 12.3457);

    // Even under the German locale the file has points and two decimals, so tilt 45 is written
    // "45.00".
    TheApp().SaveSettings();
    const std::string file = ReadText(TheApp().m_profilePath);
    EXPECT_NE(file.find("LATITUDE=45.00N"), std::string::npos) << file;
    EXPECT_NE(file.find("TILT=45.00"), std::string::npos) << file;
}

// The site is given signed. A negative value selects W or S (index 1) and its magnitude goes in
// the edit; zero counts as E and N, and 179.811 is rounded to "179.81".
TEST_F(DialogTest, SiteFromTheMapFillsTheInputsWithoutHandingThemBack)
{
    const struct {
        double longitude, latitude;
        const char *lonText, *latText;
        int west, south;
    } sites[] = {
        {-10.5, -20.25, "10.50", "20.25", 1, 1},
        {0, 0, "0.00", "0.00", 0, 0},
        {179.811, 85.66, "179.81", "85.66", 0, 0},
    };
    for (const auto& s : sites) {
        auto dialog = Open([](CTyloDlg& d) {
            d.m_settings.longitude = 1;
            d.m_settings.latitude = 2;
            d.m_settings.heading = 3;
        });
        // The heading 33 is written as well, shown without decimals.
        dialog->SetSiteFromMap(s.longitude, s.latitude, 33);
        EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_LONGITUDE)->text(), s.lonText);
        EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_LATITUDE)->text(), s.latText);
        EXPECT_EQ(Edit(*dialog, CTyloDlg::IDC_HEADING)->text(), "33");
        EXPECT_EQ(Combo(*dialog, CTyloDlg::IDC_EAST_WEST)->currentIndex(), s.west);
        EXPECT_EQ(Combo(*dialog, CTyloDlg::IDC_NORTH_SOUTH)->currentIndex(), s.south);
        // Written with the notifications held back: the map keeps its site.
        EXPECT_DOUBLE_EQ(dialog->Map()->m_longitude, 1);
        EXPECT_DOUBLE_EQ(dialog->Map()->m_latitude, 2);
    }
}

// Generic gives the tilt (30) for forView 0 and 90 minus the tilt (60) for forView 1. Orlan gives
// 30 and 90. Rotation, heading and type pass through unchanged.
TEST_F(DialogTest, SensorOrientationForTheViewAndForTheDiagram)
{
    const struct {
        int type, forView;
        double angle;
    } cases[] = {{0, 0, 30}, {0, 1, 60}, {1, 0, 30}, {1, 1, 90}};
    for (const auto& c : cases) {
        auto dialog = Open([&](CTyloDlg& d) {
            d.m_settings.tilt = 30;
            d.m_settings.rotation = -45;
            d.m_settings.heading = 10;
            d.m_settings.sensorType = c.type;
        });
        double angle = 0, rotation = 0, heading = 0;
        // The type starts at -1, so a call that never writes it fails even for type 0.
        int type = -1;
        dialog->GetSensorOrientation(c.forView, angle, rotation, heading, type);
        EXPECT_DOUBLE_EQ(angle, c.angle);
        EXPECT_DOUBLE_EQ(rotation, -45);
        EXPECT_DOUBLE_EQ(heading, 10);
        EXPECT_EQ(type, c.type);
    }
}

// The program folder has no solutions.ini. DoModal shows one message box before the window
// appears, then runs with the solution controls disabled.
TEST_F(DialogTest, MissingSolutionsFileWarnsOnceBeforeTheDialogShows)
{
    TheApp().programFolder = m_temp.path().toStdString(); // no solutions.ini there
    // The dialog is built directly instead of through Open, because DoModal initialises and shows
    // it itself.
    CTyloDlg dialog(TheApp().ForDialog());
    TheApp().m_mainWnd = &dialog;
    bool checked = false;
    // This zero-delay timer runs inside DoModal's event loop once the dialog is up, so the checks
    // see the shown dialog.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.TabControl()->GetCurSel(), 0);
        EXPECT_TRUE(dialog.Map()->isVisible());
        for (int id : {CTyloDlg::IDOK, CTyloDlg::IDC_NEXT, CTyloDlg::IDC_START_OVER,
                       CTyloDlg::IDC_HELP_TEXT})
            EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
        // Enter does nothing: SOLUTION is disabled.
        QTest::keyClick(Edit(dialog, CTyloDlg::IDC_HEADING), Qt::Key_Return);
        // Return on the edit would press the default button, but that button is disabled, so the
        // dialog stays open on the first tab.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.TabControl()->GetCurSel(), 0);
        checked = true;
        // Escape rejects the dialog and ends DoModal's loop. checked is set first, so a timer that
        // never ran shows up as a failure after DoModal returns.
        QTest::keyClick(Edit(dialog, CTyloDlg::IDC_HEADING), Qt::Key_Escape);
    });
    dialog.DoModal();
    EXPECT_TRUE(checked);
    EXPECT_EQ(m_boxes, QStringList({"Failed to load file \"solutions.ini\". Please re-install TYLO"}));
    // The box's parent was not yet visible, which shows the warning came before the dialog
    // appeared.
    EXPECT_EQ(m_boxParentVisible, QList<bool>({false}));
}

TEST_F(DialogTest, PrintRendersTheUnseenSensorOnceAndStartOverKeepsCopyAndPrint)
{
    auto dialog = Open();
    QTabBar* bar = dialog->TabControl()->TabBar();
    // Active Zones (tab 4) enables Print; the 3-D view has never been shown, so no snapshot exists
    // yet.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    ASSERT_EQ(dialog->View()->m_snapshotTaken, 0);

    // The printout shows the sensor even if the "Sensor" tab was never opened.
    QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDC_PRINT), Qt::LeftButton);
    // The fixture's print dialog cancels, yet the sensor is rendered exactly once.
    EXPECT_EQ(dialog->View()->m_snapshotTaken, 1);
    // Rendering for the printout does not switch the visible page.
    EXPECT_FALSE(dialog->View()->isVisible());
    EXPECT_TRUE(dialog->Map()->isVisible());

    // Start over returns to the first tab and map mode 0, but Copy and Print stay enabled, unlike
    // when the dialog first opens.
    QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDC_START_OVER), Qt::LeftButton);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(dialog->Map()->m_mode, 0);
    EXPECT_TRUE(dialog->GetDlgItem(CTyloDlg::IDC_COPY)->isEnabled());
    EXPECT_TRUE(dialog->GetDlgItem(CTyloDlg::IDC_PRINT)->isEnabled());
}
