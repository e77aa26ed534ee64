#include "dialog/TyloDlg.h"

// Placeholder until the dialog lands.
CTyloDlg::CTyloDlg(QWidget* parent) : QDialog(parent) {}
CTyloDlg::~CTyloDlg() = default;

void CTyloDlg::GetSensorOrientation(int forView, double& angle, double& rot, double& head,
                                    int& type) const
{
    angle = forView ? (sensorType == 1 ? 90.0 : 90.0 - tilt) : tilt;
    rot = rotation;
    head = heading;
    type = sensorType;
}
void CTyloDlg::SetSiteFromMap(double, double, double) {}
void CTyloDlg::SetStatusText(const std::string&) {}
int CTyloDlg::DrawSensorSnapshot(QPainter&, const QRect&) { return 0; }
