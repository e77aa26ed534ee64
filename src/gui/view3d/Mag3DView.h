#pragma once
// The 3-D sensor view shown on the dialog's "Sensor" tab: the sensor scene
// (CMag3DModel) in an OpenGL widget that the user turns by dragging with the
// left button (three pixels per degree) and zooms by dragging with Ctrl held.
// It also captures snapshots for the printed diagram and copies its picture to
// the clipboard.
//
// The widget needs the default surface format of SetDefaultGlSurfaceFormat()
// (no multisampling: read-backs would give zeros).

#include "gui/view3d/DibSnapshot.h"
#include "gui/view3d/Mag3DModel.h"

#include <QOpenGLWidget>
#include <QPoint>
#include <QString>

class CDialogServices;
class QPainter;
class QRect;

class CMag3DView : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit CMag3DView(QWidget* parent = nullptr);
    ~CMag3DView() override;

    // Zoom never takes the scene's scale outside these bounds, so the scene
    // neither collapses to a point, nor turns inside out, nor overflows.
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 100.0f;

    CMag3DModel m_model;
    CDibSnapshot m_snapshot;     // last captured picture, empty at first
    CDialogServices* m_owner = nullptr; // set by the dialog after creation
    int m_snapshotTaken = 0;     // set once RefreshSnapshot has run
    float m_rotX = 0;            // degrees about the eye's X axis
    float m_rotY = 0;            // degrees about the model's Y axis
    float m_translate[3] = {0.0f, 0.0f, -5.0f};
    float m_scale[3] = {1.25f, 1.25f, 1.25f};
    // Handed to glClearColor as it stands; the library clamps it to white.
    float m_clearColour[3] = {255.0f, 255.0f, 255.0f};

    // Renders now and captures the frame as the snapshot (only while the view
    // is shown; otherwise the snapshot stays as it was). Sets m_snapshotTaken
    // in either case.
    void RefreshSnapshot();
    // Puts the last rendered frame on the clipboard as a 24-bit DIB, its width
    // cut to a multiple of 4, and as an image. Nothing is rendered first.
    void CopyToClipboard();
    // Draws the last snapshot into dest; scan lines drawn, 0 without one.
    int DrawSnapshot(QPainter& painter, const QRect& dest);
    // The rendering library's vendor string, empty before the view has had a
    // context.
    QString VendorString() const;

    // Draws one frame of the scene into the current framebuffer; the view's
    // context must be current.
    void Render();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void OnContextDestroyed();
    void ReleaseGl();
    QSize FramebufferSize() const;

    int m_captureOnPaint = 0; // the next paint captures the frame
    int m_dragging = 0;       // the left button went down in the view
    QPoint m_lastMouse;
    std::uint32_t m_textureName = 0;
    QString m_vendor;
};
