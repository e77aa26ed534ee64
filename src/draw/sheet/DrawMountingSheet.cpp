/*
 * Lays out and draws a one-page mounting sheet. SheetLayoutIn scales a fixed column of boxes,
 * given in units, into the area. DrawMountingSheet then fills each box in turn: title and verdict,
 * field and mounting values, the check, side and rear pictures, the rose, the diagram, warnings
 * and the table of lines. SheetPainter carries the layout's unit, so sizes in points keep their
 * proportion on any target. The texts come from SheetTextsOf, told how many table rows fit, and
 * the painter is restored on exit as it was on entry.
 */
#include "draw/sheet/DrawMountingSheet.h"

#include "core/maps/MapProjection.h"
#include "draw/common/PictureFont.h"
#include "draw/common/SingleByteText.h"
#include "draw/report/DrawAzimuthRose.h"
#include "draw/report/DrawDiagram.h"
#include "draw/report/DrawMounting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The layout's column, units (millimetres on A4 at 12 mm margins).
constexpr double kColumnWidth = 186;
constexpr double kColumnHeight = 273;

// Text sizes, points of a layout at one unit a millimetre.
constexpr double kTitlePoints = 16;
constexpr double kVerdictPoints = 12;
constexpr double kHeadingPoints = 10.5;
constexpr double kTextPoints = 9.5;
constexpr double kSmallPoints = 8.5;
constexpr double kTableRow = 4.4; // units

const QColor kUsableColour(0, 120, 0);
const QColor kUnusableColour(200, 0, 0);
const QColor kRuleColour(120, 120, 120);
const QColor kCheckColour(235, 235, 235);

// Turns points and units into pixels by the layout's unit and draws text. Text leaves its font and
// pen set on the shared painter, so callers set the pen again before drawing shapes.
class SheetPainter
{
public:
    SheetPainter(QPainter& painter, const SheetLayout& layout) : m_p(painter), m_u(layout.unit) {}

    QFont Font(double points, bool bold = false) const
    {
        QFont font(PictureFontFamily());
        // Points become millimetres at 25.4/72 each, then pixels at m_u a unit: 9.5 points is
        // about 3.35 mm, or 13 pixels at a unit of 4.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 25.4 / 72.0 * m_u))));
        font.setBold(bold);
        font.setKerning(false);
        return font;
    }

    // Text in rect, one line unless wrap; returns the height it took. One
    // line too long for its box (a plan's or a line's long name) ends in an
    // ellipsis instead of running into its neighbour.
    double Text(const QRectF& rect, int flags, const std::string& text, double points, bool bold = false,
                const QColor& colour = Qt::black)
    {
        const QFont font = Font(points, bold);
        m_p.setFont(font);
        m_p.setPen(colour);
        QString shown = FromSingleByte(text);
        // Only one-line text is elided to the box's width; wrapped text keeps every word and may
        // take several lines.
        if (!(flags & Qt::TextWordWrap))
            shown = QFontMetricsF(font).elidedText(shown, Qt::ElideRight, rect.width());
        QRectF used;
        m_p.drawText(rect, flags, shown, &used);
        // used is the box Qt reports for the drawn text, so a wrapped warning's height tells the
        // caller where the next one starts.
        return used.height();
    }

    double LineHeight(double points) const { return QFontMetricsF(Font(points)).height(); }
    double U(double units) const { return units * m_u; }

private:
    QPainter& m_p;
    double m_u;
};

} // namespace

SheetLayout SheetLayoutIn(const QRectF& area)
{
    SheetLayout l;
    // The smaller ratio makes the whole column fit; the column is centred across and set at the
    // top. An area of 744 x 1092 pixels gives a unit of 4 either way.
    l.unit = std::min(area.width() / kColumnWidth, area.height() / kColumnHeight);
    const double u = l.unit;
    const QPointF o(area.left() + (area.width() - kColumnWidth * u) / 2, area.top());
    const auto box = [&](double x, double y, double w, double h) {
        return QRectF(o.x() + x * u, o.y() + y * u, w * u, h * u);
    };
    // Bands down the column, in units: header 0-33, field and mounting 35-63, check 65-76,
    // pictures 79-147, diagram and warnings from 151, table from 237 to the bottom. The diagram
    // box keeps the map picture's proportions.
    l.header = box(0, 0, kColumnWidth, 33);
    l.field = box(0, 35, 74, 28);
    l.mounting = box(78, 35, 108, 28);
    l.check = box(0, 65, kColumnWidth, 11);
    l.side = box(0, 79, 55, 68);
    l.rear = box(58, 79, 55, 68);
    l.rose = box(118, 79, 68, 68);
    l.diagram = box(0, 151, 123, 123 * kMapPictureHeight / kMapPictureWidth);
    l.warnings = box(127, 151, 59, 80);
    l.table = box(0, 237, kColumnWidth, kColumnHeight - 237);
    return l;
}

void DrawMountingSheet(QPainter& painter, const QRectF& area, const MountingSheet& sheet)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(area, Qt::white);
    const SheetLayout l = SheetLayoutIn(area);
    SheetPainter s(painter, l);
    const double tableRow = s.U(kTableRow);
    // The rows that fit under a 7-unit heading, less one for the header row, with at least 1: (36
    // - 7) / 4.4 = 6.6, so 6, so 5 lines.
    const int maxRows = std::max(1, static_cast<int>((l.table.height() - s.U(7)) / tableRow) - 1);
    const SheetTexts t = SheetTextsOf(sheet, maxRows);

    // The title and the verdict, in words a crew reads at a glance: a heavy
    // frame, red when the mounting is not usable (its words say so in grey).
    const QRectF& h = l.header;
    s.Text(QRectF(h.left(), h.top(), h.width(), s.U(8)), Qt::AlignLeft | Qt::AlignTop, t.title, kTitlePoints, true);
    const QRectF verdict(h.left(), h.top() + s.U(8.5), h.width(), s.U(8.5));
    const QColor verdictColour = sheet.usable ? kUsableColour : kUnusableColour;
    // The frame is 0.5 units when usable and twice that when not.
    painter.setPen(QPen(verdictColour, s.U(sheet.usable ? 0.5 : 1.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(verdict);
    // The verdict on one line, smaller only when it would not fit.
    const QRectF verdictText = verdict.adjusted(s.U(2), 0, -s.U(2), 0);
    double verdictPoints = kVerdictPoints;
    // The size drops half a point at a time while the bold verdict is wider than the frame less 2
    // units each side. It stops at 8 points, and Text's elision cuts whatever still does not fit.
    while (verdictPoints > 8 &&
           QFontMetricsF(s.Font(verdictPoints, true)).horizontalAdvance(FromSingleByte(t.verdict)) > verdictText.width())
        verdictPoints -= 0.5;
    s.Text(verdictText, Qt::AlignLeft | Qt::AlignVCenter, t.verdict, verdictPoints, true);
    const double line = s.LineHeight(kTextPoints);
    // Three rows of facts under the verdict: date, model and sensor on the left half, place and
    // centre on the right.
    const double infoTop = h.top() + s.U(19.5);
    const double half = h.width() / 2;
    s.Text(QRectF(h.left(), infoTop, half, line), Qt::AlignLeft | Qt::AlignTop, t.date, kTextPoints);
    s.Text(QRectF(h.left(), infoTop + line, half, line), Qt::AlignLeft | Qt::AlignTop, t.model, kTextPoints);
    s.Text(QRectF(h.left() + half, infoTop, half, line), Qt::AlignLeft | Qt::AlignTop, t.place, kTextPoints);
    s.Text(QRectF(h.left(), infoTop + 2 * line, half, line), Qt::AlignLeft | Qt::AlignTop, t.sensor, kTextPoints);
    s.Text(QRectF(h.left() + half, infoTop + line, half, line), Qt::AlignLeft | Qt::AlignTop, t.centre, kTextPoints);

    // The field and the mounting: labels and values in two columns each.
    const auto rows = [&](const QRectF& box, const char* heading, const std::vector<SheetTexts::Row>& list,
                          double labelWidth) {
        // Each table gets a bold heading, a thin rule 5.5 units down, then one row per entry, 1.12
        // lines apart. labelWidth is in units, the values start after it, and the Tilt and
        // Rotation values are bold.
        s.Text(QRectF(box.left(), box.top(), box.width(), s.U(6)), Qt::AlignLeft | Qt::AlignTop, heading,
               kHeadingPoints, true);
        painter.setPen(QPen(kRuleColour, s.U(0.2)));
        painter.drawLine(QPointF(box.left(), box.top() + s.U(5.5)), QPointF(box.right(), box.top() + s.U(5.5)));
        double y = box.top() + s.U(6.5);
        for (const SheetTexts::Row& row : list) {
            s.Text(QRectF(box.left(), y, s.U(labelWidth), line), Qt::AlignLeft | Qt::AlignTop, row.label, kTextPoints);
            s.Text(QRectF(box.left() + s.U(labelWidth), y, box.width() - s.U(labelWidth), line),
                   Qt::AlignLeft | Qt::AlignTop, row.value, kTextPoints, row.label == "Tilt" || row.label == "Rotation");
            y += line * 1.12;
        }
    };
    rows(l.field, "Field", t.field, 32);
    rows(l.mounting, "Mounting, as it is to be set", t.mounting, 24);

    // The check before the first line.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCheckColour);
    painter.drawRect(l.check);
    // The check text is inset 2 units across and 0.8 down and wraps inside the grey box.
    s.Text(l.check.adjusted(s.U(2), s.U(0.8), -s.U(2), -s.U(0.8)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
           t.check, kTextPoints);

    // The drawings.
    DrawMountingPicture(painter, l.side.toAlignedRect(),
                        {sheet.sensorType, sheet.tilt, sheet.rotation, MountingView::Side});
    // Both pictures take a QRect, and toAlignedRect gives the smallest whole-pixel rect covering
    // the box. Both get the same tilt and rotation, and the view chooses which angle is drawn.
    DrawMountingPicture(painter, l.rear.toAlignedRect(),
                        {sheet.sensorType, sheet.tilt, sheet.rotation, MountingView::Rear});
    // The rose is drawn only when it has rows.
    if (!sheet.rose.rows.empty())
        DrawAzimuthRose(painter, l.rose, sheet.rose);

    // The diagram in the window's form, scaled to its box; a plan's other
    // directions are its spokes.
    painter.save();
    painter.translate(l.diagram.topLeft());
    // The diagram is drawn at the window picture's own pixel size, then scaled to the box's width,
    // so its lines and text scale with it. The clip keeps it within the map picture's bounds.
    const double scale = l.diagram.width() / kMapPictureWidth;
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, kMapPictureWidth, kMapPictureHeight));
    DrawDiagram(painter, kMapPictureWidth, kMapPictureHeight, false, sheet.diagram);
    painter.restore();
    painter.setPen(QPen(kRuleColour, s.U(0.2)));
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn after the restore, in sheet units, so the diagram's scale does not change
    // it.
    painter.drawRect(l.diagram);

    // Warnings beside the diagram.
    {
        const QRectF& w = l.warnings;
        s.Text(QRectF(w.left(), w.top(), w.width(), s.U(6)), Qt::AlignLeft | Qt::AlignTop, "Warnings", kHeadingPoints,
               true);
        painter.setPen(QPen(kRuleColour, s.U(0.2)));
        painter.drawLine(QPointF(w.left(), w.top() + s.U(5.5)), QPointF(w.right(), w.top() + s.U(5.5)));
        double y = w.top() + s.U(6.5);
        if (t.warnings.empty())
            s.Text(QRectF(w.left(), y, w.width(), line), Qt::AlignLeft | Qt::AlignTop, "None.", kSmallPoints);
        for (const std::string& text : t.warnings) {
            // Each warning gets the room down to the box's bottom and wraps in it; y moves down by
            // the height it took plus 1.5 units.
            const QRectF box(w.left(), y, w.width(), w.bottom() - y);
            y += s.Text(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text + ".", kSmallPoints) + s.U(1.5);
        }
    }

    // The lines, worst first.
    {
        const QRectF& b = l.table;
        const char* heading = sheet.lines.size() == 1 ? "The line" : "The lines, worst first";
        s.Text(QRectF(b.left(), b.top(), b.width(), s.U(6)), Qt::AlignLeft | Qt::AlignTop, heading, kHeadingPoints,
               true);
        // The column widths in units add up to 186, the column's width. Each cell is 3 units
        // narrower than its column, leaving a gap before the next.
        const double widths[] = {66, 30, 32, 32, 26};
        const int align[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight};
        const auto row = [&](double y, const std::vector<std::string>& cells, bool bold, const QColor& colour) {
            double x = b.left();
            // Cells past the fifth are not drawn.
            for (std::size_t i = 0; i < cells.size() && i < 5; ++i) {
                s.Text(QRectF(x, y, s.U(widths[i]) - s.U(3), tableRow), align[i] | Qt::AlignVCenter, cells[i],
                       kTextPoints, bold, colour);
                x += s.U(widths[i]);
            }
        };
        double y = b.top() + s.U(6);
        row(y, t.tableHeader, true, Qt::black);
        painter.setPen(QPen(kRuleColour, s.U(0.2)));
        painter.drawLine(QPointF(b.left(), y + tableRow), QPointF(b.left() + s.U(186), y + tableRow));
        y += tableRow * 1.1;
        for (const std::vector<std::string>& cells : t.tableRows) {
            // A row counts as usable only with five cells and "yes" in the last; any other row is
            // drawn bold in red.
            const bool usable = cells.size() == 5 && cells[4] == "yes";
            row(y, cells, !usable, usable ? Qt::black : kUnusableColour);
            y += tableRow;
        }
        // tableMore, when set, goes on the line after the last row.
        if (!t.tableMore.empty())
            s.Text(QRectF(b.left(), y, b.width(), tableRow), Qt::AlignLeft | Qt::AlignVCenter, t.tableMore,
                   kTextPoints);
    }
    painter.restore();
}
