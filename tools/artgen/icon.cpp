#include "icon.h"

#include "cars.h"
#include "palette.h"

#include <QSaveFile>
#include <stdexcept>

namespace artgen {

void writeIcon(const QString &path)
{
    constexpr int size = 128;
    Sketch sketch({size, size}, Sketch::Edges::Smooth);
    QPainter &painter = sketch.painter();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 70));
    painter.drawEllipse(QPointF(size / 2.0, 91), 56, 7);
    // The car's box, scaled to nearly the icon's width and set on the shadow.
    constexpr double scale = 1.8;
    painter.translate((size - carSize.width() * scale) / 2, 91 - carSize.height() * scale);
    painter.scale(scale, scale);
    drawCar(sketch, {CarBody::Sedan, ink::red, ink::darkRed}, 0);
    const QImage icon = sketch.finish().convertToFormat(QImage::Format_ARGB32);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !icon.save(&file, "PNG") || !file.commit())
        throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace artgen
