#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace pdv {

class Forma;

// "Colori personalizzati": mixes a colour from red, green and blue levels (sliders, or
// numbers confirmed with Enter) and hands it to the symbol being edited. While it is open the
// symbol editor and the legend editor are disabled; they are enabled again however it closes.
class frmRGB : public QWidget {
    Q_OBJECT
public:
    frmRGB();
    ~frmRGB() override;

    QGroupBox* fraColorepers = nullptr;
    QLabel* lblLivelliColore = nullptr;
    QLabel* lblRGBR = nullptr;
    QLabel* lblRGBG = nullptr;
    QLabel* lblRGBB = nullptr;
    QSlider* sldRed = nullptr;
    QSlider* sldGreen = nullptr;
    QSlider* sldBlu = nullptr;
    QLineEdit* txtRed = nullptr;
    QLineEdit* txtGreen = nullptr;
    QLineEdit* txtBlu = nullptr;
    Forma* shpColorePersonalizzato = nullptr;
    QPushButton* cmdPersonalizzaOK = nullptr;
    QPushButton* cmdPersonalizzaDel = nullptr;

    // The last accepted level of each channel.
    qint16 intRed = 0;
    qint16 intGreen = 0;
    qint16 intBlu = 0;

    void Form_Load();
    void sldRed_Change();
    void sldGreen_Change();
    void sldBlu_Change();
    // keyCode: the platform's key code (13 Enter).
    void txtRed_KeyDown(int keyCode);
    void txtGreen_KeyDown(int keyCode);
    void txtBlu_KeyDown(int keyCode);
    void cmdPersonalizzaOK_Click();
    void cmdPersonalizzaDel_Click();
    void Form_Unload();

    // The colour being edited: the swatch, the sliders and the boxes.
    void Semina(long colour);
    // The composed colour: the swatch's back colour.
    long Colore() const;

    void Unload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cursoreMosso(QSlider* slider, QLineEdit* box, qint16& level);
    void casellaConfermata(QSlider* slider, QLineEdit* box, qint16& level, int keyCode);
    void aggiornaAnteprima();

    bool unloaded_ = false;
};

class frmRGB& frmRGB();
bool frmRGBLoaded();
void Unload_frmRGB();

} // namespace pdv
