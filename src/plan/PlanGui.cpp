#include "plan/PlanGui.h"

#include <QGuiApplication>

int RunWithGuiApplication(int argc, char** argv, const std::function<int()>& run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return run();
}
