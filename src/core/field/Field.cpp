#include "core/field/Field.h"

#include "core/field/FieldEvaluator.h"
#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "core/platform/Platform.h"

#include <optional>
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
    std::optional<FieldEvaluator> field; // of model, while ok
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
        cache.field.reset();
        cache.model = ok ? std::move(model) : MagneticModel();
        cache.why = ok ? std::string() : reason;
        if (ok)
            cache.field.emplace(cache.model);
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
    const GeomagneticElements e = cache->field->At(modelYear, longitude, latitude, height);
    out = ToFieldElements(e);
    if (warnings)
        *warnings = ModelWarnings(cache->model, modelYear, height, e.H);
    return true;
}

bool FieldAtPoint(float longitude, float latitude, FieldElementsF& out, std::string* why)
{
    ModelCache* cache = CurrentModel(kCoefficientFileName, why);
    if (!cache)
        return false;
    out = PointField(*cache->field, g_fieldAtPointYear, longitude, latitude);
    return true;
}

const MagneticModel* CurrentMagneticModel(std::string* why)
{
    ModelCache* cache = CurrentModel(kCoefficientFileName, why);
    return cache ? &cache->model : nullptr;
}

void SetFieldAtPointModelYear(double modelYear)
{
    g_fieldAtPointYear = modelYear;
}

double FieldAtPointModelYear()
{
    return g_fieldAtPointYear;
}
