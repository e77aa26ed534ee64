#pragma once
// Relative signal of a cesium sensor for every survey direction.

// Fills count values; values[i] belongs to the survey bearing i * step degrees
// clockwise from geographic north and lies in 0..1: |sin 2B|, B the angle
// between the field and the sensor axis, so 1 at 45 degrees and 0 along the
// axis or across it. Writes the trace line "d_mag=... i_mag=... dip=... rot=...".
// @param declination, inclination field at the site, degrees
// @param polarAngle angle between the sensor axis and the survey direction, degrees
//        (90 - tilt for a two-axis mount, 90 for a one-axis sensor)
// @param rotation sensor rotation about the survey direction, degrees
// @param step degrees between samples
// @param values receives count values; nothing is written when count < 1
void ComputeSignal(double declination, double inclination, double polarAngle, double rotation,
                   double step, double* values, int count);
