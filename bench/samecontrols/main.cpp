// SPDX-License-Identifier: GPL-3.0-or-later
// The same-controls floor for start-up, memory and idle: the window's specified controls built
// the plain Qt way, at the game's places, with none of the game's own code. The START button,
// the seven captions of the header, six lanes filled with the standard skin's colours, each with
// its place and time labels and an editable stake box, the editable skin selector, the start and
// finish lines, and six labels animating the standard runners through QMovie. It shows its
// first paint through the same watcher as the game's probe.
#include "../startup/firstpaint.h"
#include "game/layout.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMovie>
#include <QToolButton>
#include <QWidget>

#include <array>

namespace {

namespace layout = tarvenna::layout;

QLabel *label(QWidget *parent, QPoint at, const QString &text)
{
    auto *caption = new QLabel(text, parent);
    caption->move(at);
    return caption;
}

QComboBox *editableBox(QWidget *parent, const QRect &place, const QStringList &items,
                       const QString &text)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(items);
    box->setEditText(text);
    box->setGeometry(place);
    return box;
}

QFrame *filled(QWidget *parent, const QRect &place, const QColor &colour)
{
    auto *frame = new QFrame(parent);
    frame->setGeometry(place);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
    return frame;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::reportPhase("main");
    QApplication app(argc, argv);
    bench::reportPhase("application");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Тарвенна"));
    window.setFixedSize(layout::WindowWidth, layout::WindowHeight);

    auto *start = new QToolButton(&window);
    start->setText(QStringLiteral("START"));
    start->setAutoRaise(true);
    start->setEnabled(false);
    start->setGeometry(layout::start);
    label(&window, layout::Label1, QStringLiteral("1000"));
    label(&window, layout::Label2, QStringLiteral("Ваши кредиты:"));
    label(&window, layout::Label3, QStringLiteral("Выигрышь: "));
    label(&window, layout::Label4, QStringLiteral("0"));
    label(&window, layout::Label5, QStringLiteral("Позиция"))->hide();
    label(&window, layout::Label6, QStringLiteral("Время"))->hide();
    label(&window, layout::Label7, QStringLiteral("Выберите скин:"));
    editableBox(&window, layout::ComboBox1,
                {QStringLiteral("Стандартные"), QStringLiteral("Машинки")},
                QStringLiteral("Стандартные"))
        ->setFocus();

    const QPalette system = window.palette();
    const std::array<QColor, layout::LaneCount> colours{
        QColor(255, 255, 0), QColor(128, 0, 0), system.color(QPalette::Highlight),
        QColor(255, 0, 0),   QColor(0, 255, 0), system.color(QPalette::Base)};
    for (int lane = 1; lane <= layout::LaneCount; ++lane) {
        const layout::LaneLayout &place = layout::Lanes[layout::laneIndex(lane)];
        QFrame *strip = filled(&window, layout::strip(place), colours[layout::laneIndex(lane)]);
        label(strip, {layout::PlaceLeft, place.labelRow}, {});
        label(strip, {layout::TimeLeft, place.labelRow}, {});
        auto *runner = new QLabel(strip);
        runner->setGeometry(place.runner);
        auto *movie = new QMovie(QStringLiteral(":/runners/%1.gif").arg(lane), {}, runner);
        runner->setMovie(movie);
        movie->start();
        editableBox(strip, layout::StakeBox,
                    {QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200")},
                    QStringLiteral("Сделать ставку"));
    }
    filled(&window, layout::Panel2, Qt::black);
    filled(&window, layout::Panel1, Qt::red);

    bench::reportPhase("window-built");
    bench::FirstPaintReporter reporter(window, bench::FirstPaintReporter::lingerFromArguments(
                                                   app.arguments()));
    window.show();
    return app.exec();
}
