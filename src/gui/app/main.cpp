#include "core/common/BuildInfo.h"
#include "core/platform/Platform.h"
#include "gui/app/TyloApp.h"
#include "gui/platform/PlatformQt.h"
#include "gui/res/ApplicationIcon.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: tylo [--help | --version] [FILE]\n"
    "\n"
    "Tylo plans the mounting of a cesium-vapour magnetometer for a magnetic\n"
    "survey: it opens its window, where the site, the survey-line heading and\n"
    "the sensor type are entered. The command-line tool is tylo-plan.\n"
    "\n"
    "FILE       a survey plan to open: the lines of a GIS file (GeoPackage,\n"
    "           shapefile, GeoJSON, KML, KMZ, GPX, ...), read as tylo-plan reads\n"
    "           a plan's lines; SOLUTION then finds one mounting for all of them\n"
    "--help     this text\n"
    "--version  the version and the release's date\n"
    "\n"
    "Qt's own options (-display, -platform, -style and others) are taken as\n"
    "Qt documents them. See tylo(1) and the manual, tylo.pdf.\n";

// --help and --version answer on standard output and end the program before
// anything needs a display or opens a window. True when one of them was
// given; code is then the exit code (1 when the text could not be written).
bool AnswersOnly(int argc, char* argv[], int& code)
{
    const char* text = nullptr;
    std::string version;
    for (int i = 1; i < argc && !text; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            text = kUsage;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            version = VersionText("tylo");
            text = version.c_str();
        }
    }
    if (!text)
        return false;
    const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written)
        std::fprintf(stderr, "tylo: cannot write to standard output\n");
    code = written ? 0 : 1;
    return true;
}

// The plan file among the arguments Qt left: the one that is no option
// (or any after "--"). False, with a line on standard error, when there are
// more than one.
bool PlanFileArgument(int argc, char* argv[], std::string& file)
{
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        if (options && std::strcmp(argv[i], "--") == 0)
            options = false;
        else if (!options || argv[i][0] != '-')
            files.emplace_back(argv[i]);
    }
    if (files.size() > 1) {
        std::fprintf(stderr, "tylo: one plan file at a time, not %zu; see tylo --help\n", files.size());
        return false;
    }
    file = files.empty() ? std::string() : files.front();
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    int code = 0;
    if (AnswersOnly(argc, argv, code))
        return code;
    // A settings save past the file-size limit then fails and cleans up
    // instead of ending the program.
    IgnoreFileSizeLimitSignal();
    // The 3-D view's surface format must be the default before any window.
    SetDefaultGlSurfaceFormat();
    QApplication application(argc, argv);
    // Qt has taken its own options out of argv.
    if (!PlanFileArgument(argc, argv, TheApp().m_planFile))
        return 2;
    // Every window of the program, message boxes included, shows the icon;
    // the desktop matches the windows to the program's desktop entry.
    application.setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    TheApp().InitInstance();
    return 0;
}
