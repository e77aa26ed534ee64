#pragma once
// tylo-plan's standard output, checked: output that cannot be written (a full
// disk, a closed or broken output) is an error, never a success with the
// output cut short.

#include <string>

// Writes text to standard output; DataError when it cannot.
void WriteOutput(const std::string& text);

// Flushes and closes standard output at the end of a command: DataError when
// anything written to it was lost. Catches writes made by any means (printf,
// fputs) since the last check.
void FinishOutput();

// A batch's output, handed to WriteOutput in large pieces as it grows.
class OutputBuffer
{
public:
    std::string& Text() { return m_text; }
    // Writes what is held once it is large.
    void Pass();
    // Writes what is held.
    void Flush();

private:
    std::string m_text;
};

// A heading as tylo-plan prints it: turned into 0 up to (not including) 360,
// so that one direction has one form (no -150.04, -0 or -180).
// @param heading degrees clockwise from north, any value
double CompassHeading(double heading);

// CompassHeading formatted with a printf format for one double ("%.10g",
// "%7.2f"); a heading the format would round up to 360 prints as 0.
std::string HeadingText(const char* format, double heading);
