#include "solutions/Sensor.h"

namespace {
const char* const kSensorNames[kSensorTypeCount] = {"Generic", "Orlan"};
}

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
