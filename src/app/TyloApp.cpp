#include "app/TyloApp.h"

// Placeholder until the application lands.
CTyloApp& TheApp()
{
    static CTyloApp app;
    return app;
}
bool CTyloApp::InitInstance() { return false; }
void CTyloApp::SaveSettings() {}
