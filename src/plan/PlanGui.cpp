#include "plan/PlanGui.h"

#include <QGuiApplication>

int RunWithGuiApplication(int argc, char** argv, const std::function<int()>& run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees the program's name only: it would take arguments such as
    // "-reverse" or "-platform" for its own and move argv's entries about,
    // and the command reads them.
    int qtArgc = argc > 0 ? 1 : 0;
    QGuiApplication app(qtArgc, argv);
    return run();
}
