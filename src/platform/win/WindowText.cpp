#include "platform/win/WindowText.h"

#include <QApplication>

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

} // namespace pdv::win
