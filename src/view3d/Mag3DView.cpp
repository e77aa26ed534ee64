#include "view3d/Mag3DView.h"

// Placeholder until the 3-D view lands.
CMag3DView::CMag3DView(QWidget* parent) : QOpenGLWidget(parent) {}
CMag3DView::~CMag3DView() = default;
void CMag3DView::RefreshSnapshot() { m_snapshotTaken = 1; }
void CMag3DView::CopyToClipboard() {}
int CMag3DView::DrawSnapshot(QPainter&, const QRect&) { return 0; }
QString CMag3DView::VendorString() const { return {}; }
