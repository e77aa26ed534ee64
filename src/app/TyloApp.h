#pragma once
// The application object: the whole run of the program.

#include "app/SurveySettings.h"

#include <string>

class CTyloDlg;

class CTyloApp
{
public:
    SurveySettings m_settings;
    std::string programFolder;
    std::string m_profilePath;
    CTyloDlg* m_mainWnd = nullptr;

    // Runs the program; returns false so that the process ends with the dialog.
    bool InitInstance();
    void SaveSettings();
};

// The one application object.
CTyloApp& TheApp();
