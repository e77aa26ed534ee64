// The main dialog with a survey plan open: the plan read from its GIS file
// by tylo-plan's own reader, its centre and main heading in the edits, its
// line directions on the diagram, SOLUTION's one mounting for all its lines,
// and files dropped on the window.

#include "gui/dialog/TyloDlg.h"

#include "core/common/NumberText.h"
#include "core/common/Trace.h"
#include "core/survey/PlanHeadings.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/SignalModel.h"
#include "draw/common/SingleByteText.h"
#include "gis/PlanSurvey.h"
#include "gui/common/WindowField.h"
#include "gui/dialog/TyloDlgLayout.h"
#include "gui/maps/MagneticMap.h"
#include "gui/view3d/Mag3DView.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalBlocker>
#include <QUrl>

#include <utility>

namespace {

// The file's name without its folder, for the boxes that have room for little.
std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The one local file a drag carries, or none.
std::optional<std::string> DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return std::nullopt;
    return data->urls().front().toLocalFile().toLocal8Bit().toStdString();
}

} // namespace

bool CTyloDlg::OpenPlan(const std::string& path)
{
    PlanLines lines;
    PlanReadError error;
    std::vector<std::string> warnings;
    std::string why;
    if (!ReadPlanLines(path, {}, lines, error, &warnings)) {
        why = error.failure == PlanReadFailure::NoCrs
                  ? "it names no coordinate reference system; save it with one (a shapefile with its .prj), "
                    "or give one to tylo-plan plan --lines with --crs"
                  : error.message;
    }
    for (const std::string& w : warnings)
        Trace("%s: %s\n", path.c_str(), w.c_str());
    const std::vector<LineMidpoint> pieces = why.empty() ? PlanPieces(lines) : std::vector<LineMidpoint>();
    if (why.empty() && pieces.empty())
        why = "no survey lines: every segment of its lines has no length";
    if (!why.empty()) {
        WarningBox(this, FormatC("Cannot open the survey plan \"%s\": %s", path.c_str(), why.c_str()));
        return false;
    }

    PlanPoint centre;
    CentreOf(lines, centre);
    const std::vector<PlanAxis> axes = PlanAxes(pieces);
    PlanAxis main;
    LongestAxis(axes, main);
    // The window never writes the plan back: GDAL's hold on the file ends.
    lines.source.reset();

    OpenedPlan plan;
    plan.path = path;
    for (const PlanAxis& a : axes)
        plan.axes.push_back(a.degrees);
    const std::size_t lineCount = LineCount(lines);
    const std::string layer = lines.layer, crs = lines.crsName, skipped = SkippedText(lines.skipped);
    plan.lines = std::move(lines);

    // The plan's site and heading in the edits, as the edits keep them.
    ReadInputs();
    SplitSignedDegrees(centre.longitude, m_settings.longitude, m_settings.west);
    SplitSignedDegrees(centre.latitude, m_settings.latitude, m_settings.south);
    m_settings.heading = main.degrees;
    m_solvedInputs.reset();
    const std::string name = FileNameOf(path);
    m_helpText = FormatC("Plan: %zu line%s from %s", lineCount, lineCount == 1 ? "" : "s", name.c_str());
    m_helpDetails = FormatC("Plan: %zu line%s from %s, layer \"%s\" (%s)", lineCount, lineCount == 1 ? "" : "s",
                            path.c_str(), layer.c_str(), crs.c_str());
    ShowInputs();
    plan.longitude = m_settings.longitude;
    plan.latitude = m_settings.latitude;
    plan.west = m_settings.west;
    plan.south = m_settings.south;
    plan.heading = m_settings.heading;
    m_plan = std::move(plan);
    setWindowTitle(FromSingleByte(name) + QStringLiteral(" - Tylo"));

    if (m_map) {
        m_map->SetPlanAxes(m_plan->axes);
        m_map->InputsChanged();
    }
    if (m_view)
        m_view->update();
    SetStatusText(FormatC("Plan %s: %zu line%s on %zu heading%s%s%s; SOLUTION finds one mounting for all", name.c_str(),
                          lineCount, lineCount == 1 ? "" : "s", m_plan->axes.size(),
                          m_plan->axes.size() == 1 ? "" : "s", skipped.empty() ? "" : ", skipped ",
                          skipped.c_str()));
    return true;
}

void CTyloDlg::ClosePlan(bool say)
{
    if (!m_plan)
        return;
    const std::string name = FileNameOf(m_plan->path);
    m_plan.reset();
    setWindowTitle(QStringLiteral("Tylo"));
    if (m_map)
        m_map->SetPlanAxes({});
    // The instruction box leaves the plan's text for the step's; a solution's
    // note stays, marked once the inputs move from those it answered.
    if (!m_solvedInputs) {
        UpdateHelpText();
        auto* help = static_cast<QLabel*>(GetDlgItem(IDC_HELP_TEXT));
        const QSignalBlocker blocker(help);
        help->setText(FromSingleByte(m_helpText));
        FitTextToBox(help, font(), m_helpDetails);
    }
    if (say)
        SetStatusText(FormatC("Plan %s closed: SOLUTION answers for the site and heading entered",
                              name.c_str()));
}

bool CTyloDlg::ClosePlanIfMoved()
{
    const SurveySettings& s = m_settings;
    if (!m_plan || (s.longitude == m_plan->longitude && s.latitude == m_plan->latitude && s.west == m_plan->west &&
                    s.south == m_plan->south && s.heading == m_plan->heading))
        return false;
    ClosePlan(true);
    return true;
}

void CTyloDlg::ComputePlanSolution()
{
    std::string why;
    const WindowField field(m_settings);
    const MagneticModel* model = field.Model(why);
    if (!model) {
        RefuseSolution(ModelFileRefusal(why));
        return;
    }
    const int sensor = static_cast<const QComboBox*>(GetDlgItem(IDC_SENSOR_TYPE))->currentIndex();
    if (sensor != kGenericSensor && sensor != kOrlanSensor) {
        RefuseSolution("No sensor type is selected, so no solution was computed");
        return;
    }
    PlanSurvey survey;
    if (!SurveyOf(m_plan->lines, *model, field.ModelYear(), survey, &why)) {
        RefuseSolution("No solution was computed for the plan: " + why);
        return;
    }

    // A plan of thousands of lines takes a moment: the status line says what
    // the window is busy with, and the cursor that it is.
    const std::string status = m_statusText;
    SetStatusText(FormatC("Searching the one mounting for the plan's %zu survey lines...", survey.lines.size()));
    GetDlgItem(IDC_STATUS)->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PlanRecommendation recommendation =
        RecommendPlanMounting(m_plan->lines, survey, sensor, UsableSignal(kDefaultMinAngle));
    QApplication::restoreOverrideCursor();
    SetStatusText(status);
    TakeSolution(PlanRecommendationNote(m_plan->lines, recommendation), recommendation.usable, survey.warnings,
                 recommendation.choice.mounting);
}

// ---- Files dropped on the window

void CTyloDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedFile(event->mimeData()))
        event->acceptProposedAction();
    else
        QDialog::dragEnterEvent(event);
}

void CTyloDlg::dropEvent(QDropEvent* event)
{
    const std::optional<std::string> file = DroppedFile(event->mimeData());
    if (!file) {
        QDialog::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    OpenPlan(*file);
}

bool CTyloDlg::eventFilter(QObject* watched, QEvent* event)
{
    // An edit takes dropped text, and a file manager's drag carries the
    // file's name as text too: a file goes to the dialog instead.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (DroppedFile(static_cast<QDropEvent*>(event)->mimeData())) {
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (DroppedFile(static_cast<QDropEvent*>(event)->mimeData())) {
            dropEvent(static_cast<QDropEvent*>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
