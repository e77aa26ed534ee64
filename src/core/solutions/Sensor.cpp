#include "core/solutions/Sensor.h"

#include <cmath>

namespace {
const char* const kSensorNames[kSensorTypeCount] = {"Generic", "Orlan"};
constexpr double kToRadians = M_PI / 180.0;
} // namespace

const char* SensorName(int sensorType)
{
    return sensorType >= 0 && sensorType < kSensorTypeCount ? kSensorNames[sensorType] : nullptr;
}

int SensorTypeFromName(const std::string& name)
{
    for (int i = 0; i < kSensorTypeCount; ++i)
        if (name == kSensorNames[i])
            return i;
    return -1;
}

double PolarAngle(int sensorType, double tilt)
{
    return sensorType == kOrlanSensor ? 90.0 : 90.0 - tilt;
}

SensorAxis AxisAtPolarAngle(double polarAngle, double rotation)
{
    const double p = polarAngle * kToRadians, r = rotation * kToRadians;
    return {std::cos(p), std::sin(p) * std::sin(r), std::sin(p) * std::cos(r)};
}

SensorAxis SensorAxisOf(int sensorType, double tilt, double rotation)
{
    return AxisAtPolarAngle(PolarAngle(sensorType, tilt), rotation);
}
