#include "platform/win/StatusBar.h"

#include <QLabel>

#include "platform/base/AppError.h"

namespace pdv::win {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(true);
}

QLabel* StatusBar::AddPanel(const QString& key, int stretch) {
    auto* panel = new QLabel(this);
    panel->setObjectName(key);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    addWidget(panel, stretch);
    panels_.append(panel);
    return panel;
}

QLabel& StatusBar::Panels(const QString& key) const {
    for (QLabel* p : panels_) {
        if (p->objectName() == key)
            return *p;
    }
    throw AppError(35601, QStringLiteral("Elemento non trovato"));
}

} // namespace pdv::win
