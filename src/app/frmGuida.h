#pragma once

#include <QWidget>

class QTextBrowser;

namespace pdv {

// The help window: the Italian manual of the program folder ("pendova.html"), whose sections
// carry anchors named after the windows.
class frmGuida : public QWidget {
    Q_OBJECT
public:
    frmGuida();

    QTextBrowser* txtGuida = nullptr;

    // Opens the manual at a section (empty: its beginning). False, after telling the user,
    // when the manual is missing.
    bool MostraSezione(const QString& anchor = QString());
};

class frmGuida& frmGuida();
bool frmGuidaLoaded();
void Unload_frmGuida();

// The manual's path in the program folder.
QString PercorsoGuida();

} // namespace pdv
