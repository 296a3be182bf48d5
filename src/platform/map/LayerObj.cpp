#include "platform/map/LayerObj.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <cmath>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/DbfHeader.h"
#include "platform/map/MapError.h"
#include "platform/map/ShapefileReader.h"
#include "platform/base/AppPath.h"

namespace pdv::map {

namespace {

double parseNumber(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    double v = UserLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        throw InvalidValueError(text);
    return v;
}

} // namespace

void LayerObj::changed() {
    if (observer_)
        observer_->layerChanged();
}

void LayerObj::setFile(const QString& path) {
    auto geometry = ReadShapefile(path);
    geometry_ = std::move(geometry);
    file_ = path;
    shpPath_ = ShapefilePath(path);
    // The shapes may be those read before; the fields are the table's as it is now (a link
    // to an outside table adds fields and leaves the shapes alone).
    fieldNames_ = geometry_->fieldNames;
    try {
        QStringList names;
        for (const data::DbfField& f :
             data::ReadDbfHeaderOf(data::CompanionFile(shpPath_, QStringLiteral("dbf"))).fields)
            names << f.name;
        fieldNames_ = names;
    } catch (const AppError&) {
        // Without a readable table the layer keeps the names its shapes were read with.
    }
    QString base = QString(path).replace('\\', '/').section('/', -1);
    if (base.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
        base.chop(4);
    name_ = base;
    attributes_.reset();
    attributesFailed_ = false;
    labelPoints_.clear();
    found_.clear();
    symbol_.SymbolType = int(geometry_->kind);
    if (symbol_.Color == 0)
        symbol_.Color = DefaultClassColor(int(qHash(name_.toLower()) % 12));
    if (geometry_->kind == ShapeKind::Point && symbol_.Size <= 1)
        symbol_.Size = 6;
    changed();
}

void LayerObj::setVisible(bool visible) {
    if (visible_ != visible) {
        visible_ = visible;
        changed();
    }
}

SymbolObj& LayerObj::Symbol() {
    changed();
    return symbol_;
}

void LayerObj::setRenderer(RendererRef renderer) {
    renderer_ = std::move(renderer);
    changed();
}

StringList LayerObj::Fields() const {
    return geometry_ ? StringList(fieldNames_) : StringList();
}

MapRectObj LayerObj::Extent() const {
    return geometry_ ? geometry_->extent.rect() : MapRectObj();
}

QString LayerObj::folder() const {
    return QFileInfo(shpPath_).absolutePath();
}

const AttributeTable& LayerObj::attributes() {
    if (!geometry_)
        throw AppError(err::ObjectMissing, QStringLiteral("Il tema non ha uno shapefile."));
    if (!attributes_) {
        try {
            attributes_ = AttributeTable::load(folder(), name_);
            attributesFailed_ = false;
        } catch (const AppError&) {
            attributesFailed_ = true;
            throw;
        }
    }
    return *attributes_;
}

void LayerObj::forgetAttributes() {
    attributes_.reset();
    attributesFailed_ = false;
}

const AttributeTable* LayerObj::attributesOrNull() {
    if (attributes_)
        return attributes_.get();
    if (attributesFailed_ || !geometry_)
        return nullptr;
    try {
        return &attributes();
    } catch (const AppError&) {
        return nullptr;
    }
}

const std::vector<MapPointObj>& LayerObj::labelPoints() {
    if (labelPoints_.empty() && geometry_) {
        labelPoints_.reserve(size_t(geometry_->shapeCount()));
        for (int i = 0; i < geometry_->shapeCount(); ++i)
            labelPoints_.push_back(geometry_->labelPoint(i));
    }
    return labelPoints_;
}

std::optional<FoundShape> LayerObj::Find(const QString& expression) {
    if (!geometry_)
        throw AppError(err::ObjectMissing, QStringLiteral("Il tema non ha uno shapefile."));
    found_.clear();
    foundNext_ = 0;
    // No condition finds nothing (a table row whose key is Null gives an empty one).
    if (expression.trimmed().isEmpty())
        return std::nullopt;
    auto db = data::Database::open(folder(), QStringLiteral("dBase IV"));
    // Records keep the order of the .dbf: the row number - 1 is the record, and so the
    // shape (under a name that no field of the table takes).
    const QString record = data::RecordNumberName(db->tableDef(name_));
    data::Recordset rs =
        db->openRecordset(QStringLiteral("SELECT %3 FROM \"%1\" WHERE (%2) ORDER BY %3")
                              .arg(QString(name_).replace('"', "\"\""), expression, record));
    for (const QVariantList& row : rs.rows()) {
        const int shape = row.value(0).toInt() - 1;
        if (shape >= 0 && shape < geometry_->shapeCount())
            found_.push_back(shape);
    }
    db->close();
    return FindNext();
}

std::optional<FoundShape> LayerObj::FindNext() {
    if (foundNext_ >= found_.size())
        return std::nullopt;
    return FoundShape(geometry_, found_[foundNext_++]);
}

int LayerObj::hitTest(const MapPointObj& p, double tolerance) const {
    if (!geometry_)
        return -1;
    const LayerGeometry& g = *geometry_;
    const double tol = std::fabs(tolerance);
    if (g.kind == ShapeKind::Polygon) {
        // The topmost feature: later records are drawn over earlier ones.
        for (int i = g.shapeCount() - 1; i >= 0; --i)
            if (g.containsPoint(i, p.X, p.Y))
                return i;
        return -1;
    }
    int best = -1;
    double bestDistance = tol;
    for (int i = 0; i < g.shapeCount(); ++i) {
        const Box& b = g.boxes[size_t(i)];
        if (b.isEmpty() || p.X < b.xmin - tol || p.X > b.xmax + tol || p.Y < b.ymin - tol ||
            p.Y > b.ymax + tol)
            continue;
        const double d = g.distanceTo(i, p.X, p.Y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

StringList LayerObj::Identify(const MapPointObj& point, double tolerance) {
    const int shape = hitTest(point, tolerance);
    StringList values;
    if (shape < 0)
        return values;
    const AttributeTable& t = attributes();
    for (int f = 0; f < t.fields().size(); ++f)
        values.AddString(t.text(shape, f));
    return values;
}

QString LayerObj::LabelField() const {
    if (geometry_)
        for (const QString& f : fieldNames_)
            if (f.compare(labelField_, Qt::CaseInsensitive) == 0)
                return f;
    return labelField_;
}

QString LayerObj::labelFieldDrawn() const {
    if (!geometry_ || labelField_.isEmpty())
        return {};
    for (const QString& f : fieldNames_)
        if (f.compare(labelField_, Qt::CaseInsensitive) == 0)
            return f;
    return {};
}

void LayerObj::setLabelField(const QString& field) {
    labelField_ = field;
    changed();
}

void LayerObj::setLabelFont(const QString& face) {
    labelFont_ = face;
    changed();
}

void LayerObj::setLabelHeight(double height) {
    labelHeight_ = height;
    changed();
}

void LayerObj::setLabelHeight(const QString& height) {
    setLabelHeight(parseNumber(height));
}

void LayerObj::setLabelRotation(double degrees) {
    labelRotation_ = degrees;
    changed();
}

void LayerObj::setLabelRotation(const QString& degrees) {
    setLabelRotation(parseNumber(degrees));
}

void LayerObj::setLabelColor(long color) {
    labelColor_ = color;
    changed();
}

size_t LayerObj::fingerprint() const {
    size_t h = size_t(geometry_.get());
    h = h * 31 + size_t(visible_);
    h = h * 31 + size_t(symbol_.SymbolType);
    h = h * 31 + size_t(symbol_.Color);
    h = h * 31 + size_t(symbol_.Style);
    h = h * 31 + size_t(symbol_.Size);
    h = h * 31 + size_t(symbol_.Outline);
    h = h * 31 + size_t(symbol_.OutlineColor);
    h = h * 31 + (renderer_ ? renderer_->fingerprint() : 7);
    // Labels of a field the table lacks draw nothing, as no labels do: the picture stays.
    h = h * 31 + qHash(labelFieldDrawn().toUpper());
    h = h * 31 + qHash(labelFont_);
    h = h * 31 + qHash(labelHeight_);
    h = h * 31 + qHash(labelRotation_);
    h = h * 31 + size_t(labelColor_);
    h = h * 31 + size_t(attributes_.get());
    return h;
}

} // namespace pdv::map
