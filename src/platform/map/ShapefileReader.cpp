#include "platform/map/ShapefileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <list>
#include <mutex>
#include <ogrsf_frmts.h>
#include <vector>

#include "platform/data/DbfHeader.h"
#include "platform/data/TableSource.h"
#include "platform/map/MapError.h"
#include "platform/win/AppPath.h"

namespace pdv::map {

namespace {

// Keeps GDAL from printing and collects the first failure of one read.
class QuietErrors {
public:
    QuietErrors() {
        CPLErrorReset();
        CPLPushErrorHandlerEx(&QuietErrors::handler, this);
    }
    ~QuietErrors() { CPLPopErrorHandler(); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
    bool failed() const { return failed_; }
    QString message() const { return message_; }

private:
    static void CPL_STDCALL handler(CPLErr cls, CPLErrorNum, const char* msg) {
        auto* self = static_cast<QuietErrors*>(CPLGetErrorHandlerUserData());
        if (self && cls >= CE_Failure && !self->failed_) {
            self->failed_ = true;
            self->message_ = QString::fromUtf8(msg);
        }
    }
    bool failed_ = false;
    QString message_;
};

// A companion file of the shapefile that is missing, in any letter case; empty when all are
// there.
QString missingCompanion(const QString& shp) {
    const QFileInfo info(shp);
    for (const char* ext : {"shx", "dbf"}) {
        const QString name = info.completeBaseName() + '.' + QLatin1String(ext);
        const QString path = info.dir().filePath(name);
        if (!QFileInfo::exists(path) && !QFileInfo::exists(path.toUpper()) &&
            !QFileInfo::exists(info.dir().filePath(info.completeBaseName() + '.' +
                                                   QString::fromLatin1(ext).toUpper())))
            return name;
    }
    return {};
}

// The user reads what is wrong in Italian; GDAL's own words follow only as detail.
AppError badFile(const QString& path, const QString& why, bool fromGdal) {
    QString text = QStringLiteral("Il file %1 non è uno shapefile valido").arg(path);
    if (fromGdal) {
        const QString missing = missingCompanion(path);
        if (!QFileInfo::exists(path))
            text = QStringLiteral("Il file %1 non esiste").arg(path);
        else if (!missing.isEmpty())
            text += QStringLiteral(": manca il file %1").arg(missing);
        else
            text += QStringLiteral(": il file è danneggiato");
        if (!why.isEmpty())
            text += QStringLiteral(" (dettaglio: %1)").arg(why);
    } else if (!why.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(why);
    }
    return AppError(kBadFileFormat, text + '.');
}

void appendCurve(LayerGeometry& g, const OGRSimpleCurve* c, std::vector<OGRRawPoint>& buf) {
    const int n = c->getNumPoints();
    if (n <= 0)
        return;
    buf.resize(size_t(n));
    c->getPoints(buf.data());
    g.addPart(&buf[0].x, std::uint32_t(n));
}

void appendGeometry(LayerGeometry& g, const OGRGeometry* geom, std::vector<OGRRawPoint>& buf) {
    if (!geom)
        return;
    switch (wkbFlatten(geom->getGeometryType())) {
    case wkbPoint: {
        const auto* p = geom->toPoint();
        if (!p->IsEmpty()) {
            const double xy[2] = {p->getX(), p->getY()};
            g.addPart(xy, 1);
        }
        break;
    }
    case wkbLineString:
        appendCurve(g, geom->toLineString(), buf);
        break;
    case wkbPolygon: {
        const auto* poly = geom->toPolygon();
        for (const OGRLinearRing* ring : *poly)
            appendCurve(g, ring, buf);
        break;
    }
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
        for (const OGRGeometry* part : *geom->toGeometryCollection())
            appendGeometry(g, part, buf);
        break;
    default:
        break;
    }
}

// True when records [first, end) of the table are all marked deleted: the reader skips them,
// so their shapes are missing from what it returns without the file being cut short.
bool recordsDeleted(const QString& shp, qint64 first, qint64 end) {
    QFile dbf(data::CompanionFile(shp, QStringLiteral("dbf")));
    if (!dbf.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = dbf.read(12);
    if (header.size() < 12)
        return false;
    const qint64 records = qFromLittleEndian<std::uint32_t>(header.constData() + 4);
    const qint64 headerLength = qFromLittleEndian<std::uint16_t>(header.constData() + 8);
    const qint64 recordLength = qFromLittleEndian<std::uint16_t>(header.constData() + 10);
    if (end > records || recordLength < 1)
        return false;
    for (qint64 r = first; r < end; ++r) {
        char flag = 0;
        if (!dbf.seek(headerLength + r * recordLength) || !dbf.getChar(&flag) || flag != '*')
            return false;
    }
    return true;
}

} // namespace

QString ShapefilePath(const QString& path) {
    QString p = path;
    p.replace('\\', '/');
    if (!p.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
        p += QLatin1String(".shp");
    return ResolvePathNoCase(p);
}

namespace {

// Geometry read lately, kept while its files stay as they were: a layer taken off the map and
// put back (a link to an outside table swaps only its table), a project opened again, reads
// no shape twice. The least recently used go first beyond the budget.
class GeometryCache {
public:
    static GeometryCache& instance() {
        static GeometryCache cache;
        return cache;
    }
    std::shared_ptr<const LayerGeometry> find(const QString& shp, const QByteArray& stamp) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->shp == shp && it->stamp == stamp) {
                entries_.splice(entries_.begin(), entries_, it);
                return entries_.front().geometry;
            }
        }
        return nullptr;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    void keep(const QString& shp, const QByteArray& stamp,
              std::shared_ptr<const LayerGeometry> geometry) {
        std::lock_guard lock(mutex_);
        entries_.remove_if([&](const Entry& e) { return e.shp == shp; });
        const size_t bytes = geometry->memoryBytes();
        if (bytes > kBudgetBytes)
            return;
        entries_.push_front({shp, stamp, std::move(geometry), bytes});
        size_t total = 0;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            total += it->bytes;
            if (total > kBudgetBytes) {
                entries_.erase(it, entries_.end());
                break;
            }
        }
    }

private:
    static constexpr size_t kBudgetBytes = size_t(64) << 20;
    struct Entry {
        QString shp;
        QByteArray stamp;
        std::shared_ptr<const LayerGeometry> geometry;
        size_t bytes = 0;
    };
    std::mutex mutex_;
    std::list<Entry> entries_;
};

// Changes whenever the shapes can have changed: the .shp and its index.
QByteArray geometryStamp(const QString& shp) {
    const QString shx = data::CompanionFile(shp, QStringLiteral("shx"));
    return data::FileStamp(shp) + '|' + data::FileStamp(shx);
}

std::shared_ptr<const LayerGeometry> readShapes(const QString& shp);

} // namespace

void ForgetReadShapes() {
    GeometryCache::instance().clear();
}

std::shared_ptr<const LayerGeometry> ReadShapefile(const QString& path) {
    const QString shp = ShapefilePath(path);
    if (!QFileInfo(shp).isFile())
        throw AppError(err::FileNotFound, QStringLiteral("File non trovato: %1").arg(shp));
    const QString key = QFileInfo(shp).absoluteFilePath();
    const QByteArray stamp = geometryStamp(shp);
    if (auto kept = GeometryCache::instance().find(key, stamp))
        return kept;
    auto geometry = readShapes(shp);
    GeometryCache::instance().keep(key, stamp, geometry);
    return geometry;
}

namespace {

std::shared_ptr<const LayerGeometry> readShapes(const QString& shp) {
    static const bool registered = [] {
        GDALAllRegister();
        return true;
    }();
    (void)registered;

    QuietErrors quiet;
    // Ring nesting is not needed: the even-odd rule over all rings draws and hit-tests holes.
    CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", "SKIP");
    const char* drivers[] = {"ESRI Shapefile", nullptr};
    GDALDatasetUniquePtr ds(
        GDALDataset::Open(shp.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers));
    if (!ds || ds->GetLayerCount() < 1) {
        CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", nullptr);
        throw badFile(shp, quiet.message(), true);
    }
    OGRLayer* layer = ds->GetLayer(0);

    auto g = std::make_shared<LayerGeometry>();
    switch (wkbFlatten(layer->GetGeomType())) {
    case wkbPoint:
    case wkbMultiPoint:
        g->kind = ShapeKind::Point;
        break;
    case wkbLineString:
    case wkbMultiLineString:
        g->kind = ShapeKind::Line;
        break;
    case wkbPolygon:
    case wkbMultiPolygon:
        g->kind = ShapeKind::Polygon;
        break;
    default:
        CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", nullptr);
        throw badFile(shp, QStringLiteral("tipo di geometria non gestito"), false);
    }

    OGRFeatureDefn* defn = layer->GetLayerDefn();
    std::vector<const char*> ignored;
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
        g->fieldNames.append(QString::fromUtf8(defn->GetFieldDefn(i)->GetNameRef()));
        ignored.push_back(defn->GetFieldDefn(i)->GetNameRef());
    }
    ignored.push_back("OGR_STYLE");
    ignored.push_back(nullptr);
    layer->SetIgnoredFields(ignored.data());

    const GIntBig expected = layer->GetFeatureCount(FALSE);
    if (expected > 0) {
        g->boxes.reserve(size_t(expected));
        g->shapeStart.reserve(size_t(expected) + 1);
    }
    std::vector<OGRRawPoint> buf;
    layer->ResetReading();
    for (OGRFeatureUniquePtr f(layer->GetNextFeature()); f; f.reset(layer->GetNextFeature())) {
        // Keep shape i on record i even if a record is skipped.
        while (GIntBig(g->shapeCount()) < f->GetFID())
            g->endShape();
        appendGeometry(*g, f->GetGeometryRef(), buf);
        g->endShape();
    }
    CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", nullptr);
    if (!quiet.failed() && expected > g->shapeCount() &&
        recordsDeleted(shp, g->shapeCount(), expected)) {
        while (g->shapeCount() < expected)
            g->endShape();
    }
    if (quiet.failed() || (expected >= 0 && g->shapeCount() < expected))
        throw quiet.failed() ? badFile(shp, quiet.message(), true)
                             : badFile(shp, QStringLiteral("file troncato"), false);
    return g;
}

} // namespace

} // namespace pdv::map
