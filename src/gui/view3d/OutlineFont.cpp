// Glyph outlines come from QPainterPath::addText at 1000 pixels per em with
// hinting off, flattened there (Qt flattens curves to half a pixel, so a
// thousandth of an em), then scaled to one unit per em with y turned up and
// cut into triangles by the GLU tessellator while the display list compiles.

#include "gui/view3d/OutlineFont.h"

#include "gui/view3d/GlHeaders.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QString>

#include <array>
#include <deque>
#include <vector>

namespace {

constexpr double kPixelsPerEm = 1000.0;

using Vertex = std::array<GLdouble, 3>;

void CALLBACK TessBegin(GLenum type) { glBegin(type); }
void CALLBACK TessVertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
void CALLBACK TessEnd() { glEnd(); }
void CALLBACK TessError(GLenum) {}
// New vertices made where outlines cross; they must outlive the polygon.
void CALLBACK TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* combined)
{
    auto* store = static_cast<std::deque<Vertex>*>(combined);
    store->push_back({coords[0], coords[1], coords[2]});
    *out = store->back().data();
}

using TessCallback = void(CALLBACK*)();

} // namespace

char16_t Cp1252ToUnicode(unsigned char code)
{
    static const char16_t k80to9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (code >= 0x80 && code <= 0x9F)
        return k80to9F[code - 0x80];
    return code;
}

void BuildOutlineFont(const QString& family, std::uint32_t listBase, GlyphMetricsFloat* metrics)
{
    QFont font(family);
    font.setPixelSize(static_cast<int>(kPixelsPerEm));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    const QFontMetricsF fm(font);

    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<TessCallback>(TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<TessCallback>(TessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<TessCallback>(TessEnd));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<TessCallback>(TessError));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(TessCombine));
    gluTessNormal(tess, 0, 0, 1);

    std::vector<Vertex> vertices;
    std::deque<Vertex> combined;

    for (int code = 0; code < kOutlineGlyphCount; ++code) {
        const QChar ch(Cp1252ToUnicode(static_cast<unsigned char>(code)));
        QPainterPath path;
        path.addText(0, 0, font, QString(ch));
        const QList<QPolygonF> contours = path.toSubpathPolygons();
        const double advance = fm.horizontalAdvance(ch) / kPixelsPerEm;

        GlyphMetricsFloat& m = metrics[code];
        const QRectF box = path.boundingRect();
        m.blackBoxX = static_cast<float>(box.width() / kPixelsPerEm);
        m.blackBoxY = static_cast<float>(box.height() / kPixelsPerEm);
        m.originX = static_cast<float>(box.left() / kPixelsPerEm);
        m.originY = static_cast<float>(-box.top() / kPixelsPerEm);
        m.cellIncX = static_cast<float>(advance);
        m.cellIncY = 0;

        vertices.clear();
        std::size_t points = 0;
        for (const QPolygonF& c : contours)
            points += static_cast<std::size_t>(c.size());
        vertices.reserve(points); // the tessellator keeps pointers into it
        combined.clear();

        glNewList(listBase + static_cast<GLuint>(code), GL_COMPILE);
        if (!contours.isEmpty()) {
            glNormal3d(0, 0, 1);
            gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                            path.fillRule() == Qt::WindingFill ? GLU_TESS_WINDING_NONZERO
                                                               : GLU_TESS_WINDING_ODD);
            gluTessBeginPolygon(tess, &combined);
            for (const QPolygonF& c : contours) {
                gluTessBeginContour(tess);
                // A closed subpath repeats its first point at the end.
                qsizetype n = c.size();
                if (n > 1 && c.first() == c.last())
                    --n;
                for (qsizetype i = 0; i < n; ++i) {
                    vertices.push_back({c[i].x() / kPixelsPerEm, -c[i].y() / kPixelsPerEm, 0.0});
                    gluTessVertex(tess, vertices.back().data(), vertices.back().data());
                }
                gluTessEndContour(tess);
            }
            gluTessEndPolygon(tess);
        }
        glTranslated(advance, 0, 0);
        glEndList();
    }

    gluDeleteTess(tess);
}
