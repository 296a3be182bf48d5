#pragma once

#include <QList>
#include <QStatusBar>
#include <QString>

class QLabel;

namespace pdv::win {

// A status bar of panels reached by key; a panel is a label whose text is the panel's text.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    QLabel* AddPanel(const QString& key, int stretch = 0);
    // The panel with this key; AppError 35601 when there is none.
    QLabel& Panels(const QString& key) const;

private:
    QList<QLabel*> panels_;
};

} // namespace pdv::win
