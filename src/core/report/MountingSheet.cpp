/*
 * Builds the crew's mounting sheet from a plan, then the page's texts from that sheet.
 * MakeMountingSheet copies the place, model and field, takes each line's forward and reverse
 * signal as the lowest over its pieces, derives the worst signal, usability and margin, and fills
 * the diagram through DiagramOf and the rose through SweepAzimuths. SheetTextsOf reads only the
 * finished sheet and writes the verdict, the field and mounting rows, the table of lines worst
 * first with a summary of those left out, and the warnings.
 */
#include "core/report/MountingSheet.h"

#include "core/app/ModelYear.h"
#include "core/common/NumberText.h"
#include "core/field/FieldUncertainty.h"
#include "core/field/ModelWarnings.h"
#include "core/survey/PlanHeadings.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/SignalModel.h"

#include <algorithm>
#include <cmath>

namespace {

const char kDeg = kDegreeSign;

// A heading in 0 up to 360 as it is written to two decimals: one direction,
// one form (no -0.00 or 360.00).
std::string HeadingText(double heading)
{
    // fmod keeps the sign, so negatives are moved up: -0.001 becomes 359.999, which prints as
    // 360.00 and is then written 0.00.
    double h = std::fmod(heading, 360.0);
    if (h < 0)
        h += 360.0;
    std::string text = FormatC("%.2f", h);
    if (text == "360.00")
        text = "0.00";
    return text + kDeg;
}

std::string SignedAngle(double degrees)
{
    // Adding 0.0 turns -0.0 into +0.0, so a zero angle reads +0.0.
    return FormatC("%+.1f%c", degrees + 0.0, kDeg);
}

std::string PlaceText(double longitude, double latitude)
{
    // Latitude comes first, then longitude, each unsigned with its hemisphere letter.
    return FormatC("%.4f%c%c %.4f%c%c", std::fabs(latitude), kDeg, latitude < 0 ? 'S' : 'N', std::fabs(longitude),
                   kDeg, longitude < 0 ? 'W' : 'E');
}

// Where the sensor's lower end goes, as the pictures of the mounting say.
std::string TiltWords(const MountingSheet& s)
{
    // Rounded to the one decimal SignedAngle prints, so 0.04 reads +0.0 and "upright" rather than
    // a direction the figure does not show.
    const double shown = std::round(s.tilt * 10) / 10;
    return shown > 0 ? "lower end ahead" : shown < 0 ? "lower end behind" : "upright";
}

std::string RotationWords(const MountingSheet& s)
{
    const double shown = std::round(s.rotation * 10) / 10;
    return shown > 0 ? "lower end to the right" : shown < 0 ? "lower end to the left" : "none";
}

} // namespace

MountingSheet MakeMountingSheet(const SheetPlan& plan)
{
    MountingSheet s;
    s.year = plan.year;
    if (plan.model) {
        s.modelName = plan.model->modelName;
        s.modelEpoch = plan.model->epoch;
    }
    s.longitude = plan.longitude;
    s.latitude = plan.latitude;
    s.planName = plan.planName;
    s.sensorType = plan.sensorType;
    s.minAngle = plan.minAngle;
    const GeomagneticElements& f = plan.field;
    s.declination = f.declination;
    s.inclination = f.inclination;
    s.totalField = f.F;
    s.horizontalField = f.H;
    if (plan.model) {
        // Without a model both uncertainties stay 0, which the texts treat as unknown: no quoted
        // nT figure and no margin warning.
        s.totalFieldUncertainty = TotalFieldUncertainty(plan.model->modelName).value_or(0);
        const std::optional<FieldUncertaintyOf> u = FieldUncertainty(plan.model->modelName, f.inclination, f.H);
        s.directionUncertainty = u ? u->angle : 0;
    }

    s.tilt = plan.mounting.tilt;
    s.rotation = plan.mounting.rotation;
    const double usableSignal = UsableSignal(plan.minAngle);
    const SensorAxis axis = SensorAxisOf(plan.sensorType, plan.mounting.tilt, plan.mounting.rotation);
    std::vector<SurveyLine> all;
    std::vector<double> headings;
    for (const SheetPlanLine& line : plan.lines) {
        // Both signals start at 1 and fall to the lowest over the line's pieces, so a long line
        // counts as its worst piece.
        SheetLine l{line.name, line.heading, 1, 1, false};
        for (const SurveyLine& piece : line.pieces) {
            // A level attitude uses the plain signal; otherwise the overload taking the attitude
            // box gives the signal over it.
            const LineSignal signal =
                plan.attitude.Level()
                    ? SignalOnLine(piece.declination, piece.inclination, axis, piece.heading)
                    : SignalOnLine(piece.declination, piece.inclination, axis, piece.heading, plan.attitude);
            l.forward = std::min(l.forward, signal.forward);
            l.reverse = std::min(l.reverse, signal.reverse);
            all.push_back(piece);
            headings.push_back(piece.heading);
        }
        l.usable = l.Worst() >= usableSignal;
        s.lines.push_back(l);
    }
    // A level plan takes WorstSignal over every piece together; otherwise the worst is the lowest
    // line, starting from 1, and the attitude is kept for the Holds row.
    if (plan.attitude.Level()) {
        s.worstSignal = WorstSignal(plan.sensorType, plan.mounting, all);
    } else {
        s.worstSignal = 1;
        for (const SheetLine& l : s.lines)
            s.worstSignal = std::min(s.worstSignal, l.Worst());
        s.attitude = plan.attitude;
    }
    s.step = plan.step;
    s.usable = s.worstSignal >= usableSignal;
    s.margin = SignalMargin(s.worstSignal, plan.minAngle);
    s.warnings = plan.warnings;

    DiagramSurvey survey;
    survey.longitude = plan.longitude;
    survey.latitude = plan.latitude;
    // The diagram shows the first line's heading, or 0 when the plan has no lines.
    survey.heading = plan.lines.empty() ? 0 : plan.lines.front().heading;
    survey.sensorType = plan.sensorType;
    survey.tilt = plan.mounting.tilt;
    survey.rotation = plan.mounting.rotation;
    FieldElementsF field;
    field.declination = static_cast<float>(f.declination);
    field.inclination = static_cast<float>(f.inclination);
    field.totalField = static_cast<float>(f.F);
    s.diagram = DiagramOf(survey, field);
    // A plan of more than one direction shows them all, as the window shows
    // an open plan's: a spoke for each axis.
    std::vector<bool> onAxis(180, false);
    // One flag per whole-degree axis collapses lines sharing an axis and yields the axes in
    // ascending order; a plan on a single axis gets no spokes.
    for (const SheetPlanLine& line : plan.lines)
        onAxis[static_cast<std::size_t>(HeadingAxis(line.heading))] = true;
    std::vector<int> axes;
    for (int d = 0; d < 180; ++d)
        if (onAxis[static_cast<std::size_t>(d)])
            axes.push_back(d);
    if (axes.size() > 1)
        s.diagram.planAxes = axes;

    s.rose.longitude = plan.longitude;
    s.rose.latitude = plan.latitude;
    s.rose.year = plan.year;
    s.rose.declination = f.declination;
    s.rose.rules.sensorType = plan.sensorType;
    s.rose.rules.minAngle = plan.minAngle;
    s.rose.rules.pattern = PlanPattern(headings);
    // The rose's rows are swept only when asked; otherwise they stay empty and no rose is drawn.
    if (plan.rose)
        s.rose.rows = SweepAzimuths(f.declination, f.inclination, s.rose.rules);
    return s;
}

SheetTexts SheetTextsOf(const MountingSheet& s, int maxRows)
{
    SheetTexts t;
    t.title = "Mounting sheet";
    // Counts are long to match the %ld of the verdict and place texts.
    const long total = static_cast<long>(s.lines.size());
    const long unusable = std::count_if(s.lines.begin(), s.lines.end(), [](const SheetLine& l) { return !l.usable; });
    if (s.usable)
        t.verdict = FormatC("USABLE: every line, both ways, keeps %.1f%c clear of the dead zones", s.margin, kDeg);
    else
        t.verdict = FormatC("NOT USABLE: %ld of %ld line%s in a dead zone one way or both", unusable, total,
                            total == 1 ? "" : "s");

    const std::string calendar = CalendarDateText(s.year);
    // An empty calendar text drops out with its space, leaving only the decimal year in
    // parentheses.
    t.date = "Field for " + (calendar.empty() ? std::string() : calendar + " ") + FormatC("(%.3f)", s.year);
    t.model = FormatC("Model %s, epoch %.1f, valid %.1f to %.1f", s.modelName.c_str(), s.modelEpoch, s.modelEpoch,
                      s.modelEpoch + kModelSpanYears);
    if (s.planName.empty()) {
        t.place = "Site " + PlaceText(s.longitude, s.latitude);
    } else {
        t.place = FormatC("Plan %s, %ld line%s", s.planName.c_str(), total, total == 1 ? "" : "s");
        t.centre = "Field at its centre " + PlaceText(s.longitude, s.latitude);
    }
    t.sensor = FormatC("%s sensor, dead-zone angle %g%c", SensorName(s.sensorType), s.minAngle, kDeg);

    t.field = {
        {"Declination", FormatC("%.2f%c", s.declination, kDeg)},
        {"Inclination", FormatC("%.2f%c", s.inclination, kDeg)},
        {"Total field", FormatC("%.0f nT", s.totalField)},
        {"Horizontal field", FormatC("%.0f nT", s.horizontalField)},
    };
    t.check = FormatC("Check before the first line: a calibrated total-field sensor should read about %.0f nT here",
                      s.totalField);
    // A known total-field uncertainty is quoted in nT; without one the text names the sources of
    // error instead.
    t.check += s.totalFieldUncertainty > 0
                   ? FormatC(" (model uncertainty %c%.0f nT; local anomalies add to it).", 177, s.totalFieldUncertainty)
                   : " (local anomalies and the model's own error add to it).";

    const bool oneAxis = s.sensorType == kOrlanSensor;
    // The step suffix goes on both the tilt and the rotation rows when the plan asked for one.
    const std::string setTo = s.step ? FormatC(", set to the %g%c step", *s.step, kDeg) : std::string();
    // A one-axis sensor shows no tilt figure at all.
    t.mounting.push_back({"Tilt", oneAxis ? "none (one-axis sensor)" : SignedAngle(s.tilt) + "  " + TiltWords(s) + setTo});
    t.mounting.push_back({"Rotation", SignedAngle(s.rotation) + "  " + RotationWords(s) + setTo});
    t.mounting.push_back({"Worst signal", FormatC("%.3f (usable from %.3f)", s.worstSignal, UsableSignal(s.minAngle))});
    t.mounting.push_back({"Margin", FormatC("%.1f%c before the worst line meets a dead zone", s.margin, kDeg)});
    if (s.attitude) {
        const auto range = [](const AttitudeRange& r) {
            // A single value prints alone (+0.0 clears a negative zero), a range symmetric about 0
            // as its one bound with a prefix sign, anything else as min..max: -2 and 5 give -2..5.
            if (r.min == r.max)
                return FormatC("%g%c", r.min + 0.0, kDeg);
            return r.min == -r.max ? FormatC("%c%g%c", 177, r.max, kDeg) : FormatC("%g..%g%c", r.min, r.max, kDeg);
        };
        t.mounting.push_back({"Holds", "pitch " + range(s.attitude->pitch) + ", roll " + range(s.attitude->roll) +
                                           ", crab " + range(s.attitude->yaw)});
    }

    const bool named = std::any_of(s.lines.begin(), s.lines.end(), [](const SheetLine& l) { return !l.name.empty(); });
    // Any named line switches the first column to names; unnamed rows then fall back to their
    // 1-based position in the given order.
    t.tableHeader = {named ? "Line" : "No.", "Heading", "Signal forward", "Signal reverse", "Usable"};
    std::vector<std::size_t> order(s.lines.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so lines with equal worst signal keep their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return s.lines[a].Worst() < s.lines[b].Worst(); });
    // A negative maxRows counts as 0, leaving every line to the summary.
    const std::size_t shown = std::min(order.size(), static_cast<std::size_t>(std::max(maxRows, 0)));
    for (std::size_t k = 0; k < shown; ++k) {
        const SheetLine& l = s.lines[order[k]];
        t.tableRows.push_back({l.name.empty() ? FormatC("%zu", order[k] + 1) : l.name, HeadingText(l.heading),
                               FormatC("%.3f", l.forward), FormatC("%.3f", l.reverse), l.usable ? "yes" : "NO"});
    }
    if (shown < order.size()) {
        long more = static_cast<long>(order.size() - shown), moreUnusable = 0;
        for (std::size_t k = shown; k < order.size(); ++k)
            moreUnusable += s.lines[order[k]].usable ? 0 : 1;
        // Five lines left over, two of them unusable, give "and 5 more, 2 of them not usable".
        t.tableMore = moreUnusable == 0 ? FormatC("and %ld more, all usable", more)
                      : moreUnusable == more ? FormatC("and %ld more, none of them usable", more)
                                             : FormatC("and %ld more, %ld of them not usable", more, moreUnusable);
    }

    // The model's warnings are sentences of their own on the page.
    for (std::string w : s.warnings) {
        // Only an ASCII lowercase first letter is raised; each warning is a copy, so the sheet
        // stays unchanged.
        if (!w.empty() && w[0] >= 'a' && w[0] <= 'z')
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
        t.warnings.push_back(std::move(w));
    }
    // Only a usable sheet gets this warning: a margin of 1.2 against a direction uncertainty of
    // 1.50 degrees adds it.
    if (s.usable && s.directionUncertainty > 0 && s.margin < s.directionUncertainty)
        t.warnings.push_back(FormatC("The margin, %.1f%c, is smaller than the model's uncertainty of the field's "
                                     "direction here, %.2f%c: the worst line may meet a dead zone",
                                     s.margin, kDeg, s.directionUncertainty, kDeg));
    // A usable mounting the model's doubts bear on says so where it is read.
    if (s.usable && !t.warnings.empty())
        t.verdict += ", but see the warnings";
    return t;
}
