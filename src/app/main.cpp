#include "app/TyloApp.h"
#include "platform/PlatformQt.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    SetDefaultGlSurfaceFormat();
    QApplication application(argc, argv);
    InstallTraceCategory();
    TheApp().InitInstance();
    return 0;
}
