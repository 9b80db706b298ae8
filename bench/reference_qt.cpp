// The bare Qt 6 Widgets window the Linux program is measured against: the same four widgets in
// the same places (a read-only line edit, two push buttons, a 1 s timer), the first button
// starting a precise timer that rewrites the whole line edit with hh：mm：ss, the second pausing
// it. Nothing else: what this window costs is the toolkit's floor.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    // The client area the program's 321 x 357 frame leaves inside openbox's stock frame, the
    // frame centred on the screen.
    window.setFixedSize(319, 336);
    QRect frame(0, 0, 321, 357);
    frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    window.move(frame.topLeft());

    auto* readout = new QLineEdit(&window);
    readout->setReadOnly(true);
    readout->setGeometry(16, 64, 280, 88);
    auto* start = new QPushButton(QString::fromUtf8("开始计时"), &window);
    start->setGeometry(24, 184, 112, 56);
    auto* pause = new QPushButton(QString::fromUtf8("暂停计时"), &window);
    pause->setGeometry(176, 184, 112, 56);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000);
    int elapsed = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++elapsed;
        readout->setText(QStringLiteral("%1：%2：%3")
                             .arg(elapsed / 3600, 2, 10, QLatin1Char('0'))
                             .arg(elapsed / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(elapsed % 60, 2, 10, QLatin1Char('0')));
    });
    QObject::connect(start, &QPushButton::clicked, [&] { timer.start(); });
    QObject::connect(pause, &QPushButton::clicked, [&] { timer.stop(); });

    window.show();
    readout->setFocus();
    return QApplication::exec();
}
