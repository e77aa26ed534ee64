#include "core/solutions/Recommendation.h"

#include "core/solutions/Sensor.h"

RecommendedMounting RecommendMounting(const CSolutions& solutions, int sensorType, const FieldElements& f,
                                      double heading)
{
    RecommendedMounting m;
    m.magneticHeading = heading - f.declination;
    const char* name = SensorName(sensorType);
    if (!name)
        return m;
    m.found = solutions.FindSolution(name, m.magneticHeading, f.inclination, m.label, m.note, m.tilt,
                                     m.rotation, m.usable);
    solutions.FindArea(m.magneticHeading, f.inclination, m.area);
    return m;
}
