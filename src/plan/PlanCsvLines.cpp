#include "plan/PlanCsvLines.h"

#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "core/field/FieldUncertainty.h"
#include "core/survey/Geodesy.h"
#include "plan/PlanField.h"
#include "plan/PlanOptions.h"

#include <algorithm>

CsvPlan ReadCsvPlan(CsvTable& table, FieldEvaluator& field, const MagneticModel& model, double year,
                    const std::function<void(long rowsRead)>& beforeRow)
{
    const int startLon = table.Column("start_lon"), startLat = table.Column("start_lat"),
              endLon = table.Column("end_lon"), endLat = table.Column("end_lat"), name = table.Column("name");
    CsvPlan plan;
    std::vector<LineMidpoint> pieces;
    while (table.Next()) {
        if (beforeRow)
            beforeRow(static_cast<long>(plan.rows.size()));
        const double lon0 = table.Required(startLon, "start_lon"), lat0 = table.Required(startLat, "start_lat");
        const double lon1 = table.Required(endLon, "end_lon"), lat1 = table.Required(endLat, "end_lat");
        RequireWithin("start_lon", lon0, kLongitudeLimit, table.Where());
        RequireWithin("start_lat", lat0, kLatitudeLimit, table.Where());
        RequireWithin("end_lon", lon1, kLongitudeLimit, table.Where());
        RequireWithin("end_lat", lat1, kLatitudeLimit, table.Where());
        LineMidpoint mid;
        switch (GeodesicMidpoint(lon0, lat0, lon1, lat1, mid)) {
        case MidpointResult::Found:
            break;
        case MidpointResult::SamePoint:
            Fail(table.Where() + "the line starts where it ends (within a millimetre), so it has no heading");
        case MidpointResult::Antipodal:
            Fail(table.Where() + FormatC("the line's ends are antipodes, or within %g degree of them, where no "
                                         "one geodesic or heading joins them",
                                         kAntipodalGuardDegrees));
        case MidpointResult::AtPole:
            Fail(table.Where() + "the line's midpoint is at a geographic pole, where no heading is defined");
        }
        if (SurveyPieces(lon0, lat0, lon1, lat1, pieces) != MidpointResult::Found)
            Fail(table.Where() + "the line passes within a metre of a geographic pole, where no heading is defined");
        CsvPlanRow row;
        row.text = table.RowText();
        row.line = table.Line();
        row.heading = mid.heading;
        row.from = plan.lines.size();
        if (name >= 0)
            row.name = table.Text(name);
        for (const LineMidpoint& piece : pieces) {
            const GeomagneticElements e = FieldAt(field, year, piece.longitude, piece.latitude, 0.0, table.Line());
            if (const auto u = FieldUncertainty(model.modelName, e.inclination, e.H))
                row.uncertainty = std::max(row.uncertainty, u->angle);
            for (ModelWarning& w : ModelWarnings(model, year, 0.0, e.H))
                if (std::none_of(row.warnings.begin(), row.warnings.end(),
                                 [&](const ModelWarning& k) { return k.kind == w.kind; }))
                    row.warnings.push_back(std::move(w));
            plan.lines.push_back({e.declination, e.inclination, piece.heading});
        }
        row.to = plan.lines.size();
        plan.rows.push_back(std::move(row));
        plan.ends.push_back({lon0, lat0});
        plan.ends.push_back({lon1, lat1});
    }
    if (plan.lines.empty())
        Fail("the CSV input holds no survey lines");
    return plan;
}
