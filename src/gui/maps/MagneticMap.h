#pragma once
// The map window of the main dialog's tab page: the world maps of inclination,
// total field and declination with the survey site, and the active-zone
// diagram.
//
// MagneticMap.cpp: the maps, the marker, picking and the read-out, the
// page selection, the signal of the diagram page and its menu.
// MagneticMapDiagram.cpp: painting, copying and printing the diagram.
//
// The window keeps a one-pixel frame; the picture's pixels are the pixels
// inside it (PictureOrigin), for drawing, picking and the read-out alike.

#include "core/app/SurveySettings.h"
#include "core/common/NumberText.h"
#include "core/field/FieldElements.h"
#include "core/report/DiagramInputs.h"
#include "core/maps/MapProjection.h"

#include <QFrame>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

class CDialogServices;
class QPainter;

class CMagneticMap : public QFrame
{
    Q_OBJECT
public:
    // The pages of the window (m_mode).
    enum MapMode { InclinationMap = 0, TotalFieldMap = 1, DeclinationMap = 2, ActiveZones = 3 };

    // Commands of the diagram's menu.
    enum Command { ID_COPY = 32771, ID_PRINT = 32772, ID_PROPERTIES = 32773 };

    explicit CMagneticMap(QWidget* parent = nullptr);
    ~CMagneticMap() override;

    // Size of the current map picture in pixels. Returns 1, or 0 with width
    // and height untouched when there is no picture.
    int GetPictureSize(int& width, int& height) const;

    // The inputs (m_settings) changed: the site shown becomes theirs. Redraws
    // the map; on the diagram page recomputes the signal (SelectPage).
    void InputsChanged();

    // The axes of an open plan's lines (core/survey/PlanHeadings.h) for the
    // diagram, or none; repaints the diagram page.
    void SetPlanAxes(std::vector<int> axes);

    // Tab index 0, 1 or 2 shows that map, loading its picture unless it is
    // already shown; any other index the active-zone diagram, with its
    // signal computed afresh and its message in the status line (once the
    // dialog link is set). Repaints in every case.
    void SelectPage(int index);

    // The diagram's Copy and Print commands.
    void OnCopy();
    void OnPrint();
    // A command of the diagram's menu (Command); Properties does nothing.
    void OnCommand(int id);

    // Longitude and latitude (degrees) to the plane, and a picture pixel
    // back to longitude and latitude (core/maps/MapProjection.h).
    void ProjectMap(double longitude, double latitude, double& x, double& y) const;
    void UnprojectMap(double column, double row, double& longitude, double& latitude) const;

    // The map picture at (0, 0) of the painter, unscaled, with the marker at
    // the site turned to the heading. Nothing without a picture; the picture
    // alone when the site or heading is not a finite number.
    void DrawMap(QPainter& painter);
    // The marker turned clockwise by angle degrees: a picture just large
    // enough for the turned square, white where the marker does not reach.
    // Null when there is no marker or the angle is not finite.
    QImage RotateMarker(double angle) const;
    // The diagram as the window shows it; the painter is in the window's
    // coordinates, the picture area is contentsRect().
    void PaintDiagram(QPainter& painter);

    // The field at the site shown, from the window's field (WindowField),
    // for the diagram page. False, with field untouched and the reason for
    // the status line in why, when it cannot be known: the site is no place
    // on Earth (beyond 90 degrees of latitude or 360 of longitude; 1e300
    // would not even survive single precision), the coefficient file cannot
    // be read, or the model gives no finite field there.
    bool SiteField(FieldElementsF& field, std::string& why) const;
    // Where picture pixel (0, 0) lies in the window: inside the frame.
    QPoint PictureOrigin() const { return contentsRect().topLeft(); }
    // The status line for a picture pixel: the field there from the window's
    // field, or the reason it is unknown. longitude and latitude receive the
    // pixel's place, degrees.
    std::string ReadOut(int column, int row, double& longitude, double& latitude) const;
    // The inputs this window reads: m_settings, or the construction values
    // while it has none.
    const SurveySettings& Settings() const;

    int m_mode = InclinationMap;
    QImage m_mapPicture; // current map; null when the pictures cannot be loaded
    QImage m_marker;
    MapProjection m_projection; // the pictures' frame, scales and central meridian
    CDialogServices* m_dialog = nullptr;
    // The window's inputs, the dialog's one copy of them, set with m_dialog:
    // read for the heading, the sensor, the model year and, at every change,
    // the site. The window never writes them; a site picked goes to the
    // dialog (SetSiteFromMap).
    const SurveySettings* m_settings = nullptr;
    char m_degreeSign = kDegreeSign; // in every text of this window
    // The site shown, signed: the inputs' since they last changed, or the
    // point picked since, unrounded (the edits keep two decimals of it).
    double m_latitude = 0;  // degrees, north positive
    double m_longitude = 0; // degrees, east positive

    // The diagram's look, and what it shows of the site, made once per
    // change when the page is selected or the inputs change on it: the field
    // there (empty while unknown) and the signal, one value per survey
    // bearing, m_signalCount of them.
    DiagramLook m_look;
    std::optional<FieldElementsF> m_siteField;
    int m_signalCount = kDiagramSignalCount;
    std::vector<double> m_signal; // relative signal per survey bearing
    // What the status line shows on the diagram page: the signal message,
    // or why there is no signal.
    std::string m_diagramStatus;
    // The axes of the open survey plan's lines, whole degrees 0..179, drawn
    // as the diagram's spokes; empty without a plan.
    std::vector<int> m_planAxes;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void LoadMapPicture();
    void ComputeDiagramSignal();
    void OnMouseMove(const QPoint& point);
    void OnLButtonDown(const QPoint& point);
    void OnRButtonDown(const QPoint& point);
};
