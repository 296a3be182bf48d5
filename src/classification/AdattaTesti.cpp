#include "classification/AdattaTesti.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace pdv::classify {
namespace {

// Room left between a caption and the control after it.
constexpr int kSpazio = 4;

void adattaTendina(QComboBox& combo) {
    const QFontMetrics fm(combo.view()->font());
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(combo.itemText(i)));
    const int scroll = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
    // Item margins and the frame of the list, both sides.
    const int wanted =
        widest + scroll + 4 * combo.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 16;
    combo.view()->setMinimumWidth(std::max(wanted, combo.width()));
}

} // namespace

void AllargaDidascalia(QWidget& caption, QWidget* next) {
    const int need = caption.sizeHint().width();
    if (need > caption.width())
        caption.resize(need, caption.height());
    if (!next || next->parentWidget() != caption.parentWidget())
        return;
    const int left = caption.x() + caption.width() + kSpazio;
    if (next->x() >= left)
        return;
    const int right = next->x() + next->width();
    next->setGeometry(left, next->y(), std::max(right - left, next->minimumWidth()),
                      next->height());
}

void AllargaPulsante(QPushButton& button, std::initializer_list<QWidget*> beside,
                     QWidget* shrinks) {
    const int need = button.sizeHint().width();
    if (need <= button.width())
        return;
    const int right = button.x() + button.width();
    button.setGeometry(right - need, button.y(), need, button.height());
    if (beside.size() == 0)
        return;
    const QWidget* last = *(beside.end() - 1);
    const int shift = last->x() + last->width() + kSpazio - button.x();
    if (shift <= 0)
        return;
    for (QWidget* w : beside)
        w->move(w->x() - shift, w->y());
    if (shrinks) {
        const QWidget* first = *beside.begin();
        shrinks->resize(std::max(0, first->x() - kSpazio - shrinks->x()), shrinks->height());
    }
}

void TendinaIntera(QComboBox& combo) {
    adattaTendina(combo);
    QAbstractItemModel* model = combo.model();
    const auto again = [&combo] { adattaTendina(combo); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &combo, again);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &combo, again);
    QObject::connect(model, &QAbstractItemModel::modelReset, &combo, again);
    QObject::connect(model, &QAbstractItemModel::dataChanged, &combo, again);
    const auto suggerimento = [&combo](const QString& text) { combo.setToolTip(text); };
    QObject::connect(&combo, &QComboBox::currentTextChanged, &combo, suggerimento);
    combo.setToolTip(combo.currentText());
}

void TestoInSpazio(QLabel& label, const QString& text) {
    const QFontMetrics fm(label.font());
    const int room = label.contentsRect().width();
    if (room <= 0 || fm.horizontalAdvance(text) <= room) {
        label.setText(text);
        label.setToolTip(QString());
        return;
    }
    label.setText(fm.elidedText(text, Qt::ElideRight, room));
    label.setToolTip(text);
}

} // namespace pdv::classify
