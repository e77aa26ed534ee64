#include "plan/PlanMounting.h"

#include "solutions/Sensor.h"

CSolutions LoadSolutions(const Options& options)
{
    const std::string path = options.Text("--solutions").value_or(ProgramFolder() + "/solutions.ini");
    CSolutions solutions;
    std::string error;
    if (solutions.Load(path, error) != 0)
        throw DataError{error.empty() ? "cannot read " + path : error};
    return solutions;
}

Mounting RecommendMounting(const CSolutions& solutions, int sensorType, const FieldElements& f,
                           double heading)
{
    // As the SOLUTION command: the magnetic heading unfolded (the lookup
    // folds it).
    Mounting m;
    m.magneticHeading = heading - f.declination;
    m.found = solutions.FindSolution(SensorName(sensorType), m.magneticHeading, f.inclination,
                                     m.label, m.note, m.tilt, m.rotation, m.usable);
    solutions.FindArea(m.magneticHeading, f.inclination, m.area);
    return m;
}
