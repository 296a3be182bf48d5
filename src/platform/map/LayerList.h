#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/map/LayerObj.h"

namespace pdv::map {

// The map's layers. Position 0 is the top layer, drawn last; a layer added lands at 0.
class LayerList {
public:
    explicit LayerList(LayerObserver* owner) : owner_(owner) {}
    LayerList(const LayerList&) = delete;
    LayerList& operator=(const LayerList&) = delete;
    ~LayerList();

    int Count() const { return int(layers_.size()); }

    // Puts a layer whose File is set at position 0. Throws AppError 91 for a layer without
    // a readable shapefile, 5 for a layer already on a map.
    void Add(std::shared_ptr<LayerObj> layer);
    // Removes the layer at a position; the layers behind it move up by one.
    void Remove(int index);
    // Moves a layer; the others keep their order.
    void MoveTo(int from, int to);

    // A layer by position (AppError 9 out of range) or by name without regard to case
    // (AppError 91 when no layer has that name).
    LayerObj& operator()(int index) const { return *at(index); }
    LayerObj& operator()(const QString& name) const { return *at(name); }
    const std::shared_ptr<LayerObj>& at(int index) const;
    const std::shared_ptr<LayerObj>& at(const QString& name) const;
    int indexOf(const QString& name) const;

private:
    LayerObserver* owner_;
    std::vector<std::shared_ptr<LayerObj>> layers_;
};

} // namespace pdv::map
