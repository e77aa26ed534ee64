#pragma once
// The solutions table: areas (boxes of magnetic heading and inclination) and,
// per magnetometer and area, the recommended sensor mounting.

#include <map>
#include <string>

struct SolutionArea
{
    double headingMin = 0, headingMax = 0;         // degrees from magnetic north, inclusive
    double inclinationMin = 0, inclinationMax = 0; // degrees, inclusive
};

struct SolutionEntry
{
    double tilt = 0;     // degrees
    double rotation = 0; // degrees
    int usable = 0;      // 0: warn the user
    std::string label;   // one word, also the first word of note
    std::string note;    // the line from the label to its end
};

class CSolutions
{
public:
    CSolutions();

    // Reads "solutions.ini". Returns 0 (error empty) or -1 with error set to
    // "CSolutions: Can not open file <path>" or
    // "CSolutions: [AREAS] section incomplete".
    int Load(const std::string& path, std::string& error);

    // The same from text already in memory (path only names it in messages).
    int LoadText(const std::string& text, std::string& error);

    bool FindArea(double heading, double inclination, std::string& area) const;

    // label always receives the solution's label or the no-solution text;
    // the other outputs are written only when a solution is found.
    bool FindSolution(const std::string& magnetometer, double heading, double inclination,
                      std::string& label, std::string& note, double& tilt, double& rotation,
                      int& usable) const;

    const std::string& NoSolutionText() const { return m_noSolutionText; }

private:
    // std::string compares as unsigned bytes, a proper prefix first.
    std::string m_areasWord, m_solutionsWord, m_magnetometerWord, m_noSolutionWord;
    std::string m_noSolutionText;
    std::map<std::string, SolutionArea> m_areas;
    std::map<std::string, SolutionEntry> m_solutionEntries;
};
