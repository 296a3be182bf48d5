#pragma once

#include <QStringList>

#include "platform/map/Renderer.h"

namespace pdv::map {

// Unique values: one symbol per value text. A feature's value matches an item without regard
// to case and to trailing blanks; a feature that matches none is drawn with the layer's own
// symbol.
class ValuesRenderer : public Renderer {
public:
    Kind kind() const override { return Kind::Values; }

    int ValueCount() const { return classCount(); }
    // New classes get colours of their own (DefaultClassColor) and empty value texts.
    void setValueCount(int count);

    QString ValueItem(int index) const;
    void setValueItem(int index, const QString& value);

    SymbolObj& ValueSymbol(int index) { return symbolAt(index); }
    const SymbolObj& ValueSymbol(int index) const { return symbolAt(index); }

    // The class whose value text matches, or -1.
    int classOf(const QString& valueText) const;
    // The comparison key of a value text: trailing blanks dropped, case folded.
    static QString key(const QString& text);

    size_t fingerprint() const override;

private:
    QStringList items_;
};

} // namespace pdv::map
