#include "core/platform/Platform.h"
#include "gui/app/TyloApp.h"
#include "gui/dialog/BuildInfo.h"
#include "gui/platform/PlatformQt.h"
#include "gui/res/ApplicationIcon.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A settings save past the file-size limit then fails and cleans up
    // instead of ending the program.
    IgnoreFileSizeLimitSignal();
    // The 3-D view's surface format must be the default before any window.
    SetDefaultGlSurfaceFormat();
    QApplication application(argc, argv);
    // Every window of the program, message boxes included, shows the icon;
    // the desktop matches the windows to the program's desktop entry.
    application.setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    TheApp().InitInstance();
    return 0;
}
