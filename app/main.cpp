#include "app/Launch.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    LaunchOptions options = LaunchOptions::fromArguments(argc, argv);
    options.prepareEnvironment();  // before QApplication: picks the offscreen platform if needed
    QApplication qtApp(argc, argv);
    return runApplication(qtApp, options);
}
