#pragma once
// The main dialog. (Interface sketch: the dialog itself is built on top of it.)

#include "app/SurveySettings.h"
#include "solutions/Solutions.h"

#include <QDialog>
#include <string>

class CMag3DView;
class QPainter;
class QRect;

class CTyloDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CTyloDlg(QWidget* parent = nullptr);
    ~CTyloDlg() override;

    // Working copy of the inputs (all of SurveySettings but the model year).
    double heading = 0, latitude = 0, longitude = 0, rotation = 0, tilt = 90;
    int south = 0, west = 0, sensorType = 0;
    int drawType = 0; // read by the 3-D view during drags
    std::string modelYearText;

    // Services for the child windows.
    // forView 0: angle = tilt. forView != 0: angle = 90 - tilt, or 90 for the
    // one-axis "Orlan" sensor. Degrees.
    void GetSensorOrientation(int forView, double& angle, double& rotation, double& heading,
                              int& sensorType) const;
    void SetSiteFromMap(double longitude, double latitude, double heading);
    void SetStatusText(const std::string& text); // Windows-1252 bytes
    int DrawSensorSnapshot(QPainter& painter, const QRect& rect);
};
