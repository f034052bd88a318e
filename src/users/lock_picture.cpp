/*
 * Paints a padlock over a diagonal blue gradient on each repaint. Nothing is cached, so the
 * drawing always follows the widget's current size.
 */
#include "users/lock_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void LockPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient back(r.topLeft(), r.bottomRight());
    back.setColorAt(0, QColor(40, 80, 150));
    back.setColorAt(1, QColor(170, 200, 240));
    p.fillRect(r, back);

    // The lock keeps its shape in a square centred on the control.
    const double side = std::min(r.width(), r.height()) * 0.9;
    p.translate((r.width() - side) / 2, (r.height() - side) / 2);
    const double w = side, h = side;
    // All shapes are fractions of side. For a 100 by 60 widget, side is 54 and the origin moves to
    // (23, 3); the body is then 27 by 18.36 at (13.5, 25.92).
    const QRectF body(w * 0.25, h * 0.48, w * 0.5, h * 0.34);
    // The shackle, then the body over its ends.
    p.setPen(QPen(QColor(190, 190, 200), w * 0.08, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(w * 0.35, body.top());
    shackle.lineTo(w * 0.35, h * 0.36);
    // The arc starts at the left of a box 0.3 side wide (at x 0.35 side, height 0.36 side, where
    // the left leg ended), sweeps clockwise over the top and ends at x 0.65 side, where the right
    // leg starts.
    shackle.arcTo(QRectF(w * 0.35, h * 0.22, w * 0.3, h * 0.28), 180, -180);
    shackle.lineTo(w * 0.65, body.top());
    p.drawPath(shackle);
    QLinearGradient brass(body.topLeft(), body.bottomLeft());
    brass.setColorAt(0, QColor(250, 210, 90));
    brass.setColorAt(1, QColor(190, 140, 30));
    p.setPen(QPen(QColor(110, 80, 10), w * 0.015));
    p.setBrush(brass);
    p.drawRoundedRect(body, w * 0.04, w * 0.04);
    // The keyhole.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 0));
    // The keyhole is a circle 0.4 of the way down the body, with a slot below its centre that is
    // 0.3 of the body's height long.
    const QPointF hole(body.center().x(), body.top() + body.height() * 0.4);
    p.drawEllipse(hole, w * 0.04, w * 0.04);
    p.drawRect(QRectF(hole.x() - w * 0.015, hole.y(), w * 0.03, body.height() * 0.3));
}
