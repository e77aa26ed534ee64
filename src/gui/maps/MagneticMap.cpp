#include "gui/maps/MagneticMap.h"

#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "core/common/Trace.h"
#include "core/report/DiagramGeometry.h"
#include "core/solutions/Sensor.h"
#include "gui/common/DialogServices.h"
#include "gui/common/WindowField.h"
#include "gui/platform/PlatformQt.h"

#include <QBitmap>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Picture of each map mode: inclination (bitmap 131), total field (132),
// declination (130).
const char* const kMapPictures[] = {":/maps/inclination.png", ":/maps/totalfield.png",
                                    ":/maps/declination.png"};
const char kMarkerPicture[] = ":/maps/marker.png"; // bitmap 133

constexpr QRgb kWhite = 0xffffffff;

// Beyond this a projected site lies far off any picture (and an int could
// not hold it): no marker is drawn.
constexpr double kFarOff = 1e6;

// Why the field is unknown, naming the file, where it was looked for and
// what the reader found wrong with it.
std::string CoefficientFileMissing(const std::string& why)
{
    return FormatC("cannot read \"%s\" in folder \"%s\" (%s)", WindowField::FileName(),
                   WindowField::Folder().c_str(), why.c_str());
}
} // namespace

CMagneticMap::CMagneticMap(QWidget* parent)
    : QFrame(parent), m_signal(static_cast<std::size_t>(m_signalCount), 0.0)
{
    // One-pixel sunken border around the picture.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // The read-out follows the mouse without a button held.
    setMouseTracking(true);
    LoadMapPicture();
    m_marker = QImage(QString::fromLatin1(kMarkerPicture));
}

CMagneticMap::~CMagneticMap() = default;

int CMagneticMap::GetPictureSize(int& width, int& height) const
{
    if (m_mapPicture.isNull())
        return 0;
    width = m_mapPicture.width();
    height = m_mapPicture.height();
    return 1;
}

const SurveySettings& CMagneticMap::Settings() const
{
    static const SurveySettings construction;
    return m_settings ? *m_settings : construction;
}

void CMagneticMap::InputsChanged()
{
    m_longitude = Settings().SignedLongitude();
    m_latitude = Settings().SignedLatitude();
    if (m_mode == ActiveZones)
        SelectPage(ActiveZones);
    else
        update();
}

void CMagneticMap::SetPlanAxes(std::vector<int> axes)
{
    m_planAxes = std::move(axes);
    if (m_mode == ActiveZones)
        update();
}

void CMagneticMap::SelectPage(int index)
{
    if (index < InclinationMap || index > DeclinationMap) {
        if (m_dialog && !m_signal.empty())
            ComputeDiagramSignal();
    } else if (index != m_mode) {
        m_mode = index;
        LoadMapPicture();
    }
    update();
}

void CMagneticMap::ComputeDiagramSignal()
{
    m_mode = ActiveZones;
    // m_signalCount samples, one per 360 / m_signalCount degrees; the array
    // is made with that many and keeps its size.
    const int count = static_cast<int>(m_signal.size());
    // The signal sees the sensor's axis, at its polar angle; the diagram's
    // texts show the tilt as entered.
    const SurveySettings& in = Settings();
    FieldElementsF field;
    std::string why;
    if (SiteField(field, why)) {
        m_siteField = field;
        m_signal = DiagramSignal(field, PolarAngle(in.sensorType, in.tilt), in.rotation, count);
        m_diagramStatus = FormatC(
            "Signal values (green) less than 15%c indicate non-operable condition", m_degreeSign);
    } else {
        // No signal rather than the last site's: the plot stays empty and the
        // status line says why.
        m_siteField.reset();
        std::fill(m_signal.begin(), m_signal.end(), 0.0);
        m_diagramStatus = "Signal not computed: " + why;
    }
    m_dialog->SetStatusText(m_diagramStatus);
}

bool CMagneticMap::SiteField(FieldElementsF& field, std::string& why) const
{
    if (!WithinLimit(m_latitude, kLatitudeLimit)) {
        why = FormatC("the latitude %lg is not between -90 and 90 degrees", m_latitude);
        return false;
    }
    if (!WithinLimit(m_longitude, kLongitudeLimit)) {
        why = FormatC("the longitude %lg is not between -360 and 360 degrees", m_longitude);
        return false;
    }
    const WindowField windowField(Settings());
    FieldElementsF at;
    std::string readerWhy;
    if (!windowField.AtPoint(static_cast<float>(m_longitude), static_cast<float>(m_latitude), at, readerWhy)) {
        why = CoefficientFileMissing(readerWhy);
        return false;
    }
    if (!std::isfinite(at.declination) || !std::isfinite(at.inclination) || !std::isfinite(at.totalField)) {
        why = FormatC("the model gives no finite field for the year %g", windowField.ModelYear());
        return false;
    }
    field = at;
    return true;
}

void CMagneticMap::LoadMapPicture()
{
    if (m_mode < InclinationMap || m_mode > DeclinationMap)
        return;
    m_mapPicture = QImage(QString::fromLatin1(kMapPictures[m_mode]));
    if (!m_mapPicture.isNull())
        m_mapPicture = m_mapPicture.convertToFormat(QImage::Format_RGB32);
}

void CMagneticMap::OnCommand(int id)
{
    switch (id) {
    case ID_COPY:
        OnCopy();
        break;
    case ID_PRINT:
        OnPrint();
        break;
    default:
        break;
    }
}

void CMagneticMap::ProjectMap(double longitude, double latitude, double& x, double& y) const
{
    ::ProjectMap(m_projection, longitude, latitude, x, y);
}

void CMagneticMap::UnprojectMap(double column, double row, double& longitude, double& latitude) const
{
    ::UnprojectMap(m_projection, column, row, longitude, latitude);
}

// ---- Drawing

void CMagneticMap::DrawMap(QPainter& painter)
{
    int width = 0, height = 0;
    if (!GetPictureSize(width, height))
        return;
    Trace("bitmap size %d %d\n", width, height);
    Trace("window size %d %d\n", contentsRect().width(), contentsRect().height());
    painter.drawImage(0, 0, m_mapPicture);

    double x = 0, y = 0, column = 0, row = 0;
    ProjectMap(m_longitude, m_latitude, x, y);
    PlaneToPixel(m_projection, x, y, column, row);
    if (!std::isfinite(column) || !std::isfinite(row) || std::fabs(column) > kFarOff ||
        std::fabs(row) > kFarOff)
        return;
    const QImage marker = RotateMarker(Settings().heading);
    if (marker.isNull())
        return;
    QPixmap transparent = QPixmap::fromImage(marker);
    transparent.setMask(QBitmap::fromImage(marker.createMaskFromColor(kWhite, Qt::MaskInColor)));
    painter.drawPixmap(static_cast<int>(column) - marker.width() / 2,
                       static_cast<int>(row) - marker.height() / 2, transparent);
}

QImage CMagneticMap::RotateMarker(double angle) const
{
    if (m_marker.isNull() || !std::isfinite(angle))
        return QImage();
    const QImage source = m_marker.convertToFormat(QImage::Format_RGB32);
    const int w = source.width();
    const int h = source.height();
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double a = angle * M_PI / 180;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);

    // The turned corners give the size of the new picture.
    double minX = cx, maxX = cx, minY = cy, maxY = cy;
    const double corners[4][2] = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
    for (const auto& c : corners) {
        const double dx = c[0] - cx;
        const double dy = c[1] - cy;
        const double tx = cx + dx * cosA - dy * sinA;
        const double ty = cy + dx * sinA + dy * cosA;
        minX = std::min(minX, tx);
        maxX = std::max(maxX, tx);
        minY = std::min(minY, ty);
        maxY = std::max(maxY, ty);
    }
    const int left = static_cast<int>(std::floor(minX));
    const int top = static_cast<int>(std::floor(minY));
    const int width = static_cast<int>(std::ceil(maxX)) - left;
    const int height = static_cast<int>(std::ceil(maxY)) - top;

    // Each new pixel takes the source pixel that the inverse turn lands in
    // (truncated toward zero), or white outside the source.
    QImage turned(width, height, QImage::Format_RGB32);
    for (int Y = 0; Y < height; ++Y) {
        auto* out = reinterpret_cast<QRgb*>(turned.scanLine(Y));
        const double dy = Y + top - cy;
        for (int X = 0; X < width; ++X) {
            const double dx = X + left - cx;
            const int column = static_cast<int>(cx + dx * cosA + dy * sinA);
            const int row = static_cast<int>(cy - dx * sinA + dy * cosA);
            out[X] = column >= 0 && column < w && row >= 0 && row < h
                         ? reinterpret_cast<const QRgb*>(source.constScanLine(row))[column]
                         : kWhite;
        }
    }
    return turned;
}

void CMagneticMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_mode == ActiveZones) {
        PaintDiagram(painter);
    } else {
        painter.save();
        painter.translate(PictureOrigin());
        DrawMap(painter);
        painter.restore();
    }
    drawFrame(&painter);
}

// ---- The mouse

std::string CMagneticMap::ReadOut(int column, int row, double& longitude, double& latitude) const
{
    UnprojectMap(column, row, longitude, latitude);
    const std::string lon = HemisphereText(longitude, m_degreeSign, 'E', 'W');
    const std::string lat = HemisphereText(latitude, m_degreeSign, 'N', 'S');
    FieldElementsF field;
    std::string why;
    if (!WindowField(Settings()).AtPoint(static_cast<float>(longitude), static_cast<float>(latitude), field, why))
        return FormatC("Lon:%s Lat:%s   Field unknown: %s", lon.c_str(), lat.c_str(),
                       CoefficientFileMissing(why).c_str());
    return FormatC(
        "Lon:%s Lat:%s   Declination: %.0f%c   Inclination: %.2f%c   Total Field: %.2fnT\n",
        lon.c_str(), lat.c_str(), field.declination, m_degreeSign, field.inclination, m_degreeSign,
        field.totalField);
}

void CMagneticMap::OnMouseMove(const QPoint& point)
{
    if (!m_dialog)
        return;
    if (m_mode == ActiveZones) {
        m_dialog->SetStatusText(m_diagramStatus);
        return;
    }
    const QPoint pixel = point - PictureOrigin();
    if (!m_projection.frame.Contains(pixel.x(), pixel.y()))
        return;
    double longitude = 0, latitude = 0;
    m_dialog->SetStatusText(ReadOut(pixel.x(), pixel.y(), longitude, latitude));
}

void CMagneticMap::OnLButtonDown(const QPoint& point)
{
    const QPoint pixel = point - PictureOrigin();
    if (m_mode == ActiveZones || !m_projection.frame.Contains(pixel.x(), pixel.y()))
        return;
    double longitude = 0, latitude = 0;
    const std::string text = ReadOut(pixel.x(), pixel.y(), longitude, latitude);
    if (m_dialog)
        m_dialog->SetStatusText(text);
    m_longitude = longitude;
    m_latitude = latitude;
    update();
    // The dialog writes its edits without notifying itself, so nothing comes
    // back here.
    if (m_dialog)
        m_dialog->SetSiteFromMap(m_longitude, m_latitude, Settings().heading);
}

void CMagneticMap::OnRButtonDown(const QPoint& point)
{
    if (m_mode != ActiveZones)
        return;
    QMenu menu(QStringLiteral("Diagram"), this);
    const struct {
        const char* text;
        Command id;
    } items[] = {{"&Copy", ID_COPY}, {"&Print", ID_PRINT}, {"P&roperties", ID_PROPERTIES}};
    for (const auto& item : items) {
        QAction* action = menu.addAction(QString::fromLatin1(item.text));
        action->setData(static_cast<int>(item.id));
        // Properties has no command behind it.
        action->setEnabled(item.id != ID_PROPERTIES);
    }
    if (const QAction* chosen = menu.exec(mapToGlobal(point)))
        OnCommand(chosen->data().toInt());
}

namespace {
// The window pixel under the mouse (positions can fall between pixels).
QPoint WindowPixel(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}
} // namespace

void CMagneticMap::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(WindowPixel(event));
    QFrame::mouseMoveEvent(event);
}

void CMagneticMap::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(WindowPixel(event));
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(WindowPixel(event));
    QFrame::mousePressEvent(event);
}
