#include "platform/win/ToolBar.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>

#include "platform/base/AppError.h"
#include "platform/win/SvgIcon.h"

namespace pdv::win {

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    group_ = new QActionGroup(this);
    group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
}

QAction* ToolBar::AddButton(const QString& key, Style style, const QString& tooltip,
                            const QString& iconPath) {
    auto* button = new QAction(SvgIcon(iconPath), tooltip, this);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    if (style != Style::Button)
        button->setCheckable(true);
    if (style == Style::Group)
        group_->addAction(button);
    connect(button, &QAction::triggered, this, [this, button] { emit ButtonClick(button); });
    addAction(button);
    return button;
}

void ToolBar::AddSeparator() {
    addSeparator();
}

QAction& ToolBar::Buttons(const QString& key) const {
    const auto list = actions();
    for (QAction* a : list) {
        if (!a->isSeparator() && a->objectName() == key)
            return *a;
    }
    throw AppError(35601, QStringLiteral("Elemento non trovato"));
}

bool ToolBar::HasButton(const QString& key) const {
    const auto list = actions();
    for (const QAction* a : list) {
        if (!a->isSeparator() && a->objectName() == key)
            return true;
    }
    return false;
}

QString ToolBar::Key(const QAction* button) {
    return button && !button->isSeparator() ? button->objectName() : QString();
}

void ToolBar::click(const QString& key) {
    Buttons(key).trigger();
}

} // namespace pdv::win
