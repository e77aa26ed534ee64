#include "plan/draw/OffscreenGui.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// Standard error belongs to the command's own one-line messages; Qt's notes
// about its set-up (a missing runtime folder on a server, font warnings) are
// not the user's concern, and only its errors get through.
void QtMessagesErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tylo-plan: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int RunWithGuiApplication(int argc, char** argv, const std::function<int()>& run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees the program's name only: it would take arguments such as
    // "-reverse" or "-platform" for its own and move argv's entries about,
    // and the command reads them.
    int qtArgc = argc > 0 ? 1 : 0;
    qInstallMessageHandler(QtMessagesErrorsOnly);
    QGuiApplication app(qtArgc, argv);
    return run();
}
