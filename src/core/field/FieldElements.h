#pragma once

// The three elements of Earth's field that the rest of the program uses.
template <typename Real>
struct BasicFieldElements
{
    Real declination = 0; // degrees, east of true north positive, -180..180
    Real inclination = 0; // degrees, below the horizontal positive, -90..90
    Real totalField = 0;  // nanotesla, never negative
};

using FieldElements = BasicFieldElements<double>;  // from ComputeFieldElements
using FieldElementsF = BasicFieldElements<float>;  // from FieldAtPoint
