#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/map/SymbolObj.h"

namespace pdv::map {

// What a layer draws with instead of its own symbol: one symbol per class of a field's value.
// Renderers are shared by reference: the layer that holds one and the code that built it see
// the same object, so a class changed in place shows at the next redraw.
class Renderer {
public:
    enum class Kind { Breaks, Values };
    virtual ~Renderer() = default;
    virtual Kind kind() const = 0;

    QString field() const { return field_; }
    void setField(const QString& field) { field_ = field; }

    int SymbolType() const { return symbolType_; }
    void setSymbolType(int type);

    int classCount() const { return int(symbols_.size()); }
    // A digest of everything that changes the drawing, to tell a stale picture.
    virtual size_t fingerprint() const;

protected:
    SymbolObj& symbolAt(int index);
    const SymbolObj& symbolAt(int index) const;
    void resizeClasses(int count);

    std::vector<SymbolObj> symbols_;

private:
    QString field_;
    int symbolType_ = 2;
};

using RendererRef = std::shared_ptr<Renderer>;

// The colour a new renderer gives to its class `index`: a fixed cycle of distinct colours.
long DefaultClassColor(int index);

} // namespace pdv::map
