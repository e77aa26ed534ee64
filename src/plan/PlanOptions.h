#pragma once
// The command-line options every tylo-plan command reads, and the data files
// they name.

#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/Solutions.h"
#include "plan/PlanErrors.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A whole text as one finite number; the C locale whatever the user's.
std::optional<double> ParseNumber(const std::string& text);

// The options of one command after its name.
class Options
{
public:
    bool Has(const char* flag) const;
    // The value of an option given once; nullopt when absent.
    std::optional<std::string> Text(const char* name) const;
    // As Text, read as a number; a value that is not one fails.
    std::optional<double> Number(const char* name) const;
    // As Number; an absent option fails.
    double Required(const char* name) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> All(const char* name) const;
    std::vector<double> Numbers(const char* name) const;

private:
    friend Options ParseOptions(int, char**, const std::vector<std::string>&,
                                const std::vector<std::string>&, const std::vector<std::string>&);
    std::map<std::string, std::vector<std::string>> m_values; // "--lon" -> {"12.5"}
    std::vector<std::string> m_flags;                          // "--json", "--csv"
};

// Reads argv[2..] (through CLI11): each of valueOptions takes one value,
// "--name value" or "--name=value", and may be given once, each of
// repeatedOptions takes one value and may be given again, the flags take
// none. Anything else fails with one line naming the argument.
Options ParseOptions(int argc, char** argv, const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& flagOptions,
                     const std::vector<std::string>& repeatedOptions = {});

// This month as a decimal year, as the window program takes it.
double DefaultModelYear();

// --year, or this month.
double ModelYearOption(const Options& options);

// Fails unless value lies within -limit..limit (core/common/InputLimits.h):
// "line 4: longitude must lie between -360 and 360". where is "" or
// CsvTable::Where().
void RequireWithin(const std::string& name, double value, double limit, const std::string& where = {});

// --lat, which must lie in -90..90.
double Latitude(const Options& options);

// --lon, which must lie in -360..360.
double Longitude(const Options& options);

// An angle option (--heading, --tilt, --rotation): as Options::Number, and it
// must lie in -360..360.
std::optional<double> AngleOption(const Options& options, const char* name);
// As AngleOption; an absent option fails.
double RequiredAngle(const Options& options, const char* name);

// --model (a bare name not in the current folder: the file of that name
// beside the program, DataFileNamed), or the WMM.COF beside the program.
// Fails with DataError.
MagneticModel LoadModel(const Options& options);

// --solutions, or the solutions.ini beside the program. Fails with DataError.
CSolutions LoadSolutions(const Options& options);

// --min-angle, the sensor's dead-zone half-width in degrees: 0 to 45, by
// default 15, the circle the active-zone diagram draws heavier. A line is
// usable when its signal both ways reaches UsableSignal of it
// (core/solutions/MountingSearch.h).
double MinAngleOption(const Options& options);

// --sensor's index; fallback when the option is absent (nullptr: required).
int SensorOption(const Options& options, const char* fallback);

// --attitude PITCH,ROLL,YAW: the platform's range of attitudes, each a bound
// B (-B..B) or a range MIN:MAX, degrees; level when absent. Pitch within
// -90..90, roll and yaw within -180..180.
AttitudeBox AttitudeOption(const Options& options);

// The text of an attitude box as --attitude takes it, each range as
// MIN:MAX: "-12:-4,-5:5,-10:10".
std::string AttitudeText(const AttitudeBox& box);

// --step, the mount's resolution in degrees (a whole multiple of
// kMountingStep up to 90), and --attitude: the lattice of mountings a plan
// chooses from (MountLattice); the free lattice when --step is absent.
MountingLattice LatticeOptions(const Options& options);
