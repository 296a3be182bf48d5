// The legend editor's class rows and symbols: the grid's click and double-click and the
// preview's double-click open the class-row editor and the symbol editor.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "classification/EditorSimboli.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColore.h"
#include "classification/frmModFlx.h"
#include "fennic/IUserControl1.h"
#include "platform/grid/FlexGrid.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/Pointer.h"
#include "services/Legenda.h"

namespace pdv {
namespace {

// Writes item `index` of a hidden per-class list, adding empty items up to it when the list
// is shorter.
void ScriviVoceLista(ListaNascosta& list, int index, const QString& text) {
    if (index < 0)
        return;
    while (list.ListCount() < index)
        list.AddItem(QString());
    list.RemoveItem(index);
    list.AddItem(text, index);
}

} // namespace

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

void frmClassificazione::ScegliSimbolo(const SimboloScelto& s) {
    if (s.classe >= 0) {
        if (s.stile)
            ScriviVoceLista(lstStili, s.classe, *s.stile);
        if (s.dimensione)
            ScriviVoceLista(lstDimensione, s.classe, *s.dimensione);
        if (s.coloreContorno)
            ScriviVoceLista(lstOutcolor, s.classe, *s.coloreContorno);
        if (s.contorno)
            ScriviVoceLista(lstOutline, s.classe, *s.contorno);
    }
    if (s.spuntaContorno) {
        const QSignalBlocker quiet(chkOutline);
        chkOutline->setChecked(*s.spuntaContorno);
    }
    if (s.riga >= 0 && (s.cella || s.cellaVuota)) {
        flxSimboli->setRow(s.riga);
        flxSimboli->setCol(1);
        // Black goes in as 1: a cell that reads 0 is painted in the grid's own colour.
        if (s.cellaVuota)
            flxSimboli->setCellBackColor(flxSimboli->BackColor());
        else
            flxSimboli->setCellBackColor(*s.cella == 0 ? 1 : *s.cella);
    }
    if (shape) {
        if (s.stileRiempimento)
            shape->SetFillStyle(qint16(*s.stileRiempimento));
        if (s.riempimento)
            shape->SetFillColor(fennic::OleColor(*s.riempimento));
        if (s.sfondo)
            shape->SetBackColor(fennic::OleColor(*s.sfondo));
        if (s.stileBordo)
            shape->SetBorderStyle(qint16(*s.stileBordo));
        if (s.bordo)
            shape->SetBorderColor(qint32(*s.bordo));
    }
    if (s.applica)
        cmdOk->setEnabled(true);
}

} // namespace pdv
