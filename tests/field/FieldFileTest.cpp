// The coefficient files as they come (plain and SHDF, and what goes wrong with
// them), the move to the date, the poles and longitudes, and the whole call
// that reads "WMM.COF" from the current folder.

#include "FieldTestSupport.h"

#include "core/common/NumberText.h"
#include "core/field/Field.h"
#include "core/field/wmmlib/geomagnetismlibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

struct Site
{
    double year, longitude, latitude, height;
};

// Before, at and past the model's span, both hemispheres, a pole, 0..360.
const Site kSites[] = {
    {2025.0, 0, 80, 0},     {2028.5, 240, -80, 0},  {2032.0, 120, 0, 100},
    {2026.3, -10, -45, 0},  {2027.0, 90, 90, 0},    {2021.0, -75.5, 37.25, 2.5},
};

MagneticModel ModelFromText(const std::string& text)
{
    MagneticModel model;
    EXPECT_TRUE(ParseMagneticModel(text.data(), text.size(), model));
    return model;
}

void ExpectSameField(const MagneticModel& actual, const MagneticModel& expected)
{
    for (const Site& s : kSites) {
        const GeomagneticElements a =
            EvaluateMagneticModel(actual, s.year, s.longitude, s.latitude, s.height);
        const GeomagneticElements e =
            EvaluateMagneticModel(expected, s.year, s.longitude, s.latitude, s.height);
        EXPECT_EQ(a.X, e.X) << "year " << s.year << " lat " << s.latitude;
        EXPECT_EQ(a.Y, e.Y) << "year " << s.year << " lat " << s.latitude;
        EXPECT_EQ(a.Z, e.Z) << "year " << s.year << " lat " << s.latitude;
    }
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Rewrites every coefficient line "n m g h ġ ḣ" of a plain file; an empty
// result drops the line.
std::string EachCoefficientLine(const std::string& text,
                                const std::function<std::string(int n, int m, double g, double h,
                                                                double gDot, double hDot)>& rewrite)
{
    std::vector<std::string> lines = Lines(text), out{lines[0]};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        int n, m;
        double c[4];
        if (lines[i].rfind("9999", 0) == 0 || !(in >> n >> m >> c[0] >> c[1] >> c[2] >> c[3])) {
            out.push_back(lines[i]);
            continue;
        }
        const std::string line = rewrite(n, m, c[0], c[1], c[2], c[3]);
        if (!line.empty())
            out.push_back(line);
    }
    return Join(out);
}

std::string CoefficientLine(int n, int m, double g, double h, double gDot, double hDot)
{
    return FormatC("%3d %3d %.17g %.17g %.17g %.17g", n, m, g, h, gDot, hDot);
}

// A plain file with every term up to the degree: g(1,0) = -30000 nT, the
// rest zero, and its end line.
std::string CompleteModel(const std::string& firstLine, int degree)
{
    std::string text = firstLine + "\n 1 0 -30000 0 0 0\n";
    for (int n = 1; n <= degree; ++n)
        for (int m = n == 1 ? 1 : 0; m <= n; ++m)
            text += std::to_string(n) + ' ' + std::to_string(m) + " 0 0 0 0\n";
    return text + "9999\n";
}

std::string InsertAfterFirstLine(const std::string& text, const std::string& lines)
{
    const std::size_t eol = text.find('\n') + 1;
    return text.substr(0, eol) + lines + text.substr(eol);
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

using Transform = std::function<std::string(const std::string&)>;
const Transform kAsIs = [](const std::string& text) { return text; };

// A file, changed, must give exactly the field of a reference file, changed.
struct Variant
{
    const char* what;
    const char* file;
    Transform change;
    const char* referenceFile;
    Transform referenceChange;
};

const std::string kLongName(10000, 'W');

const Variant kVariants[] = {
    {"a short \"9999\" terminator", "wmm/WMM.COF",
     [](const std::string& t) {
         std::vector<std::string> kept;
         for (const std::string& line : Lines(t))
             kept.push_back(line.rfind("9999", 0) == 0 ? "9999" : line);
         return Join(kept) + " 13  0  1000.0 0.0 0.0 0.0\n";
     },
     "wmm/WMM.COF", kAsIs},
    {"CRLF line ends", "wmm/WMM.COF",
     [](const std::string& t) {
         std::string out;
         for (char c : t)
             out += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return out;
     },
     "wmm/WMM.COF", kAsIs},
    {"first line read by fields, not columns", "wmm/WMM.COF",
     [](const std::string& t) { return Replace(t, "    2025.0            WMM-2025        11/13/2024",
                                               "2025.0\tWMM-2025 11/13/2024"); },
     "wmm/WMM.COF", kAsIs},
    {"lines after the terminator ignored", "wmm/WMM.COF",
     [](const std::string& t) { return t + "  1  0  99999.0 0.0 0.0 0.0\n"; }, "wmm/WMM.COF", kAsIs},
    {"a later line for the same n, m overwrites", "wmm/WMM.COF",
     [](const std::string& t) { return InsertAfterFirstLine(t, "  1  0  12345.0  0.0  1.0  0.0\n"); },
     "wmm/WMM.COF", kAsIs},
    {"lines outside 1 <= n <= N, 0 <= m <= n, or short, skipped", "wmm/WMM.COF",
     [](const std::string& t) {
         return InsertAfterFirstLine(t, "  3  5  1000 1000 10 10\n  2 -1  1000 1000 10 10\n"
                                        " -2  0  1000 1000 10 10\n  0  0  1000 1000 10 10\n"
                                        "  4  4  1000\n");
     },
     "wmm/WMM.COF", kAsIs},
    {"lines and names far beyond 79 characters", "wmm/WMM.COF",
     [](const std::string& t) {
         const std::string text = Replace(t, "WMM-2025", kLongName);
         return Replace(text, "  1  1   -1410.8",
                        "  1" + std::string(300, ' ') + "1" + std::string(300, '\t') + "-1410.8");
     },
     "wmm/WMM.COF", kAsIs},
    {"a line that is not a number ends the degree pass: N = 11", "wmm/WMM.COF",
     [](const std::string& t) { return Replace(t, " 12  0", "x\n 12  0"); }, "wmm/WMM.COF",
     [](const std::string& t) {
         return EachCoefficientLine(t, [](int n, int m, double g, double h, double gd, double hd) {
             return n == 12 ? std::string() : CoefficientLine(n, m, g, h, gd, hd);
         });
     }},
    {"SHDF", "wmm/WMM2025.SHDF", kAsIs, "wmm/WMM.COF", kAsIs},
    {"SHDF, high resolution", "wmm/wmmhr/WMMHR2025.SHDF", kAsIs, "wmm/wmmhr/WMMHR.COF", kAsIs},
    {"SHDF: a second model in the file ignored", "wmm/WMM2025.SHDF",
     [](const std::string& t) {
         return t + "%SHDF 16695 Second model\n%ModelName: OTHER\n%ModelStartYear: 2030\n"
                    "%IntStaticDeg: 1\n%IntSecVarDeg: 1\nI,1,0,-30000.0,,0.0,\n";
     },
     "wmm/WMM.COF", kAsIs},
    {"SHDF: terms past IntSecVarDeg keep g and h", "wmm/WMM2025.SHDF",
     [](const std::string& t) { return Replace(t, "%IntSecVarDeg: 12", "%IntSecVarDeg: 2"); }, "wmm/WMM.COF",
     [](const std::string& t) {
         return EachCoefficientLine(t, [](int n, int m, double g, double h, double gd, double hd) {
             return n > 2 ? CoefficientLine(n, m, g, h, 0, 0) : CoefficientLine(n, m, g, h, gd, hd);
         });
     }},
    {"SHDF: CRLF, blanks around fields, a long name", "wmm/WMM2025.SHDF",
     [](const std::string& t) {
         std::string out;
         for (char c : Replace(Replace(t, "WMM-2025", kLongName), "I,1,1,", " I , 1 , 1 ,"))
             out += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return out;
     },
     "wmm/WMM.COF", kAsIs},
};

TEST(CoefficientFile, VariantsGiveExactlyTheFieldOfTheirReference)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.what);
        const MagneticModel model = ModelFromText(v.change(ReadText(TestDataPath(v.file))));
        const MagneticModel reference =
            ModelFromText(v.referenceChange(ReadText(TestDataPath(v.referenceFile))));
        ExpectSameField(model, reference);
    }
}

TEST(CoefficientFile, KeepsNameEpochAndDegrees)
{
    struct Case
    {
        std::string text;
        std::string name;
        double epoch;
        int nMax, nMaxSecVar;
    };
    const Case cases[] = {
        {ReadText(TestDataPath("wmm/WMM.COF")), "WMM-2025", 2025.0, 12, 12},
        {ReadText(TestDataPath("wmm/wmmhr/WMMHR2025.SHDF")), "WMMHR-2025", 2025.0, 133, 15},
        {"  2025.5 " + kLongName + " 11/13/2024\n 1 0 -29351.8 0 12 0\n 1 1 -1410.8 4545.4 9.7 -21.5\n9999\n",
         kLongName, 2025.5, 1, 1},
        {"%ModelName: " + kLongName +
             "\n%ModelStartYear: 2025.5\n%IntStaticDeg: 1\nI,1,0,-29351.8,,12,\nI,1,1,-1410.8,4545.4,9.7,-21.5\n",
         kLongName, 2025.5, 1, 1},
        // The largest degree read; one more is refused (see below).
        {CompleteModel("2025.0 BIG", 1000), "BIG", 2025.0, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        const MagneticModel m = ModelFromText(c.text);
        EXPECT_EQ(m.modelName, c.name);
        EXPECT_EQ(m.epoch, c.epoch);
        EXPECT_EQ(m.nMax, c.nMax);
        EXPECT_EQ(m.nMaxSecVar, c.nMaxSecVar);
        EXPECT_EQ(m.g.size(), static_cast<std::size_t>((c.nMax + 1) * (c.nMax + 2) / 2));
    }
}

// Every coefficient is the double nearest its decimal text, as the C library
// reads it: the published forms (up to 15 digits, no exponent) and the
// others alike.
TEST(CoefficientFile, ReadsEveryNumberAsTheCLibraryDoes)
{
    std::vector<std::string> texts = {
        "0",  "-0.0", "0.1", "-29351.797600", "0.0100", "999999999999999", "0.000000000000001",
        "123456789012.345", "1234567890123456", "12345678901234567890", ".5", "-.5", "5.", "1e5",
        "-2.5E-3", "1e-320", "0.30000000000000004", "00000000000000000001.5", "+7.25",
    };
    std::mt19937_64 random(20250101);
    for (int i = 0; i < 3000; ++i) {
        const int decimals = static_cast<int>(random() % 16);
        const double magnitude = std::pow(10.0, static_cast<int>(random() % 16) - decimals);
        const double value = (static_cast<double>(random() % 2000000) - 1000000.0) * magnitude;
        texts.push_back(FormatC("%.*f", decimals, value));
    }
    for (const std::string& text : texts) {
        const std::string file = "2025.0 X\n 1 0 " + text + " 0 " + text + " 0\n 1 1 0 " + text + " 0 " + text +
                                 "\n9999\n";
        MagneticModel model;
        ASSERT_TRUE(ParseMagneticModel(file.data(), file.size(), model)) << text;
        double expected = 0;
        ASSERT_TRUE(ScanDouble(text, expected));
        for (const double read : {model.g[1], model.gDot[1], model.h[2], model.hDot[2]})
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << ": " << read;
    }
}

// The date moves g and h along their rates, without limit: a file whose g, h
// already hold g + dt ġ, h + dt ḣ (and whose rates are nonsense) gives at
// its epoch the field of the published file dt years on. dt = 0: at the
// epoch the rates play no part.
TEST(CoefficientFile, DateMovesCoefficientsAlongTheirRates)
{
    const std::string published = ReadText(TestDataPath("wmm/WMM.COF"));
    const MagneticModel model = ModelFromText(published);
    for (const double dt : {0.0, 3.5, 7.0, -2.0}) {
        SCOPED_TRACE(dt);
        const MagneticModel moved = ModelFromText(EachCoefficientLine(
            published, [dt](int n, int m, double g, double h, double gDot, double hDot) {
                return CoefficientLine(n, m, g + dt * gDot, h + dt * hDot, 777.0, -777.0);
            }));
        for (const Site& s : kSites) {
            const GeomagneticElements a =
                EvaluateMagneticModel(model, 2025.0 + dt, s.longitude, s.latitude, s.height);
            const GeomagneticElements b =
                EvaluateMagneticModel(moved, 2025.0, s.longitude, s.latitude, s.height);
            EXPECT_NEAR(a.X, b.X, 1e-9);
            EXPECT_NEAR(a.Y, b.Y, 1e-9);
            EXPECT_NEAR(a.Z, b.Z, 1e-9);
        }
    }
}

TEST(Field, AModelWithoutCoefficientsHasNoField)
{
    const GeomagneticElements e = EvaluateMagneticModel(MagneticModel{}, 2027.5, 10, 45, 0);
    EXPECT_EQ(e.F, 0.0);
}

TEST(Field, LongitudesFrom0To360AreTheSameMeridians)
{
    const MagneticModel model = ModelFromText(ReadText(TestDataPath("wmm/WMM.COF")));
    const double pairs[][2] = {{240, -120}, {360, 0}, {180, -180}, {-350, 10}, {359.5, -0.5}};
    for (const auto& p : pairs)
        for (const double lat : {80.0, 0.0, -45.0}) {
            SCOPED_TRACE(std::to_string(p[0]) + " / " + std::to_string(lat));
            const GeomagneticElements a = EvaluateMagneticModel(model, 2027.5, p[0], lat, 0);
            const GeomagneticElements b = EvaluateMagneticModel(model, 2027.5, p[1], lat, 0);
            EXPECT_NEAR(a.X, b.X, 1e-8);
            EXPECT_NEAR(a.Y, b.Y, 1e-8);
            EXPECT_NEAR(a.Z, b.Z, 1e-8);
            EXPECT_NEAR(a.declination, b.declination, 1e-10);
        }
}

// At a geographic pole the field is one vector: F, Z, H and I do not depend on
// the meridian, and the declination turns with it (D - λ constant at the north
// pole, D + λ at the south pole). The values continue those just off the pole.
TEST(Field, PolesGiveTheLimitAlongTheMeridian)
{
    for (const char* file : {"wmm/WMM.COF", "wmm/wmmhr/WMMHR.COF"})
        for (const double pole : {90.0, -90.0}) {
            SCOPED_TRACE(std::string(file) + (pole > 0 ? " north" : " south"));
            const MagneticModel model = ModelFromText(ReadText(TestDataPath(file)));
            const GeomagneticElements ref = EvaluateMagneticModel(model, 2027.0, 0, pole, 0);
            ASSERT_TRUE(std::isfinite(ref.X) && std::isfinite(ref.Y) && std::isfinite(ref.Z));
            for (const double lon : {45.0, -120.0, 180.0, 300.0}) {
                const GeomagneticElements e = EvaluateMagneticModel(model, 2027.0, lon, pole, 0);
                EXPECT_NEAR(e.F, ref.F, 1e-6);
                EXPECT_NEAR(e.Z, ref.Z, 1e-6);
                EXPECT_NEAR(e.H, ref.H, 1e-6);
                EXPECT_NEAR(e.inclination, ref.inclination, 1e-9);
                const double turned = e.declination - (pole > 0 ? lon : -lon) - ref.declination;
                EXPECT_NEAR(std::remainder(turned, 360.0), 0.0, 1e-9) << lon;

                const double offPole = pole > 0 ? pole - 1e-7 : pole + 1e-7;
                const GeomagneticElements near = EvaluateMagneticModel(model, 2027.0, lon, offPole, 0);
                EXPECT_NEAR(e.X, near.X, 1e-3);
                EXPECT_NEAR(e.Y, near.Y, 1e-3);
                EXPECT_NEAR(e.Z, near.Z, 1e-3);
            }
        }
}

// ---- The whole call, reading "WMM.COF" from the current folder ---------------

class InTempFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = fs::current_path();
        std::string name = (fs::temp_directory_path() / "tylo-field-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        m_folder = name;
        fs::current_path(m_folder);
    }

    void TearDown() override
    {
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

    static void PutCoefficientFile(const std::string& text) { WriteText(kCoefficientFileName, text); }

    fs::path m_previous, m_folder;
};

const FieldElements kUntouched{12.5, -34.25, 56789.125};
const FieldElementsF kUntouchedF{1.5f, -2.5f, 3.5f};

void ExpectUntouched(const FieldElements& e)
{
    EXPECT_EQ(e.declination, kUntouched.declination);
    EXPECT_EQ(e.inclination, kUntouched.inclination);
    EXPECT_EQ(e.totalField, kUntouched.totalField);
}

void ExpectUntouched(const FieldElementsF& e)
{
    EXPECT_EQ(e.declination, kUntouchedF.declination);
    EXPECT_EQ(e.inclination, kUntouchedF.inclination);
    EXPECT_EQ(e.totalField, kUntouchedF.totalField);
}

std::string WithoutLineStarting(const std::string& text, const std::string& start)
{
    std::vector<std::string> kept;
    for (const std::string& line : Lines(text))
        if (line.rfind(start, 0) != 0)
            kept.push_back(line);
    return Join(kept);
}

// Every refusal leaves the caller's record as it was and says why, in the
// same words from the file and from memory.
TEST_F(InTempFolder, UnreadableFileFailsSaysWhyAndLeavesTheRecordAsItWas)
{
    const std::string published = ReadText(TestDataPath("wmm/WMM.COF"));
    const std::string shdf = ReadText(TestDataPath("wmm/WMM2025.SHDF"));
    struct Case
    {
        std::string what;
        std::optional<std::string> text; // none: no file
        std::string why;
    };
    const Case cases[] = {
        {"no file", std::nullopt, "no such file"},
        {"empty", "", "empty file"},
        {"no epoch on the first line", "WMM-2025 11/13/2024\n 1 0 -29351.8 0 12 0\n",
         "no epoch at the start of line 1"},
        {"no coefficient", "2025.0 WMM-2025\n999999999999999999999999999999999999999999999999\n",
         "no coefficients"},
        {"coefficient lines of fewer than six numbers", "2025.0 WMM-2025\n 1 0 -29351.8\n 1\n9999\n",
         "no coefficients"},
        {"degree 99998: a line that begins \"9999\" ends the list", "2025.0 X\n99998 0 1 0 0 0\n 1 0 -29351.8 0 12 0\n",
         "no coefficients"},
        {"degree 5000", "2025.0 X\n 1 0 -29351.8 0 12 0\n5000 5000 1 1 0 0\n", "degree 5000 above 1000"},
        {"degree 1001", CompleteModel("2025.0 X", 1001), "degree 1001 above 1000"},
        // Cut short, a file would read as a model of lower degree.
        {"cut after 2000 bytes", published.substr(0, 2000), "no end-of-coefficients line (9999)"},
        {"cut after 100 bytes", published.substr(0, 100), "no end-of-coefficients line (9999)"},
        {"no terminator line", WithoutLineStarting(published, "9999"), "no end-of-coefficients line (9999)"},
        {"a coefficient line missing", WithoutLineStarting(published, "  7  3 "),
         "degree 7 incomplete, order 3 missing"},
        {"a degree short of the largest", WithoutLineStarting(published, " 11 "),
         "degree 11 incomplete, order 0 missing"},
        {"an epoch of nan", Replace(published, "2025.0", "nan"), "bad number on line 1"},
        {"a coefficient of nan", Replace(published, "-29351.8", "nan"), "bad number on line 2"},
        {"a rate of -inf", Replace(published, "-21.5", "-inf"), "bad number on line 3"},
        {"a coefficient beyond double", Replace(published, "4545.4", "1e999"), "bad number on line 3"},
        {"only a percent sign", "%", "no %ModelStartYear line"},
        {"SHDF without IntStaticDeg", "%ModelStartYear: 2025\nI,1,0,-29351.8,,12,\n", "no %IntStaticDeg line"},
        {"SHDF without ModelStartYear", "%IntStaticDeg: 1\nI,1,0,-29351.8,,12,\n", "no %ModelStartYear line"},
        {"SHDF of degree 5000", "%ModelStartYear: 2025\n%IntStaticDeg: 5000\nI,1,0,-29351.8,,12,\n",
         "degree 5000 above 1000"},
        {"SHDF of a degree beyond int",
         "%ModelStartYear: 2025\n%IntStaticDeg: 99999999999999999999\nI,1,0,1,,1,\n", "above 1000"},
        {"SHDF records of other fields only",
         "%ModelStartYear: 2025\n%IntStaticDeg: 1\nE,1,0,-29351.8,,12,\n", "no coefficients"},
        {"SHDF short of its declared degree", WithoutLineStarting(shdf, "I,12,12,"),
         "degree 12 incomplete, order 12 missing"},
        {"SHDF with a start year of inf", Replace(shdf, "%ModelStartYear: 2025", "%ModelStartYear: inf"),
         "bad number on line 6"},
        {"SHDF with a coefficient of nan", Replace(shdf, "-1410.800000", "nan"), "bad number on line 24"},
        {"SHDF with a rate beyond double", Replace(shdf, "12.000000", "-1e999"), "bad number on line 23"},
        {"bytes", "\0\x01\xff\n\0"s, "no epoch at the start of line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(kCoefficientFileName, ec);
        if (c.text)
            PutCoefficientFile(*c.text);
        FieldElements e = kUntouched;
        std::string why;
        EXPECT_FALSE(ComputeFieldElements(2025.0, 10, 45, 0, e, &why));
        ExpectUntouched(e);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        FieldElementsF f = kUntouchedF;
        std::string whyAtPoint;
        EXPECT_FALSE(FieldAtPoint(10, 45, f, &whyAtPoint));
        ExpectUntouched(f);
        EXPECT_EQ(whyAtPoint, why);

        if (c.text) {
            MagneticModel model;
            model.modelName = "before";
            std::string whyInMemory;
            EXPECT_FALSE(ParseMagneticModel(c.text->data(), c.text->size(), model, &whyInMemory));
            EXPECT_EQ(model.modelName, "before");
            EXPECT_EQ(whyInMemory, why);
        }
    }
}

// Only a regular file is read, and opening one never waits: a FIFO of that
// name would otherwise hold the window until someone writes to it.
TEST_F(InTempFolder, ReadsOnlyARegularFileOfAModelsSize)
{
    const struct
    {
        const char* what;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"a folder", [] { fs::create_directory(kCoefficientFileName); }, "not a regular file"},
        {"a FIFO", [] { ASSERT_EQ(mkfifo(kCoefficientFileName, 0600), 0); }, "not a regular file"},
        {"a device", [] { fs::create_symlink("/dev/zero", kCoefficientFileName); }, "not a regular file"},
        {"larger than a model can be",
         [] {
             PutCoefficientFile(ReadText(TestDataPath("wmm/WMM.COF")));
             fs::resize_file(kCoefficientFileName, kMaxModelFileBytes + 1);
         },
         "larger than 64 MiB"},
    };
    alarm(10); // a read that waits ends the test instead of hanging it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        FieldElements e = kUntouched;
        std::string why;
        EXPECT_FALSE(ComputeFieldElements(2025.0, 10, 45, 0, e, &why));
        ExpectUntouched(e);
        EXPECT_EQ(why, c.why);
        fs::remove(kCoefficientFileName);
    }
    alarm(0);
}

TEST_F(InTempFolder, ReadsTheFileAfreshOnEveryCall)
{
    PutCoefficientFile(ReadText(TestDataPath("wmm/WMM.COF")));
    FieldElements first = kUntouched;
    ASSERT_TRUE(ComputeFieldElements(2026.5, -10, -45, 0, first));

    // Replaced while running: the next call uses the new file.
    PutCoefficientFile(ReadText(TestDataPath("wmm/wmm2020/WMM.COF")));
    FieldElements replaced, expected;
    ASSERT_TRUE(ComputeFieldElements(2026.5, -10, -45, 0, replaced));
    ASSERT_TRUE(ComputeFieldElementsFrom(TestDataPath("wmm/wmm2020/WMM.COF"), 2026.5, -10, -45, 0, expected));
    EXPECT_EQ(replaced.totalField, expected.totalField);
    EXPECT_NE(replaced.totalField, first.totalField);

    // Removed while running: the next call fails.
    fs::remove(kCoefficientFileName);
    FieldElements removed = kUntouched;
    EXPECT_FALSE(ComputeFieldElements(2026.5, -10, -45, 0, removed));
    ExpectUntouched(removed);
}

// The model is kept between calls, and yet every call sees the file as it
// is now: whatever changes it, however little, is seen at the next call.
TEST_F(InTempFolder, AKeptModelNeverHidesAChangeOfTheFile)
{
    const std::string wmm = ReadText(TestDataPath("wmm/WMM.COF"));
    // The same size, one digit of g(1,0) another.
    std::string changed = wmm;
    changed.replace(changed.find("-29351.8"), 8, "-29051.8");
    const auto field = [] {
        FieldElements e = kUntouched;
        EXPECT_TRUE(ComputeFieldElements(2026.5, -10, -45, 0, e));
        return e.totalField;
    };
    // Writes text into the file in place, and sets its modification time
    // back to what it was: only its change time tells.
    const auto overwriteKeepingTheTime = [](const std::string& text) {
        struct stat before{};
        ASSERT_EQ(stat(kCoefficientFileName, &before), 0);
        WriteText(kCoefficientFileName, text);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, kCoefficientFileName, times, 0), 0);
    };

    PutCoefficientFile(wmm);
    const double original = field();
    overwriteKeepingTheTime(changed);
    const double other = field();
    EXPECT_NE(other, original) << "overwritten in place, same size and modification time";
    overwriteKeepingTheTime(wmm);
    EXPECT_EQ(field(), original);

    // Another file renamed over it, of the same size and times.
    WriteText("next", changed);
    struct stat now{};
    ASSERT_EQ(stat(kCoefficientFileName, &now), 0);
    const timespec times[2] = {now.st_atim, now.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, "next", times, 0), 0);
    fs::rename("next", kCoefficientFileName);
    EXPECT_EQ(field(), other) << "renamed over";

    // Spoiled, the file is refused with the reader's reason, every time; put
    // right, it counts again.
    overwriteKeepingTheTime(WithoutLineStarting(wmm, "9999"));
    for (int call = 0; call < 2; ++call) {
        FieldElements e = kUntouched;
        std::string why;
        EXPECT_FALSE(ComputeFieldElements(2026.5, -10, -45, 0, e, &why));
        ExpectUntouched(e);
        EXPECT_NE(why.find("9999"), std::string::npos) << why;
    }
    PutCoefficientFile(wmm);
    EXPECT_EQ(field(), original);

    // Another folder, another file of the same name.
    const fs::path here = fs::current_path();
    fs::create_directory("elsewhere");
    fs::current_path("elsewhere");
    PutCoefficientFile(changed);
    EXPECT_EQ(field(), other);
    fs::current_path(here);
    EXPECT_EQ(field(), original);
}

TEST_F(InTempFolder, FieldAtPointUsesTheApplicationsYearAtHeightZero)
{
    PutCoefficientFile(ReadText(TestDataPath("wmm/WMM.COF")));
    const double saved = FieldAtPointModelYear();
    for (const double year : {2025.0, 2029.25}) {
        SetFieldAtPointModelYear(year);
        FieldElements full;
        ASSERT_TRUE(ComputeFieldElements(year, -122.5, 37.75, 0, full));
        FieldElementsF f = kUntouchedF;
        FieldAtPoint(-122.5f, 37.75f, f);
        EXPECT_EQ(f.declination, static_cast<float>(full.declination)) << year;
        EXPECT_EQ(f.inclination, static_cast<float>(full.inclination)) << year;
        EXPECT_EQ(f.totalField, static_cast<float>(full.totalField)) << year;
    }
    SetFieldAtPointModelYear(saved);
}

} // namespace
