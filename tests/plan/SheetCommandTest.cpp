// tylo-plan sheet: the page a crew takes into the field. Its numbers are
// read back from the PDF as text and must be plan's for the same inputs; the
// drawings must stand where the layout puts them; exit codes and files as
// every picture command keeps them.
#include "PictureFixture.h"
#include "PlanRun.h"
#include "TestFiles.h"
#include "core/common/NumberText.h"
#include "draw/sheet/DrawMountingSheet.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

using plantest::PlanRun;
using plantest::RunPlan;

namespace {

const std::string kModel = plantest::kModel;

// A program's standard output; "" when it cannot be run.
std::string Output(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            out.append(buffer, n);
        if (pclose(p) != 0)
            out.clear();
    }
    return out;
}

std::string PdfText(const std::string& pdf)
{
    return Output("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The line of the text that holds every one of the parts; "" when none does.
std::string LineWith(const std::string& text, const std::vector<std::string>& parts)
{
    for (const std::string& line : plantest::Lines(text)) {
        bool all = true;
        for (const std::string& part : parts)
            all = all && line.find(part) != std::string::npos;
        if (all)
            return line;
    }
    return {};
}

// A number of tylo-plan's output, read in the C locale whatever the test's
// (the suite runs under a German one).
using plantest::Number;

std::string Degrees(const char* format, double value)
{
    return FormatC(format, value) + "\u00b0";
}

class PlanSheet : public plantest::PictureFolder
{
protected:
    void SetUp() override
    {
        plantest::PictureFolder::SetUp();
        if (Output("command -v pdftotext").empty())
            GTEST_SKIP() << "no pdftotext to read the sheet";
    }
};

TEST_F(PlanSheet, EveryNumberOnTheSheetIsPlansForTheSameLines)
{
    // Lines and tie-lines with a block at another heading, Bavaria; the same
    // where a dead-zone angle of 40 degrees leaves no usable mounting; and
    // flown by a multirotor 8 degrees nose-down with a mount in 5-degree
    // detents, where every signal is the lowest over its attitudes.
    struct Case
    {
        std::vector<std::string> extra;
        int exitCode;
        const char* verdict;
        const char* mounting; // what the sheet says of the steps and attitudes; "" for nothing
    } cases[] = {
        {{}, 0, "USABLE: every line", ""},
        {{"--min-angle", "40"}, 3, "NOT USABLE:", ""},
        {{"--attitude=-12:-4,5,10", "--step", "5"}, 0, "USABLE: every line",
         "pitch -12..-4\u00b0, roll \u00b15\u00b0, crab \u00b110\u00b0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--lon", "11.6", "--lat", "48.1", "--sensor", "Generic", "--year", "2027.5",
                                         "--model", kModel, "--heading", "20", "--heading", "110", "--heading",
                                         "-57.5"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        std::vector<std::string> plan = {"plan", "--json"};
        plan.insert(plan.end(), args.begin(), args.end());
        const PlanRun answer = RunPlan(plan);
        const auto json = plantest::ParseJson(answer);
        const std::string pdf = Path("sheet.pdf");
        std::vector<std::string> sheet = {"sheet", "--out", pdf};
        sheet.insert(sheet.end(), args.begin(), args.end());
        const PlanRun run = RunPlan(sheet);
        SCOPED_TRACE(plantest::Joined(sheet));
        ASSERT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(answer.exitCode, c.exitCode);
        // Points, as in every message, though the tests' German locale
        // reached the C library with Qt.
        EXPECT_EQ(plantest::Lines(run.err).back(),
                  FormatC("tylo-plan: tilt %g deg, rotation %g deg; worst signal %.3f: %s", json["tilt"].get<double>(),
                          json["rotation"].get<double>(), json["worst_signal"].get<double>(),
                          c.exitCode == 0 ? "usable" : "not usable"));

        const std::string text = PdfText(pdf);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.find(c.verdict), std::string::npos) << text;
        if (*c.mounting) {
            EXPECT_NE(text.find(c.mounting), std::string::npos) << text;
            EXPECT_NE(text.find("set to the 5\u00b0 step"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("Holds"), std::string::npos) << text;
            EXPECT_EQ(text.find(" step"), std::string::npos) << text;
        }
        EXPECT_NE(text.find("2027.500"), std::string::npos);
        EXPECT_NE(text.find("July 2027"), std::string::npos);
        EXPECT_NE(text.find("WMM-2025, epoch 2025.0, valid 2025.0 to 2030.0"), std::string::npos);
        EXPECT_NE(text.find("138 nT"), std::string::npos);
        for (const std::string& number :
             {Degrees("%.2f", json["declination"]), Degrees("%.2f", json["inclination"]),
              FormatC("%.0f nT", json["total_field"].get<double>()), Degrees("%+.1f", json["tilt"]),
              Degrees("%+.1f", json["rotation"]), FormatC("%.3f", json["worst_signal"].get<double>()),
              Degrees("%.1f", json["margin"])})
            EXPECT_NE(text.find(number), std::string::npos) << number << " missing from\n" << text;
        // A row for every line: its heading, both signals and the verdict.
        for (const auto& line : json["lines"]) {
            const std::vector<std::string> row = {
                Degrees("%.2f", line["heading"]), FormatC("%.3f", line["signal_forward"].get<double>()),
                FormatC("%.3f", line["signal_reverse"].get<double>()), line["usable"] == 1 ? "yes" : "NO"};
            EXPECT_FALSE(LineWith(text, row).empty()) << row[0] << " " << row[1] << " " << row[2] << "\n" << text;
        }
    }
}

TEST_F(PlanSheet, CsvLinesGetPlansRowsAndTheFieldAtTheirCentre)
{
    // Two named lines near Munich, one long enough to be flown in pieces.
    const std::string csv = "name,start_lon,start_lat,end_lon,end_lat\n"
                            "North block 1,11.50,48.00,11.50,48.05\n"
                            "Long tie,11.40,48.02,11.80,48.03\n"
                            "East,11.60,48.00,11.62,48.04\n";
    const std::vector<std::string> common = {"--csv", "--sensor", "Orlan", "--year", "2027.5", "--model", kModel};
    std::vector<std::string> plan = {"plan"};
    plan.insert(plan.end(), common.begin(), common.end());
    const PlanRun answer = RunPlan(plan, csv);
    ASSERT_EQ(answer.exitCode, 0) << answer.err;
    const std::string pdf = Path("lines.pdf");
    std::vector<std::string> sheet = {"sheet", "--out", pdf};
    sheet.insert(sheet.end(), common.begin(), common.end());
    const PlanRun run = RunPlan(sheet, csv);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = PdfText(pdf);

    const std::vector<std::string> rows = plantest::Lines(answer.out);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // name, 4 coordinates, heading, forward, reverse, usable, tilt,
        // rotation, worst, margin, warning
        const std::vector<std::string> f = plantest::Split(rows[i]);
        ASSERT_GE(f.size(), 13u);
        const std::vector<std::string> row = {f[0], Degrees("%.2f", Number(f[5])),
                                              FormatC("%.3f", Number(f[6])), FormatC("%.3f", Number(f[7])),
                                              f[8] == "1" ? "yes" : "NO"};
        EXPECT_FALSE(LineWith(text, row).empty()) << rows[i] << "\n" << text;
        if (i == 1) {
            for (const std::string& number :
                 {Degrees("%+.1f", Number(f[10])), FormatC("%.3f", Number(f[11])), Degrees("%.1f", Number(f[12]))})
                EXPECT_NE(text.find(number), std::string::npos) << number << "\n" << text;
        }
    }
    EXPECT_NE(text.find("Orlan sensor"), std::string::npos);
    EXPECT_NE(text.find("3 lines"), std::string::npos) << text;
}

TEST_F(PlanSheet, OnePageWithTheDrawingsWhereTheLayoutPutsThem)
{
    for (const char* paper : {"a4", "letter"}) {
        const std::string pdf = Path(std::string(paper) + ".pdf");
        const PlanRun run = RunPlan({"sheet", "--lon", "11.6", "--lat", "48.1", "--sensor", "Generic", "--heading",
                                     "35", "--heading", "125", "--year", "2027.5", "--model", kModel, "--out", pdf,
                                     "--paper", paper});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string info = Output("pdfinfo '" + pdf + "'");
        const std::string pages = LineWith(info, {"Pages:"}), size = LineWith(info, {"Page size:"});
        EXPECT_EQ(pages.substr(pages.find_last_of(' ') + 1), "1") << info;
        EXPECT_NE(size.find(std::string(paper) == "a4" ? "595 x 842" : "612 x 792"), std::string::npos) << info;

        const int dpi = 40;
        ASSERT_EQ(std::system(("pdftoppm -r 40 -png -singlefile '" + pdf + "' '" + pdf + "'").c_str()), 0);
        const QImage page(QString::fromStdString(pdf + ".png"));
        m_files.push_back(pdf + ".png");
        ASSERT_FALSE(page.isNull());
        const double margin = 12 / 25.4 * dpi;
        const SheetLayout layout =
            SheetLayoutIn(QRectF(margin, margin, page.width() - 2 * margin, page.height() - 2 * margin));
        // The sensor's yellow only in the two pictures of the mounting, the
        // signal's green only in the diagram and the rose: each in its box.
        int yellowIn[2] = {0, 0}, greenIn[2] = {0, 0}, stray = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                const QPointF at(x + 0.5, y + 0.5);
                const bool yellow = c.red() > 200 && c.green() > 200 && c.blue() < 80;
                const bool green = c.green() > 200 && c.red() < 80 && c.blue() < 80;
                if (yellow) {
                    yellowIn[0] += layout.side.contains(at);
                    yellowIn[1] += layout.rear.contains(at);
                    stray += !layout.side.contains(at) && !layout.rear.contains(at);
                }
                if (green) {
                    greenIn[0] += layout.diagram.contains(at);
                    greenIn[1] += layout.rose.contains(at);
                    stray += !layout.diagram.contains(at) && !layout.rose.contains(at);
                }
            }
        EXPECT_GT(yellowIn[0], 5) << paper;
        EXPECT_GT(yellowIn[1], 5) << paper;
        EXPECT_GT(greenIn[0], 100) << paper;
        EXPECT_GT(greenIn[1], 100) << paper;
        EXPECT_EQ(stray, 0) << paper;
    }
}

TEST_F(PlanSheet, BadInputExitsTwoAndAnUnwritableFileOneWritingNothing)
{
    const std::string pdf = Path("never.pdf");
    const std::vector<std::string> site = {"--lon", "11.6", "--lat", "48.1", "--sensor", "Generic",
                                           "--model", kModel};
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--heading", "0", "--out", pdf, "--paper", "a5"}, 2, "--paper must be a4 or letter"},
        {{"--heading", "0", "--out", Path("sheet.png")}, 2, "--out must name a .pdf file"},
        {{"--heading", "0", "--out", Path("sheet.txt")}, 2, "--out must name a .pdf file"},
        {{"--heading", "0"}, 2, "missing --out FILE.pdf"},
        {{"--out", pdf}, 2, "missing --heading"},
        {{"--heading", "0", "--csv", "--out", pdf}, 2, "does not go with --csv"},
        {{"--heading", "0", "--out", "/nonexistent-folder/sheet.pdf"}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"sheet"};
        args.insert(args.end(), site.begin(), site.end());
        args.insert(args.end(), c.args.begin(), c.args.end());
        const PlanRun run = RunPlan(args);
        SCOPED_TRACE(plantest::Joined(args));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(".png"), std::string::npos) << run.err; // the sheet is no picture
        EXPECT_FALSE(Exists(pdf));
    }
}

} // namespace
