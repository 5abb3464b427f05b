// SPDX-License-Identifier: GPL-3.0-or-later
#include "icon.h"

#include "palette.h"

#include <QBuffer>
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

// The body down to its bottom edge, whose corners are rounded by the radius given.
QPainterPath body(double bottom = 24, double corner = 2)
{
    QPainterPath path;
    path.moveTo(1.5, bottom - corner);
    path.lineTo(1.5, 15);
    path.quadTo(1.5, 12.5, 4.5, 12.5);
    path.lineTo(8.5, 12.5);
    path.lineTo(12, 6);
    path.quadTo(12.5, 5, 14, 5);
    path.lineTo(21, 5);
    path.quadTo(22.5, 5, 23.5, 6.5);
    path.lineTo(27, 12.5);
    path.quadTo(30.5, 13, 30.5, 16.5);
    path.lineTo(30.5, bottom - corner);
    path.quadTo(30.5, bottom, 30.5 - corner, bottom);
    path.lineTo(1.5 + corner, bottom);
    path.quadTo(1.5, bottom, 1.5, bottom - corner);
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

QPainterPath disc(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

const QList<QPointF> wheelCentres = {{8.5, 24.5}, {23.5, 24.5}};
constexpr double tyreRadius = 5;
constexpr double hubRadius = 2.2;
// The dark grey symbolic icons are drawn in; a desktop tints them as it needs.
constexpr QRgb symbolicInk = qRgb(0x2e, 0x34, 0x36);

// One shape of the icon and its fill, outlined in ink::outline, in the order they are painted.
struct Shape {
    QPainterPath path;
    QRgb fill;
};

QList<Shape> carShapes()
{
    QList<Shape> shapes = {{body(), ink::red},
                           {window(), ink::skyBlue},
                           {disc({28.2, 15.5}, 1.3), ink::yellow}};
    for (const QPointF centre : wheelCentres) {
        shapes.append({disc(centre, tyreRadius), ink::tyre});
        shapes.append({disc(centre, hubRadius), ink::silver});
    }
    return shapes;
}

// A path as SVG path data, in the design's units.
QString svgPathData(const QPainterPath &path)
{
    QStringList words;
    const auto point = [](double x, double y) {
        return QString::number(x, 'g', 6) + u',' + QString::number(y, 'g', 6);
    };
    QPointF subpathStart;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            words << u'M' + point(element.x, element.y);
            subpathStart = element;
        } else if (element.isLineTo()) {
            words << u'L' + point(element.x, element.y);
        } else if (element.isCurveTo()) {
            const QPainterPath::Element second = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            words << u'C' + point(element.x, element.y) << point(second.x, second.y)
                  << point(end.x, end.y);
            i += 2;
        }
        // A subpath that ends where it began is closed, so its outline joins there.
        const bool lastOfSubpath = i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo();
        if (lastOfSubpath && QPointF(path.elementAt(i)) == subpathStart && !element.isMoveTo())
            words << QStringLiteral("Z");
    }
    return words.join(u' ');
}

QString svgColour(QRgb colour)
{
    return QColor::fromRgb(colour).name(QColor::HexRgb);
}

QByteArray svgDocument(int pixels, const QString &content)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"0 0 %2 %2\">\n%3</svg>\n")
        .arg(pixels)
        .arg(designSize)
        .arg(content)
        .toUtf8();
}

void save(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
}

// A Windows icon file holding the icon at each size up to 256, each as a PNG, as Windows has read
// them since Vista: a directory of entries, then the pictures. Little-endian throughout.
QByteArray windowsIcon(const QList<int> &sizes)
{
    QList<QByteArray> pictures;
    QList<int> kept;
    for (int size : sizes) {
        if (size > 256)
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        drawIcon(size).save(&buffer, "PNG");
        pictures << png;
        kept << size;
    }
    QByteArray ico;
    const auto put16 = [&ico](quint32 value) {
        ico.append(char(value & 0xff)).append(char(value >> 8));
    };
    const auto put32 = [&put16](quint32 value) {
        put16(value & 0xffff);
        put16(value >> 16);
    };
    put16(0); // reserved
    put16(1); // an icon, not a cursor
    const auto count = quint32(pictures.size());
    put16(count);
    quint32 offset = 6 + 16 * count;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const char side = char(kept[i] == 256 ? 0 : kept[i]); // 0 stands for 256
        ico.append(side).append(side);
        ico.append(char(0)).append(char(0)); // no palette, reserved
        put16(1);                            // colour planes
        put16(32);                           // bits a pixel
        const auto bytes = quint32(pictures[i].size());
        put32(bytes);
        put32(offset);
        offset += bytes;
    }
    for (const QByteArray &png : pictures)
        ico += png;
    return ico;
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
    for (const Shape &shape : carShapes()) {
        painter.setBrush(QColor::fromRgb(shape.fill));
        painter.drawPath(shape.path);
    }
    painter.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}

QByteArray scalableIcon()
{
    // Outlined a thirty-second of the icon wide, as the large PNGs are.
    QString shapes = QStringLiteral("<g stroke=\"%1\" stroke-width=\"1\" stroke-linecap=\"round\" "
                                    "stroke-linejoin=\"round\">\n")
                         .arg(svgColour(ink::outline));
    for (const Shape &shape : carShapes()) {
        shapes += QStringLiteral("<path fill=\"%1\" d=\"%2\"/>\n")
                      .arg(svgColour(shape.fill), svgPathData(shape.path));
    }
    return svgDocument(256, shapes + QStringLiteral("</g>\n"));
}

QByteArray symbolicIcon()
{
    // In one colour the wheels stand apart from the body by a gap, three quarters of a pixel at
    // 16 pixels: the body ends above them, and they are a little smaller and lower, so that the
    // body keeps its height. Every hole lies inside its shape, and the shapes lie apart, so
    // filling even-odd cuts the holes.
    constexpr double gap = 1.5;
    constexpr double tyre = 4.5;
    constexpr double hub = 2;
    constexpr double wheelsAt = 25;
    QPainterPath silhouette = body(wheelsAt - tyre - gap, 1.5);
    silhouette.addPath(window());
    for (const QPointF centre : wheelCentres) {
        silhouette.addPath(disc({centre.x(), wheelsAt}, tyre));
        silhouette.addPath(disc({centre.x(), wheelsAt}, hub));
    }
    return svgDocument(16, QStringLiteral("<path fill=\"%1\" fill-rule=\"evenodd\" d=\"%2\"/>\n")
                               .arg(svgColour(symbolicInk), svgPathData(silhouette)));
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
    save(folder + QStringLiteral("/scalable.svg"), scalableIcon());
    save(folder + QStringLiteral("/symbolic.svg"), symbolicIcon());
    save(folder + QStringLiteral("/tarvenna.ico"), windowsIcon(sizes));
}

} // namespace artgen
