// SPDX-License-Identifier: GPL-3.0-or-later
#include "icon.h"

#include "palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

namespace artgen {
namespace {

// The car is laid out on a 32-unit square: taller than the skin's cars and with wheels a third
// of the height, because at 16 pixels a long low car is only a red line.
constexpr double designSize = 32;

QPainterPath body()
{
    QPainterPath path;
    path.moveTo(1.5, 22);
    path.lineTo(1.5, 15);
    path.quadTo(1.5, 12.5, 4.5, 12.5);
    path.lineTo(8.5, 12.5);
    path.lineTo(12, 6);
    path.quadTo(12.5, 5, 14, 5);
    path.lineTo(21, 5);
    path.quadTo(22.5, 5, 23.5, 6.5);
    path.lineTo(27, 12.5);
    path.quadTo(30.5, 13, 30.5, 16.5);
    path.lineTo(30.5, 22);
    path.quadTo(30.5, 24, 28.5, 24);
    path.lineTo(3.5, 24);
    path.quadTo(1.5, 24, 1.5, 22);
    path.closeSubpath();
    return path;
}

QPainterPath window()
{
    QPainterPath path;
    path.moveTo(11.5, 12);
    path.lineTo(14, 7.5);
    path.lineTo(21, 7.5);
    path.lineTo(24, 12);
    path.closeSubpath();
    return path;
}

void drawWheel(QPainter &painter, QPointF centre)
{
    painter.setBrush(QColor::fromRgb(ink::tyre));
    painter.drawEllipse(centre, 5, 5);
    painter.setBrush(QColor::fromRgb(ink::silver));
    painter.drawEllipse(centre, 2.2, 2.2);
}

} // namespace

QImage drawIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = size / designSize;
    painter.scale(scale, scale);
    // A pixel wide at the least, a thirty-second of the icon at large sizes.
    const double outlinePixels = std::max(1.0, size / 32.0);
    painter.setPen(QPen(QColor::fromRgb(ink::outline), outlinePixels / scale, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));

    painter.setBrush(QColor::fromRgb(ink::red));
    painter.drawPath(body());
    painter.setBrush(QColor::fromRgb(ink::skyBlue));
    painter.drawPath(window());
    painter.setBrush(QColor::fromRgb(ink::yellow));
    painter.drawEllipse(QPointF(28.2, 15.5), 1.3, 1.3);
    drawWheel(painter, {8.5, 24.5});
    drawWheel(painter, {23.5, 24.5});
    painter.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}

void writeIcons(const QString &folder, const QList<int> &sizes)
{
    for (int size : sizes) {
        const QString path = folder + QStringLiteral("/%1.png").arg(size);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !drawIcon(size).save(&file, "PNG") ||
            !file.commit())
            throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
    }
}

} // namespace artgen
