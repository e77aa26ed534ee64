// Plan files at the limits Tylo reads, refused by tylo-plan plan --lines as
// a whole process: the time to the refusal and the process's peak resident
// memory (counter peak_MB), which must stay far below what reading them
// would take.
//   BM_RefusedInflated: a KMZ of about 2 MB whose placemark is followed by a
//     comment that inflates it to 2.1 GB (past the 2 GB limit); its
//     directory states the truth, so it is refused without inflating.
//   BM_RefusedInflatedStatedSmall: the same KMZ with its directory stating
//     4 kB: refused by inflating and counting, never holding.
//   BM_RefusedVertices: a GeoPackage of one line of 20,000,001 vertices
//     (320 MB), one past the vertex limit.
// The files are made once, by GDAL, in a temporary folder (about 330 MB).

#include "TyloPlanProcess.h"

#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void WriteKmz(const std::string& path, std::uint64_t commentBytes)
{
    void* zip = CPLCreateZip(path.c_str(), nullptr);
    if (!zip || CPLCreateFileInZip(zip, "doc.kml", nullptr) != CE_None)
        throw std::runtime_error("cannot make " + path);
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><kml xmlns="http://www.opengis.net/kml/2.2">)"
                             "<Document><Placemark><LineString><coordinates>24,60 24.01,60.01</coordinates>"
                             "</LineString></Placemark><!--";
    const std::string tail = "--></Document></kml>";
    const std::string spaces(16 << 20, ' ');
    CPLWriteFileInZip(zip, head.data(), static_cast<int>(head.size()));
    for (std::uint64_t left = commentBytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, spaces.size()));
        CPLWriteFileInZip(zip, spaces.data(), static_cast<int>(n));
        left -= n;
    }
    CPLWriteFileInZip(zip, tail.data(), static_cast<int>(tail.size()));
    if (CPLCloseFileInZip(zip) != CE_None || CPLCloseZip(zip) != CE_None)
        throw std::runtime_error("cannot write " + path);
}

// The copy of a one-member ZIP archive whose directory states size.
void StateSize(const std::string& from, const std::string& to, std::uint32_t size)
{
    std::ifstream in(from, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string bytes = text.str();
    const std::size_t central = bytes.rfind("PK\x01\x02");
    if (central == std::string::npos)
        throw std::runtime_error("no central directory in " + from);
    // A member past 4 GB states its sizes in ZIP64 fields instead; 2.1 GB
    // does not.
    std::memcpy(&bytes[22], &size, 4);
    std::memcpy(&bytes[central + 24], &size, 4);
    std::ofstream(to, std::ios::binary) << bytes;
}

void WriteLongLine(const std::string& path, int vertices)
{
    GDALAllRegister();
    GDALDatasetUniquePtr dataset(
        GetGDALDriverManager()->GetDriverByName("GPKG")->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset)
        throw std::runtime_error("cannot make " + path);
    OGRSpatialReference crs;
    crs.importFromEPSG(32635);
    OGRLayer* layer = dataset->CreateLayer("survey", &crs, wkbLineString, nullptr);
    OGRLineString line;
    line.setNumPoints(vertices, FALSE);
    for (int i = 0; i < vertices; ++i)
        line.setPoint(i, 600000 + (i % 1000) * 20.0, 6470000 + (i / 1000) * 0.1);
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetGeometry(&line);
    if (layer->CreateFeature(&feature) != OGRERR_NONE)
        throw std::runtime_error("cannot write " + path);
}

struct Files
{
    std::string folder, inflated, statedSmall, vertices;
    Files()
    {
        char path[] = "/tmp/tylo-bench-limits-XXXXXX";
        if (!mkdtemp(path))
            throw std::runtime_error("mkdtemp");
        folder = path;
        inflated = folder + "/inflated.kmz";
        statedSmall = folder + "/stated-small.kmz";
        vertices = folder + "/vertices.gpkg";
        // Made by a child: a program started from a large process is
        // charged that process's memory as its peak (Linux counts it at exec).
        const pid_t pid = fork();
        if (pid == 0) {
            WriteKmz(inflated, 2100000000ull);
            StateSize(inflated, statedSmall, 4000);
            WriteLongLine(vertices, 20000001);
            _exit(0);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("cannot make the files");
    }
    ~Files()
    {
        for (const std::string& name : {inflated, statedSmall, vertices})
            unlink(name.c_str());
        rmdir(folder.c_str());
    }
};

const Files& TheFiles()
{
    static const Files files;
    return files;
}

// tylo-plan plan --lines on the file to its end; its peak resident memory
// in MB, or a negative number unless it was refused (exit 2) with a line
// naming the limit.
double Refused(const std::string& file, const char* limit)
{
    const std::string err = TheFiles().folder + "/err";
    const benchplan::TyloPlanRun run =
        benchplan::RunTyloPlanOnce({"plan", "--lines", file, "--sensor", "Generic", "--year", "2026.5"}, err);
    std::ifstream in(err);
    std::stringstream said;
    said << in.rdbuf();
    unlink(err.c_str());
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 2 || said.str().find(limit) == std::string::npos)
        return -1;
    return run.peakMegabytes;
}

void Refusal(benchmark::State& state, const std::string& file, const char* limit)
{
    double peak = 0;
    for (auto _ : state) {
        const double megabytes = Refused(file, limit);
        if (megabytes < 0) {
            state.SkipWithError("not refused at the limit");
            break;
        }
        peak = std::max(peak, megabytes);
    }
    state.counters["peak_MB"] = peak;
}

void BM_RefusedInflated(benchmark::State& state)
{
    Refusal(state, TheFiles().inflated, "inflate past 2 GB");
}
BENCHMARK(BM_RefusedInflated)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RefusedInflatedStatedSmall(benchmark::State& state)
{
    Refusal(state, TheFiles().statedSmall, "inflate past 2 GB");
}
BENCHMARK(BM_RefusedInflatedStatedSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RefusedVertices(benchmark::State& state)
{
    Refusal(state, TheFiles().vertices, "more than 20 million vertices");
}
BENCHMARK(BM_RefusedVertices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
