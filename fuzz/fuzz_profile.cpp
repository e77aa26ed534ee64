// The settings file on any bytes: read it, save the inputs into it, read it
// again. The second read must give back exactly what was saved (numbers as
// written with two decimals), whatever else the file held.
#include "app/Settings.h"
#include "common/NumberText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        // tmpfs where there is one: the save flushes the file to disk, which
        // would slow the fuzzer down tenfold on a real disk.
        char shm[] = "/dev/shm/tylo-fuzz-profile-XXXXXX";
        char tmp[] = "/tmp/tylo-fuzz-profile-XXXXXX";
        const char* name = mkdtemp(shm) ? shm : mkdtemp(tmp);
        if (!name)
            std::abort();
        return std::string(name);
    }();
    return folder;
}

double AsSaved(double value)
{
    double back = 0;
    if (!ScanDouble(FormatC("%.2lf", value), back))
        std::abort();
    return back;
}

bool Same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/tylo.ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }
    SurveySettings loaded;
    LoadSettings(path, loaded);
    if (!SaveSettings(path, loaded))
        std::abort();
    SurveySettings again;
    again.heading = again.longitude = again.latitude = again.rotation = again.tilt = -12345.0;
    again.south = again.west = again.sensorType = again.drawType = -7;
    LoadSettings(path, again);
    const bool same = Same(again.heading, AsSaved(loaded.heading))
                      && Same(again.longitude, AsSaved(loaded.longitude))
                      && Same(again.latitude, AsSaved(loaded.latitude))
                      && Same(again.rotation, AsSaved(loaded.rotation))
                      && Same(again.tilt, AsSaved(loaded.tilt)) && again.west == (loaded.west == 1)
                      && again.south == (loaded.south == 1) && again.sensorType == loaded.sensorType
                      && again.drawType == loaded.drawType;
    if (!same)
        std::abort();
    unlink(path.c_str());
    return 0;
}
