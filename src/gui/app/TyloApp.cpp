#include "gui/app/TyloApp.h"

#include "core/app/ModelYear.h"
#include "core/app/Settings.h"
#include "core/field/Field.h"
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
    SetFieldAtPointModelYear(m_settings.modelYear);

    std::string path;
    m_profilePath = BuildSettingsPath(path, "tylo", "tylo.ini") == 0 ? path : DefaultSettingsPath();

    LoadSettings(m_profilePath, m_settings);

    {
        CTyloDlg dialog(ForDialog());
        m_mainWnd = &dialog;
        dialog.heading = m_settings.heading;
        dialog.latitude = m_settings.latitude;
        dialog.longitude = m_settings.longitude;
        dialog.west = m_settings.west;
        dialog.south = m_settings.south;
        dialog.rotation = m_settings.rotation;
        dialog.tilt = m_settings.tilt;
        dialog.modelYearText = m_settings.modelYearText;
        dialog.sensorType = m_settings.sensorType;
        dialog.drawType = m_settings.drawType;

        // Once the dialog shows, so that a box saying why the file gives no
        // plan stands over it.
        if (!m_planFile.empty())
            QTimer::singleShot(0, &dialog, [&dialog, file = m_planFile] { dialog.OpenPlan(file); });
        dialog.DoModal();

        TakeInputsFrom(dialog);
        m_mainWnd = nullptr;
    }
    SaveSettings();
    return false;
}

void CTyloApp::SaveSettings()
{
    // During the run the dialog holds the live inputs.
    if (m_mainWnd)
        TakeInputsFrom(*m_mainWnd);
    ::SaveSettings(m_profilePath, m_settings);
}

DialogStartup CTyloApp::ForDialog()
{
    return {programFolder, m_settings.modelYear, [this] { SaveSettings(); }};
}

void CTyloApp::TakeInputsFrom(const CTyloDlg& dialog)
{
    m_settings.heading = dialog.heading;
    m_settings.latitude = dialog.latitude;
    m_settings.longitude = dialog.longitude;
    m_settings.west = dialog.west;
    m_settings.south = dialog.south;
    m_settings.rotation = dialog.rotation;
    m_settings.tilt = dialog.tilt;
    m_settings.sensorType = dialog.sensorType;
    m_settings.drawType = dialog.drawType;
}
