/*
 * Draws one mounting picture into a rectangle. The sensor's axis from SensorAxisOf is put into the
 * picture's plane: forward and down from the side, right and down from behind. It is then turned
 * to point at its lower end, and its lean from the vertical sets the titles, the sensor's drawn
 * length and the angle arc. Every size is a fraction of the rectangle's smaller side, so the
 * picture scales as a whole. The helpers draw their parts about whatever origin the caller has
 * translated to, and DrawMountingPicture saves the painter on entry and restores it on exit.
 */
#include "draw/report/DrawMounting.h"

#include "draw/common/PictureFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// The 3-D view's colours: Forward red, Right green, Down blue; the sensor's
// yellow and olive.
const QColor kForward(220, 0, 0);
const QColor kRight(0, 150, 0);
const QColor kDown(0, 0, 220);
const QColor kBody(255, 255, 0);
const QColor kBand(128, 128, 0);
const QColor kGround(150, 150, 150);

constexpr double kToDegrees = 180.0 / M_PI;

// Pixel size rounded to the nearest whole pixel and never below 1, so a very small rect still gets
// a usable font; kerning off.
QFont Font(double pixels)
{
    QFont font(PictureFontFamily());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setKerning(false);
    return font;
}

// "+30°", "-30°", "0°": the sign as a crew types it.
QString SignedDegrees(double value)
{
    // Rounded to a tenth; adding 0.0 turns a negative zero into plain zero, so -0.04 shows as
    // "0°", not "-0°". The plus sign comes only above zero: 29.96 gives "+30°", -12.34 gives
    // "-12.3°".
    const double shown = std::round(value * 10) / 10 + 0.0;
    return (shown > 0 ? QStringLiteral("+") : QString()) + QString::number(shown, 'g', 4) + QChar(0x00B0);
}

// A filled arrow head at tip, pointing along (dx, dy).
void ArrowHead(QPainter& painter, QPointF tip, double dx, double dy, double size, const QColor& colour)
{
    // (dx, dy) becomes a unit vector, so the head's shape does not depend on its length: the base
    // lies 1.6 size behind tip and reaches 0.6 size to each side, a triangle 1.6 size long and 1.2
    // size wide.
    const double n = std::hypot(dx, dy);
    dx /= n;
    dy /= n;
    const QPointF back = tip - QPointF(dx, dy) * size * 1.6;
    const QPointF across(-dy * size * 0.6, dx * size * 0.6);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({tip, back + across, back - across}));
    painter.restore();
}

// The sensor centred on the origin along +x, `length` long: its axis line
// running past both ends, the body with a band at each end and its name.
void DrawSensor(QPainter& painter, double length, double width, double overhang)
{
    // Pen widths follow the body's width, never under a pixel; the axis line goes first so the
    // body covers its middle and only the overhang shows past each end.
    painter.setPen(QPen(Qt::black, std::max(1.0, width / 12)));
    painter.drawLine(QPointF(-length / 2 - overhang, 0), QPointF(length / 2 + overhang, 0));
    const QRectF body(-length / 2, -width / 2, length, width);
    painter.setPen(QPen(Qt::black, std::max(1.0, width / 14)));
    painter.setBrush(kBody);
    painter.drawRoundedRect(body, width / 5, width / 5);
    // Each band is 7% of the length, inset width/14 from the body's edge so the outline still
    // shows around it.
    const double band = length * 0.07;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBand);
    painter.drawRect(QRectF(body.left() + width / 14, body.top() + width / 14, band, width - width / 7));
    painter.drawRect(QRectF(body.right() - width / 14 - band, body.top() + width / 14, band, width - width / 7));
    painter.setPen(Qt::black);
    painter.setFont(Font(width * 0.62));
    painter.drawText(body, Qt::AlignCenter, QStringLiteral("SENSOR"));
}

// The sensor seen end on: its axis points at the eye.
void DrawSensorEndOn(QPainter& painter, double width)
{
    // A circle the body's width across, with a black dot a fifth of that across for the axis
    // coming at the eye.
    painter.setPen(QPen(Qt::black, std::max(1.0, width / 14)));
    painter.setBrush(kBody);
    painter.drawEllipse(QPointF(0, 0), width / 2, width / 2);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(0, 0), width / 10, width / 10);
}

} // namespace

void DrawMountingPicture(QPainter& painter, const QRect& rect, const MountingPicture& picture)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(rect, Qt::white);
    // From here on, coordinates are relative to rect's top-left corner; s, the smaller side, sets
    // every size, and margin is 4% of it.
    painter.translate(rect.topLeft());
    const double w = rect.width(), h = rect.height(), s = std::min(w, h);
    const double margin = s * 0.04;
    const bool side = picture.view == MountingView::Side;
    const bool oneAxis = picture.sensorType == kOrlanSensor;

    // The axis in the picture's plane: x to the right (forward from the side,
    // right from behind), y down; taken to its lower end.
    const SensorAxis axis = SensorAxisOf(picture.sensorType, picture.tilt, side ? 0.0 : picture.rotation);
    // The flip makes (ax, ay) point at the lower end, y being down; a level axis is taken pointing
    // right. Forward 0.5, down -0.866 becomes (-0.5, 0.866).
    double ax = side ? axis.forward : axis.right, ay = axis.down;
    if (ay < 0 || (ay == 0 && ax < 0)) {
        ax = -ax;
        ay = -ay;
    }
    const double projected = std::hypot(ax, ay); // 1 but for a tilted sensor seen from behind
    // lean is measured from straight down to the lower end, positive to the right: (0.5, 0.866)
    // gives 30. An axis with no length in the plane gets lean 0.
    const double lean = projected > 1e-9 ? std::atan2(ax, ay) * kToDegrees : 0; // from the vertical, + to the right
    // The words go by the lean rounded to a tenth, so 0.04 reads "upright", matching a label that
    // would show 0.
    const double shownLean = std::round(lean * 10) / 10;

    // Titles.
    QString title, seen, lowerEnd;
    // From the side, right is the direction of travel, so a positive lean puts the lower end
    // ahead.
    if (side) {
        title = oneAxis ? QStringLiteral("Tilt: none (Orlan)") : QStringLiteral("Tilt ") + SignedDegrees(picture.tilt);
        seen = QStringLiteral("seen from the right-hand side");
        lowerEnd = shownLean > 0 ? QStringLiteral("lower end ahead")
                                 : shownLean < 0 ? QStringLiteral("lower end behind") : QStringLiteral("upright");
    } else {
        title = QStringLiteral("Rotation ") + SignedDegrees(picture.rotation);
        seen = QStringLiteral("seen from behind");
        lowerEnd = projected <= 1e-9 ? QStringLiteral("along the line")
                   : shownLean > 0   ? QStringLiteral("lower end to the right")
                   : shownLean < 0   ? QStringLiteral("lower end to the left")
                                     : QStringLiteral("upright");
    }
    // Title at 6.6% of s, text at 4.7%; the title and two text rows stack under the top margin,
    // and the sensor is placed below them.
    const QFont titleFont = Font(s * 0.066), textFont = Font(s * 0.047);
    painter.setPen(Qt::black);
    painter.setFont(titleFont);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double textHeight = QFontMetricsF(textFont).height();
    painter.drawText(QRectF(margin, margin, w - 2 * margin, titleHeight), Qt::AlignLeft | Qt::AlignTop, title);
    painter.setFont(textFont);
    painter.drawText(QRectF(margin, margin + titleHeight, w - 2 * margin, textHeight), Qt::AlignLeft | Qt::AlignTop,
                     seen);
    painter.drawText(QRectF(margin, margin + titleHeight + textHeight, w - 2 * margin, textHeight),
                     Qt::AlignLeft | Qt::AlignTop, lowerEnd);

    // The direction of travel, along the bottom.
    const double groundY = h - margin - textHeight * 1.6;
    // groundY leaves 1.6 text heights above the bottom margin for the label under the arrow. The
    // line stops 1.6 head short of the end, at the arrow head's base, so its flat cap does not
    // show past the head.
    const double head = s * 0.03;
    if (side) {
        painter.setPen(QPen(kForward, s * 0.012, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(margin, groundY), QPointF(w - margin - head * 1.6, groundY));
        ArrowHead(painter, QPointF(w - margin, groundY), 1, 0, head, kForward);
        painter.setPen(kForward);
        painter.drawText(QRectF(margin, groundY + head * 0.8, w - 2 * margin, textHeight), Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("direction of travel"));
    } else {
        const QFontMetricsF metrics(textFont);
        const double leftWidth = metrics.horizontalAdvance(QStringLiteral("left"));
        const double rightWidth = metrics.horizontalAdvance(QStringLiteral("right"));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(margin, groundY - textHeight / 2, leftWidth, textHeight), Qt::AlignCenter,
                         QStringLiteral("left"));
        painter.setPen(kRight);
        painter.drawText(QRectF(w - margin - rightWidth, groundY - textHeight / 2, rightWidth, textHeight),
                         Qt::AlignCenter, QStringLiteral("right"));
        // The ground line runs between the two labels with 2% of s clear of each: grey on the left
        // half, green on the right half up to the arrow toward "right".
        const double x0 = margin + leftWidth + s * 0.02, x1 = w - margin - rightWidth - s * 0.02;
        painter.setPen(QPen(kGround, s * 0.008, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(x0, groundY), QPointF(w / 2, groundY));
        painter.setPen(QPen(kRight, s * 0.012, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(w / 2, groundY), QPointF(x1 - head * 1.6, groundY));
        ArrowHead(painter, QPointF(x1, groundY), 1, 0, head, kRight);
        // Travel away from the eye: the tail of an arrow, a circle with a
        // cross.
        const double r = s * 0.028;
        const QPointF c(w / 2, groundY);
        painter.setPen(QPen(kForward, s * 0.008));
        painter.setBrush(Qt::white);
        painter.drawEllipse(c, r, r);
        // 0.7071 is 1/√2, which puts the cross's ends on the circle.
        const double d = r * 0.7071;
        painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
        painter.setPen(kForward);
        painter.drawText(QRectF(margin, groundY + r + s * 0.01, w - 2 * margin, textHeight), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("travel: away from you"));
    }

    // The vertical through the sensor's centre.
    const QPointF centre(w / 2, (margin + titleHeight + 2 * textHeight + groundY) / 2 + s * 0.02);
    // centre sits midway between the text rows and the ground, 2% of s lower. reach is the shorter
    // of two distances: up to just under the text, or down to 6% of s above the ground. That keeps
    // the vertical and the sensor between the two.
    const double reach = std::min(centre.y() - margin - titleHeight - textHeight * 1.2, groundY - centre.y() - s * 0.06);
    painter.setPen(QPen(kDown, s * 0.006, Qt::DashLine, Qt::FlatCap));
    painter.drawLine(centre - QPointF(0, reach), centre + QPointF(0, reach));
    painter.setPen(kDown);
    painter.setFont(textFont);
    painter.drawText(QRectF(centre.x() + s * 0.015, centre.y() - reach, w / 2, textHeight), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("vertical"));

    // The sensor.
    const double length = reach * projected, width = s * 0.075;
    painter.save();
    painter.translate(centre);
    // The sensor is reach*projected long, so it shortens as its axis turns toward the eye; the
    // rotation lays its +x along the lower end's direction. Below 0.02 of full length it is drawn
    // end on instead.
    if (projected > 0.02) {
        painter.rotate(std::atan2(ay, ax) * kToDegrees);
        DrawSensor(painter, length, width, reach * 0.27);
    } else {
        DrawSensorEndOn(painter, width);
    }
    painter.restore();

    // The angle from the vertical to the lower end, beyond the body's end,
    // and its size.
    if (std::fabs(shownLean) >= 0.05 && projected > 1e-9) {
        // A radius of 0.66 reach lies past the body, whose half length is at most reach/2.
        // |shownLean| of at least 0.05 means the lean did not round to zero.
        const double radius = reach * 0.66;
        painter.setPen(QPen(Qt::black, s * 0.006));
        painter.setBrush(Qt::NoBrush);
        const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        // Qt's angles run counter-clockwise from three o'clock; down is -90.
        painter.drawArc(box, -90 * 16, static_cast<int>(std::lround(lean * 16)));
        // The label sits on the arc's bisector: lean 30 gives 75, halfway between down (90) and
        // the lower end (60).
        const double middle = (90 - lean / 2) / kToDegrees; // clockwise from three o'clock, y down
        const QString label = QString::number(std::fabs(shownLean), 'g', 4) + QChar(0x00B0);
        const QFontMetricsF metrics(textFont);
        const double labelWidth = metrics.horizontalAdvance(label);
        // Half the label's diagonal plus 1% of s keeps its box off the arc whichever way the
        // bisector points.
        const double away = std::hypot(labelWidth, textHeight) / 2 + s * 0.01;
        const QPointF at = centre + QPointF(std::cos(middle), std::sin(middle)) * (radius + away);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at.x() - labelWidth / 2, at.y() - textHeight / 2, labelWidth, textHeight),
                         Qt::AlignCenter, label);
    }

    painter.restore();
}
