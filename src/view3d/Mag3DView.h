#pragma once
// The 3-D sensor view. (Interface sketch: the view is built on top of it.)

#include <QOpenGLWidget>
#include <QString>

class CTyloDlg;
class QPainter;
class QRect;

class CMag3DView : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit CMag3DView(QWidget* parent = nullptr);
    ~CMag3DView() override;

    CTyloDlg* m_owner = nullptr; // set by the dialog after creation
    int m_snapshotTaken = 0;     // set once RefreshSnapshot has run

    // Renders now and captures the frame as the snapshot.
    void RefreshSnapshot();
    // Puts the last rendered frame on the clipboard as a 24-bit DIB.
    void CopyToClipboard();
    // Draws the last snapshot into dest; scan lines drawn, 0 without one.
    int DrawSnapshot(QPainter& painter, const QRect& dest);
    // The rendering library's vendor string, empty without a context.
    QString VendorString() const;
};
