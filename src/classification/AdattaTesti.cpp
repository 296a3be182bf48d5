#include "classification/AdattaTesti.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace pdv::classify {
namespace {

// Room left between a caption and the control after it.
constexpr int kSpazio = 4;

const QString kVociMisurate = QStringLiteral("pdv_voci_misurate");

// The widest item of a combo box in each font asked for, kept up to date as items come.
// Connected to the list before the handlers that lay the window out (it is made when a
// list is first measured), so that they find the items they are told of measured already;
// a count of items that does not match says otherwise, and the list is measured whole.
class VociMisurate : public QObject {
public:
    explicit VociMisurate(QComboBox& combo) : QObject(&combo), combo_(combo) {
        setObjectName(kVociMisurate);
        segui(combo.model());
    }

    int larghissima(const QFont& font) {
        if (combo_.model() != model_)
            segui(combo_.model()); // a list given another model: every item is new
        auto it = std::find_if(misure_.begin(), misure_.end(),
                               [&font](const Misura& m) { return m.font == font; });
        if (it == misure_.end())
            it = misure_.insert(misure_.end(), Misura{font});
        if (!it->valida || it->voci != combo_.count()) {
            it->larga = misura(it->font, 0, combo_.count() - 1);
            it->voci = combo_.count();
            it->valida = true;
        }
        return it->larga;
    }

private:
    struct Misura {
        QFont font;
        int larga = 0;
        int voci = 0;
        bool valida = false;
    };

    void segui(QAbstractItemModel* model) {
        if (model_)
            disconnect(model_, nullptr, this, nullptr);
        model_ = model;
        for (Misura& m : misure_)
            m.valida = false;
        if (!model)
            return;
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex& parent, int first, int last) {
                    aggiunte(parent, first, last);
                });
        const auto daRifare = [this] {
            for (Misura& m : misure_)
                m.valida = false;
        };
        connect(model, &QAbstractItemModel::rowsRemoved, this, daRifare);
        connect(model, &QAbstractItemModel::rowsMoved, this, daRifare);
        connect(model, &QAbstractItemModel::modelReset, this, daRifare);
        connect(model, &QAbstractItemModel::dataChanged, this, daRifare);
        connect(model, &QAbstractItemModel::layoutChanged, this, daRifare);
    }

    int misura(const QFont& font, int first, int last) const {
        const QFontMetrics fm(font);
        int widest = 0;
        for (int i = first; i <= last; ++i)
            widest = std::max(widest, fm.horizontalAdvance(combo_.itemText(i)));
        return widest;
    }

    void aggiunte(const QModelIndex& parent, int first, int last) {
        if (parent.isValid() || combo_.model() != model_)
            return;
        for (Misura& m : misure_) {
            if (!m.valida || m.voci + (last - first + 1) != combo_.count()) {
                m.valida = false;
                continue;
            }
            m.larga = std::max(m.larga, misura(m.font, first, last));
            m.voci = combo_.count();
        }
    }

    QComboBox& combo_;
    QPointer<QAbstractItemModel> model_;
    std::vector<Misura> misure_;
};

void adattaTendina(QComboBox& combo) {
    const int widest = VoceLarghissima(combo, combo.view()->font());
    const int scroll = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
    // Item margins and the frame of the list, both sides.
    const int wanted =
        widest + scroll + 4 * combo.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 16;
    combo.view()->setMinimumWidth(std::max(wanted, combo.width()));
}

} // namespace

int VoceLarghissima(QComboBox& combo, const QFont& font) {
    auto* voci = static_cast<VociMisurate*>(
        combo.findChild<QObject*>(kVociMisurate, Qt::FindDirectChildrenOnly));
    if (!voci)
        voci = new VociMisurate(combo); // owned by the combo box
    return voci->larghissima(font);
}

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
