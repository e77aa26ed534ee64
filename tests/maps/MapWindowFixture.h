#pragma once
// A map window shown on its own, linked to a recording stand-in for the
// dialog, with small pictures of the test's own in place of the shipped map
// and marker, so drawing, turning and picking can be checked pixel by pixel.

#include "core/app/SurveySettings.h"
#include "core/field/Field.h"
#include "gui/common/DialogServices.h"
#include "gui/maps/MagneticMap.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class FakeDialog : public CDialogServices
{
public:
    struct Site
    {
        double longitude, latitude, heading;
    };

    // The map reads the sensor from the inputs, never from here.
    void GetSensorOrientation(int, double& angle, double& rotation, double& heading,
                              int& sensorType) const override
    {
        ADD_FAILURE() << "the map asked the dialog for the sensor";
        angle = rotation = heading = 0;
        sensorType = 0;
    }
    void SetSiteFromMap(double longitude, double latitude, double heading) override
    {
        sites.push_back({longitude, latitude, heading});
    }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    int DrawSensorSnapshot(QPainter&, const QRect&) override { return 0; }
    int DrawType() const override { return 0; }

    std::vector<Site> sites;
    std::vector<std::string> statusTexts;
};

// Colours of the test pictures.
constexpr QRgb kLand = 0xffc8c8c8;   // the whole test map
constexpr QRgb kCorner = 0xffff0000; // its pixel (0, 0)
constexpr QRgb kCyan = 0xff00ffff;   // the marker's arrow
constexpr QRgb kWhite = 0xffffffff;

// A plain grey map with a red first pixel.
inline QImage TestMapPicture()
{
    QImage picture(kMapPictureWidth, kMapPictureHeight,
                   QImage::Format_RGB32);
    picture.fill(kLand);
    picture.setPixel(0, 0, kCorner);
    return picture;
}

// The marker as the program's artwork is described: 48 x 48, a cyan arrow on
// white pointing up, a small head in rows 0 to 6, a one-pixel shaft in
// column 24, a filled triangle in rows 19 to 28 over the centre (24, 24).
inline QImage TestMarker()
{
    QImage marker(48, 48, QImage::Format_RGB32);
    marker.fill(kWhite);
    for (int row = 0; row <= 6; ++row)
        for (int column = 24 - row / 2; column <= 24 + row / 2; ++column)
            marker.setPixel(column, row, kCyan);
    for (int row = 7; row < 19; ++row)
        marker.setPixel(24, row, kCyan);
    for (int row = 19; row <= 28; ++row)
        for (int column = 24 - (row - 18); column <= 24 + (row - 18); ++column)
            marker.setPixel(column, row, kCyan);
    return marker;
}

// A mouse move over the widget, without a button, as the window system
// delivers it. (QTest's move of a widget warps the X pointer and does not
// wait for the motion it causes.)
inline void MoveMouse(QWidget* widget, const QPoint& pos)
{
    QWidget* top = widget->window();
    QTest::mouseMove(top->windowHandle(), widget->mapTo(top, pos));
}

class MapWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetFieldAtPointModelYear(2025.0);
        m_map = std::make_unique<CMagneticMap>();
        m_map->m_mapPicture = TestMapPicture();
        m_map->m_marker = TestMarker();
        m_map->m_dialog = &m_dialog;
        // A level sensor: tilt 0 is the polar angle 90.
        m_settings.tilt = 0;
        m_map->m_settings = &m_settings;
        // The picture plus the one-pixel frame on each side.
        m_map->resize(kMapPictureWidth + 2, kMapPictureHeight + 2);
        m_map->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_map.get()));
    }


    // The inputs the map reads, set as the dialog sets them (a signed site
    // and a heading), and the change told.
    void SetSite(double longitude, double latitude, double heading)
    {
        SplitSignedDegrees(longitude, m_settings.longitude, m_settings.west);
        SplitSignedDegrees(latitude, m_settings.latitude, m_settings.south);
        m_settings.heading = heading;
        m_map->InputsChanged();
    }

    // The window pixel showing picture pixel (column, row).
    QPoint At(int column, int row) const { return m_map->PictureOrigin() + QPoint(column, row); }

    void Click(int column, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_map.get(), button, {}, At(column, row));
    }

    // What DrawMap paints on a picture-sized image.
    QImage Drawn()
    {
        QImage image(kMapPictureWidth, kMapPictureHeight,
                     QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        m_map->DrawMap(painter);
        return image;
    }

    FakeDialog m_dialog;
    SurveySettings m_settings;
    std::unique_ptr<CMagneticMap> m_map;
};
