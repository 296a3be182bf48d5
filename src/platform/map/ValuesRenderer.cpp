#include "platform/map/ValuesRenderer.h"

#include <QHash>

#include "platform/map/MapError.h"

namespace pdv::map {

void ValuesRenderer::setValueCount(int count) {
    resizeClasses(count);
    while (items_.size() < count)
        items_.append(QString());
    items_.resize(count);
}

QString ValuesRenderer::ValueItem(int index) const {
    if (index < 0 || index >= items_.size())
        throw SubscriptError(index);
    return items_[index];
}

void ValuesRenderer::setValueItem(int index, const QString& value) {
    if (index < 0 || index >= items_.size())
        throw SubscriptError(index);
    items_[index] = value;
}

QString ValuesRenderer::key(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.left(n).toCaseFolded();
}

int ValuesRenderer::classOf(const QString& valueText) const {
    const QString k = key(valueText);
    for (int i = 0; i < items_.size(); ++i)
        if (key(items_[i]) == k)
            return i;
    return -1;
}

size_t ValuesRenderer::fingerprint() const {
    size_t h = Renderer::fingerprint();
    for (const QString& s : items_)
        h = h * 131 + qHash(s);
    return h;
}

} // namespace pdv::map
