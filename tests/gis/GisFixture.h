#pragma once
// GIS files made at test time by GDAL itself, from small WKT, and read back
// through OGR: the files a crew's GIS would write and read.

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace gistest {

// A fresh folder, removed with what it holds.
class TempFolder
{
public:
    TempFolder()
    {
        char path[] = "/tmp/tylo-gis-test-XXXXXX";
        if (!mkdtemp(path))
            throw std::runtime_error("mkdtemp");
        m_path = path;
    }
    ~TempFolder() { Remove(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(m_path.c_str())) {
            while (const dirent* entry = readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.push_back(entry->d_name);
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static void Remove(const std::string& path)
    {
        struct stat info{};
        if (lstat(path.c_str(), &info) != 0)
            return;
        if (S_ISDIR(info.st_mode)) {
            if (DIR* dir = opendir(path.c_str())) {
                std::vector<std::string> names;
                while (const dirent* entry = readdir(dir))
                    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                        names.push_back(entry->d_name);
                closedir(dir);
                for (const std::string& name : names)
                    Remove(path + "/" + name);
            }
            chmod(path.c_str(), 0700);
            rmdir(path.c_str());
        } else {
            unlink(path.c_str());
        }
    }

    std::string m_path;
};

struct Feature
{
    std::string wkt;                           // "" for no geometry
    std::map<std::string, std::string> fields; // string fields by name
};

struct Layer
{
    std::string name;
    std::string crs; // anything SetFromUserInput reads; "" for none
    OGRwkbGeometryType type = wkbUnknown;
    std::vector<std::string> fields; // string fields, in order
    std::vector<Feature> features;
    std::vector<std::string> options; // layer creation options, NAME=VALUE
};

// Writes a dataset of the layers with the GDAL driver; fails the test when
// GDAL cannot.
inline void WriteFixture(const std::string& driverName, const std::string& path, const std::vector<Layer>& layers)
{
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName.c_str());
    ASSERT_NE(driver, nullptr) << driverName;
    GDALDatasetUniquePtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset) << path << ": " << CPLGetLastErrorMsg();
    // One transaction, where the format has them: a GeoPackage of thousands
    // of features in a moment.
    const bool transaction = dataset->StartTransaction() == OGRERR_NONE;
    for (const Layer& l : layers) {
        OGRSpatialReference crs;
        if (!l.crs.empty()) {
            ASSERT_EQ(crs.SetFromUserInput(l.crs.c_str()), OGRERR_NONE) << l.crs;
            crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        }
        CPLStringList options;
        for (const std::string& o : l.options)
            options.AddString(o.c_str());
        OGRLayer* layer = dataset->CreateLayer(l.name.c_str(), l.crs.empty() ? nullptr : &crs, l.type, options.List());
        ASSERT_NE(layer, nullptr) << path << ": " << CPLGetLastErrorMsg();
        for (const std::string& name : l.fields) {
            OGRFieldDefn field(name.c_str(), OFTString);
            ASSERT_EQ(layer->CreateField(&field), OGRERR_NONE) << name;
        }
        for (const Feature& f : l.features) {
            OGRFeature feature(layer->GetLayerDefn());
            for (const auto& [name, value] : f.fields)
                feature.SetField(name.c_str(), value.c_str());
            if (!f.wkt.empty()) {
                OGRGeometry* geometry = nullptr;
                ASSERT_EQ(OGRGeometryFactory::createFromWkt(f.wkt.c_str(), nullptr, &geometry), OGRERR_NONE)
                    << f.wkt;
                feature.SetGeometryDirectly(geometry);
            }
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE) << path << ": " << CPLGetLastErrorMsg();
        }
    }
    if (transaction) {
        ASSERT_EQ(dataset->CommitTransaction(), OGRERR_NONE) << path;
    }
    dataset.reset();
    CPLPopErrorHandler();
}

// One layer's features as read back by OGR: fields as text, geometry as WKT.
struct ReadBack
{
    std::string layerName;
    std::string crsName; // "" for none
    std::vector<std::string> fieldNames;
    std::vector<std::map<std::string, std::string>> features; // the geometry under "WKT"; null fields absent
    std::map<std::string, std::string> metadata;              // of the layer
};

inline ReadBack ReadLayer(const std::string& path, int index = 0)
{
    GDALAllRegister();
    ReadBack back;
    CPLPushErrorHandler(CPLQuietErrorHandler);
    GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    CPLPopErrorHandler();
    EXPECT_TRUE(dataset) << path;
    if (!dataset)
        return back;
    OGRLayer* layer = dataset->GetLayer(index);
    EXPECT_NE(layer, nullptr) << path;
    if (!layer)
        return back;
    back.layerName = layer->GetName();
    if (const OGRSpatialReference* crs = layer->GetSpatialRef())
        back.crsName = crs->GetName();
    for (int i = 0; i < layer->GetLayerDefn()->GetFieldCount(); ++i)
        back.fieldNames.push_back(layer->GetLayerDefn()->GetFieldDefn(i)->GetNameRef());
    for (OGRFeatureUniquePtr f(layer->GetNextFeature()); f; f.reset(layer->GetNextFeature())) {
        std::map<std::string, std::string> values;
        for (int i = 0; i < f->GetFieldCount(); ++i)
            if (f->IsFieldSetAndNotNull(i))
                values[back.fieldNames[static_cast<std::size_t>(i)]] = f->GetFieldAsString(i);
        if (const OGRGeometry* g = f->GetGeometryRef()) {
            OGRWktOptions iso;
            iso.variant = wkbVariantIso;
            values["WKT"] = g->exportToWkt(iso);
        }
        values["FID"] = std::to_string(f->GetFID());
        back.features.push_back(values);
    }
    if (char** items = layer->GetMetadata())
        for (int i = 0; items[i]; ++i) {
            char* key = nullptr;
            const char* value = CPLParseNameValue(items[i], &key);
            if (key && value)
                back.metadata[key] = value;
            CPLFree(key);
        }
    return back;
}

// A server on this machine that never answers: a listening socket whose
// connections wait in its queue. GDAL reaching for the network would
// connect and wait there.
class SilentServer
{
public:
    SilentServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_socket, 16) != 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no listening socket");
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(m_socket); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string Url(const std::string& name) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }
    // Whether anything has connected.
    bool Reached() const
    {
        pollfd p{m_socket, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace gistest
