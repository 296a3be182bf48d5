#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "platform/chart/ChartControl.h"

namespace pdv {

// The chart window: the chart the table window draws from its selected rows. A click on a
// series recolours it; a pie's labels switch between percentages and values; "&Stampa"
// hands the chart's picture to the chart page. While it is open the table window is
// disabled; however it closes, the table window is enabled again.
class frmChart : public QWidget {
    Q_OBJECT
public:
    frmChart();
    ~frmChart() override;

    chart::ChartControl* MSChart1 = nullptr;
    QLabel* lbl_indice = nullptr;
    QLineEdit* txt_ctrl = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1[2] = {nullptr, nullptr}; // "Percentuali", "Valori"
    QPushButton* cmd_preview = nullptr;
    QPushButton* cmd_chiudi = nullptr;

    void Form_Load();
    void Form_Resize();
    void cmd_chiudi_Click();
    void cmd_preview_Click();
    void Option1_Click(int Index);
    void MSChart1_SeriesSelected(int Series, int MouseFlags);
    void Unload();

    // The label style of a pie's slices: percentages (content 2) or values (content 1).
    static chart::DataPointLabel StileEtichettaTorta(bool percentuali);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Unload();
    bool unloaded_ = false;
    bool layingOut_ = false;
};

class frmChart& frmChart();
class frmChart* frmChartIfLoaded();
void Unload_frmChart();

// The chart page registers how it opens on the chart window (it reads the picture that
// "&Stampa" leaves on the clipboard); it returns whether the page is open. With none
// registered the chart stays on the clipboard and the user is told so.
void RegistraPaginaGrafico(std::function<bool(class frmChart&)> apri);

} // namespace pdv
