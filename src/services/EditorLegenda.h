#pragma once

#include <QString>
#include <QStringList>

namespace pdv {

namespace grid {
class FlexGrid;
}

// A list box that is never shown: items of text, added, inserted, removed and read.
class ListaNascosta {
public:
    int ListCount() const { return int(items_.size()); }
    // An item out of range reads as an empty text.
    QString List(int index) const { return items_.value(index); }
    void AddItem(const QString& text, int index = -1) {
        if (index < 0 || index > items_.size())
            items_.append(text);
        else
            items_.insert(index, text);
    }
    void RemoveItem(int index) {
        if (index >= 0 && index < items_.size())
            items_.removeAt(index);
    }
    void Clear() { items_.clear(); }
    const QStringList& items() const { return items_; }

private:
    QStringList items_;
};

// What the layer services reach of the legend editor while it is loaded: its legend grid, its
// hidden per-class lists and the lists and switches that a stored drawing selects. Choosing a
// position or setting a switch runs the editor's own handler, as the user's choice does. The
// editor registers itself for as long as it is loaded; tests register an editor of their own.
class EditorLegenda {
public:
    virtual grid::FlexGrid& flxSimboli() = 0;
    virtual ListaNascosta& lstStili() = 0;
    virtual ListaNascosta& lstDimensione() = 0;
    virtual ListaNascosta& lstOutcolor() = 0;
    virtual ListaNascosta& lstOutline() = 0;

    // cboTipoLegenda: 0 "Singolo simbolo", 1 "Valori unici", 2 "Colori graduati".
    virtual void SelezionaTipoLegenda(int position) = 0;
    // cboCampo (layers other than mountain communities).
    virtual QStringList VociCampo() const = 0;
    virtual void SelezionaCampo(int position) = 0;
    // Runs the field choice again on the field chosen in cboCampo.
    virtual void cboCampo_Click() = 0;
    // cboAltriCampi and the switch chkAltriCampi (mountain communities).
    virtual QStringList VociAltriCampi() const = 0;
    virtual void SelezionaAltriCampi(int position) = 0;
    virtual void AbilitaAltriCampi(bool enabled) = 0;
    virtual void ImpostaAltriCampi(int value) = 0;
    // cboCategorie and cboIndicatori together.
    virtual void AbilitaCategorie(bool enabled) = 0;
    // The single-symbol preview's fill colour.
    virtual void ImpostaColoreAnteprima(long color) = 0;
    // The class-count list of the class-method dialog: position = class count - 1 (0 to
    // 31, -1 for none). Throws AppError 380 for any other position.
    virtual void ImpostaNumeroClassi(int position) = 0;
    // Enables the editor's window.
    virtual void Abilita() = 0;

protected:
    ~EditorLegenda() = default;
};

// The editor registered. Throws AppError 91 while there is none.
EditorLegenda& EditorLegendaAperto();
EditorLegenda* EditorLegendaSeAperto();
void RegistraEditorLegenda(EditorLegenda* editor);

} // namespace pdv
