// The map window on its own: projection and picking, the marker, the
// read-out, the pages and the diagram page's signal and menu.

#include "MapWindowFixture.h"

#include "core/common/NumberText.h"
#include "core/common/Trace.h"
#include "core/maps/MapProjection.h"
#include "gui/platform/PlatformQt.h"
#include "reference/ReferenceField.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using MagneticMapTest = MapWindowFixture;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const std::string kSignalMessage =
    "Signal values (green) less than 15\xB0 indicate non-operable condition";

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// Makes a folder without "WMM.COF" current while it lives.
class NoCoefficientFile
{
public:
    NoCoefficientFile() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_empty.path()); }
    ~NoCoefficientFile() { QDir::setCurrent(m_previous); }
    std::string Folder() const { return QDir::toNativeSeparators(m_empty.path()).toStdString(); }

private:
    QTemporaryDir m_empty;
    QString m_previous;
};

TEST_F(MagneticMapTest, ProjectsLongitudesOntoTheFrameAndWrapsThemFirst)
{
    const struct {
        double longitude, column;
    } cases[] = {{180, 407.2}, {-180, 26.8}, {0, 217}, {190, 217 - 170 * 190.2 / 180}};
    for (const auto& c : cases) {
        double x = 0, y = 0, column = 0, row = 0;
        m_map->ProjectMap(c.longitude, 0, x, y);
        PlaneToPixel(m_map->m_projection, x, y, column, row);
        EXPECT_NEAR(column, c.column, 0.05) << c.longitude;
        EXPECT_DOUBLE_EQ(row, 141) << c.longitude;
    }
    double x190 = 0, xMinus170 = 0, y = 0;
    m_map->ProjectMap(190, 0, x190, y);
    m_map->ProjectMap(-170, 0, xMinus170, y);
    EXPECT_DOUBLE_EQ(x190, xMinus170);
}

// Away from the equator: the Miller rows of the map's artwork (+-50 degrees
// 57.35 pixels from the equator's row) and of the frame's top and bottom rows
// (the latitudes picked there), and every pixel of the frame picks a place
// that projects back onto that pixel.
TEST_F(MagneticMapTest, LatitudesProjectOntoTheirRowsAndEveryPickComesBack)
{
    const struct {
        double latitude, row;
    } cases[] = {{50, 141 - 57.35}, {-50, 141 + 57.35}, {85.660, 16}, {-85.309, 265}, {-51.195, 200}};
    for (const auto& c : cases) {
        double x = 0, y = 0, column = 0, row = 0;
        m_map->ProjectMap(-110.726, c.latitude, x, y);
        PlaneToPixel(m_map->m_projection, x, y, column, row);
        EXPECT_NEAR(row, c.row, 0.005) << c.latitude;
        EXPECT_NEAR(column, 100, 0.005) << c.latitude;
    }
    for (int column = 27; column < 408; ++column) // column 26 lies beyond 180 W
        for (int row = 16; row < 266; ++row) {
            double longitude = 0, latitude = 0, x = 0, y = 0, c = 0, r = 0;
            m_map->UnprojectMap(column, row, longitude, latitude);
            m_map->ProjectMap(longitude, latitude, x, y);
            PlaneToPixel(m_map->m_projection, x, y, c, r);
            ASSERT_NEAR(c, column, 1e-6) << column << "," << row;
            ASSERT_NEAR(r, row, 1e-6) << column << "," << row;
        }
}

// A site picked far from the equator carries the marker there, in the
// southern and, mirrored about the equator's row, the northern half.
TEST_F(MagneticMapTest, TheMarkerStandsOnAPickedSiteAtAnyLatitude)
{
    SetSite(0, 0, 0);
    Click(100, 200);
    ASSERT_EQ(m_dialog.sites.size(), 1u);
    const double longitude = m_dialog.sites[0].longitude, latitude = m_dialog.sites[0].latitude;
    for (const QPoint site : {QPoint(100, 200), QPoint(100, 82)}) {
        SetSite(longitude, site.y() == 200 ? latitude : -latitude, 0);
        const QImage drawn = Drawn();
        int top = drawn.height(), bottom = -1;
        for (int row = 0; row < drawn.height(); ++row)
            for (int column = 0; column < drawn.width(); ++column)
                if (drawn.pixel(column, row) == kCyan) {
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        // The marker's centre on the site; its tip 24 rows above it, its
        // triangle's last row 4 below.
        EXPECT_EQ(drawn.pixel(site), kCyan) << site.y();
        EXPECT_EQ(drawn.pixel(site.x(), site.y() - 24), kCyan) << site.y();
        EXPECT_EQ(top, site.y() - 24) << site.y();
        EXPECT_EQ(bottom, site.y() + 4) << site.y();
    }
}

// Clicks on picture pixels pick these sites; the frame's edges give values
// just beyond +-180 and short of the poles, passed on unchanged.
TEST_F(MagneticMapTest, AClickPicksThePixelsPlaceAndKeepsTheHeading)
{
    const struct {
        int column, row;
        double longitude, latitude;
    } cases[] = {
        {217, 141, 0, 0},     {26, 141, -180.757, 0}, {407, 141, 179.811, 0},
        {217, 16, 0, 85.660}, {217, 265, 0, -85.309}, {100, 200, -110.726, -51.195},
    };
    SetSite(1, 2, 30);
    for (const auto& c : cases) {
        m_dialog.sites.clear();
        Click(c.column, c.row);
        ASSERT_EQ(m_dialog.sites.size(), 1u) << c.column << " " << c.row;
        const FakeDialog::Site& site = m_dialog.sites.front();
        EXPECT_NEAR(site.longitude, c.longitude, 0.0005) << c.column;
        EXPECT_NEAR(site.latitude, c.latitude, 0.0005) << c.row;
        EXPECT_EQ(site.heading, 30);
        EXPECT_EQ(m_map->m_longitude, site.longitude);
        EXPECT_EQ(m_map->m_latitude, site.latitude);
        EXPECT_EQ(m_settings.heading, 30) << "the map never writes its inputs";
    }
}

// The window's one-pixel frame is no part of the picture: window pixel
// (218, 142) is picture pixel (217, 141), the map's centre.
TEST_F(MagneticMapTest, PicturePixelsAreTheWindowsPixelsInsideItsFrame)
{
    ASSERT_EQ(m_map->PictureOrigin(), QPoint(1, 1));
    QTest::mouseClick(m_map.get(), Qt::LeftButton, {}, QPoint(218, 142));
    ASSERT_EQ(m_dialog.sites.size(), 1u);
    EXPECT_EQ(m_dialog.sites[0].longitude, 0);
    EXPECT_EQ(m_dialog.sites[0].latitude, 0);

    SetSite(kNaN, 0, 0); // the picture alone
    const QImage shown = m_map->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(1, 1), kCorner);
    EXPECT_EQ(shown.pixel(1 + 217, 1 + 141), kLand);
    EXPECT_NE(shown.pixel(0, 0), kCorner); // the frame
}

// The place of a picture pixel, by the Miller formulas with the frame's
// centre (217, 141) and scales written out here.
void PixelPlace(double column, double row, double& longitude, double& latitude)
{
    longitude = (column - 217) / 60.542538 * 180 / M_PI;
    latitude = (std::atan(std::exp(0.8 * (141 - row) / 60.13861)) - M_PI / 4) / 0.4 * 180 / M_PI;
}

// The read-out's numbers against the field GeographicLib gives at the
// pixel's place in 2025.0, each within its printed rounding (and the single
// precision the window reads the field in).
void ExpectReadOut(const std::string& text, double column, double row)
{
    double longitude = 0, latitude = 0;
    PixelPlace(column, row, longitude, latitude);
    const ReferenceField field = ReferenceFieldAt(2025.0, longitude, latitude);
    char lonLetter = 0, latLetter = 0;
    double lon = NAN, lat = NAN, declination = NAN, inclination = NAN, total = NAN;
    int end = 0;
    const CNumericLocale c; // the tests run under a German locale
    const int read = std::sscanf(text.c_str(),
                                 "Lon:%lf\xB0%c Lat:%lf\xB0%c   Declination: %lf\xB0   Inclination: %lf\xB0   "
                                 "Total Field: %lfnT\n%n",
                                 &lon, &lonLetter, &lat, &latLetter, &declination, &inclination, &total, &end);
    ASSERT_EQ(read, 7) << text;
    EXPECT_EQ(static_cast<std::size_t>(end), text.size()) << text;
    EXPECT_NEAR(lonLetter == 'E' ? lon : -lon, longitude, 0.005 + 1e-9) << text;
    EXPECT_NEAR(latLetter == 'N' ? lat : -lat, latitude, 0.005 + 1e-9) << text;
    EXPECT_NEAR(declination, field.declination, 0.5 + 1e-4) << text;
    EXPECT_NEAR(inclination, field.inclination, 0.005 + 1e-4) << text;
    EXPECT_NEAR(total, field.totalField, 0.005 + 0.004) << text;
}

// Picture (217, 141) reads longitude and latitude 0: shown as 0.00 W and
// 0.00 S (only values above 0 count as east and north).
TEST_F(MagneticMapTest, TheReadOutFollowsTheMouseInsideTheFrameOnly)
{
    SetSite(5, 6, 7);
    MoveMouse(m_map.get(), At(217, 141));
    ASSERT_EQ(m_dialog.statusTexts.size(), 1u);
    EXPECT_EQ(m_dialog.statusTexts[0].rfind("Lon:0.00\xB0W Lat:0.00\xB0S   Declination: ", 0), 0u)
        << m_dialog.statusTexts[0];
    ExpectReadOut(m_dialog.statusTexts[0], 217, 141);
    MoveMouse(m_map.get(), At(350, 60));
    ASSERT_EQ(m_dialog.statusTexts.size(), 2u);
    EXPECT_TRUE(StartsWith(m_dialog.statusTexts[1], "Lon:125.87\xB0" "E Lat:65.50\xB0N   "))
        << m_dialog.statusTexts[1];
    ExpectReadOut(m_dialog.statusTexts[1], 350, 60);

    // Outside the frame the last text stays; a move never moves the site.
    for (QPoint p : {At(25, 141), At(408, 141), At(217, 15), At(217, 266)})
        MoveMouse(m_map.get(), p);
    EXPECT_EQ(m_dialog.statusTexts.size(), 2u);
    EXPECT_TRUE(m_dialog.sites.empty());
    EXPECT_EQ(m_map->m_longitude, 5);
}

TEST_F(MagneticMapTest, WithoutTheCoefficientFileTheReadOutSaysSoAndAPickStillMoves)
{
    NoCoefficientFile noFile;
    Click(217, 141);
    ASSERT_EQ(m_dialog.statusTexts.size(), 1u);
    EXPECT_EQ(m_dialog.statusTexts[0], "Lon:0.00\xB0W Lat:0.00\xB0S   Field unknown: cannot read "
                                       "\"WMM.COF\" in folder \"" + noFile.Folder() + "\" (no such file)");
    ASSERT_EQ(m_dialog.sites.size(), 1u);
    EXPECT_EQ(m_map->m_longitude, 0);
}

TEST_F(MagneticMapTest, ClicksOutsideTheFrameAndOnTheDiagramChangeNothing)
{
    SetSite(5, 6, 7);
    // (A null point would mean the window's centre to QTest: the frame's
    // pixel (0, 1) stands for the frame.)
    for (QPoint p : {At(25, 141), At(408, 141), At(217, 15), At(217, 266), QPoint(0, 1)})
        QTest::mouseClick(m_map.get(), Qt::LeftButton, {}, p);
    m_map->SelectPage(4);
    const std::size_t texts = m_dialog.statusTexts.size();
    Click(217, 141);
    EXPECT_TRUE(m_dialog.sites.empty());
    EXPECT_EQ(m_dialog.statusTexts.size(), texts);
    EXPECT_EQ(m_map->m_longitude, 5);
    EXPECT_EQ(m_map->m_latitude, 6);
    EXPECT_EQ(m_map->m_mode, 3);
}

// The marker is a picture of the arrow turned about its centre; which way
// it points is read from the drawn map: arrow pixels lie ahead of the site
// along the heading, none behind it.
TEST_F(MagneticMapTest, TheMarkerPointsAlongTheHeadingWithItsWhiteLeftOut)
{
    const struct {
        double heading;
        int size;
    } cases[] = {{0, 48}, {90, 0}, {45, 68}, {-135, 68}, {200, 0}}; // 0: size not checked
    const QPoint site(217, 141); // longitude 0, latitude 0
    for (const auto& c : cases) {
        SetSite(0, 0, c.heading);
        if (c.size) {
            EXPECT_EQ(m_map->RotateMarker(c.heading).size(), QSize(c.size, c.size)) << c.heading;
        }
        const QImage drawn = Drawn();
        const double a = c.heading * M_PI / 180;
        int ahead = 0, behind = 0, other = 0;
        for (int row = 0; row < drawn.height(); ++row)
            for (int column = 0; column < drawn.width(); ++column) {
                const QRgb p = drawn.pixel(column, row);
                if (p == kCyan) {
                    // Distance along the heading (clockwise from up).
                    const double along = (column - site.x()) * std::sin(a) - (row - site.y()) * std::cos(a);
                    ahead += along > 12;
                    behind += along < -12;
                } else if (p != kLand && !(column == 0 && row == 0)) {
                    ++other; // white of the marker, or anything else
                }
            }
        EXPECT_GT(ahead, 10) << c.heading;
        EXPECT_EQ(behind, 0) << c.heading;
        EXPECT_EQ(other, 0) << c.heading;
        EXPECT_EQ(drawn.pixel(site), kCyan) << c.heading; // the site lies in the triangle
    }
    // Unturned, the marker is the picture itself.
    EXPECT_EQ(m_map->RotateMarker(0), TestMarker());
    EXPECT_EQ(m_map->RotateMarker(45).pixel(0, 0), kWhite);
}

TEST_F(MagneticMapTest, ANonFiniteHeadingOrSiteDrawsThePictureAlone)
{
    const struct {
        double longitude, latitude, heading;
    } cases[] = {{0, 0, kNaN}, {0, 0, kInf}, {kNaN, 0, 0}, {-kInf, 0, 0},
                 {0, kNaN, 0}, {0, kInf, 0}, {0, 1e300, 0}};
    for (const auto& c : cases) {
        SetSite(c.longitude, c.latitude, c.heading);
        EXPECT_EQ(Drawn(), TestMapPicture()) << c.longitude << " " << c.latitude << " " << c.heading;
    }
    EXPECT_TRUE(m_map->RotateMarker(kNaN).isNull());
    // A wild but finite longitude still finds its place on the map.
    SetSite(1e300, 0, 0);
    EXPECT_NE(Drawn(), TestMapPicture());
}

TEST_F(MagneticMapTest, DrawingTracesThePictureAndWindowSizes)
{
    static std::vector<std::string> lines;
    lines.clear();
    SetTraceSink([](const char* line) { lines.emplace_back(line); });
    Drawn();
    InstallTraceCategory();
    EXPECT_EQ(lines, (std::vector<std::string>{"bitmap size 436 284\n", "window size 436 284\n"}));
}

TEST_F(MagneticMapTest, SelectingTheShownMapReloadsNothingButRepaints)
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    m_map->installEventFilter(&counter);
    const qint64 fixture = m_map->m_mapPicture.cacheKey();

    m_map->SelectPage(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
    EXPECT_EQ(m_map->m_mapPicture.cacheKey(), fixture);

    // The diagram borrows the last map's picture; a map page loads its own.
    m_map->SelectPage(4);
    EXPECT_EQ(m_map->m_mapPicture.cacheKey(), fixture);
    m_map->SelectPage(0);
    EXPECT_NE(m_map->m_mapPicture.cacheKey(), fixture);
    EXPECT_EQ(m_map->m_mode, 0);
    m_map->removeEventFilter(&counter);
}

// The Orlan mount with no rotation (polar angle 90, rotation 0) sees the same
// angle to the field on every bearing: all values are |sin 2I|.
TEST_F(MagneticMapTest, TheDiagramPageComputesTheSignalAndKeepsItsMessageShown)
{
    SetSite(10, 50, 0);
    m_map->SelectPage(4);
    EXPECT_EQ(m_map->m_mode, 3);
    ASSERT_EQ(m_dialog.statusTexts, std::vector<std::string>{kSignalMessage});
    FieldElementsF field;
    ASSERT_TRUE(FieldAtPoint(10, 50, field));
    ASSERT_EQ(m_map->m_signal.size(), 360u);
    const double expected = std::fabs(std::sin(2 * field.inclination * M_PI / 180));
    for (double value : m_map->m_signal)
        EXPECT_NEAR(value, expected, 1e-6);

    // An input change while the diagram is shown recomputes it, at the
    // sensor's polar angle (tilt 60: 30), not the tilt as entered.
    m_settings.tilt = 60;
    SetSite(10, -20, 0);
    FieldElementsF south;
    ASSERT_TRUE(FieldAtPoint(10, -20, south));
    EXPECT_EQ(m_map->m_signal, DiagramSignal(south, 30, 0));
    EXPECT_LT(m_map->m_signal[0], expected - 0.05);
    EXPECT_EQ(m_dialog.statusTexts.size(), 2u);

    // Every mouse move shows the message again, wherever it is.
    MoveMouse(m_map.get(), At(217, 141));
    MoveMouse(m_map.get(), At(5, 5));
    EXPECT_EQ(m_dialog.statusTexts.size(), 4u);
    EXPECT_EQ(m_dialog.statusTexts.back(), kSignalMessage);

    // Without the dialog link the diagram cannot be computed: the page stays.
    CMagneticMap unlinked;
    unlinked.SelectPage(4);
    EXPECT_EQ(unlinked.m_mode, 0);
}

TEST_F(MagneticMapTest, WithoutTheCoefficientFileTheDiagramHasNoSignalAndSaysWhy)
{
    m_map->SelectPage(4);
    ASSERT_GT(m_map->m_signal[45], 0);
    NoCoefficientFile noFile;
    SetSite(1, 2, 3);
    for (double value : m_map->m_signal)
        EXPECT_EQ(value, 0);
    const std::string why =
        "Signal not computed: cannot read \"WMM.COF\" in folder \"" + noFile.Folder() + "\" (no such file)";
    EXPECT_EQ(m_dialog.statusTexts.back(), why);
    MoveMouse(m_map.get(), At(100, 100));
    EXPECT_EQ(m_dialog.statusTexts.back(), why);
}

// The field at the site is read once per change, with the signal: a repaint
// shows the field the signal was computed from, even once the file is gone;
// the next change reads the file again.
TEST_F(MagneticMapTest, TheDiagramShowsTheFieldItsSignalWasComputedFrom)
{
    const auto painted = [&] {
        QImage image(m_map->size(), QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        m_map->PaintDiagram(painter);
        return image;
    };
    SetSite(10, 50, 0);
    m_map->SelectPage(4);
    const QImage computed = painted();
    NoCoefficientFile noFile;
    EXPECT_EQ(painted(), computed);
    SetSite(10, 50, 0);
    EXPECT_FALSE(m_map->m_siteField.has_value());
    EXPECT_NE(painted(), computed);
}

// A site that is no place on Earth has no field: no signal, the status line
// says why, and the diagram says "unknown" rather than "nan" (beyond the
// range of single precision the site would turn infinite).
TEST_F(MagneticMapTest, ASiteThatIsNoPlaceOnEarthHasNoFieldAndTheDiagramSaysWhy)
{
    m_map->SelectPage(4);
    ASSERT_GT(m_map->m_signal[45], 0);
    const struct {
        double longitude, latitude;
        const char* why;
    } cases[] = {
        {1e300, 10, "the longitude 1e+300 is not between -360 and 360 degrees"},
        {-360.5, 10, "the longitude -360.5 is not between -360 and 360 degrees"},
        {10, 1e300, "the latitude 1e+300 is not between -90 and 90 degrees"},
        {10, -95, "the latitude -95 is not between -90 and 90 degrees"},
    };
    for (const auto& c : cases) {
        SetSite(c.longitude, c.latitude, 0);
        for (double value : m_map->m_signal)
            ASSERT_EQ(value, 0) << c.why;
        EXPECT_EQ(m_dialog.statusTexts.back(), std::string("Signal not computed: ") + c.why);
        FieldElementsF field;
        std::string why;
        EXPECT_FALSE(m_map->SiteField(field, why)) << c.why;
    }
    // The ends of the ranges are places.
    SetSite(-360, -90, 0);
    EXPECT_EQ(m_dialog.statusTexts.back(), kSignalMessage);
}

// The right button opens the diagram's menu on the diagram page only.
TEST_F(MagneticMapTest, TheDiagramsMenuOffersCopyPrintAndAGreyedProperties)
{
    struct Item
    {
        QString text;
        int id;
        bool enabled;
    };
    std::vector<Item> items;
    bool opened = false;
    const auto inspect = [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            for (const QAction* action : menu->actions())
                items.push_back({action->text(), action->data().toInt(), action->isEnabled()});
            menu->close();
        }
    };

    QTimer::singleShot(50, inspect);
    Click(217, 141, Qt::RightButton);
    QTest::qWait(100);
    EXPECT_FALSE(opened);

    m_map->SelectPage(4);
    QTimer::singleShot(50, inspect);
    Click(217, 141, Qt::RightButton);
    QTest::qWait(100);
    ASSERT_TRUE(opened);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "&Copy");
    EXPECT_EQ(items[0].id, 32771);
    EXPECT_TRUE(items[0].enabled);
    EXPECT_EQ(items[1].text, "&Print");
    EXPECT_EQ(items[1].id, 32772);
    EXPECT_TRUE(items[1].enabled);
    EXPECT_EQ(items[2].text, "P&roperties");
    EXPECT_FALSE(items[2].enabled);
    EXPECT_TRUE(m_dialog.sites.empty());
}

// The shipped pictures: three maps of 436 x 284 and the 48 x 48 marker.
TEST(MagneticMapPictures, ShippedPicturesLoadWithTheirSizes)
{
    CMagneticMap map;
    for (int page : {0, 1, 2}) {
        map.SelectPage(page);
        int width = 0, height = 0;
        ASSERT_EQ(map.GetPictureSize(width, height), 1) << page;
        EXPECT_EQ(width, 436) << page;
        EXPECT_EQ(height, 284) << page;
    }
    EXPECT_EQ(map.m_marker.size(), QSize(48, 48));
}

} // namespace
