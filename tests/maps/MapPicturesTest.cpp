// The map window's pictures: compiled in at their paths and sizes, what the
// generator draws today, and a picture of our own field model: the red line
// lies on the magnetic equator and every value written on a map sits on a
// line of that value.
#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "draw/maps/MapArt.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kBin = QStringLiteral(TYLO_BIN_DIR);

struct Picture
{
    MapElement element;
    const char* resource;
};
const Picture kPictures[] = {{MapElement::Inclination, ":/maps/inclination.png"},
                             {MapElement::TotalField, ":/maps/totalfield.png"},
                             {MapElement::Declination, ":/maps/declination.png"}};

QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

bool SamePixels(const QImage& a, const QImage& b)
{
    const QImage x = Rgb(a), y = Rgb(b);
    if (x.size() != y.size())
        return false;
    for (int r = 0; r < x.height(); ++r)
        if (std::memcmp(x.constScanLine(r), y.constScanLine(r), static_cast<std::size_t>(x.width()) * 3))
            return false;
    return true;
}

const MagneticModel& Model()
{
    static const MagneticModel model = [] {
        MagneticModel m;
        EXPECT_TRUE(LoadMagneticModel(TYLO_BIN_DIR "/WMM.COF", m));
        return m;
    }();
    return model;
}

// The element at a picture pixel of the shipped size, and how far (pixels)
// that pixel lies from the line of `level`, from the field's gradient there.
double PixelsFromLevel(MapElement element, double column, double row, double level)
{
    const MapProjection projection;
    const auto value = [&](double c, double r) {
        double lon = 0, lat = 0;
        UnprojectMap(projection, c, r, lon, lat);
        const GeomagneticElements e = EvaluateMagneticModel(Model(), kMapPictureYear, lon, lat, 0);
        return element == MapElement::Inclination ? e.inclination
               : element == MapElement::TotalField ? e.F
                                                    : e.declination;
    };
    const auto diff = [element](double a, double b) {
        return element == MapElement::Declination ? std::remainder(b - a, 360.0) : b - a;
    };
    const double v = value(column, row);
    const double gx = diff(value(column - 1, row), value(column + 1, row)) / 2;
    const double gy = diff(value(column, row - 1), value(column, row + 1)) / 2;
    return std::fabs(diff(level, v)) / std::hypot(gx, gy);
}

bool IsEquatorRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

} // namespace

TEST(MapPictures, CompiledInAtTheirSizes)
{
    for (const Picture& p : kPictures) {
        const QImage map(QString::fromLatin1(p.resource));
        ASSERT_FALSE(map.isNull()) << p.resource;
        EXPECT_EQ(map.size(), QSize(436, 284)) << p.resource;
        EXPECT_FALSE(map.hasAlphaChannel()) << p.resource;
    }
    const QImage marker(QStringLiteral(":/maps/marker.png"));
    ASSERT_EQ(marker.size(), QSize(48, 48));
    // A cyan arrow on white pointing up: its head at the top, a one-pixel
    // shaft, a triangle over the centre, nothing below row 28.
    const auto white = [&](int c, int r) { return marker.pixel(c, r) == qRgb(255, 255, 255); };
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 48; ++r) {
            const QRgb p = marker.pixel(c, r);
            ASSERT_TRUE(white(c, r) || (qRed(p) == 0 && qGreen(p) == qBlue(p))) << c << "," << r;
            if (r > 28)
                ASSERT_TRUE(white(c, r)) << c << "," << r;
        }
    EXPECT_FALSE(white(24, 0));
    EXPECT_FALSE(white(24, 24));
    for (int r = 7; r <= 18; ++r)
        EXPECT_TRUE(!white(24, r) && white(23, r) && white(25, r)) << r;
    int rowsWithHead = 0, rowsWithTriangle = 0;
    for (int r = 0; r < 48; ++r) {
        bool any = false;
        for (int c = 0; c < 48; ++c)
            any = any || !white(c, r);
        rowsWithHead += any && r <= 6;
        rowsWithTriangle += any && r >= 19 && r <= 28;
    }
    EXPECT_EQ(rowsWithHead, 7);
    EXPECT_EQ(rowsWithTriangle, 10);
}

TEST(MapPictures, GeneratorDrawsTheCompiledPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess gen;
    gen.start(kBin + QStringLiteral("/tylo_gen_maps"), {kBin + QStringLiteral("/WMM.COF"), dir.path()});
    ASSERT_TRUE(gen.waitForFinished(120000));
    ASSERT_EQ(gen.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    for (const char* name : {"inclination", "totalfield", "declination", "marker"}) {
        const QString file = QString::fromLatin1(name) + QStringLiteral(".png");
        const QImage made(dir.filePath(file));
        const QImage shipped(QStringLiteral(":/maps/") + file);
        ASSERT_FALSE(made.isNull()) << name;
        EXPECT_TRUE(SamePixels(made, shipped))
            << name << ": the drawing changed; `cmake --build build --target maps` draws the "
                       "pictures again";
    }
}

TEST(MapPictures, RedLineIsTheMagneticEquator)
{
    const MapFrame frame;
    for (const Picture& p : kPictures) {
        const QImage map(QString::fromLatin1(p.resource));
        ASSERT_FALSE(map.isNull());
        int red = 0, columnsWithRed = 0;
        double worst = 0;
        for (int c = frame.left; c < frame.right; ++c) {
            bool inColumn = false;
            for (int r = frame.top; r < frame.bottom; ++r) {
                if (!IsEquatorRed(map.pixel(c, r)))
                    continue;
                ++red;
                inColumn = true;
                worst = std::max(worst, PixelsFromLevel(MapElement::Inclination, c, r, 0));
            }
            columnsWithRed += inColumn;
        }
        // One unbroken line across the map, each of its pixels within a line
        // width of where the model's inclination is 0.
        EXPECT_EQ(columnsWithRed, frame.right - frame.left) << p.resource;
        EXPECT_LT(red, 4 * (frame.right - frame.left)) << p.resource;
        EXPECT_LT(worst, 1.5) << p.resource;
        // Nothing else on the map is that red.
        for (int c = 0; c < map.width(); ++c)
            for (int r = 0; r < map.height(); ++r)
                if (!frame.Contains(c, r))
                    ASSERT_FALSE(IsEquatorRed(map.pixel(c, r))) << c << "," << r;
    }
}

TEST(MapPictures, LabelsSitOnLinesOfTheirValue)
{
    const MapFrame frame;
    const QRectF frameRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    for (const Picture& p : kPictures) {
        FieldMapInputs inputs;
        inputs.element = p.element;
        inputs.model = Model();
        FieldMapLayout layout;
        const QImage drawn = RenderFieldMap(inputs, &layout);
        const QImage shipped(QString::fromLatin1(p.resource));
        // The layout is that of the shipped picture.
        ASSERT_TRUE(SamePixels(drawn, shipped)) << p.resource;
        ASSERT_GE(layout.labels.size(), 8u) << p.resource;

        for (std::size_t i = 0; i < layout.labels.size(); ++i) {
            const MapLabel& label = layout.labels[i];
            // Picture coordinates put pixel c over c..c+1: the projection's
            // pixel is half a pixel back.
            const double column = label.centre.x() - 0.5, row = label.centre.y() - 0.5;
            EXPECT_LT(PixelsFromLevel(p.element, column, row, label.value), 1.0)
                << p.resource << " label " << label.text.toStdString() << " at " << column << ","
                << row;
            for (const QPointF& corner : label.box)
                EXPECT_TRUE(frameRect.contains(corner)) << p.resource << " " << label.text.toStdString();
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(label.box.intersects(layout.labels[j].box))
                    << p.resource << " " << label.text.toStdString() << " on "
                    << layout.labels[j].text.toStdString();
            // Written in dark ink, and clear of the red line.
            const QRect bounds = label.box.boundingRect().toAlignedRect() & shipped.rect();
            int ink = 0;
            for (int c = bounds.left(); c <= bounds.right(); ++c)
                for (int r = bounds.top(); r <= bounds.bottom(); ++r) {
                    if (!label.box.containsPoint(QPointF(c + 0.5, r + 0.5), Qt::OddEvenFill))
                        continue;
                    const QRgb px = shipped.pixel(c, r);
                    EXPECT_FALSE(IsEquatorRed(px)) << p.resource << " " << label.text.toStdString();
                    ink += qGray(px) < 110;
                }
            EXPECT_GE(ink, 6) << p.resource << " " << label.text.toStdString();
        }
    }
}
