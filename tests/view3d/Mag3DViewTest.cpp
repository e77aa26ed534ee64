// The 3-D view rendered for real (Xvfb, Mesa) and read back at known pixels.
//
// With the initial camera the origin is 5 units in front of the eye, scaled by
// 1.25, under a 45-degree vertical field of view. In a 436 x 284 view (the
// dialog's page) one scene unit at the origin is 284 / 2 x 2.414 / 5 x 1.25
// = 85.7 px: the body (1 long, radius 0.1) covers 43 px either side of the
// centre along its axis and 8.6 px across, the Forward axis runs 171 px to the
// left, the Down axis 86 px down.
#include "gui/dialog/TyloDlg.h"
#include "gui/view3d/GlHeaders.h"
#include "gui/view3d/Mag3DView.h"
#include "gui/view3d/SensorTexture.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kPageW = 436, kPageH = 284;
constexpr int kCx = kPageW / 2, kCy = kPageH / 2;

// The textured body: yellow, olive and black, and blends of them.
bool IsBody(QRgb p)
{
    return qBlue(p) <= 80 && std::abs(qRed(p) - qGreen(p)) <= 48;
}
bool IsTextureYellow(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) < 100;
}
bool IsWhite(QRgb p)
{
    return p == qRgb(255, 255, 255);
}
// The untextured body, gold (205, 184, 31) under the scene's lighting.
bool IsPlainGold(QRgb p)
{
    return qRed(p) >= 200 && qGreen(p) >= 170 && qBlue(p) + 20 <= qGreen(p) && qBlue(p) > 80;
}

enum Lie { kUpright, kAcross };

// True when the body lies through the centre of `frame` as `lie` says: body
// pixels along that direction, none across it.
::testing::AssertionResult BodyLies(const QImage& frame, Lie lie, QPoint centre = {kCx, kCy})
{
    const QPoint along = lie == kUpright ? QPoint(0, 1) : QPoint(1, 0);
    const QPoint across = lie == kUpright ? QPoint(1, 0) : QPoint(0, 1);
    for (int d : {-35, -20, 20, 35}) {
        const QPoint on = centre + along * d;
        if (!IsBody(frame.pixel(on)))
            return ::testing::AssertionFailure()
                   << "no body at " << on.x() << "," << on.y() << ": " << std::hex
                   << frame.pixel(on);
    }
    for (int d : {-35, 35}) {
        const QPoint off = centre + across * d;
        if (IsBody(frame.pixel(off)))
            return ::testing::AssertionFailure()
                   << "body at " << off.x() << "," << off.y();
    }
    return ::testing::AssertionSuccess();
}

int CountInColumn(const QImage& frame, int x, bool (*pred)(QRgb))
{
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        n += pred(frame.pixel(x, y));
    return n;
}

bool NotWhite(QRgb p) { return !IsWhite(p); }

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dlg.m_settings.sensorType = 0;
        dlg.m_settings.rotation = 0;
        dlg.m_settings.tilt = 0;
        view.m_owner = &dlg;
        view.resize(kPageW, kPageH);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QImage Frame() { return view.grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    void Move(QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
              Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(pos), view.mapToGlobal(QPointF(pos)),
                      Qt::NoButton, buttons, mods);
        QCoreApplication::sendEvent(&view, &e);
    }

    CTyloDlg dlg;
    CMag3DView view;
};

} // namespace

// Outlines are one unit per em and follow Windows-1252: advances as Arial's
// (its units per em are 2048), which its metric twin Liberation Sans has.
TEST_F(ViewTest, LabelFontListsAreOneUnitPerEm)
{
    const QString arial = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    if (arial != QStringLiteral("Liberation Sans"))
        GTEST_SKIP() << "Arial is " << arial.toStdString()
                     << " on this machine, not its metric twin Liberation Sans (Debian package "
                        "fonts-liberation): the advances below are Arial's";
    const struct { unsigned char code; double advance; } cases[] = {
        {'F', 1251 / 2048.0}, {'A', 1366 / 2048.0}, {' ', 569 / 2048.0},
        {0x80, 1139 / 2048.0}, // euro sign
        {0xB0, 819 / 2048.0},  // degree sign
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_NEAR(view.m_model.m_glyphMetrics[c.code].cellIncX, c.advance, 0.002);
    }
    EXPECT_GT(view.m_model.m_glyphMetrics['F'].blackBoxY, 0.6f);
    EXPECT_LT(view.m_model.m_glyphMetrics['F'].blackBoxY, 0.8f);
    EXPECT_NE(view.m_model.m_fontListBase, 0u);

    // "Forward" reads from 0.2 short of its axis' end towards the origin,
    // 0.06 above the axis, in the axis colour (lit, so pink): 154 to 88 px
    // left of the centre, in the rows just above the arrow shaft.
    const QImage frame = Frame();
    int red = 0, elsewhere = 0;
    for (int y = kCy - 18; y <= kCy - 7; ++y) {
        for (int x = kCx - 150; x <= kCx - 92; ++x)
            red += qRed(frame.pixel(x, y)) > qGreen(frame.pixel(x, y)) + 30;
        for (int x = kCx - 80; x <= kCx - 20; ++x)
            elsewhere += !IsWhite(frame.pixel(x, y));
    }
    EXPECT_GT(red, 60);
    EXPECT_EQ(elsewhere, 0);
}

struct OrientationCase
{
    const char* name;
    int sensorType;
    double rotation, tilt;
    float rotY; // turns the scene so the Right axis or Z lies across the view
    Lie lie;
};

TEST_F(ViewTest, SensorFollowsRotationAndTilt)
{
    const OrientationCase cases[] = {
        {"GenericUpright", 0, 0, 0, 0, kUpright},
        {"GenericTilt90AlongForward", 0, 0, 90, 0, kAcross},
        {"GenericTilt90Rotation60", 0, 60, 90, 0, kAcross},
        {"GenericTilt90RotationMinus135", 0, -135, 90, 0, kAcross},
        {"GenericRotation90AlongRight", 0, 90, 0, -90, kAcross},
        {"GenericRotationMinus90", 0, -90, 0, 90, kAcross},
        {"OrlanRotation90AlongRight", 1, 90, 0, -90, kAcross},
        {"OrlanRotation90Tilt45", 1, 90, 45, -90, kAcross},
        {"OrlanTilt90Ignored", 1, 0, 90, 0, kUpright},
    };
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_settings.sensorType = c.sensorType;
        dlg.m_settings.rotation = c.rotation;
        dlg.m_settings.tilt = c.tilt;
        view.m_rotY = c.rotY;
        EXPECT_TRUE(BodyLies(Frame(), c.lie));
    }
}

// Where the sensor's lower end shows: body and axis-line pixels below the
// centre, left of it less right of it (a few pixels either side of the
// centre column left out). Positive: the lower end lies to the right.
static int LowerEndLeaning(const QImage& frame)
{
    int leaning = 0;
    for (int y = kCy + 10; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (std::abs(x - kCx) > 3 && IsBody(frame.pixel(x, y)))
                leaning += x > kCx ? 1 : -1;
    return leaning;
}

// The picture a crew copies agrees with the numbers: a positive rotation
// swings the lower end to the right of the direction of travel, a positive
// tilt puts it ahead. Seen from behind (the scene turned -90 degrees about
// the vertical, as a drag of 270 px to the left turns it: Forward into the
// screen, Right to the screen's right) and from the left-hand side (the
// first camera: Forward to the screen's left).
TEST_F(ViewTest, LowerEndLiesWhereTheSignalModelPutsIt)
{
    struct Case
    {
        const char* name;
        int sensorType;
        double tilt, rotation;
        float rotY;
        int side; // +1: the lower end on the screen's right, -1: left
    };
    const Case cases[] = {
        {"FromBehindRotation40", 0, 15, 40, -90, 1},
        {"FromBehindRotationMinus40", 0, 15, -40, -90, -1},
        {"FromBehindOrlanRotation40", 1, 0, 40, -90, 1},
        {"FromBehindOrlanRotationMinus40", 1, 0, -40, -90, -1},
        {"FromTheLeftTilt30", 0, 30, 0, 0, -1},
        {"FromTheLeftTiltMinus30", 0, -30, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_settings.sensorType = c.sensorType;
        dlg.m_settings.tilt = c.tilt;
        dlg.m_settings.rotation = c.rotation;
        view.m_rotY = c.rotY;
        const int leaning = LowerEndLeaning(Frame());
        EXPECT_GT(leaning * c.side, 100) << leaning;
    }
}

// The drag that turns the scene to look from behind.
TEST_F(ViewTest, DragOf270PixelsLeftLooksFromBehind)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, {300, 100});
    Move({30, 100});
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {30, 100});
    EXPECT_FLOAT_EQ(view.m_rotY, -90.0f);
    dlg.m_settings.tilt = 15;
    dlg.m_settings.rotation = 40;
    EXPECT_GT(LowerEndLeaning(Frame()), 100);
}

TEST_F(ViewTest, OrlanIgnoresTilt)
{
    dlg.m_settings.sensorType = 1;
    dlg.m_settings.rotation = 35;
    dlg.m_settings.tilt = 0;
    const QImage flat = Frame();
    dlg.m_settings.tilt = 70;
    EXPECT_TRUE(Frame() == flat);
    dlg.m_settings.sensorType = 0;
    EXPECT_FALSE(Frame() == flat);
}

TEST_F(ViewTest, LeftDragTurnsThreePixelsPerDegree)
{
    QSignalSpy frames(&view, &QOpenGLWidget::frameSwapped);

    // Moves without the button change nothing and draw nothing.
    Move({50, 50}, Qt::NoModifier, Qt::NoButton);
    Move({90, 80}, Qt::NoModifier, Qt::NoButton);
    QTest::qWait(100);
    EXPECT_EQ(view.m_rotX, 0.0f);
    EXPECT_EQ(view.m_rotY, 0.0f);
    EXPECT_EQ(frames.count(), 0);

    QTest::mousePress(&view, Qt::LeftButton, {}, {100, 100});
    Move({130, 130});
    EXPECT_FLOAT_EQ(view.m_rotY, 10.0f); // right turns about the vertical
    EXPECT_FLOAT_EQ(view.m_rotX, 10.0f); // down tips about the horizontal
    Move({125, 137}); // fractions of a degree count
    EXPECT_FLOAT_EQ(view.m_rotY, 10.0f - 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(view.m_rotX, 10.0f + 7.0f / 3.0f);
    EXPECT_TRUE(frames.wait(2000));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {125, 137});

    // After the release moves are ignored again.
    Move({200, 200}, Qt::NoModifier, Qt::NoButton);
    EXPECT_FLOAT_EQ(view.m_rotY, 10.0f - 5.0f / 3.0f);
}

TEST_F(ViewTest, CtrlDragZoomsAndStaysWithinBounds)
{
    const struct { const char* name; int dy; int moves; float expected; } cases[] = {
        {"Up10", -10, 1, 1.25f * 1.1f},
        {"Down10", 10, 1, 1.25f * 0.9f},
        {"Down150WouldMirror", 150, 1, CMag3DView::kMinScale},
        {"Down100WouldCollapse", 100, 1, CMag3DView::kMinScale},
        {"UpWithoutEnd", -100, 40, CMag3DView::kMaxScale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (float& s : view.m_scale)
            s = 1.25f;
        QPoint at(200, 150);
        QTest::mousePress(&view, Qt::LeftButton, Qt::ControlModifier, at);
        for (int i = 0; i < c.moves; ++i) {
            at.ry() += c.dy;
            Move(at, Qt::ControlModifier);
        }
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::ControlModifier, at);
        for (float s : view.m_scale)
            EXPECT_NEAR(s, c.expected, 1e-5f * c.expected);
        EXPECT_EQ(view.m_rotX, 0.0f);
        EXPECT_EQ(view.m_rotY, 0.0f);
    }

    // At the smallest scale the scene is still drawn, upright, not mirrored:
    // the Forward axis still points left.
    for (float& s : view.m_scale)
        s = CMag3DView::kMinScale;
    const QImage small = Frame();
    EXPECT_FALSE(IsWhite(small.pixel(kCx - 10, kCy)));
    EXPECT_TRUE(IsWhite(small.pixel(kCx + 10, kCy)));
}

// With the simplify option on, frames during a drag are the four lines only:
// the axes 5 px wide and the sensor axis line 1 px; the frame after the
// release is full again. With it off every frame is full.
TEST_F(ViewTest, SimplifiedDragFramesShowOnlyTheLines)
{
    const int forwardColumn = kCx - 30; // between the body and the label
    const int lineRow = kCy - 60;       // sensor axis line above the body
    for (int simplify : {1, 0}) {
        SCOPED_TRACE(simplify);
        dlg.m_settings.drawType = simplify;
        view.m_rotY = 0;
        QTest::mousePress(&view, Qt::LeftButton, {}, {100, 100});
        Move({103, 100}); // turns by one degree
        const QImage dragged = Frame();
        QTest::mouseRelease(&view, Qt::LeftButton, {}, {103, 100});
        const QImage after = Frame();

        int yellow = 0;
        for (int y = 0; y < dragged.height(); ++y)
            for (int x = 0; x < dragged.width(); ++x)
                yellow += IsTextureYellow(dragged.pixel(x, y));
        int lineWidth = 0;
        for (int x = kCx - 20; x <= kCx + 20; ++x)
            lineWidth += NotWhite(dragged.pixel(x, lineRow));
        EXPECT_EQ(lineWidth, 1);

        if (simplify) {
            EXPECT_EQ(yellow, 0);
            EXPECT_EQ(CountInColumn(dragged, forwardColumn, NotWhite), 5);
        } else {
            EXPECT_GT(yellow, 500);
            EXPECT_GT(CountInColumn(dragged, forwardColumn, NotWhite), 5);
        }
        EXPECT_TRUE(BodyLies(after, kUpright));
        EXPECT_GT(CountInColumn(after, forwardColumn, NotWhite), 5);
    }
}

TEST_F(ViewTest, CopyPutsDibWithWidthCutToMultipleOfFour)
{
    const struct { int width, dibWidth; } cases[] = {{130, 128}, {128, 128}, {3, 0}};
    constexpr int kHeight = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        view.setFixedSize(c.width, kHeight);
        QCoreApplication::processEvents();
        const QImage frame = Frame();
        ASSERT_EQ(frame.width(), c.width);
        QGuiApplication::clipboard()->clear();
        view.CopyToClipboard();

        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
        const int n = c.dibWidth * kHeight * 3;
        ASSERT_EQ(bmp.size(), 14 + 40 + n);
        const auto* b = reinterpret_cast<const unsigned char*>(bmp.constData());
        const auto le32 = [b](int at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24; };
        const auto le16 = [b](int at) { return b[at] | b[at + 1] << 8; };
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(le32(2), 14 + 40 + n);
        EXPECT_EQ(le32(6), 0);
        EXPECT_EQ(le32(10), 54);
        const int h = 14; // the DIB's 40-byte header
        EXPECT_EQ(le32(h + 0), 40);
        EXPECT_EQ(le32(h + 4), c.dibWidth);
        EXPECT_EQ(le32(h + 8), kHeight);
        EXPECT_EQ(le16(h + 12), 1);
        EXPECT_EQ(le16(h + 14), 24);
        EXPECT_EQ(le32(h + 16), 0);
        EXPECT_EQ(le32(h + 20), n);
        for (int at = h + 24; at < h + 40; at += 4)
            EXPECT_EQ(le32(at), 0) << "header offset " << at - h;

        if (c.dibWidth == 0) {
            EXPECT_FALSE(data->hasImage());
            continue;
        }
        // Bottom row first, blue, green, red: the frame's pixels (at this
        // height the body reaches 15 px either side of the centre).
        for (QPoint p : {QPoint(0, 0), QPoint(c.dibWidth / 2, kHeight / 2),
                         QPoint(c.dibWidth - 1, kHeight - 1), QPoint(c.dibWidth / 2, kHeight / 2 + 8)}) {
            const unsigned char* px = b + 54 + ((kHeight - 1 - p.y()) * c.dibWidth + p.x()) * 3;
            EXPECT_EQ(qRgb(px[2], px[1], px[0]), frame.pixel(p)) << p.x() << "," << p.y();
        }
        EXPECT_TRUE(IsBody(frame.pixel(c.dibWidth / 2, kHeight / 2 + 8)));
        const QImage image = qvariant_cast<QImage>(data->imageData());
        ASSERT_EQ(image.size(), QSize(c.dibWidth, kHeight));
        EXPECT_EQ(image.pixel(c.dibWidth / 2, kHeight / 2 + 8),
                  frame.pixel(c.dibWidth / 2, kHeight / 2 + 8));
    }
}

TEST_F(ViewTest, SnapshotDrawsLastCaptureUnscaledOrStretched)
{
    QImage target(kPageW * 2, kPageH * 2, QImage::Format_RGB32);
    target.fill(Qt::magenta);
    {
        QPainter p(&target);
        EXPECT_EQ(view.DrawSnapshot(p, QRect(0, 0, kPageW, kPageH)), 0);
    }
    EXPECT_EQ(target.pixel(kCx, kCy), QColor(Qt::magenta).rgb());
    EXPECT_EQ(view.m_snapshotTaken, 0);

    view.RefreshSnapshot();
    EXPECT_EQ(view.m_snapshotTaken, 1);
    const QImage frame = Frame();
    ASSERT_TRUE(BodyLies(frame, kUpright));

    QImage same(kPageW, kPageH, QImage::Format_RGB32);
    {
        QPainter p(&same);
        EXPECT_EQ(view.DrawSnapshot(p, QRect(0, 0, kPageW, kPageH)), kPageH);
    }
    EXPECT_TRUE(same == frame);

    {
        QPainter p(&target);
        EXPECT_EQ(view.DrawSnapshot(p, target.rect()), kPageH);
    }
    // Doubled by repeating pixels, never blended.
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            ASSERT_EQ(target.pixel(x, y), frame.pixel(x / 2, y / 2)) << x << "," << y;

    // A later capture replaces the picture.
    dlg.m_settings.tilt = 90;
    view.RefreshSnapshot();
    {
        QPainter p(&same);
        view.DrawSnapshot(p, QRect(0, 0, kPageW, kPageH));
    }
    EXPECT_TRUE(BodyLies(same, kAcross));
}

TEST(ViewHidden, RefreshSnapshotMarksTakenEvenWithoutPicture)
{
    CTyloDlg dlg;
    CMag3DView view;
    view.m_owner = &dlg;
    view.resize(kPageW, kPageH);
    view.RefreshSnapshot();
    EXPECT_EQ(view.m_snapshotTaken, 1);
    QImage target(10, 10, QImage::Format_RGB32);
    QPainter p(&target);
    EXPECT_EQ(view.DrawSnapshot(p, target.rect()), 0);
}

TEST(ViewWithoutTexture, BodyIsPlainGold)
{
    const TextureSource previous = SetSensorTextureSource([] { return TextureBytes{}; });
    CTyloDlg dlg;
    dlg.m_settings.tilt = 0;
    CMag3DView view;
    view.m_owner = &dlg;
    view.resize(kPageW, kPageH);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage frame = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    SetSensorTextureSource(previous);

    for (int d : {-35, -20, 20, 35}) {
        SCOPED_TRACE(d);
        int gold = 0, textured = 0;
        for (int x = kCx - 7; x <= kCx + 7; ++x) {
            gold += IsPlainGold(frame.pixel(x, kCy + d));
            textured += IsBody(frame.pixel(x, kCy + d));
        }
        EXPECT_GE(gold, 12);
        EXPECT_EQ(textured, 0);
    }
}

// Shown late inside a window whose compositor already holds textures, and then
// moved to another window (a new context), the view keeps its texture, its
// camera and the window around it intact on screen.
TEST(ViewInWindow, ScreenShowsTexturedSensorAcrossNewContext)
{
    CTyloDlg dlg;
    dlg.m_settings.tilt = 0;
    QWidget first;
    auto* layout = new QVBoxLayout(&first);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Status text"));
    label->setFixedHeight(30);
    layout->addWidget(label);
    auto* view = new CMag3DView;
    view->m_owner = &dlg;
    view->setFixedSize(kPageW, kPageH);
    layout->addWidget(view);
    view->hide();
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    QTest::qWait(50);

    const auto screenOf = [](QWidget& window) {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QSignalSpy frames(view, &QOpenGLWidget::frameSwapped);
    view->show();
    // The dialog names the renderer in its status line right after showing.
    EXPECT_FALSE(view->VendorString().isEmpty());
    ASSERT_TRUE(frames.wait(2000));
    QTest::qWait(50);
    const QImage shown = screenOf(first);
    const QPoint centre = view->geometry().topLeft() + QPoint(kCx, kCy);
    EXPECT_TRUE(BodyLies(shown, kUpright, centre));
    // Grabbing the window composes the view's frame as opaque.
    EXPECT_TRUE(BodyLies(first.grab().toImage().convertToFormat(QImage::Format_RGB32), kUpright, centre));
    EXPECT_EQ(shown.pixel(label->geometry().right() - 2, 15), first.palette().window().color().rgb());

    QWidget second;
    auto* layout2 = new QVBoxLayout(&second);
    layout2->setContentsMargins(0, 0, 0, 0);
    layout2->addWidget(view);
    QSignalSpy moved(view, &QOpenGLWidget::frameSwapped);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    if (moved.isEmpty()) {
        ASSERT_TRUE(moved.wait(2000));
    }
    QTest::qWait(50);
    EXPECT_TRUE(BodyLies(screenOf(second), kUpright, view->geometry().topLeft() + QPoint(kCx, kCy)));
}
