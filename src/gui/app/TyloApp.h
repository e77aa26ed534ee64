#pragma once
// The application object: the whole run of the program.

#include "core/app/SurveySettings.h"

#include <string>

class CTyloDlg;
struct DialogStartup;

class CTyloApp
{
public:
    // The inputs: their one copy for the whole run. The main dialog edits
    // them in place while it runs; the settings file is read into them at
    // start and written from them.
    SurveySettings m_settings;
    std::string programFolder; // folder of the executable, no trailing separator
    std::string m_profilePath; // the settings file
    CTyloDlg* m_mainWnd = nullptr; // the main dialog while it runs
    std::string m_planFile; // a survey plan to open once the dialog shows; empty for none

    // Start-up, the modal run of the main dialog and the final save of the
    // settings. Returns false so that the program ends with the dialog.
    bool InitInstance();

    // Writes the inputs to the settings file. A failed write is not reported.
    void SaveSettings();

    // What the main dialog is made with: the program folder, the inputs and
    // SaveSettings.
    DialogStartup ForDialog();
};

// The one application object.
CTyloApp& TheApp();
