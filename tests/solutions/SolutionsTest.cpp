// Loading solutions files and looking solutions up, on small files made for
// each case.
#include "core/common/Trace.h"
#include "core/solutions/Solutions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A file of the given bytes in the temporary folder, removed afterwards.
class TempFile
{
public:
    explicit TempFile(const std::string& bytes)
    {
        static int counter = 0;
        m_path = fs::temp_directory_path() /
                 ("tylo_solutions_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".ini");
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~TempFile() { fs::remove(m_path); }
    std::string Path() const { return m_path.string(); }

private:
    fs::path m_path;
};

int LoadBytes(CSolutions& solutions, const std::string& bytes, std::string& error)
{
    TempFile file(bytes);
    return solutions.Load(file.Path(), error);
}

// One lookup and everything it should give. Outputs that must stay
// untouched are checked against what the caller put in.
struct Lookup
{
    std::string magnetometer;
    double heading, inclination;
    const char* area;  // FindArea's find; nullptr: none
    bool found;
    std::string label; // always written
    std::string note;
    double rotation, tilt;
    int usable;
};

constexpr double kUntouched = -999;
const char* const kUntouchedText = "untouched";

void Check(const CSolutions& solutions, const Lookup& l, const std::string& context)
{
    SCOPED_TRACE(context + ": " + l.magnetometer + " heading " + std::to_string(l.heading) + " inclination " +
                 std::to_string(l.inclination));
    std::string area = kUntouchedText;
    EXPECT_EQ(solutions.FindArea(l.heading, l.inclination, area), l.area != nullptr);
    EXPECT_EQ(area, l.area ? l.area : kUntouchedText);

    std::string label = kUntouchedText, note = kUntouchedText;
    double tilt = kUntouched, rotation = kUntouched;
    int usable = static_cast<int>(kUntouched);
    EXPECT_EQ(solutions.FindSolution(l.magnetometer, l.heading, l.inclination, label, note, tilt, rotation, usable),
              l.found);
    EXPECT_EQ(label, l.label);
    if (l.found) {
        EXPECT_EQ(note, l.note);
        EXPECT_EQ(tilt, l.tilt);
        EXPECT_EQ(rotation, l.rotation);
        EXPECT_EQ(usable, l.usable);
    } else {
        EXPECT_EQ(note, kUntouchedText);
        EXPECT_EQ(tilt, kUntouched);
        EXPECT_EQ(rotation, kUntouched);
        EXPECT_EQ(usable, static_cast<int>(kUntouched));
    }
}

Lookup Found(std::string magnetometer, double heading, double inclination, const char* area, std::string label,
             std::string note, double rotation, double tilt, int usable)
{
    return {std::move(magnetometer), heading, inclination, area, true, std::move(label), std::move(note),
            rotation, tilt, usable};
}

Lookup NotFound(std::string magnetometer, double heading, double inclination, const char* area, std::string label)
{
    return {std::move(magnetometer), heading, inclination, area, false, std::move(label), "", 0, 0, 0};
}

struct LoadCase
{
    const char* what;
    std::string bytes;
    int result;
    const char* error;
    std::vector<Lookup> lookups;
};

const std::string kIncomplete = "CSolutions: [AREAS] section incomplete";

TEST(SolutionsLoad, ReadsFilesAsTheLoaderAccepts)
{
    const std::string longName(3000, 'N');
    const std::string longLabel(2000, 'L');
    const std::vector<LoadCase> cases = {
        {"a well-formed file; the [AREAS] line is not needed; CR LF line ends",
         "A 0 90 0 90\r\n"
         "[SOLUTIONS]\r\n"
         "Magnetometer: Generic\r\n"
         "A 1 30 45 OK  use with\tcare\r\n"
         "[NOSOLUTION]\r\n"
         "# a comment\r\n"
         "\r\n"
         "   None of these\r\n"
         "Later\r\n",
         0, "",
         {Found("Generic", 45, 45, "A", "OK", "OK  use with\tcare", 30, 45, 1),
          NotFound("generic", 45, 45, "A", "None"), NotFound("Orlan", 45, 45, "A", "None"),
          NotFound("Generic", 45, 91, nullptr, "None")}},

        {"the solutions marker in lower case is never reached",
         "[AREAS]\nA 0 90 0 90\n[solutions]\nMagnetometer: Generic\nA 1 30 45 OK\n", -1, kIncomplete.c_str(),
         {NotFound("Generic", 45, 45, "A", "")}},

        {"an empty file", "", -1, kIncomplete.c_str(), {NotFound("Generic", 0, 0, nullptr, "")}},

        {"the first definition of an area and of a key counts",
         "A 0 10 0 10\nA 20 30 0 10\n[SOLUTIONS]\nMagnetometer: Generic\nA 1 5 6 First\nA 0 7 8 Second\n", 0, "",
         {Found("Generic", 5, 5, "A", "First", "First", 5, 6, 1), NotFound("Generic", 25, 5, nullptr, "")}},

        {"a number sign is a comment only in the first column",
         "#C 0 10 0 10\n  # 0 10 0 10\n[SOLUTIONS]\nMagnetometer: Generic\n#C 1 0 0 Never\n # 1 2 3 Hash  area\n",
         0, "",
         {Found("Generic", 5, 5, "#", "Hash", "Hash  area", 2, 3, 1)}},

        {"lines without all their fields, with a field that is not wholly a number, or with a tilt or "
         "rotation that is not finite, are skipped",
         "Bad1 0 10 x 10\n"
         "Bad2 0 10 0\n"
         "Bad3 0 10x 0 10\n"
         "Good 0 10 0 10 anything after the fifth field\n"
         "[SOLUTIONS]\n"
         "Magnetometer: Generic\n"
         "Good 1.5 2 3 NotAnInteger\n"
         "Good 12abc 2 3 Junk\n"
         "Good x 2 3 Word\n"
         "Good 99999999999 2 3 TooBig\n"
         "Good 1 2x 3 BadRotation\n"
         "Good 1 2 3x BadTilt\n"
         "Good 1 nan 3 NanRotation\n"
         "Good 1 2 -inf InfiniteTilt\n"
         "Good 1 1e999 3 HugeRotation\n"
         "Good 1 2 -1e999 HugeTilt\n"
         "Good 1 2 3\n"
         "Good -2 4 5.5e0 Kept rest\n",
         0, "",
         {Found("Generic", 5, 5, "Good", "Kept", "Kept rest", 4, 5.5, -2)}},

        {"characters after the last number of an area line are ignored, as the C library ignores them",
         "ALL -180 180 -90 90;\n"
         "B 0 10 0 10abc\n"
         "[SOLUTIONS]\n"
         "Magnetometer: Generic\n"
         "ALL 1 2 3 Anywhere\n"
         "B 1 4 5 Low\n",
         0, "",
         {Found("Generic", -170, -90, "ALL", "Anywhere", "Anywhere", 2, 3, 1),
          Found("Generic", 170, 90, "ALL", "Anywhere", "Anywhere", 2, 3, 1)}},

        {"magnetometer lines: none yet, none named, and the marker in lower case",
         "A 0 10 0 10\n"
         "[SOLUTIONS]\n"
         "A 1 1 1 Orphan\n"
         "Magnetometer: Orlan\n"
         "Magnetometer:\n"
         "A 0 2 3 Orlan-one\n"
         "magnetometer: Generic\n"
         "A 1 4 5 Orlan-two\n",
         0, "",
         {Found("Orlan", 5, 5, "A", "Orlan-one", "Orlan-one", 2, 3, 0), NotFound("", 5, 5, "A", ""),
          NotFound("Generic", 5, 5, "A", "")}},

        {"words and lines of any length; the last line without a line end",
         longName + " 0 10 0 10\n[SOLUTIONS]\nMagnetometer: Generic\n" + longName + " 1 2 3 " + longLabel + " tail",
         0, "",
         {Found("Generic", 5, 5, longName.c_str(), longLabel, longLabel + " tail", 2, 3, 1)}},

        {"a line's text ends at a NUL byte",
         "A 0 10 0 10\n[SOLUTIONS]\nMagnetometer: Generic\nA 1 2 3 Note\0 hidden\n[NOSOLUTION]\n\0X\nNone\n"s,
         0, "",
         {Found("Generic", 5, 5, "A", "Note", "Note", 2, 3, 1), NotFound("Generic", 50, 5, nullptr, "None")}},
    };

    for (const LoadCase& c : cases) {
        CSolutions solutions;
        std::string error = "stale";
        EXPECT_EQ(LoadBytes(solutions, c.bytes, error), c.result) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        for (const Lookup& l : c.lookups)
            Check(solutions, l, c.what);
    }
}

TEST(SolutionsLoad, AFailedOpenKeepsTheTablesAndALoadKeepsTheNoSolutionText)
{
    CSolutions solutions;
    std::string error;
    ASSERT_EQ(LoadBytes(solutions,
                        "A 0 10 0 10\n[SOLUTIONS]\nMagnetometer: Generic\nA 1 2 3 First\n[NOSOLUTION]\nNothing\n",
                        error),
              0);
    const Lookup first = Found("Generic", 5, 5, "A", "First", "First", 2, 3, 1);

    // Only a regular file of a table's size is read, and opening one never
    // waits: a FIFO would hold the dialog before it ever shows.
    const fs::path folder = fs::temp_directory_path() / ("tylo_solutions_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string fifo = (folder / "fifo.ini").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (folder / "large.ini").string();
    std::ofstream(large) << "A 0 10 0 10\n[SOLUTIONS]\n";
    fs::resize_file(large, CSolutions::kMaxFileBytes + 1);
    const struct
    {
        std::string path, why;
    } unreadable[] = {
        {(folder / "no_such_file.ini").string(), "no such file"},
        {folder.string(), "not a regular file"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {large, "larger than 16 MiB"},
    };
    alarm(10); // a read that waits ends the test instead of hanging it
    for (const auto& u : unreadable) {
        std::string why;
        EXPECT_EQ(solutions.Load(u.path, error, &why), -1) << u.path;
        EXPECT_EQ(error, "CSolutions: Can not open file " + u.path);
        EXPECT_EQ(why, u.why) << u.path;
        Check(solutions, first, "after " + u.path);
    }
    alarm(0);
    fs::remove_all(folder);

    // A file without a no-solution part replaces both tables but not the text.
    EXPECT_EQ(LoadBytes(solutions, "B 20 30 0 10\n[SOLUTIONS]\nMagnetometer: Orlan\nB 0 4 0 Second\n", error), 0);
    EXPECT_EQ(error, "");
    EXPECT_EQ(solutions.NoSolutionText(), "Nothing");
    Check(solutions, NotFound("Generic", 5, 5, nullptr, "Nothing"), "after a second file");
    Check(solutions, Found("Orlan", 25, 5, "B", "Second", "Second", 4, 0, 0), "after a second file");

    // An incomplete file leaves its areas and no solutions.
    std::string why;
    EXPECT_EQ(solutions.LoadText("C 40 50 0 10\n", error, &why), -1);
    EXPECT_EQ(error, kIncomplete);
    EXPECT_EQ(why, "no [SOLUTIONS] line after the areas");
    Check(solutions, NotFound("Orlan", 45, 5, "C", "Nothing"), "after an incomplete file");
    Check(solutions, NotFound("Orlan", 25, 5, nullptr, "Nothing"), "after an incomplete file");
}

// Areas of one file, and where the walk in byte order with its running
// heading ends.
struct AreaCase
{
    const char* what;
    const char* areas;
    double heading, inclination;
    const char* area; // nullptr: none
};

TEST(SolutionLookup, FindsTheAreaAsTheWalkDoes)
{
    const double inf = std::numeric_limits<double>::infinity();
    const char* const folding = "Fwd 15 25 0 10\nRev -165 -155 10 20\nE 85 95 20 30\nW -95 -85 30 40\n"
                                "S 175 185 40 50\nM -25 -15 50 60\n";
    const char* const bounds = "Box 10 20 30 40\n";
    const AreaCase cases[] = {
        {"200 is tried as 20", folding, 200, 5, "Fwd"},
        {"200 is tried reversed as -160", folding, 200, 15, "Rev"},
        {"270 is tried as 90", folding, 270, 25, "E"},
        {"270 is tried reversed as -90", folding, 270, 35, "W"},
        {"380 folds twice to 20", folding, 380, 5, "Fwd"},
        {"540 folds to 180", folding, 540, 45, "S"},
        {"-200 folds to -20", folding, -200, 55, "M"},
        {"-360 folds to -180, reversed 0 misses", folding, -360, 45, nullptr},
        {"an infinite heading matches nothing", folding, inf, 5, nullptr},
        {"a huge heading folds at once (1e300 is a multiple of 180)", folding, 1e300, 45, "S"},
        {"NaN matches nothing", folding, std::nan(""), 5, nullptr},
        {"heading at the minimum", bounds, 10, 35, "Box"},
        {"heading at the maximum", bounds, 20, 35, "Box"},
        {"inclination at the minimum", bounds, 15, 30, "Box"},
        {"inclination at the maximum", bounds, 15, 40, "Box"},
        {"heading just below", bounds, 9.999, 35, nullptr},
        {"inclination just above", bounds, 15, 40.001, nullptr},
        {"upper case before lower case", "a 0 10 0 10\nZ 0 10 0 10\n", 5, 5, "Z"},
        {"a prefix first", "NE 0 10 0 10\nN 0 10 0 10\n", 5, 5, "N"},
        {"bytes compare unsigned", "\xE9 0 10 0 10\nz 0 10 0 10\n", 5, 5, "z"},
        {"only the reversed heading is inside", "A -170 -130 0 10\n", 30, 5, "A"},
        {"areas that don't hold the inclination don't turn the heading", "A -170 -130 20 30\nB 20 40 0 10\n", 30, 5,
         "B"},
        {"0 is never tried as 180", "A 170 180 0 10\n", 0, 5, nullptr},
        {"180 turns into 0 at the first area that holds the inclination", "A 50 60 0 10\nB 170 180 0 10\n", 180, 5,
         nullptr},
        {"179 is tried both ways at every area", "A 50 60 0 10\nB 170 180 0 10\n", 179, 5, "B"},
        {"180 finds an area that holds 0", "A 50 60 0 10\nB -10 10 0 10\n", 180, 5, "B"},
    };
    for (const AreaCase& c : cases) {
        CSolutions solutions;
        std::string error;
        ASSERT_EQ(LoadBytes(solutions, std::string(c.areas) + "[SOLUTIONS]\n", error), 0) << c.what;
        std::string area = kUntouchedText;
        EXPECT_EQ(solutions.FindArea(c.heading, c.inclination, area), c.area != nullptr) << c.what;
        EXPECT_EQ(area, c.area ? c.area : kUntouchedText) << c.what;
    }
}

std::vector<std::string> g_traced;

TEST(SolutionLookup, TracesTheHeadingAsReceivedAndTheKey)
{
    CSolutions solutions;
    std::string error;
    ASSERT_EQ(LoadBytes(solutions, "A 15 25 0 10\n[SOLUTIONS]\nMagnetometer: Generic\nA 1 2 3 OK\n", error), 0);
    SetTraceSink([](const char* line) { g_traced.emplace_back(line); });
    std::string label, note;
    double tilt = 0, rotation = 0;
    int usable = 0;
    solutions.FindSolution("Generic", 200.5, 5, label, note, tilt, rotation, usable);
    solutions.FindSolution("Orlan", 200.5, 50, label, note, tilt, rotation, usable);
    SetTraceSink(nullptr);
    EXPECT_EQ(g_traced, (std::vector<std::string>{"Heading=200.500000\n", "Key: Generic A\n",
                                                  "Heading=200.500000\n"}));
}

} // namespace
