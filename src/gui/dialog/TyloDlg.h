#pragma once
// The main dialog (template 102): the survey and sensor inputs, the tab page
// with the map window, the 3-D view and the hidden browser page, and the
// step-by-step solution workflow.

#include "core/app/SurveySettings.h"
#include "core/field/ModelWarnings.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/Solutions.h"
#include "gis/PlanLines.h"
#include "gui/common/DialogServices.h"
#include "gui/res/ApplicationIcon.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class CBrowserWindow;
class CMag3DView;
class CMagneticMap;
class CTabControl;
class QDragEnterEvent;
class QDropEvent;
class QPainter;
class QRect;

// What the dialog takes from the program that runs it (the application
// object), handed over when it is made.
struct DialogStartup
{
    std::string programFolder; // where solutions.ini, a.htm and tylo.pdf are read
    // The inputs, the application object's: their one copy, which the dialog
    // edits in place and the map window reads (with the model year of every
    // field the window computes). nullptr: the dialog keeps inputs of its own
    // (a dialog made without the application, as tests make one).
    SurveySettings* settings = nullptr;
    // Writes the inputs to the settings file; SOLUTION calls it. Empty:
    // nothing is written.
    std::function<void()> saveSettings;
};

class CTyloDlg : public QDialog, public CDialogServices
{
    Q_OBJECT
    // Inputs of the dialog's own, when it is made without the application's
    // (before m_settings, which it may stand behind).
    std::unique_ptr<SurveySettings> m_ownSettings;

public:
    // Control ids of template 102 and of the page windows.
    enum : int {
        IDOK = 1, // SOLUTION
        IDCANCEL = 2, // Close
        IDC_MAP = 101,
        IDC_VIEW = 102,
        IDC_BROWSER = 104,
        IDC_TAB = 1000,
        IDC_STATUS = 1001,
        IDC_HEADING = 1002,
        IDC_HEADING_SPIN = 1003,
        IDC_LONGITUDE = 1004,
        IDC_LATITUDE = 1005,
        IDC_EAST_WEST = 1006,
        IDC_NORTH_SOUTH = 1007,
        IDC_ROTATION = 1008,
        IDC_TILT = 1009,
        IDC_ROTATION_SPIN = 1010,
        IDC_TILT_SPIN = 1011,
        IDC_MODEL_YEAR = 1013,
        IDC_SENSOR_TYPE = 1015,
        IDC_TILT_LABEL = 1016,
        IDC_ROTATION_LABEL = 1017,
        IDC_COPY = 1020,
        IDC_PRINT = 1021,
        IDC_SIMPLIFY = 1022,
        IDC_HELP_TEXT = 1023,
        IDC_NEXT = 1024,
        IDC_START_OVER = 1025,
        IDC_MANUAL = 1026,
    };

    explicit CTyloDlg(DialogStartup startup = {}, QWidget* parent = nullptr);
    ~CTyloDlg() override;

    // The inputs (DialogStartup::settings): the controls are read into them
    // and written from them; the map window reads them; the settings file is
    // written from them. Nothing else holds a copy.
    SurveySettings& m_settings;

    // Initialises the dialog (once) and runs it modally; returns the dialog's
    // result code.
    int DoModal();
    // Loads the solutions table, creates the page windows and fills the
    // controls. DoModal calls it before the dialog shows; a dialog shown
    // without DoModal must call it first. Runs once.
    bool OnInitDialog();

    // Services for the child windows (CDialogServices).
    void GetSensorOrientation(int forView, double& angle, double& rotation, double& heading,
                              int& sensorType) const override;
    void SetSiteFromMap(double longitude, double latitude, double heading) override;
    void SetStatusText(const std::string& text) override;
    int DrawSensorSnapshot(QPainter& painter, const QRect& rect) override;
    int DrawType() const override { return m_settings.drawType; }

    // Data exchange: the controls into the members, and the members
    // (numbers formatted first) into the controls.
    void ReadInputs();
    void ShowInputs();
    void UpdateSensorControls();
    void UpdateHelpText();
    // Looks up the recommended tilt and rotation for the inputs; with a
    // survey plan open, finds the one mounting for all its lines.
    void ComputeSolution();

    // Opens the survey plan in a GIS file (gis/PlanLines.h, the reader of
    // tylo-plan plan --lines): the site edits show its centre, the heading
    // its lines' main heading, the instruction box what was read, and the
    // diagram every line direction; SOLUTION then answers for all its lines.
    // A file that gives no plan leaves everything as it was and says why in
    // a warning box. Returns whether the plan is open.
    bool OpenPlan(const std::string& path);
    // Closes the open plan; with say, the status line tells it once.
    void ClosePlan(bool say);
    // The open plan's file as given, empty without one.
    std::string PlanPath() const { return m_plan ? m_plan->path : std::string(); }

    // The control with the given id of template 102, or nullptr.
    QWidget* GetDlgItem(int id) const;
    CMagneticMap* Map() const;
    CMag3DView* View() const;
    CBrowserWindow* Browser() const; // nullptr when the page could not be made
    CTabControl* TabControl() const { return m_tab; }

    // A modal box with the warning icon; text in single bytes. It goes
    // through the platform's one message function (ShowMessage), which
    // tests replace to answer every box of the program.
    static void WarningBox(QWidget* parent, const std::string& text);

    std::string m_programFolder;
    std::function<void()> m_saveSettings;

    CSolutions m_solutions;
    int m_solutionsLoaded = 0;
    int m_step = 0;
    std::string m_statusText = "Status text";
    std::string m_helpText;
    std::string m_solutionText;    // the note with the model's warnings, or why there is none
    std::string m_solutionDetails; // the same with the warnings in full; empty without warnings
    std::string m_helpDetails;     // the instruction box's tool tip, when it has details
    std::string m_tiltLabel, m_rotationLabel;
    QIcon m_icon = ApplicationIcon(); // resource 128

    // The about box, modal; from the dialog's context menu and F1 (the
    // window manager owns the system menu).
    void OnAbout();
    // The crew's mounting sheet of the current inputs, printed or made a PDF.
    void OnMountingSheet();

private:
    // Template 102's controls, laid out from dialog units (TyloDlgLayout.cpp),
    // and their notifications wired to the handlers.
    void CreateControls();
    void ConnectControls();
    void DoDataExchange(bool saveAndValidate);
    void FormatNumberTexts();
    void ParseNumberTexts();
    std::string SensorPageStatus() const;
    void ShowSensorPage();
    void ShowMapPage(int tab);
    void RefuseSolution(const std::string& text);
    // A solution's mounting into the inputs, its note and the model's
    // warnings into the instruction box, and a warning box where the
    // mounting is not usable or the field's direction not known.
    void TakeSolution(const std::string& note, bool usable, const std::vector<ModelWarning>& warnings,
                      const Mounting& mounting);
    // Why SOLUTION computed nothing when "WMM.COF" cannot be read.
    static std::string ModelFileRefusal(const std::string& why);
    // SOLUTION with a plan open: the search over every line of the plan.
    void ComputePlanSolution();
    // Closes the plan when the site or heading are no longer the ones it
    // set (typed, stepped or picked on a map). Returns whether it closed.
    bool ClosePlanIfMoved();

    // A file dropped on the window opens as a plan; the edits, which take
    // dropped text, pass files on to the dialog.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The inputs a solution's note answers: site, heading, sensor type, tilt
    // and rotation.
    using SolvedInputs = std::tuple<double, double, int, int, double, int, double, double>;
    SolvedInputs CurrentInputs() const;
    // The instruction box while it shows the note: the note as it stands
    // while the inputs are those it was made for, marked as the previous
    // inputs' once any of them changes. Writes the box only.
    void UpdateSolutionNote();

    // Handlers of the controls' notifications and of the buttons.
    void OnOK(); // SOLUTION
    void OnNext();
    void OnStartOver();
    void OnInputChanged();
    void OnSensorTypeChanged();
    void OnSimplifyClicked();
    void OnTabSelChange(int tab);
    void OnCopyButton();
    void OnPrintButton();
    void OnManualButton();

    // The icon, the about item and the Manual... button.
    void CreateCommands();
    // Shows the 3-D view for one frame and hides it again, so that a view
    // the user never opened has a picture to print or copy.
    void RenderUnseenView();

    QHash<int, QWidget*> m_controls;
    CTabControl* m_tab = nullptr;
    QPointer<CMagneticMap> m_map;
    QPointer<CMag3DView> m_view;
    QPointer<CBrowserWindow> m_browser;
    bool m_initialised = false;

    // Set while the instruction box shows the last solution's note: the
    // inputs it was made for.
    std::optional<SolvedInputs> m_solvedInputs;

    // The open survey plan: its lines as read, the axes they run on, and the
    // site and heading it put in the edits, as the edits hold them.
    struct OpenedPlan
    {
        std::string path;
        PlanLines lines;
        std::vector<int> axes;
        double longitude = 0, latitude = 0, heading = 0;
        int west = 0, south = 0;
    };
    std::optional<OpenedPlan> m_plan;

    // Texts of the five number edits.
    std::string m_headingText, m_latitudeText, m_longitudeText, m_rotationText, m_tiltText;
};
