#include "platform/map/LayerList.h"

#include "platform/map/MapError.h"

namespace pdv::map {

LayerList::~LayerList() {
    for (auto& l : layers_)
        l->setObserver(nullptr);
}

void LayerList::Add(std::shared_ptr<LayerObj> layer) {
    if (!layer || !layer->isValid())
        throw AppError(err::ObjectMissing,
                       QStringLiteral("Il tema non ha uno shapefile da disegnare."));
    if (layer->observer())
        throw AppError(err::InvalidProcedureCall, QStringLiteral("Il tema è già sulla mappa."));
    layer->setObserver(owner_);
    layers_.insert(layers_.begin(), std::move(layer));
    owner_->layerChanged();
}

void LayerList::Remove(int index) {
    at(index)->setObserver(nullptr);
    layers_.erase(layers_.begin() + index);
    owner_->layerChanged();
}

void LayerList::MoveTo(int from, int to) {
    auto layer = at(from);
    at(to);
    layers_.erase(layers_.begin() + from);
    layers_.insert(layers_.begin() + to, std::move(layer));
    owner_->layerChanged();
}

const std::shared_ptr<LayerObj>& LayerList::at(int index) const {
    if (index < 0 || index >= Count())
        throw SubscriptError(index);
    return layers_[size_t(index)];
}

int LayerList::indexOf(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (layers_[size_t(i)]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const std::shared_ptr<LayerObj>& LayerList::at(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0)
        throw AppError(err::ObjectMissing,
                       QStringLiteral("Il tema %1 non è sulla mappa.").arg(name));
    return layers_[size_t(i)];
}

} // namespace pdv::map
