#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "platform/grid/FlexGrid.h"
#include "tables/StatisticheDescrittive.h"

namespace pdv {

// The progress window of the statistics of every numeric column: how many columns are
// summarised and how far the work is.
class WaitForStat : public QWidget {
    Q_OBJECT
public:
    WaitForStat();

    QLabel* Label1 = nullptr;
    QLabel* lbl_totCampi = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lbl_icurCampo = nullptr;
    QLabel* lbl_Campo = nullptr;

    void Form_Resize();

    // How long the window holds before the work starts, in milliseconds: it only makes the
    // user wait, so tests and benchmarks set it to 0.
    static int& AttesaMs();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The statistics window: count, sum, minimum, maximum, range, mean, variance and standard
// deviation of the numeric column chosen in the table window (of every numeric column when
// none is chosen), over the rows the table window shows.
class frmStatistiche : public QWidget {
    Q_OBJECT
public:
    frmStatistiche();
    ~frmStatistiche() override;

    grid::FlexGrid* flxgrdStat = nullptr;
    QPushButton* cmdOk = nullptr;

    // Computes the statistics; bolStatOk says whether it succeeded.
    void Form_Load();
    // Fills the grid from the statistics computed last.
    void CreateFlexStat();
    void Form_Resize();
    void cmdOk_Click();
    void Unload();

    // The columns summarised: caption and statistics, in grid order.
    struct Colonna {
        QString caption;
        Statistiche stat;
    };
    const std::vector<Colonna>& Colonne() const { return colonne_; }
    // Writes the captions and the statistics of `colonne` into the grid; returns the width
    // in twips of its columns together.
    static double RiempiGriglia(grid::FlexGrid& g, const std::vector<Colonna>& colonne);

protected:
    // Escape closes the window, as it closes any dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CalcolaStatistiche(const QString& table);
    void Form_Unload();

    std::vector<Colonna> colonne_;
    bool unloaded_ = false;
};

class frmStatistiche& frmStatistiche();
class frmStatistiche* frmStatisticheIfLoaded();
void Unload_frmStatistiche();

} // namespace pdv
