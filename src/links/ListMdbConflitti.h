#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace pdv {

// The conflict list: the aliases of the outside fields that clash with the layer's names.
class JoinConflitti : public QDialog {
    Q_OBJECT
public:
    explicit JoinConflitti(const QStringList& conflitti, QWidget* owner);
    QPlainTextEdit* tbTestoConflitto = nullptr;
    QListWidget* lstConflitti = nullptr;
    QPushButton* btnContinua = nullptr;
};

} // namespace pdv
