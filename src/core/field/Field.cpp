#include "core/field/Field.h"

#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "core/platform/Platform.h"

#include <cmath>
#include <utility>

const char kCoefficientFileName[] = "WMM.COF";

namespace {

double g_fieldAtPointYear = 2025.0;

// The coefficient file read last, as it was then: its model (or why it is
// none) and the coefficients moved to the date asked last. A large model
// takes long to parse (a 60 MB file of degree 1000 some 150 ms), far too
// long for every mouse move over a map; its identity, compared with the
// file as it is now on every call, tells when it must be read again, so a
// file changed, replaced, touched or removed still counts from the next call
// on. The program has one thread: no lock.
struct ModelCache
{
    FileIdentity identity; // of the file read; the default matches no file
    bool ok = false;
    MagneticModel model;
    std::string why; // when not ok
    double year = NAN; // of moved
    MovedCoefficients moved;
};

ModelCache& Cache()
{
    static ModelCache cache;
    return cache;
}

// The model in the file at path as it is now; nullptr, with the reader's
// reason in why, when the file cannot be read or holds no whole model.
ModelCache* CurrentModel(const std::string& path, std::string* why)
{
    ModelCache& cache = Cache();
    FileIdentity now;
    if (!IdentifyFile(path, now) || now != cache.identity) {
        std::string text;
        FileIdentity read;
        MagneticModel model;
        std::string reason;
        const bool ok = ReadFileBytes(path, text, kMaxModelFileBytes, &reason, &read) == FileRead::Read
                        && ParseMagneticModel(text.data(), text.size(), model, &reason);
        cache.identity = read;
        cache.ok = ok;
        cache.model = ok ? std::move(model) : MagneticModel();
        cache.why = ok ? std::string() : reason;
        cache.year = NAN;
        cache.moved = MovedCoefficients();
    }
    if (!cache.ok) {
        if (why)
            *why = cache.why;
        return nullptr;
    }
    return &cache;
}

} // namespace

bool ComputeFieldElements(double modelYear, double longitude, double latitude, double height,
                          FieldElements& out, std::string* why, std::vector<ModelWarning>* warnings)
{
    return ComputeFieldElementsFrom(kCoefficientFileName, modelYear, longitude, latitude, height, out,
                                    why, warnings);
}

bool ComputeFieldElementsFrom(const std::string& path, double modelYear, double longitude,
                              double latitude, double height, FieldElements& out, std::string* why,
                              std::vector<ModelWarning>* warnings)
{
    ModelCache* cache = CurrentModel(path, why);
    if (!cache)
        return false;
    if (!(cache->year == modelYear)) {
        cache->moved = MoveCoefficients(cache->model, modelYear);
        cache->year = modelYear;
    }
    // EvaluateMagneticModel's steps, with the coefficients moved once.
    const GeocentricPoint point = GeodeticToGeocentric(longitude, latitude, height);
    const GeomagneticElements e = ElementsFromSpherical(SynthesizeField(cache->moved, point), point);
    out.declination = e.declination;
    out.inclination = e.inclination;
    out.totalField = e.F;
    if (warnings)
        *warnings = ModelWarnings(cache->model, modelYear, height, e.H);
    return true;
}

bool FieldAtPoint(float longitude, float latitude, FieldElementsF& out, std::string* why)
{
    FieldElements e;
    if (!ComputeFieldElements(g_fieldAtPointYear, longitude, latitude, 0.0, e, why))
        return false;
    out.declination = static_cast<float>(e.declination);
    out.inclination = static_cast<float>(e.inclination);
    out.totalField = static_cast<float>(e.totalField);
    return true;
}

void SetFieldAtPointModelYear(double modelYear)
{
    g_fieldAtPointYear = modelYear;
}

double FieldAtPointModelYear()
{
    return g_fieldAtPointYear;
}
