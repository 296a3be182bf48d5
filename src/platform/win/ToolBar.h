#pragma once

#include <QList>
#include <QString>
#include <QToolBar>

class QAction;
class QActionGroup;

namespace pdv::win {

// A tool bar whose buttons are reached by key, as the main window's commands and the
// command-state services name them. A button is a QAction: Enabled is its enabled state, and
// the pressed state of a check or group button is its checked state. The bar changes the
// pressed state of check and group buttons before it reports the click.
class ToolBar : public QToolBar {
    Q_OBJECT
public:
    enum class Style { Button, Check, Group };

    explicit ToolBar(QWidget* parent = nullptr);

    QAction* AddButton(const QString& key, Style style, const QString& tooltip,
                       const QString& iconPath);
    void AddSeparator();

    // The button with this key; AppError 35601 when there is none.
    QAction& Buttons(const QString& key) const;
    bool HasButton(const QString& key) const;
    // The key of one of its buttons (empty for a separator or a foreign action).
    static QString Key(const QAction* button);
    // Every position in order, separators included.
    QList<QAction*> positions() const { return actions(); }

    // Presses a button as the user's click would, then reports the click.
    void click(const QString& key);

signals:
    void ButtonClick(QAction* Button);

private:
    QActionGroup* group_ = nullptr;
};

} // namespace pdv::win
