#include "BenchRun.h"

#include <QApplication>

// The program start of every benchmark that needs no set-up of its own: an offscreen GUI
// application, so widgets, fonts and text measuring work without a display.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
