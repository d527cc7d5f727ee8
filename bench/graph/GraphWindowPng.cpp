// Shows the graph window offscreen with four filled lines and saves it as a
// PNG; with a second name, also the window with a period marked and its
// statistics panel open:
//   graph_window_png OUTPUT.png [STATISTICS.png]
#include "core/AppState.h"
#include "device/GraphMode.h"
#include "graph/Graphic.h"
#include "graph/PeriodPanel.h"
#include "platform/DateTime.h"
#include "platform/LEDLabel.h"
#include "WindowPicture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    // Exactly one or two file names are accepted; a wrong count exits with 2, kept apart from the
    // 1 that reports a picture not written.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: graph_window_png OUTPUT.png [STATISTICS.png]\n");
        return 2;
    }
    // A platform the caller set is kept, and offscreen is used only when none is set; it has to be
    // set before QApplication is built.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InitAppState();
    // ExeDir points into a temporary folder that lasts until main returns, so the ini written
    // below lands only there.
    QTemporaryDir exeDir;
    ExeDir = exeDir.path();
    QDir(ExeDir).mkpath(QStringLiteral("ini"));
    QFile limits(ExeDir + QStringLiteral("/ini/ProgSet.ini"));
    // A failed open is not an error: the picture is then drawn without these [Alarms] entries.
    if (limits.open(QIODevice::WriteOnly))
        limits.write("[Alarms]\r\nCh1High=750\r\nCh1Low=500\r\nCh2High=440\r\n");
    limits.close();
    // A fixed clock keeps the times on the picture the same from run to run.
    SetClock([] { return QDateTime(QDate(2025, 12, 9), QTime(14, 5, 0)); });

    int status = 0;
    {
        TGraphic w;
        TGraphMode mode;
        mode.Title = QStringLiteral("Температура");
        mode.LinesCount = 4;
        mode.Lines = QStringList{QStringLiteral("Температура"), QStringLiteral("Ткорпуса"),
                                 QStringLiteral("Коды с АЦП"), QStringLiteral("Термостат")};
        mode.Dims = QStringList{QStringLiteral("T°C"), QStringLiteral("T°C"), QStringLiteral("код"),
                                QStringLiteral("T°C")};
        w.FillLines(mode);

        const double start = Now();
        const double second = 1.0 / 86400;
        for (int i = 0; i <= 240; ++i) {
            const double t = start + i * 0.25 * second;
            w.Line(1)->AddXY(t, 620 + 180 * std::sin(i / 25.0));
            w.Line(2)->AddXY(t, 410 + 40 * std::cos(i / 40.0));
            w.Line(3)->AddXY(t, 300 + 120 * std::sin(i / 11.0) * std::exp(-i / 200.0));
            w.Line(4)->AddXY(t, 180 + (i / 20) * 15);
        }
        w.Graph()->BottomAxis().SetMinMax(start - 6 * second, start + 54 * second);
        w.Graph()->LeftAxis().SetMinMax(0, 1000);
        w.TmaxLabel()->setText(QStringLiteral("Tmax   799.98°C"));
        w.TminLabel()->setText(QStringLiteral("Tmin   440.06°C"));
        w.TemperatureLabel()->setText(QStringLiteral("612.35°C"));
        w.RSPLed(2)->SetLit(true);
        w.SetAutoLine(1);
        w.TickAutoDrag();

        w.resize(1000, 640);
        w.show();
        if (!SavePicture(w, QString::fromLocal8Bit(argv[1])))
            status = 1;
        if (argc == 3) {
            // Qt's setChecked emits no clicked signal, so the click handler is called by hand.
            w.cbAutoDrag()->setChecked(false);
            w.cbAutoDragClick();
            w.resize(1100, 800);
            // The marked period runs from 8 s to 41 s after the first point.
            w.PeriodPanel()->SetPeriod(start + 8 * second, start + 41 * second);
            if (!SavePicture(w, QString::fromLocal8Bit(argv[2])))
                status = 1;
        }
    }
    SetClock({});
    DoneAppState();
    return status;
}
