#include "draw/maps/LandOutlines.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

using Arc = std::vector<LonLat>;

std::vector<Arc> DecodeArcs(const QJsonObject& topology)
{
    const QJsonObject transform = topology.value(QLatin1String("transform")).toObject();
    const QJsonArray scale = transform.value(QLatin1String("scale")).toArray();
    const QJsonArray translate = transform.value(QLatin1String("translate")).toArray();
    const double sx = scale.at(0).toDouble(1), sy = scale.at(1).toDouble(1);
    const double tx = translate.at(0).toDouble(0), ty = translate.at(1).toDouble(0);

    std::vector<Arc> arcs;
    for (const QJsonValue& arcValue : topology.value(QLatin1String("arcs")).toArray()) {
        Arc arc;
        double x = 0, y = 0;
        for (const QJsonValue& delta : arcValue.toArray()) {
            const QJsonArray d = delta.toArray();
            x += d.at(0).toDouble();
            y += d.at(1).toDouble();
            arc.push_back({x * sx + tx, y * sy + ty});
        }
        arcs.push_back(std::move(arc));
    }
    return arcs;
}

// The arcs of one ring chained, the joint point shared by two arcs kept once.
LandRing ChainRing(const std::vector<Arc>& arcs, const QJsonArray& indices)
{
    LandRing ring;
    for (const QJsonValue& value : indices) {
        const int index = value.toInt();
        const int arcIndex = index >= 0 ? index : ~index;
        if (arcIndex < 0 || arcIndex >= static_cast<int>(arcs.size()))
            return {};
        Arc arc = arcs[static_cast<std::size_t>(arcIndex)];
        if (index < 0)
            std::reverse(arc.begin(), arc.end());
        ring.insert(ring.end(), arc.begin() + (ring.empty() || arc.empty() ? 0 : 1), arc.end());
    }
    return ring;
}

double SignedArea(const LandRing& ring)
{
    double area = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        area += ring[j].longitude * ring[i].latitude - ring[i].longitude * ring[j].latitude;
    return area / 2;
}

// Longitudes made continuous along the ring; a ring that gains a whole turn
// goes round a pole and is closed through it.
bool Unwrap(LandRing& ring)
{
    for (std::size_t i = 1; i < ring.size(); ++i) {
        const double step = std::remainder(ring[i].longitude - ring[i - 1].longitude, 360.0);
        ring[i].longitude = ring[i - 1].longitude + step;
    }
    if (ring.size() < 4 || std::fabs(SignedArea(ring)) < 1e-6)
        return false;
    const double gain = ring.back().longitude - ring.front().longitude;
    if (std::fabs(gain) > 180) {
        double latitudeSum = 0;
        for (const LonLat& p : ring)
            latitudeSum += p.latitude;
        const double pole = latitudeSum < 0 ? -90 : 90;
        ring.push_back({ring.back().longitude, pole});
        ring.push_back({ring.front().longitude, pole});
    }
    return true;
}

} // namespace

std::vector<LandRing> DecodeLandTopoJson(const char* text, long long size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(text, static_cast<qsizetype>(size)));
    const QJsonObject topology = document.object();
    const std::vector<Arc> arcs = DecodeArcs(topology);
    const QJsonObject land =
        topology.value(QLatin1String("objects")).toObject().value(QLatin1String("land")).toObject();

    std::vector<LandRing> rings;
    const auto addPolygon = [&](const QJsonArray& polygon) {
        for (const QJsonValue& ringValue : polygon) {
            LandRing ring = ChainRing(arcs, ringValue.toArray());
            if (Unwrap(ring))
                rings.push_back(std::move(ring));
        }
    };
    const auto addGeometry = [&](const QJsonObject& geometry) {
        const QString type = geometry.value(QLatin1String("type")).toString();
        const QJsonArray shape = geometry.value(QLatin1String("arcs")).toArray();
        if (type == QLatin1String("Polygon"))
            addPolygon(shape);
        else if (type == QLatin1String("MultiPolygon"))
            for (const QJsonValue& polygon : shape)
                addPolygon(polygon.toArray());
    };
    if (land.value(QLatin1String("type")).toString() == QLatin1String("GeometryCollection"))
        for (const QJsonValue& geometry : land.value(QLatin1String("geometries")).toArray())
            addGeometry(geometry.toObject());
    else
        addGeometry(land);
    return rings;
}

const std::vector<LandRing>& LandRings(LandDetail detail)
{
    const auto load = [](const char* resource) {
        QFile file(QString::fromLatin1(resource));
        if (!file.open(QIODevice::ReadOnly))
            return std::vector<LandRing>{};
        const QByteArray text = file.readAll();
        return DecodeLandTopoJson(text.constData(), text.size());
    };
    if (detail == LandDetail::Coarse) {
        static const std::vector<LandRing> coarse = load(":/natural-earth/land-110m.json");
        return coarse;
    }
    static const std::vector<LandRing> fine = load(":/natural-earth/land-50m.json");
    return fine;
}
