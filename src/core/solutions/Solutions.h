#pragma once
// The solutions table: areas (boxes of magnetic heading and inclination) and,
// per magnetometer and area, the recommended sensor mounting.

#include <cstddef>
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

    // Reads "solutions.ini": only a regular file of at most kMaxFileBytes,
    // opened without waiting (a FIFO is refused, not waited on). Returns 0
    // (error empty) or -1 with error set to "CSolutions: Can not open file
    // <path>" (the tables keep what they held) or "CSolutions: [AREAS]
    // section incomplete" (the areas read so far stay, no solutions); why,
    // when given, then receives the reason in a few words ("not a regular
    // file", "no [SOLUTIONS] line after the areas", ...). The no-solution
    // text survives a load that doesn't set it.
    int Load(const std::string& path, std::string& error, std::string* why = nullptr);

    // The same from the file's bytes already in memory; fails only with the
    // incomplete-section message.
    int LoadText(const std::string& text, std::string& error, std::string* why = nullptr);

    // Far above any table worth shipping (ours is under 100 KB).
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    // Finds the first area, in byte order of the names, that holds the line:
    // heading in degrees from magnetic north (any value; folded by steps of
    // 180 and tried reversed), inclination in degrees. area is written only
    // when found.
    bool FindArea(double heading, double inclination, std::string& area) const;

    // label always receives the solution's label or the no-solution text;
    // the other outputs are written only when a solution is found.
    // @param magnetometer name as in the file, matched exactly ("Generic", "Orlan")
    // @param heading magnetic heading of the survey line, degrees
    // @param inclination of the field at the site, degrees
    // @param tilt, rotation recommended mounting, degrees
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
