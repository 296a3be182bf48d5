#include "platform/map/ShapefileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

#include "platform/data/DbfHeader.h"
#include "platform/data/TableSource.h"
#include "platform/map/MapError.h"
#include "platform/base/AppPath.h"

namespace pdv::map {

namespace {

// The user reads what is wrong in Italian: `what` follows the file's name, `why` is detail.
AppError badFile(const QString& path, const QString& what, const QString& why = QString()) {
    QString text = QStringLiteral("Il file %1 non è uno shapefile valido").arg(path);
    if (!what.isEmpty())
        text += QStringLiteral(": ") + what;
    if (!why.isEmpty())
        text += QStringLiteral(" (%1)").arg(why);
    return AppError(kBadFileFormat, text + '.');
}

const QString kDamaged = QStringLiteral("il file è danneggiato");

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

std::uint32_t be32(const uchar* p) {
    return qFromBigEndian<std::uint32_t>(p);
}
std::uint32_t le32(const uchar* p) {
    return qFromLittleEndian<std::uint32_t>(p);
}

// A file's bytes, read whole into a buffer the thread keeps: mapping the file, or a fresh
// allocation for every file, costs more in page faults and unmapping than the reading.
class FileBytes {
public:
    FileBytes(const QString& path, int slot) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error_ = file.errorString();
            return;
        }
        thread_local std::vector<uchar> buffers[2];
        std::vector<uchar>& buffer = buffers[slot];
        const qint64 size = file.size();
        if (buffer.size() < size_t(size))
            buffer.resize(size_t(size));
        qint64 done = 0;
        while (done < size) {
            const qint64 n = file.read(reinterpret_cast<char*>(buffer.data()) + done, size - done);
            if (n <= 0)
                break;
            done += n;
        }
        data_ = buffer.data();
        size_ = done;
        open_ = true;
    }
    bool isOpen() const { return open_; }
    QString errorString() const { return error_; }
    const uchar* data() const { return data_; }
    qint64 size() const { return size_; }

private:
    QString error_;
    const uchar* data_ = nullptr;
    qint64 size_ = 0;
    bool open_ = false;
};

// Which records the table beside the shapes marks deleted: their shapes are not drawn nor
// found. Empty without a readable table.
std::vector<bool> deletedRecords(const QString& shp) {
    std::vector<bool> deleted;
    QFile dbf(data::CompanionFile(shp, QStringLiteral("dbf")));
    uchar header[32];
    if (!dbf.open(QIODevice::ReadOnly) || dbf.read(reinterpret_cast<char*>(header), 32) != 32)
        return deleted;
    const qint64 records = le32(header + 4);
    const qint64 headerLength = qFromLittleEndian<std::uint16_t>(header + 8);
    const qint64 recordLength = qFromLittleEndian<std::uint16_t>(header + 10);
    if (recordLength < 1 || headerLength < 32 || !dbf.seek(headerLength))
        return deleted;
    // Records a block at a time: only their first byte, the deletion flag, is looked at.
    const qint64 perBlock = std::max<qint64>(1, (qint64(1) << 16) / recordLength);
    std::vector<char> block(size_t(perBlock * recordLength));
    for (qint64 r = 0; r < records;) {
        const qint64 got = dbf.read(block.data(), std::min(perBlock, records - r) * recordLength);
        const qint64 whole = got / recordLength;
        for (qint64 k = 0; k < whole; ++k, ++r)
            if (block[size_t(k * recordLength)] == '*') {
                deleted.resize(size_t(records), false);
                deleted[size_t(r)] = true;
            }
        if (whole == 0)
            break;
    }
    return deleted;
}

ShapeKind kindOf(std::uint32_t shapeType, const QString& shp) {
    switch (shapeType) {
    case 1:
    case 8:
    case 11:
    case 18:
    case 21:
    case 28:
        return ShapeKind::Point;
    case 3:
    case 13:
    case 23:
        return ShapeKind::Line;
    case 5:
    case 15:
    case 25:
        return ShapeKind::Polygon;
    default:
        throw badFile(shp, QString(), QStringLiteral("tipo di geometria non gestito"));
    }
}

// One record's shape (its content of `length` bytes at `c`) into the geometry. False when
// the record contradicts itself.
bool appendRecord(LayerGeometry& g, const uchar* c, qint64 length,
                  std::vector<double>& points) {
    if (length < 4)
        return false;
    const std::uint32_t type = le32(c);
    auto readPoints = [&](const uchar* at, std::uint32_t count) {
        points.resize(2 * size_t(count));
        std::memcpy(points.data(), at, 16 * size_t(count));
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
            for (double& v : points)
                v = qFromLittleEndian<double>(&v);
    };
    switch (type) {
    case 0:
        return true;
    case 1:
    case 11:
    case 21: {
        if (length < 20)
            return false;
        readPoints(c + 4, 1);
        if (!std::isnan(points[0]) && !std::isnan(points[1]))
            g.addPart(points.data(), 1);
        return true;
    }
    case 8:
    case 18:
    case 28: {
        if (length < 40)
            return false;
        const std::uint32_t n = le32(c + 36);
        if (qint64(n) > (length - 40) / 16)
            return false;
        readPoints(c + 40, n);
        for (std::uint32_t i = 0; i < n; ++i)
            g.addPart(points.data() + 2 * size_t(i), 1);
        return true;
    }
    case 3:
    case 13:
    case 23:
    case 5:
    case 15:
    case 25: {
        if (length < 44)
            return false;
        const std::uint32_t parts = le32(c + 36), n = le32(c + 40);
        if (qint64(parts) > (length - 44) / 4 ||
            qint64(n) > (length - 44 - 4 * qint64(parts)) / 16)
            return false;
        const uchar* starts = c + 44;
        readPoints(starts + 4 * size_t(parts), n);
        for (std::uint32_t p = 0; p < parts; ++p) {
            const std::uint32_t first = le32(starts + 4 * p);
            const std::uint32_t end = p + 1 < parts ? le32(starts + 4 * (p + 1)) : n;
            if (first > end || end > n)
                return false;
            g.addPart(points.data() + 2 * size_t(first), end - first);
        }
        return true;
    }
    default: // surfaces and kinds the map does not draw: a shape of no parts
        return true;
    }
}

std::shared_ptr<const LayerGeometry> readShapes(const QString& shp) {
    const FileBytes file(shp, 0);
    if (!file.isOpen())
        throw badFile(shp, kDamaged, file.errorString());
    const uchar* d = file.data();
    const qint64 size = file.size();
    if (size < 100 || be32(d) != 9994)
        throw badFile(shp, kDamaged);
    const qint64 declared = 2 * qint64(be32(d + 24));
    if (declared > size || declared < 100)
        throw badFile(shp, kDamaged, QStringLiteral("file troncato"));
    auto g = std::make_shared<LayerGeometry>();
    g->kind = kindOf(le32(d + 32), shp);

    // Where each record lies: the index says so; a shapefile without its index is damaged.
    const FileBytes index(data::CompanionFile(shp, QStringLiteral("shx")), 1);
    if (!index.isOpen()) {
        throw badFile(shp, QStringLiteral("manca il file %1")
                               .arg(QFileInfo(data::CompanionFile(shp, QStringLiteral("shx")))
                                        .fileName()));
    }
    if (index.size() < 100 || be32(index.data()) != 9994)
        throw badFile(shp, kDamaged, QStringLiteral("indice danneggiato"));
    std::vector<std::pair<qint64, qint64>> records; // offset of the record header, content bytes
    const qint64 n = (index.size() - 100) / 8;
    records.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i) {
        const uchar* e = index.data() + 100 + 8 * i;
        records.emplace_back(2 * qint64(be32(e)), 2 * qint64(be32(e + 4)));
    }
    // The vertices counted first, so that they are stored once, in memory of their size.
    size_t vertices = 0, parts = 0;
    for (const auto& [offset, length] : records) {
        if (offset < 100 || offset + 8 + length > size)
            throw badFile(shp, kDamaged, QStringLiteral("file troncato"));
        const uchar* c = d + offset + 8;
        const std::uint32_t type = length >= 4 ? le32(c) : 0;
        if ((type == 1 || type == 11 || type == 21) && length >= 20) {
            ++vertices;
            ++parts;
        } else if ((type == 8 || type == 18 || type == 28) && length >= 40) {
            vertices += std::min<size_t>(le32(c + 36), size_t(length / 16));
            parts += std::min<size_t>(le32(c + 36), size_t(length / 16));
        } else if (type != 0 && length >= 44) {
            vertices += std::min<size_t>(le32(c + 40), size_t(length / 16));
            parts += std::min<size_t>(le32(c + 36), size_t(length / 4));
        }
    }
    g->xy.reserve(2 * vertices);
    g->partStart.reserve(parts + 1);
    g->boxes.reserve(records.size());
    g->shapeStart.reserve(records.size() + 1);

    const std::vector<bool> deleted = deletedRecords(shp);
    std::vector<double> points;
    for (size_t r = 0; r < records.size(); ++r) {
        const auto [offset, length] = records[r];
        const bool gone = r < deleted.size() && deleted[r];
        if (!gone && !appendRecord(*g, d + offset + 8, length, points))
            throw badFile(shp, kDamaged, QStringLiteral("record %1").arg(r + 1));
        g->endShape();
    }
    try {
        for (const data::DbfField& f :
             data::ReadDbfHeaderOf(data::CompanionFile(shp, QStringLiteral("dbf"))).fields)
            g->fieldNames.append(f.name);
    } catch (const AppError&) {
        // Shapes without a readable table still draw; the layer says what the table lacks.
    }
    return g;
}

} // namespace

} // namespace pdv::map
