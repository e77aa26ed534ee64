#include "plan/PlanMounting.h"

#include "core/solutions/Sensor.h"

CSolutions LoadSolutions(const Options& options)
{
    const std::string path = options.Text("--solutions").value_or(ProgramFolder() + "/solutions.ini");
    CSolutions solutions;
    std::string error, why;
    if (solutions.Load(path, error, &why) != 0)
        throw DataError{(error.empty() ? "cannot read " + path : error) + ": " + why};
    return solutions;
}

RecommendedMounting RecommendMounting(const CSolutions& solutions, int sensorType, const FieldElements& f,
                           double heading)
{
    // As the SOLUTION command: the magnetic heading unfolded (the lookup
    // folds it).
    RecommendedMounting m;
    m.magneticHeading = heading - f.declination;
    m.found = solutions.FindSolution(SensorName(sensorType), m.magneticHeading, f.inclination,
                                     m.label, m.note, m.tilt, m.rotation, m.usable);
    solutions.FindArea(m.magneticHeading, f.inclination, m.area);
    return m;
}
