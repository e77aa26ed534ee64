#include "gui/app/TyloApp.h"

#include "core/app/ModelYear.h"
#include "core/app/Settings.h"
#include "core/platform/Platform.h"
#include "gui/dialog/TyloDlg.h"
#include "gui/platform/PlatformQt.h"

#include <QTimer>

CTyloApp& TheApp()
{
    static CTyloApp app;
    return app;
}

bool CTyloApp::InitInstance()
{
    // No console: the trace lines go to their logging category.
    InstallTraceCategory();

    bool warn = false;
    InitModelYear(ExecutablePath(), programFolder, m_settings, warn);
    if (warn)
        CTyloDlg::WarningBox(nullptr, kModelYearWarning);

    std::string path;
    m_profilePath = BuildSettingsPath(path, "tylo", "tylo.ini") == 0 ? path : DefaultSettingsPath();

    LoadSettings(m_profilePath, m_settings);

    {
        CTyloDlg dialog(ForDialog());
        m_mainWnd = &dialog;

        // Once the dialog shows, so that a box saying why the file gives no
        // plan stands over it.
        if (!m_planFile.empty())
            QTimer::singleShot(0, &dialog, [&dialog, file = m_planFile] { dialog.OpenPlan(file); });
        dialog.DoModal();
        m_mainWnd = nullptr;
    }
    SaveSettings();
    return false;
}

void CTyloApp::SaveSettings()
{
    ::SaveSettings(m_profilePath, m_settings);
}

DialogStartup CTyloApp::ForDialog()
{
    return {programFolder, &m_settings, [this] { SaveSettings(); }};
}
