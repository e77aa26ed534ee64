// The pictures of a mounting a crew copies: the sensor's lower end drawn on
// the side the signal model puts it, and the manual's pictures what their
// generator draws today.
#include "draw/report/DrawMounting.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The body's yellow.
bool IsBody(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
}

// Where the lower half of the body lies from its middle, in pixels to the
// picture's right: the mean over the body's pixels below their centre.
double LowerEndToTheRight(const MountingPicture& picture)
{
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawMountingPicture(painter, image.rect(), picture);
    painter.end();
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsBody(image.pixel(x, y))) {
                sx += x;
                sy += y;
                ++n;
            }
    EXPECT_GT(n, 200);
    const double cx = sx / n, cy = sy / n;
    double dx = 0;
    int below = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (y > cy + 2 && IsBody(image.pixel(x, y))) {
                dx += x - cx;
                ++below;
            }
    return below ? dx / below : 0;
}

bool SamePixels(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    if (x.size() != y.size())
        return false;
    for (int r = 0; r < x.height(); ++r)
        if (std::memcmp(x.constScanLine(r), y.constScanLine(r), static_cast<std::size_t>(x.width()) * 3))
            return false;
    return true;
}

} // namespace

// From the side the direction of travel is to the right: a positive tilt
// puts the lower end ahead, to the right. From behind the right of the
// direction of travel is to the right: a positive rotation puts the lower
// end there.
TEST(MountingPicture, TheLowerEndLiesWhereTheSignalModelPutsIt)
{
    struct Case
    {
        const char* name;
        MountingPicture picture;
        int side; // +1 right, -1 left, 0 upright
    };
    const Case cases[] = {
        {"tilt +30", {kGenericSensor, 30, 0, MountingView::Side}, 1},
        {"tilt -30", {kGenericSensor, -30, 0, MountingView::Side}, -1},
        {"tilt +15, before the rotation", {kGenericSensor, 15, -40, MountingView::Side}, 1},
        {"rotation +40", {kGenericSensor, 15, 40, MountingView::Rear}, 1},
        {"rotation -40", {kGenericSensor, 15, -40, MountingView::Rear}, -1},
        {"rotation +30, much tilted", {kGenericSensor, 60, 30, MountingView::Rear}, 1},
        {"one-axis, rotation -20", {kOrlanSensor, 45, -20, MountingView::Rear}, -1},
        {"one-axis: no tilt", {kOrlanSensor, 45, -20, MountingView::Side}, 0},
        {"upright", {kGenericSensor, 0, 0, MountingView::Rear}, 0},
    };
    for (const Case& c : cases) {
        const double dx = LowerEndToTheRight(c.picture);
        if (c.side == 0) {
            EXPECT_NEAR(dx, 0, 0.5) << c.name;
        } else {
            EXPECT_GT(dx * c.side, 1.5) << c.name << ": " << dx;
        }
    }
}

TEST(MountingPicture, GeneratorDrawsTheManualsPictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess gen;
    gen.start(QStringLiteral(TYLO_BIN_DIR "/tylo_gen_mounting"), {dir.path()});
    ASSERT_TRUE(gen.waitForFinished(60000));
    ASSERT_EQ(gen.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    for (const char* name : {"setting-tilt.png", "setting-rotation.png"}) {
        const QImage made(dir.filePath(QString::fromLatin1(name)));
        const QImage committed(QStringLiteral(TYLO_MANUAL_IMAGES "/") + QString::fromLatin1(name));
        ASSERT_FALSE(made.isNull()) << name;
        EXPECT_TRUE(SamePixels(made, committed))
            << name << ": the drawing changed; `cmake --build build --target mounting_pictures` draws the "
                       "pictures again";
    }
}
