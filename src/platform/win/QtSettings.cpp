#include "platform/win/QtSettings.h"

#include <QApplication>
#include <QThreadPool>

namespace pdv::win {

namespace {
constexpr const char* kOgniFinestra = "QWidget";
}

void ImpostaQt() {
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font, kOgniFinestra);
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

QFont TestoFinestre() {
    return QApplication::font(kOgniFinestra);
}

} // namespace pdv::win
