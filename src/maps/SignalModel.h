#pragma once
// Relative signal of a cesium sensor for every survey direction.

// Fills count values; value[i] belongs to the survey bearing i * step degrees
// clockwise from geographic north and lies in 0..1 (|sin 2B|, B the angle
// between the field and the sensor axis).
// @param declination, inclination field at the site, degrees
// @param polarAngle angle between the sensor axis and the survey direction, degrees
// @param rotation sensor rotation about the survey direction, degrees
// @param step degrees between samples
void ComputeSignal(double declination, double inclination, double polarAngle, double rotation,
                   double step, double* values, int count);
