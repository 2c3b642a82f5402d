/*
 * Paints the plan icons at run time onto transparent 16 x 16 pixmaps: an alarm clock in two
 * colours, and three stick figures that share one routine. Each figure is a round head and a
 * stroked body path in one colour. A figure can be drawn over two blue wave lines or between two
 * wheels. MakePlanIcons builds the body paths and returns the five pixmaps in the order the icon
 * array is indexed by.
 */
#include "ui/plan/TPlanIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace trelvix::ui {
namespace {

QPixmap Blank() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    return p;
}

QPixmap AlarmClock(QColor colour) {
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The outline is the fill colour darkened, so the red and the grey clock each get a matching
    // edge.
    g.setPen(QPen(colour.darker(140), 1.2));
    g.setBrush(colour);
    g.drawEllipse(QRectF(0.5, 0.5, 5, 5));    // bells
    g.drawEllipse(QRectF(10.5, 0.5, 5, 5));
    g.setBrush(Qt::white);
    // The white face is drawn after the bells, so it covers their inner halves.
    g.drawEllipse(QRectF(2, 3, 12, 12));
    g.setPen(QPen(colour.darker(160), 1.5));
    g.drawLine(QPointF(8, 9), QPointF(8, 5.5));
    g.drawLine(QPointF(8, 9), QPointF(10.5, 10.5));
    return p;
}

// A figure: head and a body path, in one colour.
QPixmap Figure(QColor colour, const QPointF& head, const QPainterPath& body, bool wheels, bool water) {
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (water) {
        g.setPen(QPen(QColor(30, 120, 220), 1.3));
        for (int y : {12, 15}) {
            QPainterPath wave;
            wave.moveTo(0, y);
            // Each 4-pixel step adds a crest at y-2 and a trough at y+2 as two quadratic halves;
            // the four steps from x 0 span the full 16 pixels.
            for (int x = 0; x < 16; x += 4) wave.quadTo(x + 1, y - 2, x + 2, y), wave.quadTo(x + 3, y + 2, x + 4, y);
            g.drawPath(wave);
        }
    }
    if (wheels) {
        g.setPen(QPen(QColor(60, 60, 60), 1.3));
        g.setBrush(Qt::NoBrush);
        // The wheel centres, x 3.5 and 12.5 at y 12, are where the cyclist's frame path starts and
        // ends.
        g.drawEllipse(QPointF(3.5, 12), 3, 3);
        g.drawEllipse(QPointF(12.5, 12), 3, 3);
    }
    // The body goes on after the waves and wheels so it lies on top of them; the head is filled
    // last with no pen, so it stays a solid dot.
    g.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    g.drawPath(body);
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    g.drawEllipse(head, 2, 2);
    return p;
}

}  // namespace

TPlanIcons MakePlanIcons() {
    QPainterPath runner;
    runner.moveTo(4, 15), runner.lineTo(6, 11), runner.lineTo(8, 10), runner.lineTo(7, 6);   // back leg to hip
    runner.moveTo(8, 10), runner.lineTo(11, 12), runner.lineTo(12, 15);                       // front leg
    runner.moveTo(7, 6), runner.lineTo(4, 8);                                                 // back arm
    runner.moveTo(7, 6), runner.lineTo(10, 8), runner.lineTo(12, 6);                          // front arm
    QPainterPath cyclist;
    cyclist.moveTo(3.5, 12), cyclist.lineTo(7, 8), cyclist.lineTo(12.5, 12);                  // frame
    cyclist.moveTo(7, 8), cyclist.lineTo(8, 4), cyclist.lineTo(11, 6);                        // back and arm
    QPainterPath swimmer;
    swimmer.moveTo(2, 9), swimmer.lineTo(9, 8), swimmer.lineTo(13, 5);                        // body and arm
    return {AlarmClock(QColor(220, 30, 30)), AlarmClock(QColor(140, 140, 140)),
            Figure(QColor(0, 120, 0), {9, 3}, runner, false, false),
            Figure(QColor(140, 0, 140), {9.5, 2.5}, cyclist, true, false),
            Figure(QColor(0, 90, 170), {14, 7}, swimmer, false, true)};
}

}  // namespace trelvix::ui
