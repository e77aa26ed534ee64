#include "gui/view3d/Mag3DModel.h"

#include "core/common/Trace.h"
#include "core/solutions/Sensor.h"
#include "gui/view3d/GlHeaders.h"
#include "gui/view3d/SensorTexture.h"

#include <cmath>
#include <cstring>

namespace {

enum { kForward = 0, kRight = 1, kDown = 2 };
constexpr int kSlices = 16, kStacks = 16;
constexpr double kRadToDeg = 57.29577951308232;

void SetColour(const int c[3])
{
    glColor3ub(static_cast<GLubyte>(c[0]), static_cast<GLubyte>(c[1]), static_cast<GLubyte>(c[2]));
}

GLUquadric* NewQuadric()
{
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricNormals(q, GLU_SMOOTH);
    return q;
}

} // namespace

AxisTurn BodyTurn(double vx, double vy, double vz)
{
    AxisTurn turn;
    turn.angle = -(std::acos(-vz) * kRadToDeg);
    const double n = std::hypot(vy, vx);
    if (n > 0) {
        turn.x = -vy / n;
        turn.y = vx / n;
    } else {
        turn.x = 1;
        turn.y = 0;
    }
    turn.z = 0;
    return turn;
}

CMag3DModel::CMag3DModel()
    : m_origin{0, 0, 0},
      m_axisLength{2.0f, 1.0f, 1.0f},
      m_axisColour{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
      m_bodyColour{205, 184, 31},
      m_axisLineColour{0, 0, 0},
      m_axisLineLength(2.0f),
      m_arrowHeadLength(0.2f),
      m_arrowShaftRadius(0.05f),
      m_sensorAxis{0, 0, 0},
      m_bodyRadius(0.1f),
      m_bodyLength(1.0f),
      m_fullDetail(1),
      m_fontListBase(0)
{
    std::memset(m_glyphMetrics, 0, sizeof m_glyphMetrics);
}

CMag3DModel::~CMag3DModel() = default;

void CMag3DModel::SetSensorDirection(double decl, double incl)
{
    Trace("decl=%lf incl=%lf\n", decl, incl);
    // The axis the signal model uses. In model coordinates (Forward = -X,
    // Right = -Z, Down = -Y) its upper end, -axis, lies at X = forward,
    // Y = down, Z = right; stored in the order X, Z, Y that is forward,
    // right, down. The body's texture keeps its base at the upper end.
    const SensorAxis axis = AxisAtPolarAngle(incl, decl);
    m_sensorAxis[0] = axis.forward;
    m_sensorAxis[1] = axis.right;
    m_sensorAxis[2] = axis.down;
}

std::uint32_t CMag3DModel::PrepareGl()
{
    glShadeModel(GL_FLAT);
    glEnable(GL_NORMALIZE);
    glClearDepth(1.0);

    const GLfloat ambient[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    if (m_fullDetail) {
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
    }

    // Every glColor3ub from here on sets the emission of what follows.
    glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_POLYGON_SMOOTH);

    return LoadSensorTexture();
}

void CMag3DModel::Draw()
{
    const bool full = m_fullDetail != 0;
    const float* o = m_origin;

    // Lighting stays on once switched on, simplified frames included.
    if (full) {
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(full ? 1.0f : 5.0f);

    glBegin(GL_LINES);
    SetColour(m_axisColour[kForward]);
    glVertex3f(o[0], o[1], o[2]);
    glVertex3f(o[0] - m_axisLength[kForward], o[1], o[2]);
    SetColour(m_axisColour[kRight]);
    glVertex3f(o[0], o[1], o[2]);
    glVertex3f(o[0], o[1], o[2] - m_axisLength[kRight]);
    SetColour(m_axisColour[kDown]);
    glVertex3f(o[0], o[1], o[2]);
    glVertex3f(o[0], o[1] - m_axisLength[kDown], o[2]);
    glEnd();

    if (full) {
        // Each arrow is drawn along +Z, turned onto its axis.
        struct { float angle, x, y, z; } const turns[3] = {
            {-90, 0, 1, 0}, {180, 1, 0, 0}, {90, 1, 0, 0}};
        for (int axis = kForward; axis <= kDown; ++axis) {
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glRotatef(turns[axis].angle, turns[axis].x, turns[axis].y, turns[axis].z);
            SetColour(m_axisColour[axis]);
            GLUquadric* q = NewQuadric();
            const float shaft = m_axisLength[axis] - m_arrowHeadLength;
            gluCylinder(q, m_arrowShaftRadius, m_arrowShaftRadius, shaft, kSlices, kStacks);
            glTranslatef(0, 0, shaft);
            gluCylinder(q, 1.5 * m_arrowShaftRadius, 0, m_arrowHeadLength, kSlices, kStacks);
            gluDeleteQuadric(q);
            glPopMatrix();
        }
    }

    const double half = m_axisLineLength / 2.0;
    const double v[3] = {AxisX(), AxisY(), AxisZ()};
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    SetColour(m_axisLineColour);
    glVertex3d(o[0], o[1], o[2]);
    glVertex3d(o[0] - half * v[0], o[1] - half * v[1], o[2] - half * v[2]);
    glVertex3d(o[0], o[1], o[2]);
    glVertex3d(o[0] + half * v[0], o[1] + half * v[1], o[2] + half * v[2]);
    glEnd();

    if (full) {
        // Each label starts short of its axis' far end and reads towards the
        // origin; glyph outlines are one unit per em.
        struct { const char* text; float angle, x, y, z; } const labels[3] = {
            {"Forward", 0, 0, 0, 1}, {"Right", -90, 0, 1, 0}, {"Down", 90, 0, 0, 1}};
        for (int axis = kForward; axis <= kDown; ++axis) {
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            if (labels[axis].angle != 0)
                glRotatef(labels[axis].angle, labels[axis].x, labels[axis].y, labels[axis].z);
            glTranslatef(m_arrowHeadLength - m_axisLength[axis], 1.2f * m_arrowShaftRadius, 0);
            SetColour(m_axisColour[axis]);
            glListBase(m_fontListBase);
            glScalef(0.2f, 0.2f, 0.2f);
            const char* text = labels[axis].text;
            glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
            glPopMatrix();
        }

        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        const AxisTurn turn = BodyTurn(v[0], v[1], v[2]);
        glRotated(turn.angle, turn.x, turn.y, turn.z);
        glTranslatef(0, 0, -0.5f * m_bodyLength);
        SetColour(m_bodyColour);
        GLUquadric* q = NewQuadric();
        gluQuadricTexture(q, GL_TRUE);
        gluCylinder(q, m_bodyRadius, m_bodyRadius, m_bodyLength, kSlices, kStacks);
        gluDeleteQuadric(q);
        glDisable(GL_TEXTURE_2D);
        glPopMatrix();
    }
}
