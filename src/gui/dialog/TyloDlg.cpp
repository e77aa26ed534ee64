// The main dialog's start, its services to the pages, the handlers of its
// controls and buttons (page switching, Copy, Print, Manual...) and the
// step-by-step workflow with SOLUTION. Template 102's layout is in
// TyloDlgLayout.cpp, the data exchange in TyloDlgExchange.cpp.

#include "gui/dialog/TyloDlg.h"

#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "core/common/Trace.h"
#include "core/field/FieldEvaluator.h"
#include "core/report/MountingSheet.h"
#include "core/platform/Platform.h"
#include "core/solutions/Recommendation.h"
#include "core/solutions/Sensor.h"
#include "draw/common/SingleByteText.h"
#include "draw/sheet/DrawMountingSheet.h"
#include "gis/PlanSurvey.h"
#include "gui/browser/BrowserWindow.h"
#include "gui/common/WindowField.h"
#include "gui/dialog/AboutDlg.h"
#include "gui/dialog/TabControl.h"
#include "gui/dialog/TyloDlgLayout.h"
#include "gui/dialog/UpDown.h"
#include "gui/maps/MagneticMap.h"
#include "gui/platform/PlatformQt.h"
#include "gui/view3d/Mag3DView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace {

const char kSensorPageHint[] =
    "Drag mouse to rotate, press Ctrl and drag to zoom.              OpenGL: ";

const char* const kHelpTexts[] = {
    "1. Enter geographical location of your survey in decimal degrees. Click on the map or type "
    "longitude and latitude.",
    "2. Enter true geographical heading of your survey.",
    "3. Select your magnetometer model: Generic (two degrees of freedom) or Orlan (one degree).",
    "4. Press \"Next\" or \"Solution\" button to see suggested sensor orientation",
};

} // namespace

CTyloDlg::CTyloDlg(DialogStartup startup, QWidget* parent)
    : QDialog(parent),
      m_ownSettings(startup.settings ? nullptr : std::make_unique<SurveySettings>()),
      m_settings(startup.settings ? *startup.settings : *m_ownSettings),
      m_programFolder(std::move(startup.programFolder)),
      m_saveSettings(std::move(startup.saveSettings))
{
    setWindowTitle(QStringLiteral("Tylo"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    CreateControls();
    ConnectControls();
    // A plan file dropped anywhere on the window opens.
    setAcceptDrops(true);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

CTyloDlg::~CTyloDlg() = default;

void CTyloDlg::ConnectControls()
{
    auto button = [this](int id) { return static_cast<QPushButton*>(GetDlgItem(id)); };
    auto edit = [this](int id) { return static_cast<QLineEdit*>(GetDlgItem(id)); };
    auto combo = [this](int id) { return static_cast<QComboBox*>(GetDlgItem(id)); };

    connect(button(IDOK), &QPushButton::clicked, this, &CTyloDlg::OnOK);
    connect(button(IDCANCEL), &QPushButton::clicked, this, &CTyloDlg::reject);
    connect(button(IDC_NEXT), &QPushButton::clicked, this, &CTyloDlg::OnNext);
    connect(button(IDC_START_OVER), &QPushButton::clicked, this, &CTyloDlg::OnStartOver);
    connect(button(IDC_COPY), &QPushButton::clicked, this, &CTyloDlg::OnCopyButton);
    connect(button(IDC_PRINT), &QPushButton::clicked, this, &CTyloDlg::OnPrintButton);
    for (int id : {IDC_HEADING, IDC_LONGITUDE, IDC_LATITUDE, IDC_ROTATION, IDC_TILT})
        connect(edit(id), &QLineEdit::textChanged, this, &CTyloDlg::OnInputChanged);
    for (int id : {IDC_EAST_WEST, IDC_NORTH_SOUTH})
        connect(combo(id), &QComboBox::currentIndexChanged, this, &CTyloDlg::OnInputChanged);
    connect(combo(IDC_SENSOR_TYPE), &QComboBox::currentIndexChanged, this,
            &CTyloDlg::OnSensorTypeChanged);
    connect(static_cast<QCheckBox*>(GetDlgItem(IDC_SIMPLIFY)), &QCheckBox::clicked, this,
            &CTyloDlg::OnSimplifyClicked);
    connect(m_tab, &CTabControl::SelChange, this, &CTyloDlg::OnTabSelChange);
}

QWidget* CTyloDlg::GetDlgItem(int id) const
{
    switch (id) {
    case IDC_MAP:
        return m_map;
    case IDC_VIEW:
        return m_view;
    case IDC_BROWSER:
        return m_browser;
    default:
        return m_controls.value(id, nullptr);
    }
}

CMagneticMap* CTyloDlg::Map() const
{
    return m_map;
}

CMag3DView* CTyloDlg::View() const
{
    return m_view;
}

CBrowserWindow* CTyloDlg::Browser() const
{
    return m_browser;
}

int CTyloDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

bool CTyloDlg::OnInitDialog()
{
    if (m_initialised)
        return true;
    m_initialised = true;

    FormatNumberTexts();

    m_solutionsLoaded = 1;
    std::string error, why;
    if (m_solutions.Load(m_programFolder + kPathSeparator + "solutions.ini", error, &why) != 0) {
        // The box's words are fixed; the reason goes to the trace.
        Trace("%s: %s\n", error.c_str(), why.c_str());
        WarningBox(this, "Failed to load file \"solutions.ini\". Please re-install TYLO");
        m_solutionsLoaded = 0;
    }

    DoDataExchange(false);

    CreateCommands();

    for (const char* text : {"Inclination", "Total field", "Declination", "Sensor", "Active Zones"})
        m_tab->InsertItem(m_tab->TabBar()->count(), QString::fromLatin1(text));
    m_tab->SetCurSel(0);

    m_map = new CMagneticMap(m_tab);
    m_map->hide();
    m_map->setProperty("controlId", IDC_MAP);
    // The pictures all have this size; the status line is sized by it even
    // while the map has no picture.
    int pictureWidth = kMapPictureWidth;
    int pictureHeight = kMapPictureHeight;
    m_map->GetPictureSize(pictureWidth, pictureHeight);
    m_map->m_settings = &m_settings;
    m_map->InputsChanged();

    const QRect page = m_tab->rect().adjusted(10, 12, -12, -50);

    m_view = new CMag3DView(m_tab);
    m_view->setProperty("controlId", IDC_VIEW);
    m_view->setGeometry(page);
    m_view->hide();
    m_view->m_owner = this;

    auto* browser = new CBrowserWindow(m_programFolder);
    if (browser->Create(m_tab, page, IDC_BROWSER)) {
        m_browser = browser;
        m_browser->hide();
    } else {
        delete browser;
    }

    m_map->setGeometry(page);
    m_map->m_dialog = this;
    m_map->show();

    // Below the page, above the tabs: x = page left + 10, y = page bottom + 50.
    GetDlgItem(IDC_STATUS)->setGeometry(page.left() + 10, page.bottom() + 1 + 50, pictureWidth + 4,
                                        16);

    static_cast<CUpDown*>(GetDlgItem(IDC_HEADING_SPIN))->SetRange(-180, 180);
    static_cast<CUpDown*>(GetDlgItem(IDC_ROTATION_SPIN))->SetRange(-180, 180);
    static_cast<CUpDown*>(GetDlgItem(IDC_TILT_SPIN))->SetRange(-90, 90);

    UpdateSensorControls();

    GetDlgItem(IDC_COPY)->setEnabled(false);
    GetDlgItem(IDC_PRINT)->setEnabled(false);
    for (int id : {IDOK, IDC_NEXT, IDC_START_OVER, IDC_HELP_TEXT})
        GetDlgItem(id)->setEnabled(m_solutionsLoaded == 1);

    UpdateHelpText();
    DoDataExchange(false);
    return true;
}

void CTyloDlg::UpdateHelpText()
{
    if (m_step >= 0 && m_step < static_cast<int>(std::size(kHelpTexts))) {
        m_helpText = kHelpTexts[m_step];
        m_helpDetails.clear();
    }
}

void CTyloDlg::GetSensorOrientation(int forView, double& angle, double& rot, double& head,
                                    int& type) const
{
    angle = forView ? PolarAngle(m_settings.sensorType, m_settings.tilt) : m_settings.tilt;
    rot = m_settings.rotation;
    head = m_settings.heading;
    type = m_settings.sensorType;
}

void CTyloDlg::SetSiteFromMap(double signedLongitude, double signedLatitude, double newHeading)
{
    SplitSignedDegrees(signedLongitude, m_settings.longitude, m_settings.west);
    SplitSignedDegrees(signedLatitude, m_settings.latitude, m_settings.south);
    m_settings.heading = newHeading;
    ShowInputs();
    UpdateSolutionNote();
    ClosePlanIfMoved();
}

void CTyloDlg::SetStatusText(const std::string& text)
{
    // The status line only: the map writes it on every mouse move, and
    // rewriting the edits as well would replace what the user is typing.
    m_statusText = text;
    auto* status = static_cast<QLabel*>(GetDlgItem(IDC_STATUS));
    const QSignalBlocker blocker(status);
    status->setText(FromSingleByte(m_statusText));
    FitStatusLine(status, font());
}

int CTyloDlg::DrawSensorSnapshot(QPainter& painter, const QRect& rect)
{
    return m_view ? m_view->DrawSnapshot(painter, rect) : 0;
}

void CTyloDlg::WarningBox(QWidget* parent, const std::string& text)
{
    ShowMessage(parent, text, true);
}

// ---- Notifications of the controls

void CTyloDlg::OnInputChanged()
{
    ReadInputs();
    UpdateSolutionNote();
    if (m_map)
        m_map->InputsChanged();
    // After the page's own status line, so that the plan's closing is read.
    ClosePlanIfMoved();
    if (m_view)
        m_view->update();
}

void CTyloDlg::OnSensorTypeChanged()
{
    ReadInputs();
    UpdateSensorControls();
    OnInputChanged();
}

void CTyloDlg::OnSimplifyClicked()
{
    ReadInputs();
    if (m_tab->GetCurSel() == 3 && m_view)
        m_view->update();
}

std::string CTyloDlg::SensorPageStatus() const
{
    return kSensorPageHint + (m_view ? ToSingleByte(m_view->VendorString()) : std::string());
}

void CTyloDlg::ShowSensorPage()
{
    if (m_view)
        m_view->show();
    if (m_map)
        m_map->hide();
    if (m_browser)
        m_browser->hide();
    SetStatusText(SensorPageStatus());
}

void CTyloDlg::ShowMapPage(int tab)
{
    // A later printout of the diagram shows the scene as it was last seen.
    if (m_view && m_view->isVisible())
        m_view->RefreshSnapshot();
    if (m_view)
        m_view->hide();
    if (m_browser)
        m_browser->hide();
    if (m_map) {
        m_map->show();
        m_map->SelectPage(tab);
    }
}

void CTyloDlg::OnTabSelChange(int tab)
{
    ReadInputs();
    if (tab == 3) {
        ShowSensorPage();
        GetDlgItem(IDC_COPY)->setEnabled(true);
        GetDlgItem(IDC_PRINT)->setEnabled(false);
    } else {
        ShowMapPage(tab);
        GetDlgItem(IDC_COPY)->setEnabled(tab == 4);
        GetDlgItem(IDC_PRINT)->setEnabled(tab == 4);
    }
}

void CTyloDlg::OnCopyButton()
{
    if (m_tab->GetCurSel() == 4) {
        if (m_map)
            m_map->OnCopy();
    } else if (m_view) {
        // After Start over... from "Active Zones" the button stays enabled
        // on a map tab, where the view may never have drawn a frame.
        if (!m_view->isValid() && !m_view->isVisible())
            RenderUnseenView();
        m_view->CopyToClipboard();
    }
}

void CTyloDlg::OnPrintButton()
{
    const int tab = m_tab->GetCurSel();
    // The printout embeds the sensor: render it once if it was never seen.
    if (m_view && !m_view->m_snapshotTaken && !m_view->isVisible())
        RenderUnseenView();
    if (tab == 4 && m_map)
        m_map->OnPrint();
}

void CTyloDlg::RenderUnseenView()
{
    m_view->show();
    m_view->RefreshSnapshot();
    m_view->hide();
    update();
}

// ---- The manual and the about box

namespace {
const char kManualFailed[] = "Failed to start Acrobat Reader. Please check:\n\t1. Acrobat Reader is "
                             "installed.\n\t2. File tylo.pdf exists.";
const char kAboutItem[] = "&About tylo..."; // string 101
const char kSheetItem[] = "Mounting &sheet...";
} // namespace

void CTyloDlg::CreateCommands()
{
    setWindowIcon(m_icon);

    auto* about = new QAction(QString::fromLatin1(kAboutItem), this);
    about->setShortcut(QKeySequence::HelpContents);
    connect(about, &QAction::triggered, this, &CTyloDlg::OnAbout);
    addAction(about);
    auto* sheet = new QAction(QString::fromLatin1(kSheetItem), this);
    connect(sheet, &QAction::triggered, this, &CTyloDlg::OnMountingSheet);
    addAction(sheet);
    auto* open = new QAction(QStringLiteral("&Open survey plan..."), this);
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] {
        if (const std::optional<std::string> file = ChoosePlanFile(this))
            OpenPlan(*file);
    });
    addAction(open);
    // A right click anywhere on the dialog that no control claims.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(static_cast<QPushButton*>(GetDlgItem(IDC_MANUAL)), &QPushButton::clicked, this,
            &CTyloDlg::OnManualButton);
}

void CTyloDlg::OnManualButton()
{
    if (!OpenManual(m_programFolder))
        WarningBox(this, kManualFailed);
}

void CTyloDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CTyloDlg::OnMountingSheet()
{
    ReadInputs();
    const double lon = m_settings.SignedLongitude(), lat = m_settings.SignedLatitude();
    const WindowField windowField(m_settings);
    const double year = windowField.ModelYear();
    std::string why;
    const MagneticModel* kept = windowField.Model(why);
    if (!kept) {
        WarningBox(this, FormatC("Failed to load file \"%s\" from folder \"%s\" (%s), so no mounting sheet "
                                 "was made",
                                 WindowField::FileName(), WindowField::Folder().c_str(), why.c_str()));
        return;
    }
    const MagneticModel& model = *kept;
    const GeomagneticElements field = EvaluateMagneticModel(model, year, lon, lat, 0.0);
    if (!FiniteField(field)) {
        WarningBox(this, "The field cannot be computed for this site and date, so no mounting sheet was made");
        return;
    }
    SheetPlan plan;
    plan.year = year;
    plan.model = &model;
    plan.longitude = lon;
    plan.latitude = lat;
    plan.sensorType = m_settings.sensorType;
    plan.field = field;
    plan.mounting = {m_settings.tilt, m_settings.rotation};
    if (m_plan) {
        // The open plan's lines, each with the field where it lies, as
        // tylo-plan sheet --lines lists them; the site is the plan's centre.
        PlanSurvey survey;
        if (!SurveyOf(m_plan->lines, model, year, survey, &why)) {
            WarningBox(this, "No mounting sheet was made for the plan: " + why);
            return;
        }
        // At the plan's own centre, not the edits' rounding of it.
        PlanPoint centre;
        if (CentreOf(m_plan->lines, centre)) {
            plan.longitude = centre.longitude;
            plan.latitude = centre.latitude;
            plan.field = EvaluateMagneticModel(model, year, centre.longitude, centre.latitude, 0.0);
        }
        const std::size_t slash = m_plan->path.find_last_of('/');
        plan.planName = slash == std::string::npos ? m_plan->path : m_plan->path.substr(slash + 1);
        plan.lines = SheetLinesOf(m_plan->lines, survey);
        for (const ModelWarning& w : survey.warnings)
            plan.warnings.push_back(w.text);
    } else {
        plan.lines.push_back({"", m_settings.heading, {{field.declination, field.inclination, m_settings.heading}}});
        for (const ModelWarning& w : ModelWarnings(model, year, 0.0, field.H))
            plan.warnings.push_back(w.text);
    }
    const MountingSheet sheet = MakeMountingSheet(plan);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("TYLO"));
    if (!RunPrintDialog(printer, this))
        return;
    const bool printed = PrintDocument(printer, [&](QPainter& painter) {
        DrawMountingSheet(painter, QRectF(0, 0, printer.width(), printer.height()), sheet);
    });
    if (!printed) {
        const QString where =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        ShowMessage(this, ToSingleByte(QStringLiteral("Cannot print to %1.").arg(where)), true);
    }
}

// ---- The workflow

void CTyloDlg::OnNext()
{
    ++m_step;
    m_solvedInputs.reset();
    if (m_step == 4) {
        OnOK();
        return;
    }
    UpdateHelpText();
    ShowInputs();
}

void CTyloDlg::OnStartOver()
{
    m_step = 0;
    m_solvedInputs.reset();
    ClosePlan(true);
    GetDlgItem(IDC_NEXT)->setEnabled(true);
    UpdateHelpText();
    m_tab->SetCurSel(0);
    if (m_view)
        m_view->hide();
    if (m_map)
        m_map->show();
    if (m_browser)
        m_browser->hide();
    if (m_map)
        m_map->SelectPage(0);
    ShowInputs();
}

void CTyloDlg::OnOK()
{
    ReadInputs();
    // The file keeps the inputs as they were before the solution changes
    // tilt and rotation.
    if (m_saveSettings)
        m_saveSettings();
    m_tab->SetCurSel(3);
    if (m_view && m_view->isVisible())
        m_view->RefreshSnapshot();
    if (m_view)
        m_view->show();
    SetStatusText(SensorPageStatus());
    if (m_map)
        m_map->hide();
    ComputeSolution();
    if (m_browser)
        m_browser->hide();
    m_step = 0;
    GetDlgItem(IDC_NEXT)->setEnabled(false);
    m_helpText = m_solutionText;
    m_helpDetails = m_solutionDetails;
    m_solvedInputs = CurrentInputs();
    if (m_view)
        m_view->update();
    ShowInputs();
}

CTyloDlg::SolvedInputs CTyloDlg::CurrentInputs() const
{
    const SurveySettings& s = m_settings;
    return {s.longitude, s.latitude, s.west, s.south, s.heading, s.sensorType, s.tilt, s.rotation};
}

void CTyloDlg::UpdateSolutionNote()
{
    if (!m_solvedInputs)
        return;
    // The note stays (SOLUTION is not run again by itself), but a crew must
    // not read it as the answer for inputs it was not made for.
    const std::string mark = CurrentInputs() == *m_solvedInputs ? "" : "For the previous inputs: ";
    m_helpText = mark + m_solutionText;
    m_helpDetails = m_solutionDetails.empty() ? std::string() : mark + m_solutionDetails;
    auto* help = static_cast<QLabel*>(GetDlgItem(IDC_HELP_TEXT));
    const QSignalBlocker blocker(help);
    help->setText(FromSingleByte(m_helpText));
    FitTextToBox(help, font(), m_helpDetails);
}

void CTyloDlg::ComputeSolution()
{
    if (m_solutionsLoaded == 1 && !m_browser)
        return;

    // No place on Earth: the field model would answer for another place.
    // (A longitude up to 360 is a place: 240 is 120 W.)
    if (!WithinLimit(m_settings.latitude, kLatitudeLimit)) {
        RefuseSolution(FormatC("The latitude %lg is not between -90 and 90 degrees, so no solution "
                               "was computed",
                               m_settings.latitude));
        return;
    }
    if (!WithinLimit(m_settings.longitude, kLongitudeLimit)) {
        RefuseSolution(FormatC("The longitude %lg is not between -360 and 360 degrees, so no "
                               "solution was computed",
                               m_settings.longitude));
        return;
    }

    if (m_plan) {
        ComputePlanSolution();
        return;
    }

    FieldElements field;
    std::string why;
    std::vector<ModelWarning> warnings;
    if (!WindowField(m_settings).At(m_settings.SignedLongitude(), m_settings.SignedLatitude(), field, why,
                                    &warnings)) {
        RefuseSolution(ModelFileRefusal(why));
        return;
    }
    // The sensor type the list shows, whose items are the table's names.
    const auto* type = static_cast<const QComboBox*>(GetDlgItem(IDC_SENSOR_TYPE));
    const RecommendedMounting m = RecommendMounting(m_solutions, type->currentIndex(), field, m_settings.heading);
    if (!m.found) {
        RefuseSolution(m_solutions.NoSolutionText().empty()
                           ? "No solution is known for this site, heading and sensor type"
                           : m_solutions.NoSolutionText());
        return;
    }
    TakeSolution(m.note, m.usable != 0, warnings, {m.tilt, m.rotation});
}

void CTyloDlg::TakeSolution(const std::string& note, bool usable, const std::vector<ModelWarning>& warnings,
                            const Mounting& mounting)
{
    // The model's warnings follow the note, the ones tylo-plan gives: named
    // in a few words, since the box is two lines high, and in full in its
    // tool tip. Around a magnetic pole the magnetic heading the lookup used
    // is unreliable: a box says so in full, with the note when the mounting
    // is not usable either.
    std::string text = note, details = warnings.empty() ? std::string() : note,
                box = usable ? std::string() : note;
    for (const ModelWarning& w : warnings) {
        text += " Warning: " + w.brief + ".";
        details += " Warning: " + w.text + ".";
        if (w.kind == ModelWarningKind::Blackout)
            box += (box.empty() ? "Warning: " : "\n\nWarning: ") + w.text + ".";
    }
    if (!box.empty())
        WarningBox(this, box);
    m_settings.tilt = mounting.tilt;
    m_settings.rotation = mounting.rotation;
    m_solutionText = text;
    m_solutionDetails = details;
    ShowInputs();
}

std::string CTyloDlg::ModelFileRefusal(const std::string& why)
{
    return FormatC("Failed to load file \"%s\" from folder \"%s\" (%s), so no solution was computed",
                   WindowField::FileName(), WindowField::Folder().c_str(), why.c_str());
}

// Tilt and rotation keep their values; the instruction box and a warning box
// say why.
void CTyloDlg::RefuseSolution(const std::string& text)
{
    m_solutionText = text;
    m_solutionDetails.clear();
    WarningBox(this, text);
    ShowInputs();
}
