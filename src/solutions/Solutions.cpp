#include "solutions/Solutions.h"

// Placeholder until the solutions table lands.
CSolutions::CSolutions()
    : m_areasWord("[AREAS]"), m_solutionsWord("[SOLUTIONS]"), m_magnetometerWord("Magnetometer:"),
      m_noSolutionWord("[NOSOLUTION]")
{
}
int CSolutions::Load(const std::string& path, std::string& error)
{
    error = "CSolutions: Can not open file " + path;
    return -1;
}
int CSolutions::LoadText(const std::string&, std::string& error)
{
    error.clear();
    return 0;
}
bool CSolutions::FindArea(double, double, std::string&) const { return false; }
bool CSolutions::FindSolution(const std::string&, double, double, std::string& label, std::string&,
                              double&, double&, int&) const
{
    label = m_noSolutionText;
    return false;
}
