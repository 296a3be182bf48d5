// The legend editor's class rows and symbols: the grid's click and double-click and the
// preview's double-click open the class-row editor and the symbol editor.
#include <QLabel>
#include <QLineEdit>

#include "classification/EditorSimboli.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColore.h"
#include "classification/frmModFlx.h"
#include "platform/grid/FlexGrid.h"
#include "platform/win/Pointer.h"
#include "services/Legenda.h"

namespace pdv {

// The symbol editor on the single symbol, in the mode the legend type left.
void frmClassificazione::ShapeClick1_DblClick() {
    win::HourglassPointer hourglass;
    MostraFrmColore(*this);
    Legenda::get().gColoreAperto = true;
}

// A click on the value or the label of a class opens "Modifica Valori" on it.
void frmClassificazione::flxSimboli_Click() {
    Legenda& leg = Legenda::get();
    leg.gRigaSimboli = flxSimboli->Row();
    const int col = flxSimboli->Col();
    const int row = leg.gRigaSimboli;
    if ((col != 3 && col != 4) || row < 2 || row % 2 != 0)
        return;
    const QString value = flxSimboli->TextMatrix(row, 3);
    const QString label = flxSimboli->TextMatrix(row, 4);
    const int t = leg.TipoLegenda.toInt();
    const bool classi = t == 2 || t == 3 || t == 4;
    if (!classi && t != 1 && t != 5)
        return;
    class frmModFlx& dialog = frmModFlx();
    if (classi) {
        const EstremiClasse bounds = DividiValoreClasse(value);
        dialog.txtEstremoInferiore->setText(bounds.inferiore);
        dialog.txtEstremoSuperiore->setText(bounds.superiore);
    } else {
        dialog.txtValoreUnico->setText(value);
        dialog.txtValoreUnico->setEnabled(false);
    }
    dialog.txtLabel->setText(label);
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.txtEstremoInferiore,
                                                      dialog.txtEstremoSuperiore, dialog.lblDa,
                                                      dialog.lblA})
        w->setVisible(classi);
    dialog.txtValoreUnico->setVisible(!classi);
    dialog.lblValore->setVisible(!classi);
    dialog.txtLabel->show();
    // Modal and owned by this window, which it keeps from being used while it is open.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    (classi ? dialog.txtEstremoInferiore : dialog.txtLabel)->setFocus();
    if (classi)
        dialog.txtEstremoInferiore_GotFocus();
}

// A double click on a class's swatch opens the symbol editor on that class.
void frmClassificazione::flxSimboli_DblClick() {
    win::HourglassPointer hourglass;
    Legenda& leg = Legenda::get();
    leg.gRigaSimboli = flxSimboli->Row();
    const int row = leg.gRigaSimboli;
    if (flxSimboli->Col() != 1 || row < 2 || row % 2 != 0)
        return;
    leg.gSimboliPerClasse = true;
    // An editor open on another class closes first and opens again on this one.
    if (leg.gColoreAperto || frmColoreLoaded())
        Unload_frmColore();
    MostraFrmColore(*this);
}

} // namespace pdv
