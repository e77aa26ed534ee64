#include "gui/view3d/Mag3DView.h"

#include "gui/common/DialogServices.h"
#include "gui/platform/PlatformQt.h"
#include "gui/view3d/GlHeaders.h"
#include "gui/view3d/SensorTexture.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>

#include <algorithm>

CMag3DView::CMag3DView(QWidget* parent) : QOpenGLWidget(parent) {}

CMag3DView::~CMag3DView()
{
    // The base class destroys the context after this body has run, when our
    // members are gone: release now and stop listening.
    if (context()) {
        disconnect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                   &CMag3DView::OnContextDestroyed);
        OnContextDestroyed();
    }
}

// Qt composes the window in contexts that share names with ours, so the lists
// and the texture would outlive our context; they are given back with it.
void CMag3DView::OnContextDestroyed()
{
    makeCurrent();
    ReleaseGl();
    doneCurrent();
}

QSize CMag3DView::FramebufferSize() const
{
    return size() * devicePixelRatio();
}

void CMag3DView::initializeGL()
{
    // Called again with a new context when the widget moves to another
    // window: everything below is rebuilt there.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
            &CMag3DView::OnContextDestroyed, Qt::UniqueConnection);

    m_vendor = QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_VENDOR)));

    const GLuint base = glGenLists(kOutlineGlyphCount);
    BuildOutlineFont(QStringLiteral("Arial"), base, m_model.m_glyphMetrics);
    m_model.m_fontListBase = base;
    m_textureName = m_model.PrepareGl();

    // A new context starts with identity matrices and no depth test; Qt
    // calls resizeGL only on a real resize.
    resizeGL(width(), height());
}

void CMag3DView::ReleaseGl()
{
    if (m_model.m_fontListBase) {
        glDeleteLists(m_model.m_fontListBase, kOutlineGlyphCount);
        m_model.m_fontListBase = 0;
    }
    if (m_textureName) {
        const GLuint name = m_textureName;
        glDeleteTextures(1, &name);
        m_textureName = 0;
    }
}

void CMag3DView::resizeGL(int w, int h)
{
    const QSize fb = FramebufferSize();
    glViewport(0, 0, fb.width(), fb.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = h == 0 ? double(w) : double(w) / double(h);
    gluPerspective(45.0, aspect, 1.0, 15.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The frame goes to the widget's framebuffer object, whose one colour
    // buffer is already the draw buffer (GL_BACK would be an error there).
    glEnable(GL_DEPTH_TEST);
}

void CMag3DView::Render()
{
    if (m_owner) {
        double angle = 0, rotation = 0, heading = 0;
        int type = 0;
        m_owner->GetSensorOrientation(1, angle, rotation, heading, type);
        m_model.SetSensorDirection(rotation, angle);
        if (!m_dragging)
            m_model.m_fullDetail = 1;
    }

    // Qt binds its own textures in our context (the widget's framebuffer is
    // one), so the sensor texture is bound again for every frame.
    glBindTexture(GL_TEXTURE_2D, m_textureName);
    glClearColor(m_clearColour[0], m_clearColour[1], m_clearColour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The frame has no alpha of its own (the texture's alpha is 0): the alpha
    // cleared to 1 above stays, as in a framebuffer without alpha bits, so
    // Qt composes and grabs the view opaque.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(m_translate[0], m_translate[1], m_translate[2]);
    glRotatef(m_rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(m_rotY, 0.0f, 1.0f, 0.0f);
    glScalef(m_scale[0], m_scale[1], m_scale[2]);
    m_model.Draw();
    glPopMatrix();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CMag3DView::paintGL()
{
    Render();
    if (m_captureOnPaint) {
        // What the window shows is the frame just drawn into the widget's
        // framebuffer; read it from there (bottom row first).
        const QSize fb = FramebufferSize();
        QImage frame(fb, QImage::Format_RGB32);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, fb.width(), fb.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     frame.bits());
        m_snapshot.Capture(frame.mirrored(), QRect(QPoint(0, 0), fb));
    }
}

void CMag3DView::RefreshSnapshot()
{
    // Only a view on screen has a picture to take. grabFramebuffer runs the
    // paint now (a repaint would only schedule composition), and update()
    // presents the same frame.
    if (isVisible()) {
        m_captureOnPaint = 1;
        grabFramebuffer();
        m_captureOnPaint = 0;
        update();
    }
    m_snapshotTaken = 1;
}

void CMag3DView::CopyToClipboard()
{
    if (!isValid())
        return; // never rendered: there is no frame to copy

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QSize fb = FramebufferSize();
    const int w = fb.width() - fb.width() % 4;
    const int h = fb.height();
    const qsizetype pixelBytes = qsizetype(w) * h * 3;

    DibHeader header;
    header.width = w;
    header.height = h;
    header.bitCount = 24;
    header.sizeImage = static_cast<std::uint32_t>(pixelBytes);
    QByteArray dib(kDibHeaderSize + pixelBytes, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(dib.data());
    WriteDibHeader(header, bytes);

    // After makeCurrent the widget's framebuffer holds the last frame. Rows
    // of 3 x w bytes are a multiple of 4 long, and come bottom row first, as
    // the DIB wants them.
    makeCurrent();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (w > 0 && h > 0)
        glReadPixels(0, 0, w, h, GL_BGR_EXT, GL_UNSIGNED_BYTE, bytes + kDibHeaderSize);
    doneCurrent();

    QImage image;
    if (w > 0 && h > 0)
        image = QImage(bytes + kDibHeaderSize, w, h, 3 * w, QImage::Format_BGR888).mirrored();
    SetClipboardDib(dib, image);
    QGuiApplication::restoreOverrideCursor();
}

int CMag3DView::DrawSnapshot(QPainter& painter, const QRect& dest)
{
    return m_snapshot.Draw(painter, dest, QRect(QPoint(0, 0), FramebufferSize()));
}

QString CMag3DView::VendorString() const
{
    return m_vendor;
}

void CMag3DView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QOpenGLWidget::mousePressEvent(event);
        return;
    }
    // The press grabs the mouse for us until the release, wherever that is.
    m_lastMouse = event->position().toPoint();
    m_dragging = 1;
}

void CMag3DView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QOpenGLWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = 0;
    update(); // the next frame, no longer dragged, is full
}

void CMag3DView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QOpenGLWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int dx = pos.x() - m_lastMouse.x();
    const int dy = pos.y() - m_lastMouse.y();
    if (event->modifiers() & Qt::ControlModifier) {
        // Up enlarges, down shrinks. A move of 100 pixels or more down would
        // make the factor zero or negative: the bounds catch that.
        const double factor = 1.0 + static_cast<float>(dy * -0.01);
        for (float& s : m_scale)
            s = std::clamp(static_cast<float>(s * factor), kMinScale, kMaxScale);
    } else {
        m_rotY += static_cast<float>(dx) / 3.0f;
        m_rotX += static_cast<float>(dy) / 3.0f;
    }
    if (m_owner && m_owner->DrawType())
        m_model.m_fullDetail = 0;
    m_lastMouse = pos;
    update();
}
