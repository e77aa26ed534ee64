// The field against the test values published with each model (NOAA NCEI
// and the British Geological Survey, distributed beside the coefficient
// files; copies in tests/data/wmm, whose README gives their provenance):
//   WMM2025_TEST_VALUES.txt            WMM2025 technical report, test values table
//   WMM2025_TEST_VALUES_100pt_HIGHPREC.txt
//   wmmhr/WMMHR2025_TEST_VALUES.txt, wmmhr/WMMHR2025_TEST_VALUES_100pt_HIGHPREC.txt
//   wmm2020/WMM2020_TEST_VALUES.txt
// The coefficient file the program ships (data/WMM.COF) is held to the
// WMM2025 tables itself, not only through its copy in tests/data.
// Each value must match within half a unit of its last printed digit, except
// where the 100-point files print more digits than they hold:
//  - X, H and F differ from every independent implementation by up to 7e-4 nT
//    (README): 1e-3 nT.
//  - That error in the north component reaches Z through the turn from the
//    geocentric to the geodetic frame, by at most 1e-3 nT x sin(0.2 degrees):
//    5e-6 nT.
//  - Y was computed there with e² = f(2 - f) of WGS-84 (0.0066943799901413);
//    the model's own e² = 0.006694380004260592 (from the rounded semi-minor
//    axis) moves Y by up to 2.5e-7 nT: 1e-6 nT.

#include "FieldTestSupport.h"

#include "core/common/NumberText.h"
#include "core/field/Field.h"
#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "reference/ReferenceField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

// A printed number and half a unit of its last digit.
struct Printed
{
    double value = 0;
    double halfUnit = 0.5;
};

using Row = std::vector<Printed>;

std::vector<Row> ReadTable(const std::string& path)
{
    std::vector<Row> rows;
    std::istringstream lines(ReadText(path));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string word;
        Row row;
        while (words >> word) {
            Printed p;
            ScanDouble(word, p.value); // "NaN" (grid variation) stays 0, unused
            const std::size_t dot = word.find('.');
            if (dot != std::string::npos)
                p.halfUnit = 0.5 * std::pow(10.0, -static_cast<double>(word.size() - dot - 1));
            row.push_back(p);
        }
        rows.push_back(row);
    }
    return rows;
}

struct Columns
{
    int year, height, lat, lon, X, Y, Z, H, F, I, D;
};
// date, height, lat, lon, X, Y, Z, H, F, I, D, ...
constexpr Columns kTwelvePoint{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// year, altitude, lat, lon, D, I, H, X, Y, Z, F, ...
constexpr Columns kHundredPoint{0, 1, 2, 3, 7, 8, 9, 6, 10, 5, 4};

// Least tolerances, nT; 0 where half the last printed digit rules.
struct Floors
{
    double X, Y, Z, H, F;
};
constexpr Floors kPrintedDigits{0, 0, 0, 0, 0};
constexpr Floors kHighPrecision{1e-3, 1e-6, 5e-6, 1e-3, 1e-3};

struct TableCase
{
    const char* model; // under the test data, or kShipped
    const char* table;
    Columns columns;
    std::size_t rows;
    Floors floors;
};

// The coefficient file the programs read and the package installs
// (data/WMM.COF, copied beside the programs).
const char kShipped[] = "shipped WMM.COF";

std::string ModelPath(const TableCase& c)
{
    return c.model == kShipped ? std::string(TYLO_BIN_DIR) + "/WMM.COF" : TestDataPath(c.model);
}

const TableCase kTables[] = {
    {kShipped, "wmm/WMM2025_TEST_VALUES.txt", kTwelvePoint, 12, kPrintedDigits},
    {kShipped, "wmm/WMM2025_TEST_VALUES_100pt_HIGHPREC.txt", kHundredPoint, 100, kHighPrecision},
    {"wmm/WMM.COF", "wmm/WMM2025_TEST_VALUES.txt", kTwelvePoint, 12, kPrintedDigits},
    {"wmm/WMM2025.SHDF", "wmm/WMM2025_TEST_VALUES.txt", kTwelvePoint, 12, kPrintedDigits},
    {"wmm/WMM.COF", "wmm/WMM2025_TEST_VALUES_100pt_HIGHPREC.txt", kHundredPoint, 100, kHighPrecision},
    {"wmm/wmmhr/WMMHR.COF", "wmm/wmmhr/WMMHR2025_TEST_VALUES.txt", kTwelvePoint, 12, kPrintedDigits},
    {"wmm/wmmhr/WMMHR2025.SHDF", "wmm/wmmhr/WMMHR2025_TEST_VALUES.txt", kTwelvePoint, 12, kPrintedDigits},
    {"wmm/wmmhr/WMMHR.COF", "wmm/wmmhr/WMMHR2025_TEST_VALUES_100pt_HIGHPREC.txt", kHundredPoint, 100,
     kHighPrecision},
    {"wmm/wmm2020/WMM.COF", "wmm/wmm2020/WMM2020_TEST_VALUES.txt", kHundredPoint, 100, kPrintedDigits},
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.model << " against " << c.table;
}

class OfficialValues : public testing::TestWithParam<TableCase>
{
};

void ExpectPrinted(const char* what, double computed, const Printed& printed, double atLeast = 0)
{
    // A hair over half a unit, for the binary rounding of the printed value.
    const double tolerance = std::max(printed.halfUnit * (1 + 1e-9), atLeast);
    EXPECT_NEAR(computed, printed.value, tolerance) << what;
}

TEST_P(OfficialValues, EveryRowWithinHalfTheLastPrintedDigit)
{
    const TableCase& c = GetParam();
    const std::string modelPath = ModelPath(c);
    MagneticModel model;
    ASSERT_TRUE(LoadMagneticModel(modelPath, model)) << modelPath;

    const std::vector<Row> rows = ReadTable(TestDataPath(c.table));
    ASSERT_EQ(rows.size(), c.rows);
    const Columns& k = c.columns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        ASSERT_GT(row.size(), 10u);
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const double year = row[k.year].value, height = row[k.height].value;
        const double lat = row[k.lat].value, lon = row[k.lon].value;

        const GeomagneticElements e = EvaluateMagneticModel(model, year, lon, lat, height);
        ExpectPrinted("X", e.X, row[k.X], c.floors.X);
        ExpectPrinted("Y", e.Y, row[k.Y], c.floors.Y);
        ExpectPrinted("Z", e.Z, row[k.Z], c.floors.Z);
        ExpectPrinted("H", e.H, row[k.H], c.floors.H);
        ExpectPrinted("F", e.F, row[k.F], c.floors.F);
        ExpectPrinted("I", e.inclination, row[k.I]);
        // Declination compared on the circle.
        Printed d = row[k.D];
        d.value = e.declination + std::remainder(d.value - e.declination, 360.0);
        ExpectPrinted("D", e.declination, d);

        // The whole call reads the same file and gives exactly the same.
        FieldElements out;
        ASSERT_TRUE(ComputeFieldElementsFrom(modelPath, year, lon, lat, height, out));
        EXPECT_EQ(out.declination, e.declination);
        EXPECT_EQ(out.inclination, e.inclination);
        EXPECT_EQ(out.totalField, e.F);
    }
}

// The independent model the other tests take expected values from
// (tests/reference: GeographicLib with WMM2025) gives the published values.
TEST(ReferenceModel, GivesTheOfficialValues)
{
    for (const char* table : {"wmm/WMM2025_TEST_VALUES.txt", "wmm/WMM2025_TEST_VALUES_100pt_HIGHPREC.txt"}) {
        const bool twelve = std::string(table).find("100pt") == std::string::npos;
        const Columns& k = twelve ? kTwelvePoint : kHundredPoint;
        const Floors& floors = twelve ? kPrintedDigits : kHighPrecision;
        const std::vector<Row> rows = ReadTable(TestDataPath(table));
        ASSERT_EQ(rows.size(), twelve ? 12u : 100u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            SCOPED_TRACE(std::string(table) + " row " + std::to_string(i + 1));
            const ReferenceField f =
                ReferenceFieldAt(row[k.year].value, row[k.lon].value, row[k.lat].value, row[k.height].value);
            ExpectPrinted("H", f.horizontal, row[k.H], floors.H);
            ExpectPrinted("F", f.totalField, row[k.F], floors.F);
            ExpectPrinted("I", f.inclination, row[k.I]);
            Printed d = row[k.D];
            d.value = f.declination + std::remainder(d.value - f.declination, 360.0);
            ExpectPrinted("D", f.declination, d);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Published, OfficialValues, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<TableCase>& info) {
                             std::string name = std::string(info.param.model == kShipped ? "shipped" : info.param.model) +
                                                "_" + info.param.table;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
