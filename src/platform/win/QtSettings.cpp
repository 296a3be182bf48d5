#include "platform/win/QtSettings.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/win/StileFinestre.h"

namespace pdv::win {

namespace {
constexpr const char* kOgniFinestra = "QWidget";
}

void ImpostaQt() {
    // Over the style Qt chose for this system, or the one the user asked for.
    if (QStyle* scelto = QStyleFactory::create(QApplication::style()->name()))
        QApplication::setStyle(new StileFinestre(scelto));
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font, kOgniFinestra);
}

QFont TestoFinestre() {
    return QApplication::font(kOgniFinestra);
}

} // namespace pdv::win
