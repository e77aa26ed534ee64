#include "maps/MagneticMap.h"

#include <QPainter>

namespace {
// Picture of each map mode: inclination (bitmap 131), total field (132),
// declination (130).
const char* const kMapPictures[] = {":/maps/inclination.png", ":/maps/totalfield.png",
                                    ":/maps/declination.png"};
} // namespace

CMagneticMap::CMagneticMap(QWidget* parent)
    : QFrame(parent), m_signal(static_cast<std::size_t>(m_signalCount), 0.0)
{
    // One-pixel sunken border around the picture.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    LoadMapPicture();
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

void CMagneticMap::SetSite(double longitude, double latitude, double heading)
{
    m_longitude = longitude;
    m_latitude = latitude;
    m_heading = heading;
    if (m_mode == ActiveZones)
        SelectPage(ActiveZones);
    else
        update();
}

void CMagneticMap::SelectPage(int index)
{
    if (index < InclinationMap || index > DeclinationMap) {
        // The signal and its status-line message belong to the diagram,
        // which is drawn on this page once it exists.
        if (m_dialog && !m_signal.empty())
            m_mode = ActiveZones;
    } else if (index != m_mode) {
        m_mode = index;
        LoadMapPicture();
    }
    update();
}

void CMagneticMap::LoadMapPicture()
{
    if (m_mode < InclinationMap || m_mode > DeclinationMap)
        return;
    m_mapPicture = QImage(QString::fromLatin1(kMapPictures[m_mode]));
}

void CMagneticMap::ProjectMap(double longitude, double latitude, double& x, double& y) const
{
    ::ProjectMap(m_projection, longitude, latitude, x, y);
}

void CMagneticMap::UnprojectMap(double column, double row, double& longitude, double& latitude) const
{
    ::UnprojectMap(m_projection, column, row, longitude, latitude);
}

void CMagneticMap::mouseMoveEvent(QMouseEvent* event)
{
    QFrame::mouseMoveEvent(event);
}

void CMagneticMap::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
}

void CMagneticMap::paintEvent(QPaintEvent* event)
{
    {
        // No picture is drawn yet: the page stays plain white.
        QPainter painter(this);
        painter.fillRect(contentsRect(), Qt::white);
    }
    QFrame::paintEvent(event);
}
