#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "platform/preview/PreviewPicture.h"

class QToolBar;
class QAction;

namespace pdv {

namespace preview {
class VSPrinter;
}

// Where the chart goes on its page. `riquadro` is the box the page's rule gives for the
// picture; when it runs past the margins it is scaled down about its top-left corner to fit
// (`ridotto`). The picture is drawn in `immagine`, the largest box of its own proportions in
// `riquadro`. The caption is written at `didascalia`.
struct GeometriaGrafico {
    QRectF regola; // the box as the rule gives it
    QRectF riquadro;
    QRectF immagine;
    QPointF didascalia;
    bool ridotto = false;
};

// The rule of the chart page for a picture of Pw x Ph (hundredths of a millimetre, added to
// twips as they stand), the cursor (X, Y) after the title, on a page of W x H twips with
// margins LM, RM, BM; `altezzaDidascalia` is the height of the caption's line, which must
// stay above the bottom margin too.
GeometriaGrafico CalcolaGeometriaGrafico(int orientation, double W, double H, double LM, double RM,
                                         double BM, double X, double Y, double Pw, double Ph,
                                         double altezzaDidascalia, QSizeF proporzioni = {});

// The chart page ("Preview di stampa"): the chart copied to the clipboard by the chart window,
// under a title and above the chart window's indicator caption, in a page frame. Its tool bar
// changes the printer set-up, prints, opens the title dialog and closes. The chart window and
// the table window are disabled while it is open.
class frmStampaGraph : public QWidget {
    Q_OBJECT
public:
    // `chart`: the chart window that opened the page and is enabled again when it closes.
    explicit frmStampaGraph(QWidget* chart = nullptr);
    ~frmStampaGraph() override;

    QToolBar* Toolbar1 = nullptr;
    preview::VSPrinter* VSPrinter = nullptr;

    void Form_Load(const QString& didascalia);
    void Form_Resize();
    void Toolbar1_ButtonClick(const QString& key);
    // Composes the whole page in the preview (or, without PreviewOutput, for the printer).
    void DoGraphics();
    QAction* Button(const QString& key) const;
    void Unload();

    // The picture taken from the clipboard when the page opened, and its size.
    const preview::Picture& Immagine() const { return picture_; }
    QSizeF DimensioneImmagine() const { return size_; }
    const GeometriaGrafico& Geometria() const { return geometria_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Unload();
    void run(const std::function<void()>& handler);

    preview::Picture picture_;
    QSizeF size_;
    GeometriaGrafico geometria_;
    QPointer<QWidget> chart_;
    QPointer<QWidget> tabella_;
    bool unloaded_ = false;
};

// The chart page, if it is open.
class frmStampaGraph* frmStampaGraphLoaded();
void Unload_frmStampaGraph();

// Opens the chart page for the chart the chart window has just copied to the clipboard:
// `chart` is the chart window (disabled by itself beforehand, enabled again when the page
// closes), `didascalia` the caption of its indicator line. An open page is brought to the
// front as it is.
class frmStampaGraph& ApriStampaGrafico(QWidget* chart, const QString& didascalia);

// The chart window's way to its page (what its "Stampa" opens once the chart is copied): the
// page for `chart` under the caption of its indicator line.
bool ApriPaginaGrafico(class frmChart& chart);

} // namespace pdv
