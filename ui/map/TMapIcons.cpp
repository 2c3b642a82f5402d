/*
 * Draws the map page's marker pictures with QPainter and hands them out as PNG bytes, one set for
 * each of the service's icon paths. Pushpin and Camera draw the icons on transparent canvases.
 * Shadow redraws their outlines through a shearing, flattening transform, so each shadow leans
 * away from the same anchor point as its icon. Encode turns each image into PNG bytes. Every
 * request draws its picture anew, and nothing is kept between calls.
 */
#include "ui/map/TMapIcons.h"

#include "core/map/TMapService.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace trelvix::ui {

namespace {

// A new QImage holds undefined pixels, so it is filled transparent; only what is painted then
// shows around the marker.
QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A pin stuck in at (6, 20), its round head up and to the right.
QImage Pushpin() {
    QImage image = Canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.6, Qt::SolidLine, Qt::RoundCap));
    // The stem starts at x 6 near the bottom edge, the point the page anchors the icon on.
    p.drawLine(QPointF(6, 19.5), QPointF(11, 9));
    // The gradient's centre lies up and to the left of the head's centre at (12.5, 6.5), which
    // puts the highlight on that side.
    QRadialGradient shine(QPointF(11, 5), 7);
    shine.setColorAt(0, QColor(150, 190, 255));
    shine.setColorAt(1, QColor(20, 70, 200));
    p.setBrush(shine);
    p.setPen(QPen(QColor(10, 40, 130), 1));
    p.drawEllipse(QPointF(12.5, 6.5), 5.5, 5.5);
    return image;
}

// A small camera over a stem that ends at (6, 20).
QImage Camera() {
    QImage image = Canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 19.5), QPointF(6, 14));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(70, 70, 80));
    p.drawRoundedRect(QRectF(1.5, 4.5, 17, 10), 2, 2);
    p.drawRect(QRectF(5.5, 2.5, 5, 2.5));
    p.setBrush(QColor(160, 200, 240));
    p.drawEllipse(QPointF(10, 9.5), 3.4, 3.4);
    p.setBrush(QColor(255, 230, 120));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(14.5, 6, 2.5, 1.6));
    return image;
}

// The shadow lies on the ground behind the icon: its outline, flattened and
// leaning to the right from the anchor point (6, 20).
QImage Shadow(bool pin) {
    QImage image = Canvas(22, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Traced for the pin's head centre (12.5, 6.5): x becomes 0.9*6.5 + 0.3*13.5 + 6 = 15.9 and y
    // becomes 20 - 0.45*13.5 = 13.9. The anchor (6, 20) stays where it is, and the camera's
    // top-right corner lands at x 21.9, which is why the canvas is 22 wide.
    p.setTransform(QTransform(0.9, 0, -0.3, 0.45, 6, 20));
    p.translate(-6, -20);  // icon coordinates from here on
    p.setPen(QPen(QColor(0, 0, 0, 70), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(0, 0, 0, 70));
    // The same coordinates as the icons are used, so each shadow matches its icon's outline.
    if (pin) {
        p.drawLine(QPointF(6, 19.5), QPointF(11, 9));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12.5, 6.5), 5.5, 5.5);
    } else {
        p.drawLine(QPointF(6, 19.5), QPointF(6, 14));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1.5, 4.5, 17, 10), 2, 2);
    }
    return image;
}

// The PNG is written into a byte array through an in-memory buffer; no file is involved.
QByteArray Encode(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

QByteArray TMapIcons::Png(const QString& path) {
    // Paths must equal the service's constants exactly. The empty result for any other path is how
    // Answer tells that a path is not an icon.
    if (path == QLatin1String(TMapService::StartIconPath)) return Encode(Pushpin());
    if (path == QLatin1String(TMapService::StartShadowPath)) return Encode(Shadow(true));
    if (path == QLatin1String(TMapService::PhotoIconPath)) return Encode(Camera());
    if (path == QLatin1String(TMapService::PhotoShadowPath)) return Encode(Shadow(false));
    return {};
}

}  // namespace trelvix::ui
