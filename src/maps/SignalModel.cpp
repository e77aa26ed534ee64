#include "maps/SignalModel.h"

// Placeholder until the signal model lands.
void ComputeSignal(double, double, double, double, double, double* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = 0;
}
