#include "app/TyloApp.h"
#include "platform/PlatformQt.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The 3-D view's surface format must be the default before any window.
    SetDefaultGlSurfaceFormat();
    QApplication application(argc, argv);
    TheApp().InitInstance();
    return 0;
}
