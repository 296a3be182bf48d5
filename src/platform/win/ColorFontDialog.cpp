#include "platform/win/ColorFontDialog.h"

namespace pdv::win {

ColorDialogResult ShowColorDialog(int color, const QString& title) {
    const ColorDialogRequest request{color, title.isEmpty() ? QStringLiteral("Colore") : title};
    const std::optional<int> chosen = CurrentDialogHost().colorDialog(request);
    return chosen ? ColorDialogResult{true, *chosen} : ColorDialogResult{false, color};
}

FontDialogResult ShowFontDialog(const FontChoice& font, const QString& title) {
    const FontDialogRequest request{font, title.isEmpty() ? QStringLiteral("Carattere") : title};
    const std::optional<FontChoice> chosen = CurrentDialogHost().fontDialog(request);
    return chosen ? FontDialogResult{true, *chosen} : FontDialogResult{false, font};
}

} // namespace pdv::win
