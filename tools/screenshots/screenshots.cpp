// Takes the manual's screenshots from the real program: the start-up of
// CTyloApp::InitInstance, the real dialog, its real buttons and tabs clicked
// as a user clicks them. Run by scripts/screenshots.sh under Xvfb, in the
// folder that holds WMM.COF; writes PNG files into the folder given.
//
// The run uses a settings file of its own (a temporary shared folder), so the
// pictures show the same survey whoever takes them, and leaves no settings
// behind.
//
// Usage: tylo_screenshots <output folder>

#include "gui/app/TyloApp.h"
#include "gui/dialog/TabControl.h"
#include "gui/dialog/TyloDlg.h"
#include "gui/maps/MagneticMap.h"
#include "gui/view3d/Mag3DView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "gui/platform/PlatformQt.h"

namespace {

// A survey in the Sudbury basin, Ontario: lines run east-west.
const char kSettings[] = "[SURVEY PARAMETERS]\nHEADING=90.00\nLONGITUDE=81.00W\nLATITUDE=46.50N\n"
                         "[SENSOR PARAMETERS]\nTYPE=0\nROTATION=0.00\nTILT=90.00\n"
                         "[OPENGL]\nDRAW TYPE=0\n";

QDir g_out;
int g_failures = 0;

void Settle(int ms = 300)
{
    QTest::qWait(ms);
}

void Save(QWidget* window, const char* name)
{
    Settle();
    const QString path = g_out.filePath(QString::fromLatin1(name));
    if (!window || !window->grab().save(path, "PNG")) {
        std::fprintf(stderr, "tylo_screenshots: cannot write %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
}

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
    Settle();
}

void ClickTab(CTyloDlg& dialog, int tab)
{
    QTabBar* bar = dialog.TabControl()->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    Settle();
}

void Type(CTyloDlg& dialog, int id, const char* text)
{
    auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(id));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// A drag with the left button held, as a user turns the 3-D view.
void Drag(QWidget* widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    Settle();
}

// A modal box the next action opens: saved, then closed with its default
// button.
void SaveNextModal(const char* name, const CTyloDlg& dialog)
{
    QTimer::singleShot(600, [name, &dialog] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == &dialog)
            modal = nullptr; // the box did not open
        Save(modal, name);
        if (modal)
            QTest::keyClick(modal, Qt::Key_Return);
    });
}

// Shortcuts reach the active window only; without a window manager nothing
// gives the activation back when a box closes.
QTemporaryDir g_plan;

// The plan's lines as GeoJSON: six lines 3 km long running north, 200 m
// apart, and eight 4 km long at 60 degrees beside them.
bool WritePlan()
{
    std::string features;
    const auto line = [&](double lon0, double lat0, double lon1, double lat1, const std::string& name) {
        char text[300];
        std::snprintf(text, sizeof text,
                      "%s{\"type\":\"Feature\",\"properties\":{\"name\":\"%s\"},\"geometry\":"
                      "{\"type\":\"LineString\",\"coordinates\":[[%.6f,%.6f],[%.6f,%.6f]]}}",
                      features.empty() ? "" : ",\n", name.c_str(), lon0, lat0, lon1, lat1);
        features += text;
    };
    // Degrees per kilometre at 46.5 N.
    const double lat = 1 / 111.17, lon = 1 / 76.7;
    for (int i = 0; i < 6; ++i)
        line(-81.02 + i * 0.2 * lon, 46.49, -81.02 + i * 0.2 * lon, 46.49 + 3 * lat, "A" + std::to_string(i + 1));
    for (int i = 0; i < 8; ++i) {
        const double lon0 = -81.0 + i * 0.1 * lon, lat0 = 46.495 - i * 0.1732 * lat;
        line(lon0, lat0, lon0 + 3.464 * lon, lat0 + 2 * lat, "B" + std::to_string(i + 1));
    }
    QFile file(g_plan.filePath(QStringLiteral("sudbury-blocks.geojson")));
    const std::string text = "{\"type\":\"FeatureCollection\",\"features\":[\n" + features + "]}\n";
    if (!g_plan.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        std::fprintf(stderr, "tylo_screenshots: cannot write the plan\n");
        ++g_failures;
        return false;
    }
    return true;
}

void Activate(CTyloDlg& dialog)
{
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog))
        std::fprintf(stderr, "tylo_screenshots: the dialog did not become active\n");
}

void Tour(CTyloDlg& dialog)
{
    Activate(dialog);
    Settle(500);

    // The three maps, each alone and with the mouse over the site's
    // neighbourhood for the read-out; the whole window once.
    const char* maps[] = {"map-inclination.png", "map-total-field.png", "map-declination.png"};
    for (int tab = 2; tab >= 0; --tab) {
        ClickTab(dialog, tab);
        QWidget* map = dialog.Map();
        QTest::mouseMove(map, QPoint(map->width() * 3 / 10, map->height() / 3));
        Save(map, maps[tab]);
    }
    Save(&dialog, "window.png");

    // The workflow: the steps' instructions, then the solution.
    Click(dialog.GetDlgItem(CTyloDlg::IDC_NEXT));
    Click(dialog.GetDlgItem(CTyloDlg::IDC_NEXT));
    Save(&dialog, "step-3.png");
    Click(dialog.GetDlgItem(CTyloDlg::IDOK));
    Settle(500);
    Save(&dialog, "solution-sensor.png");

    ClickTab(dialog, 4);
    Save(dialog.Map(), "diagram.png");

    // A one-axis sensor on a line near magnetic north-south, close to the
    // magnetic equator (southern India): no usable mounting, and the warning
    // says what to do.
    ClickTab(dialog, 0);
    static_cast<QComboBox*>(dialog.GetDlgItem(CTyloDlg::IDC_SENSOR_TYPE))->setCurrentIndex(1);
    static_cast<QComboBox*>(dialog.GetDlgItem(CTyloDlg::IDC_EAST_WEST))->setCurrentIndex(0);
    Type(dialog, CTyloDlg::IDC_LATITUDE, "10");
    Type(dialog, CTyloDlg::IDC_LONGITUDE, "78");
    Type(dialog, CTyloDlg::IDC_HEADING, "0");
    SaveNextModal("warning-unusable.png", dialog);
    Click(dialog.GetDlgItem(CTyloDlg::IDOK));
    Settle(800);

    // Lines at 30 degrees in southern Finland: SOLUTION gives tilt 15 and
    // rotation 40. The scene turned by a drag of 270 pixels to the left
    // shows the sensor from behind, its lower end to the right.
    Activate(dialog);
    ClickTab(dialog, 0);
    static_cast<QComboBox*>(dialog.GetDlgItem(CTyloDlg::IDC_SENSOR_TYPE))->setCurrentIndex(0);
    Type(dialog, CTyloDlg::IDC_LATITUDE, "64");
    Type(dialog, CTyloDlg::IDC_LONGITUDE, "26");
    Type(dialog, CTyloDlg::IDC_HEADING, "30");
    Click(dialog.GetDlgItem(CTyloDlg::IDOK));
    Settle(500);
    Drag(dialog.View(), QPoint(350, 140), QPoint(80, 140));
    Save(dialog.View(), "sensor-from-behind.png");

    // A plan of two blocks near Sudbury, as a crew opens it: lines running
    // north and a block at 60 degrees; SOLUTION's one mounting for all, and
    // the diagram with a spoke for each heading.
    if (WritePlan()) {
        Activate(dialog);
        ClickTab(dialog, 0);
        dialog.OpenPlan(g_plan.filePath(QStringLiteral("sudbury-blocks.geojson")).toStdString());
        Settle(300);
        Click(dialog.GetDlgItem(CTyloDlg::IDOK));
        Settle(500);
        Save(&dialog, "plan-solution.png");
        ClickTab(dialog, 4);
        Save(dialog.Map(), "diagram-plan.png");
        Click(dialog.GetDlgItem(CTyloDlg::IDC_START_OVER));
    }

    // The about box, from F1.
    Activate(dialog);
    SaveNextModal("about.png", dialog);
    QTest::keyClick(&dialog, Qt::Key_F1);
    Settle(800);

    dialog.reject();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tylo_screenshots <output folder>\n");
        return 2;
    }
    QTemporaryDir shared;
    if (!shared.isValid() || !QDir(shared.path()).mkpath(QStringLiteral("Brontel/tylo")))
        return 1;
    QFile settings(shared.filePath(QStringLiteral("Brontel/tylo/tylo.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(kSettings) < 0)
        return 1;
    settings.close();
    setenv("TYLO_SHARED_DATA_DIR", qPrintable(shared.path()), 1);

    SetDefaultGlSurfaceFormat();
    QApplication application(argc, argv);
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    if (!g_out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "tylo_screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    bool toured = false;
    QTimer::singleShot(0, [&] {
        if (CTyloDlg* dialog = TheApp().m_mainWnd) {
            toured = true;
            Tour(*dialog);
        }
    });
    TheApp().InitInstance();
    return toured && g_failures == 0 ? 0 : 1;
}
