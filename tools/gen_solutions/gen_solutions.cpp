// gen_solutions: writes the solutions table that Tylo ships (solutions.ini)
// from the program's own signal model.
//
//   gen_solutions OUTPUT      (OUTPUT "-" writes to standard output)
//
// Areas are boxes of magnetic heading -90..90 by inclination -90..90. The
// lookup folds a heading and also tries it reversed, so these boxes reach
// every line direction; a line is flown both ways with the same mounting, so
// every box is judged on its headings h and h + 180.
//
// For each box and magnetometer the mounting is the one, in whole 5-degree
// steps, whose worst signal |sin 2B| over the box (both directions, every
// inclination, edges included) is highest. The worst is sampled every 2
// degrees to rank the candidates and every 0.25 degree for the final value;
// a coarse worst is never below the fine one, so ranking by it and stopping
// once it falls short of the best fine value loses no candidate. Among the
// mountings within kNearEqual of the best (and usable if the best is), the
// plainest wins: tilt 0, then rounder angles, then smaller ones.
//
// A mounting is usable when its worst signal is at least 0.5: the field then
// stays at least 15 degrees clear of the sensor axis and of the plane across
// it, the limit that cesium sensor makers publish.

#include "core/common/NumberText.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Box size, measured: 30 by 10 degrees leaves the two-axis mount at 0.83 in
// its worst box; 10 by 10 lifts that to 0.95 and narrows the one-axis dead
// zone from 30 to 20 degrees either side of magnetic north-south. Edges at 15
// degrees of heading or inclination would put a one-axis worst exactly on
// 0.5, where rounding decides.
constexpr int kHeadingWidth = 10;     // degrees of magnetic heading per area
constexpr int kInclinationWidth = 10; // degrees of inclination per area
constexpr int kAngleStep = 5;         // mounting angles a crew can set
constexpr double kCoarseStep = 2.0;   // degrees between samples when ranking
constexpr double kFineStep = 0.25;    // degrees between samples of the final worst
constexpr double kNearEqual = 0.01;   // signal a plainer mounting may give up
constexpr double kUsable = 0.5;       // |sin 2B| at B = 15 degrees
constexpr double kGood = 0.8;

struct Box
{
    int headingMin, headingMax, inclinationMin, inclinationMax;
};

struct Sensor
{
    int type;
    const char* name;
    bool twoAxis; // tilt and rotation free; else the axis turns only by the rotation
};

const Sensor kSensors[] = {{kGenericSensor, SensorName(kGenericSensor), true},
                           {kOrlanSensor, SensorName(kOrlanSensor), false}};

struct Mounting
{
    int tilt, rotation;
};

// Lowest signal over the box, both directions of travel. Stops early once it
// is below floor (the value returned is then only known to be below it).
double WorstSignal(const Box& box, const Sensor& sensor, const Mounting& m, double step, double floor = -1)
{
    const int headings = static_cast<int>(std::lround((box.headingMax - box.headingMin) / step)) + 1;
    const int inclinations = static_cast<int>(std::lround((box.inclinationMax - box.inclinationMin) / step)) + 1;
    std::vector<double> values(static_cast<std::size_t>(headings));
    double worst = 1.0;
    for (int k = 0; k < inclinations && worst >= floor; ++k) {
        const double inclination = box.inclinationMin + k * step;
        for (int reverse = 0; reverse < 2; ++reverse) {
            // At a site of declination -h the survey bearing 0 runs at
            // magnetic heading h, and bearing i * step at h + i * step.
            const double declination = -(box.headingMin + 180.0 * reverse);
            ComputeSignal(declination, inclination, PolarAngle(sensor.type, m.tilt), m.rotation, step, values.data(),
                          headings);
            worst = std::min(worst, *std::min_element(values.begin(), values.end()));
        }
    }
    return worst;
}

// Every axis once: (tilt, r) and (-tilt, r + 180) are the same axis turned
// end for end, which |sin 2B| doesn't see, so rotations -85..90 suffice; an
// axis along the line (tilt +-90) doesn't turn with the rotation.
std::vector<Mounting> Candidates(const Sensor& sensor)
{
    std::vector<Mounting> out;
    const int tiltLimit = sensor.twoAxis ? 90 : 0;
    for (int tilt = -tiltLimit; tilt <= tiltLimit; tilt += kAngleStep)
        for (int rotation = -90 + kAngleStep; rotation <= 90; rotation += kAngleStep)
            if (std::abs(tilt) != 90 || rotation == 0)
                out.push_back({tilt, rotation});
    return out;
}

int Roundness(int angle)
{
    const int a = std::abs(angle);
    const int divisors[] = {90, 45, 30, 15, 10};
    int level = 0;
    for (int divisor : divisors) {
        if (a % divisor == 0)
            return level;
        ++level;
    }
    return level;
}

// Smaller is plainer.
auto Plainness(const Mounting& m)
{
    return std::make_tuple(m.tilt != 0, Roundness(m.tilt) + Roundness(m.rotation),
                           std::abs(m.tilt) + std::abs(m.rotation), std::abs(m.tilt), m.tilt < 0, m.rotation < 0);
}

struct Choice
{
    Mounting mounting;
    double worst;
};

Choice ChooseMounting(const Box& box, const Sensor& sensor)
{
    const std::vector<Mounting> candidates = Candidates(sensor);
    std::vector<std::pair<double, std::size_t>> ranked;
    for (std::size_t c = 0; c < candidates.size(); ++c)
        ranked.emplace_back(WorstSignal(box, sensor, candidates[c], kCoarseStep), c);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });

    std::vector<std::pair<double, std::size_t>> fine;
    double best = -1;
    for (const auto& [coarse, c] : ranked) {
        if (coarse < best - kNearEqual)
            break;
        const double worst = WorstSignal(box, sensor, candidates[c], kFineStep, best - kNearEqual);
        fine.emplace_back(worst, c);
        best = std::max(best, worst);
    }

    bool have = false;
    Choice choice{};
    for (const auto& [worst, c] : fine) {
        if (worst < best - kNearEqual || (best >= kUsable && worst < kUsable))
            continue;
        const Mounting& m = candidates[c];
        if (!have || Plainness(m) < Plainness(choice.mounting)) {
            choice = {m, worst};
            have = true;
        }
    }
    return choice;
}

// The lookup walks the areas in byte order of their names and takes the
// first that holds the line, so on a shared edge the name decides. Two
// letters lead the name: the band's distance from the magnetic equator, then
// from magnetic north-south, A for the band that reaches 90 degrees, B for 80,
// and so on. An edge line thus gets the area farther out, where the one-axis
// sensor's mounting is the better one (its dead zone lies along magnetic
// north-south at the equator).
std::string AreaName(const Box& b)
{
    const int inclinationReach = std::max(std::abs(b.inclinationMin), std::abs(b.inclinationMax));
    const int headingReach = std::max(std::abs(b.headingMin), std::abs(b.headingMax));
    return FormatC("%c%c_I%+03d%+03d_H%+03d%+03d", 'A' + (90 - inclinationReach) / kInclinationWidth,
                   'A' + (90 - headingReach) / kHeadingWidth, b.inclinationMin, b.inclinationMax, b.headingMin,
                   b.headingMax);
}

struct Row
{
    Box box;
    Choice choice;
};

// The least turn off magnetic north-south beyond which every line of the
// inclination band is usable; -1 when there is none.
int UsableTurn(const std::vector<Row>& rows, int inclinationMin)
{
    for (int turn = kHeadingWidth; turn < 90; turn += kHeadingWidth) {
        const bool allUsable = std::all_of(rows.begin(), rows.end(), [&](const Row& r) {
            const bool beyond = r.box.headingMin >= turn || r.box.headingMax <= -turn;
            return r.box.inclinationMin != inclinationMin || !beyond || r.choice.worst >= kUsable;
        });
        if (allUsable)
            return turn;
    }
    return -1;
}

// The note's first word is the label; it must fit the two lines of the
// dialog's instruction box.
std::string Note(const Choice& c, int usableTurn)
{
    const int percent = static_cast<int>(std::floor(c.worst * 100.0));
    if (c.worst >= kGood)
        return FormatC("Good signal on this line both ways: at least %d%% of maximum amplitude.", percent);
    if (c.worst >= kUsable)
        return FormatC("Fair signal on this line both ways: at least %d%% of maximum; set the angles with care.",
                       percent);
    if (usableTurn > 0)
        return FormatC("Unusable here: run lines more than %d degrees off magnetic N-S, or use a two-axis mount.",
                       usableTurn);
    return "Unusable here: run the lines in another direction, or use a two-axis mount.";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: gen_solutions OUTPUT   (\"-\" for standard output)\n", stderr);
        return 2;
    }
    const std::string outputPath = argv[1];

    std::vector<Box> boxes;
    for (int i = -90; i < 90; i += kInclinationWidth)
        for (int h = -90; h < 90; h += kHeadingWidth)
            boxes.push_back({h, h + kHeadingWidth, i, i + kInclinationWidth});
    // Written in the lookup's order.
    std::sort(boxes.begin(), boxes.end(), [](const Box& x, const Box& y) { return AreaName(x) < AreaName(y); });

    std::vector<std::vector<Row>> tables;
    for (const Sensor& sensor : kSensors) {
        std::vector<Row> rows;
        for (const Box& box : boxes)
            rows.push_back({box, ChooseMounting(box, sensor)});
        tables.push_back(std::move(rows));
    }

    std::string summary;
    for (std::size_t s = 0; s < tables.size(); ++s) {
        double lowestUsable = 1;
        int unusable = 0;
        for (const Row& r : tables[s]) {
            if (r.choice.worst >= kUsable)
                lowestUsable = std::min(lowestUsable, r.choice.worst);
            else
                ++unusable;
        }
        summary += FormatC("#   %s: %d of %zu areas usable, the lowest worst signal among them %.2f.\n",
                           kSensors[s].name, static_cast<int>(tables[s].size()) - unusable, tables[s].size(),
                           std::floor(lowestUsable * 100.0) / 100.0);
    }

    std::string out;
    out += "# solutions.ini: the sensor mountings that Tylo recommends, by magnetometer, magnetic\n"
           "# heading of the survey line and inclination of the field.\n"
           "#\n"
           "# Made by tools/gen_solutions from the program's own signal model; don't edit it by hand.\n"
           "# To regenerate, from the source folder:\n"
           "#   cmake --build build --target gen_solutions && build/bin/gen_solutions data/solutions.ini\n"
           "# The test solutions_table_is_generated checks that the file is what the generator writes.\n"
           "#\n";
    out += FormatC("# Areas: name, heading min, heading max, inclination min, inclination max (degrees,\n"
                   "# bounds inclusive), %d by %d degrees. Headings run -90..90 only: the lookup also tries\n"
                   "# the reversed heading, so they reach every line direction. Each mounting holds on its\n"
                   "# whole box, edges included. On a shared edge the name that sorts first (byte order)\n"
                   "# wins; names begin with two letters, the distance of the box from the magnetic equator\n"
                   "# and from magnetic north-south (A reaches 90 degrees, B 80, ...), so the box farther\n"
                   "# out wins, where a one-axis sensor fares better.\n",
                   kHeadingWidth, kInclinationWidth);
    out += "#\n"
           "# Solutions: area, usable, rotation, tilt, note (its first word is the label). Each mounting,\n"
           "# in whole 5-degree steps, maximises the worst signal |sin 2B| (B the angle between field\n"
           "# and sensor axis) over the area's headings, both directions of travel and inclinations;\n"
           "# near-equal choices go to the plainer mounting. usable is 1 where that worst is at least\n"
           "# 0.5, which keeps the field 15 degrees or more from the axis and from the plane across it.\n"
           "# Orlan turns only by its rotation; its tilt is written as 0 and not used.\n";
    out += summary;
    out += "\n[AREAS]\n";
    for (const Box& box : boxes)
        out += FormatC("%s %d %d %d %d\n", AreaName(box).c_str(), box.headingMin, box.headingMax,
                       box.inclinationMin, box.inclinationMax);
    out += "\n[SOLUTIONS]\n";
    for (std::size_t s = 0; s < tables.size(); ++s) {
        out += FormatC("\nMagnetometer: %s\n", kSensors[s].name);
        for (const Row& r : tables[s])
            out += FormatC("%s %d %d %d %s\n", AreaName(r.box).c_str(), r.choice.worst >= kUsable ? 1 : 0,
                           r.choice.mounting.rotation, r.choice.mounting.tilt,
                           Note(r.choice, UsableTurn(tables[s], r.box.inclinationMin)).c_str());
    }
    out += "\n[NOSOLUTION]\nNoSolution\n";

    if (outputPath == "-") {
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    std::FILE* file = std::fopen(outputPath.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "gen_solutions: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "gen_solutions: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    return 0;
}
