#include "gis/PlanWriter.h"

#include "core/common/NumberText.h"
#include "core/platform/Platform.h"
#include "gis/GdalMessages.h"
#include "gis/KmlText.h"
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

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string ExtensionOf(const std::string& path)
{
    const std::string stem = StemOf(path);
    return stem.size() < path.size() ? path.substr(stem.size() + 1) : std::string();
}

// A shapefile's members are named in the case of the extension asked for
// where that is all capitals (ESRI's tools write them so, and GDAL reads
// either), else in small letters: GDAL finds a shapefile's members by
// ".shp" and ".SHP" only, not by ".Shp".
bool CapitalMembers(const std::string& path, PlanFileFormat format)
{
    const std::string extension = ExtensionOf(path);
    return format == PlanFileFormat::Shapefile && extension == Upper(extension);
}

// The name a file GDAL made for path has on the disk.
std::string DiskName(const std::string& made, const std::string& path, PlanFileFormat format)
{
    if (format == PlanFileFormat::Shapefile)
        return StemOf(NameOf(path)) + "." + (CapitalMembers(path, format) ? Upper : Lower)(ExtensionOf(made));
    return strcasecmp(made.c_str(), NameOf(path).c_str()) == 0 ? NameOf(path) : made;
}

// The features of every layer of a file GDAL wrote, as its driver reads
// them back, each as what it is to a plan. False with why when the file
// does not read whole (it is not well-formed, a member is short).
bool ReadBack(const std::string& path, const char* driver, const PlanCancelCheck& cancelled,
              std::vector<PlanGeometry>& kinds, std::string& why)
{
    GdalMessages messages;
    const char* const drivers[] = {driver, nullptr};
    GDALDatasetUniquePtr dataset(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, drivers));
    if (!dataset) {
        why = messages.LastError().empty() ? "GDAL cannot read it back" : messages.LastError();
        return false;
    }
    for (OGRLayer* layer : dataset->GetLayers())
        for (OGRFeatureUniquePtr feature(layer->GetNextFeature()); feature; feature.reset(layer->GetNextFeature())) {
            if (cancelled && cancelled()) {
                why = "interrupted";
                return false;
            }
            kinds.push_back(PlanGeometryOf(feature->GetGeometryRef()));
        }
    if (!messages.LastError().empty()) {
        why = messages.LastError();
        return false;
    }
    return true;
}

// The features a plan skipped (they hold no line) that the format would
// make lines of, which every reader would then take for survey lines: a
// shapefile of a collection of lines, GeoJSON and KML of a curve, KML of a
// collection of one line. Found by writing them alone into a file of the
// format in folder, and reading it back.
std::vector<bool> SkippedThatBecomeLines(GDALDriver& driver, const std::string& folder, const std::string& name,
                                         const PlanLines& plan, OGRwkbGeometryType type, CSLConstList options)
{
    const PlanSource& source = *plan.source;
    std::vector<bool> become(source.features.size(), false);
    std::vector<std::size_t> probed;
    for (std::size_t i = 0; i < source.features.size(); ++i)
        if (plan.features[i].geometry != PlanGeometry::Line && source.features[i]->GetGeometryRef())
            probed.push_back(i);
    if (probed.empty())
        return become;
    const std::string path = folder + "/" + name;
    {
        GDALDatasetUniquePtr out(driver.Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!out)
            return become; // the write says why
        OGRSpatialReference crs(source.crs);
        OGRLayer* layer = out->CreateLayer("probe", &crs, type, const_cast<char**>(options));
        if (!layer)
            return become;
        for (std::size_t i : probed) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetGeometry(source.features[i]->GetGeometryRef());
            if (layer->CreateFeature(&feature) != OGRERR_NONE)
                return become; // the write says why
        }
    }
    std::vector<PlanGeometry> kinds;
    std::string why;
    if (ReadBack(path, driver.GetDescription(), {}, kinds, why) && kinds.size() == probed.size())
        for (std::size_t k = 0; k < probed.size(); ++k)
            become[probed[k]] = kinds[k] == PlanGeometry::Line;
    return become;
}

std::string FormatName(PlanFileFormat format)
{
    switch (format) {
    case PlanFileFormat::GeoPackage:
        return "a GeoPackage";
    case PlanFileFormat::Shapefile:
        return "a shapefile";
    case PlanFileFormat::GeoJson:
        return "GeoJSON";
    case PlanFileFormat::Kml:
        return "KML";
    case PlanFileFormat::Csv:
        return "a CSV file";
    }
    return "the file";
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

std::string PlanFileWrittenAs(const std::string& path)
{
    PlanFileFormat format = PlanFileFormat::GeoPackage;
    if (!PlanFileFormatOf(path, format) || format != PlanFileFormat::Shapefile)
        return path;
    return StemOf(path) + "." + (CapitalMembers(path, format) ? "SHP" : "shp");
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
// .qix, ESRI's .sbn/.sbx), its members named in the other letter case
// (GDAL takes "y.shx" before "Y.SHX") and a CSV's column types (.csvt). GIS
// programs would read the new file through them: features missing from a
// map, another file's lines, or columns of the wrong type.
static void RemoveStaleCompanions(const std::string& path, PlanFileFormat format, const std::vector<FileContent>& written,
                           std::vector<std::string>& warnings)
{
    std::vector<std::string> extensions;
    if (format == PlanFileFormat::Shapefile)
        extensions = {"qix", "sbn", "sbx", "shp", "shx", "dbf", "prj", "cpg"};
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
                    std::vector<std::string>& warnings, std::string* why, const PlanCancelCheck& cancelled)
{
    RegisterGdal();
    GdalMessages messages;
    warnings.clear();
    const auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        std::vector<std::string> said = messages.Take();
        warnings.insert(warnings.begin(), said.begin(), said.end());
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
    const MemoryFolder folder, probeFolder;
    const auto stop = [&] { return cancelled && cancelled(); };
    long kmlTexts = 0; // texts KML could not carry as they were
    // GDAL's KML writer takes fields named heading, tilt and roll for the
    // orientation of a 3-D model or a camera and leaves them out of a
    // line's data; here they are the line's data.
    const CPLConfigOptionSetter keepHeading("LIBKML_HEADING_FIELD", "tylo-no-such-field", false);
    const CPLConfigOptionSetter keepTilt("LIBKML_TILT_FIELD", "tylo-no-such-field", false);
    const CPLConfigOptionSetter keepRoll("LIBKML_ROLL_FIELD", "tylo-no-such-field", false);
    {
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
        const std::vector<bool> leftOut =
            SkippedThatBecomeLines(*driver, probeFolder.Path(), NameOf(path), plan, type, options.List());
        GDALDatasetUniquePtr out(
            driver->Create((folder.Path() + "/" + NameOf(path)).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!out)
            return fail(path + ": " + gdalReason("GDAL cannot make it"));
        std::string layerName = plan.layer;
        if (format == PlanFileFormat::Kml)
            kmlTexts += MakeKmlAttribute(layerName);
        OGRSpatialReference crs(source.crs); // GDAL 3.6 takes it writable
        OGRLayer* layer = out->CreateLayer(layerName.c_str(), &crs, type, options.List());
        if (!layer)
            return fail(path + ": " + gdalReason("GDAL cannot make its layer"));

        // The input's fields, but those Tylo's replace; then Tylo's.
        std::vector<int> map(static_cast<std::size_t>(input.GetFieldCount()), -1);
        for (int i = 0; i < input.GetFieldCount(); ++i) {
            OGRFieldDefn field(input.GetFieldDefn(i));
            if (IsTyloField(field.GetNameRef()))
                continue;
            if (std::string name = field.GetNameRef(); format == PlanFileFormat::Kml && MakeKmlAttribute(name)) {
                field.SetName(name.c_str());
                ++kmlTexts;
            }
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
            if (stop())
                return fail(path + ": interrupted");
            if (leftOut[i])
                continue;
            const OGRFeature& from = *source.features[i];
            const PlanFeatureValues& v = values.features[i];
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetFrom(&from, map.data(), TRUE);
            feature.SetFID(keepFids ? from.GetFID() : OGRNullFID);
            for (int f = 0; format == PlanFileFormat::Kml && f < first; ++f)
                if (feature.GetFieldDefnRef(f)->GetType() == OFTString && feature.IsFieldSetAndNotNull(f))
                    if (std::string text = feature.GetFieldAsString(f); MakeKmlText(text)) {
                        feature.SetField(f, text.c_str());
                        ++kmlTexts;
                    }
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

        const long left = static_cast<long>(std::count(leftOut.begin(), leftOut.end(), true));
        if (left > 0) {
            std::string fids;
            int named = 0;
            for (std::size_t i = 0; i < leftOut.size() && named < 3; ++i)
                if (leftOut[i])
                    fids += std::string(named++ ? ", " : "") + "fid " + std::to_string(source.features[i]->GetFID());
            if (left > named)
                fids += " and " + std::to_string(left - named) + " more";
            warnings.push_back(FormatC("%ld feature%s left out (%s): %s would carry %s geometry as lines, which "
                                       "readers would take for survey lines",
                                       left, left == 1 ? "" : "s", fids.c_str(), FormatName(format).c_str(),
                                       left == 1 ? "its" : "their"));
        }
        if (kmlTexts > 0)
            warnings.push_back(FormatC("%ld text%s held characters KML cannot carry (a control character, \"]]>\", "
                                       "or a quote, < or & in a name): written with U+FFFD in their place",
                                       kmlTexts, kmlTexts == 1 ? "" : "s"));

        // The file as its readers will see it, before it replaces anything:
        // whole, and no feature that is no line become one.
        // GDAL names a shapefile's ".shp" in small letters.
        std::string made = NameOf(path);
        const CPLStringList madeNames(VSIReadDir(folder.Path().c_str()));
        for (int i = 0; i < madeNames.size(); ++i)
            if (strcasecmp(madeNames[i], made.c_str()) == 0)
                made = madeNames[i];
        std::vector<PlanGeometry> kinds;
        std::string unread;
        const std::string memoryFile = folder.Path() + "/" + made;
        if (!ReadBack(memoryFile, driver->GetDescription(), cancelled, kinds, unread)) {
            // GDAL names the file it read: the user knows it by path.
            for (std::size_t at; (at = unread.find(memoryFile)) != std::string::npos;)
                unread.replace(at, memoryFile.size(), path);
            return fail(path + ": " + (stop() ? std::string("interrupted")
                                              : "the file GDAL wrote does not read back (" + unread + ")"));
        }
        const std::size_t written = source.features.size() - static_cast<std::size_t>(left);
        if (kinds.size() != written)
            return fail(path + FormatC(": the file GDAL wrote reads back with %zu features, not %zu", kinds.size(),
                                       written));
        for (std::size_t i = 0, k = 0; i < source.features.size(); ++i) {
            if (leftOut[i])
                continue;
            if (plan.features[i].geometry != PlanGeometry::Line && kinds[k] == PlanGeometry::Line)
                return fail(path + ": feature " + std::to_string(source.features[i]->GetFID()) +
                            ", which holds no line, would read back as one");
            ++k;
        }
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
        files.push_back({(path.find('/') == std::string::npos ? std::string() : target + "/") +
                             DiskName(names[i], path, format),
                         reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)});
    }
    std::sort(files.begin(), files.end(), [](const FileContent& a, const FileContent& b) { return a.path < b.path; });
    std::string failed, reason;
    if (!ReplaceFiles(files, &failed, &reason, cancelled))
        return fail(stop() ? path + ": interrupted" : failed + ": " + reason);
    std::vector<std::string> said = messages.Take();
    warnings.insert(warnings.begin(), said.begin(), said.end());
    RemoveStaleCompanions(path, format, files, warnings);
    return true;
}
