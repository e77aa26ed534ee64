#include "gis/PlanWriter.h"

#include "core/platform/Platform.h"
#include "gis/GdalMessages.h"
#include "gis/PlanSource.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <cpl_vsi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <unistd.h>

const char kPlanFileExtensions[] = ".gpkg, .shp, .geojson, .kml or .csv";

namespace {

struct FormatInfo
{
    PlanFileFormat format;
    const char* extension;
    const char* driver;
};

constexpr FormatInfo kFormats[] = {
    {PlanFileFormat::GeoPackage, "gpkg", "GPKG"},   {PlanFileFormat::Shapefile, "shp", "ESRI Shapefile"},
    {PlanFileFormat::GeoJson, "geojson", "GeoJSON"}, {PlanFileFormat::Kml, "kml", "LIBKML"},
    {PlanFileFormat::Csv, "csv", "CSV"},
};

// The files a format makes beside the one named, by extension.
std::vector<std::string> MemberExtensions(PlanFileFormat format)
{
    switch (format) {
    case PlanFileFormat::Shapefile:
        return {"shp", "shx", "dbf", "prj", "cpg"};
    case PlanFileFormat::Csv:
        return {"csv", "prj"};
    default:
        return {};
    }
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StemOf(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

bool IsTyloField(const char* name)
{
    return std::any_of(std::begin(kPlanFieldNames), std::end(kPlanFieldNames),
                       [name](const char* ours) { return strcasecmp(ours, name) == 0; });
}

// A folder of GDAL's memory file system for one write, removed with
// everything in it however the write ends.
class MemoryFolder
{
public:
    MemoryFolder()
    {
        static std::atomic<unsigned> count{0};
        m_path = "/vsimem/tylo-plan-" + std::to_string(getpid()) + "-" + std::to_string(count++);
        VSIMkdir(m_path.c_str(), 0755);
    }
    ~MemoryFolder() { VSIRmdirRecursive(m_path.c_str()); }
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

OGRwkbGeometryType ShapefileType(const PlanSource& source)
{
    bool z = false, m = false;
    for (const OGRFeatureUniquePtr& feature : source.features)
        if (const OGRGeometry* geometry = feature->GetGeometryRef()) {
            z = z || geometry->Is3D();
            m = m || geometry->IsMeasured();
        }
    return OGR_GT_SetModifier(wkbLineString, z, m);
}

void SetReal(OGRFeature& feature, int field, const std::optional<double>& value)
{
    if (value)
        feature.SetField(field, *value);
    else
        feature.SetFieldNull(field);
}

} // namespace

bool PlanFileFormatOf(const std::string& path, PlanFileFormat& format)
{
    const std::string name = NameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string extension = name.substr(dot + 1);
    for (const FormatInfo& info : kFormats)
        if (strcasecmp(extension.c_str(), info.extension) == 0) {
            format = info.format;
            return true;
        }
    return false;
}

std::vector<std::string> ReplacedFields(const PlanLines& plan)
{
    std::vector<std::string> replaced;
    const OGRFeatureDefn& definition = *plan.source->layer->GetLayerDefn();
    for (int i = 0; i < definition.GetFieldCount(); ++i)
        if (IsTyloField(definition.GetFieldDefn(i)->GetNameRef()))
            replaced.push_back(definition.GetFieldDefn(i)->GetNameRef());
    return replaced;
}

std::string PlanFileRefusal(const PlanLines& plan, PlanFileFormat format)
{
    if (format != PlanFileFormat::Shapefile || (plan.skipped.points == 0 && plan.skipped.polygons == 0))
        return {};
    return "a shapefile holds one kind of geometry, and the layer holds lines with " +
           std::string(plan.skipped.points > 0 ? "points" : "polygons") + "; write .gpkg, .geojson, .kml or .csv";
}

// What an earlier file of the name may have beside it that describes its
// features, not ours: a shapefile's spatial indexes (GDAL's and MapServer's
// .qix, ESRI's .sbn/.sbx) and a CSV's column types (.csvt). GIS programs
// would read the new file through them: features missing from a map, or
// columns of the wrong type.
static void RemoveStaleCompanions(const std::string& path, PlanFileFormat format, const std::vector<FileContent>& written,
                           std::vector<std::string>& warnings)
{
    std::vector<std::string> extensions;
    if (format == PlanFileFormat::Shapefile)
        extensions = {"qix", "sbn", "sbx"};
    else if (format == PlanFileFormat::Csv)
        extensions = {"csvt"};
    for (const std::string& extension : extensions) {
        std::string upper = extension;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        for (const std::string& companion : {StemOf(path) + "." + extension, StemOf(path) + "." + upper}) {
            if (std::any_of(written.begin(), written.end(), [&](const FileContent& f) { return f.path == companion; }))
                continue;
            if (unlink(companion.c_str()) != 0 && errno != ENOENT)
                warnings.push_back(companion + " describes the earlier file and could not be removed (" +
                                   ErrorText(errno) + "): delete it, or GIS programs may misread the new one");
        }
    }
}

bool WouldReplaceInput(const PlanLines& plan, const std::string& path)
{
    PlanFileFormat format = PlanFileFormat::GeoPackage;
    std::vector<std::string> outputs = {path};
    if (PlanFileFormatOf(path, format))
        for (const std::string& extension : MemberExtensions(format)) {
            std::string upper = extension;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            outputs.push_back(StemOf(path) + "." + extension);
            outputs.push_back(StemOf(path) + "." + upper);
        }
    const CPLStringList inputs(plan.source->dataset->GetFileList());
    for (const std::string& output : outputs) {
        FileIdentity out;
        if (!IdentifyFile(output, out))
            continue;
        for (int i = 0; i < inputs.size(); ++i) {
            FileIdentity in;
            if (IdentifyFile(inputs[i], in) && in.device == out.device && in.inode == out.inode)
                return true;
        }
    }
    return false;
}

bool WritePlanLines(const PlanLines& plan, const PlanFileValues& values, const std::string& path,
                    std::vector<std::string>& warnings, std::string* why)
{
    RegisterGdal();
    GdalMessages messages;
    const auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        warnings = messages.Take();
        return false;
    };
    const auto gdalReason = [&](const char* otherwise) {
        return messages.LastError().empty() ? std::string(otherwise) : messages.LastError();
    };
    PlanFileFormat format = PlanFileFormat::GeoPackage;
    if (!PlanFileFormatOf(path, format))
        return fail(path + ": not " + kPlanFileExtensions);
    const FormatInfo& info = *std::find_if(std::begin(kFormats), std::end(kFormats),
                                           [format](const FormatInfo& f) { return f.format == format; });
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(info.driver);
    if (!driver && format == PlanFileFormat::Kml)
        driver = GetGDALDriverManager()->GetDriverByName("KML");
    if (!driver)
        return fail(path + ": this GDAL has no " + info.driver + " driver");

    const PlanSource& source = *plan.source;
    const OGRFeatureDefn& input = *source.layer->GetLayerDefn();
    const MemoryFolder folder;
    // GDAL's KML writer takes fields named heading, tilt and roll for the
    // orientation of a 3-D model or a camera and leaves them out of a
    // line's data; here they are the line's data.
    const CPLConfigOptionSetter keepHeading("LIBKML_HEADING_FIELD", "tylo-no-such-field", false);
    const CPLConfigOptionSetter keepTilt("LIBKML_TILT_FIELD", "tylo-no-such-field", false);
    const CPLConfigOptionSetter keepRoll("LIBKML_ROLL_FIELD", "tylo-no-such-field", false);
    {
        GDALDatasetUniquePtr out(
            driver->Create((folder.Path() + "/" + NameOf(path)).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!out)
            return fail(path + ": " + gdalReason("GDAL cannot make it"));

        CPLStringList options;
        OGRwkbGeometryType type = source.layer->GetGeomType();
        // A GeoPackage keeps the input's feature ids in a column of the
        // same name; a GeoJSON file as each feature's "id" (an input's own
        // "id", or the fid the messages name the feature by).
        const bool keepFids = (format == PlanFileFormat::GeoPackage && source.layer->GetFIDColumn()[0] != '\0') ||
                              format == PlanFileFormat::GeoJson;
        switch (format) {
        case PlanFileFormat::GeoPackage:
            if (keepFids)
                options.SetNameValue("FID", source.layer->GetFIDColumn());
            if (source.layer->GetGeometryColumn()[0] != '\0')
                options.SetNameValue("GEOMETRY_NAME", source.layer->GetGeometryColumn());
            options.SetNameValue("DESCRIPTION", values.description.c_str());
            break;
        case PlanFileFormat::GeoJson:
            options.SetNameValue("DESCRIPTION", values.description.c_str());
            break;
        case PlanFileFormat::Shapefile:
            options.SetNameValue("ENCODING", "UTF-8");
            type = ShapefileType(source);
            break;
        case PlanFileFormat::Csv:
            options.SetNameValue("GEOMETRY", "AS_WKT");
            break;
        case PlanFileFormat::Kml:
            break;
        }
        OGRSpatialReference crs(source.crs); // GDAL 3.6 takes it writable
        OGRLayer* layer = out->CreateLayer(plan.layer.c_str(), &crs, type, options.List());
        if (!layer)
            return fail(path + ": " + gdalReason("GDAL cannot make its layer"));

        // The input's fields, but those Tylo's replace; then Tylo's.
        std::vector<int> map(static_cast<std::size_t>(input.GetFieldCount()), -1);
        for (int i = 0; i < input.GetFieldCount(); ++i) {
            OGRFieldDefn field(input.GetFieldDefn(i));
            if (IsTyloField(field.GetNameRef()))
                continue;
            if (layer->CreateField(&field, TRUE) != OGRERR_NONE)
                return fail(path + ": field " + field.GetNameRef() + ": " + gdalReason("cannot be made"));
            map[static_cast<std::size_t>(i)] = layer->GetLayerDefn()->GetFieldCount() - 1;
        }
        const int first = layer->GetLayerDefn()->GetFieldCount();
        for (const char* name : kPlanFieldNames) {
            const bool text = std::strcmp(name, "warning") == 0;
            OGRFieldDefn field(name, std::strcmp(name, "usable") == 0 ? OFTInteger : text ? OFTString : OFTReal);
            if (text && format == PlanFileFormat::Shapefile)
                field.SetWidth(254);
            if (layer->CreateField(&field, TRUE) != OGRERR_NONE)
                return fail(path + ": field " + name + ": " + gdalReason("cannot be made"));
        }

        const bool transaction = out->StartTransaction() == OGRERR_NONE;
        for (std::size_t i = 0; i < source.features.size(); ++i) {
            const OGRFeature& from = *source.features[i];
            const PlanFeatureValues& v = values.features[i];
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetFrom(&from, map.data(), TRUE);
            feature.SetFID(keepFids ? from.GetFID() : OGRNullFID);
            int field = first;
            SetReal(feature, field++, v.heading);
            SetReal(feature, field++, v.gridHeading);
            SetReal(feature, field++, v.signalForward);
            SetReal(feature, field++, v.signalReverse);
            if (v.usable)
                feature.SetField(field++, *v.usable ? 1 : 0);
            else
                feature.SetFieldNull(field++);
            SetReal(feature, field++, v.declination);
            SetReal(feature, field++, v.inclination);
            SetReal(feature, field++, v.totalField);
            feature.SetField(field++, values.tilt);
            feature.SetField(field++, values.rotation);
            if (v.warning.empty())
                feature.SetFieldNull(field++);
            else
                feature.SetField(field++, v.warning.c_str());
            if (layer->CreateFeature(&feature) != OGRERR_NONE)
                return fail(path + ": feature " + std::to_string(from.GetFID()) + ": " +
                            gdalReason("cannot be written"));
        }
        if (transaction && out->CommitTransaction() != OGRERR_NONE)
            return fail(path + ": " + gdalReason("cannot be written"));
        if (format == PlanFileFormat::GeoPackage)
            for (const auto& [name, value] : values.metadata)
                layer->SetMetadataItem(name.c_str(), value.c_str());
        // Closing writes what the drivers held back (a shapefile's header,
        // KML's document); they say only through errors whether it worked.
        out.reset();
        if (!messages.LastError().empty())
            return fail(path + ": " + messages.LastError());
    }

    // GDAL's CSV writer keeps no CRS; GDAL and other GIS programs read one
    // from a .prj beside it, as beside a shapefile.
    if (format == PlanFileFormat::Csv) {
        char* wkt = nullptr;
        const char* const esri[] = {"FORMAT=WKT1_ESRI", nullptr};
        if (source.crs.exportToWkt(&wkt, esri) == OGRERR_NONE && wkt) {
            const std::string prj = folder.Path() + "/" + NameOf(StemOf(path)) + ".prj";
            VSILFILE* file = VSIFOpenL(prj.c_str(), "wb");
            if (file) {
                VSIFWriteL(wkt, 1, std::strlen(wkt), file);
                VSIFCloseL(file);
            }
        }
        CPLFree(wkt);
    }

    std::vector<FileContent> files;
    const CPLStringList names(VSIReadDir(folder.Path().c_str()));
    const std::string target = FolderOfPath(path);
    for (int i = 0; i < names.size(); ++i) {
        vsi_l_offset size = 0;
        const GByte* data = VSIGetMemFileBuffer((folder.Path() + "/" + names[i]).c_str(), &size, FALSE);
        if (!data && size > 0)
            return fail(path + ": GDAL lost " + names[i]);
        files.push_back({(path.find('/') == std::string::npos ? std::string() : target + "/") + names[i],
                         reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)});
    }
    std::sort(files.begin(), files.end(), [](const FileContent& a, const FileContent& b) { return a.path < b.path; });
    std::string failed, reason;
    if (!ReplaceFiles(files, &failed, &reason))
        return fail(failed + ": " + reason);
    warnings = messages.Take();
    RemoveStaleCompanions(path, format, files, warnings);
    return true;
}
