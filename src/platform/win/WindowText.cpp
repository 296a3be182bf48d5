#include "platform/win/WindowText.h"

#include <QApplication>
#include <QThreadPool>

namespace pdv::win {

namespace {
constexpr const char* kOgniFinestra = "QWidget";
}

void ImpostaTestoFinestre() {
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font, kOgniFinestra);
}

QFont TestoFinestre() {
    return QApplication::font(kOgniFinestra);
}

void LimitaThreadQt() {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace pdv::win
