#include "app/frmMain.h"

#include <QCloseEvent>
#include <QTimer>

namespace pdv {

bool frmMain::Form_Load() {
    return false;
}
void frmMain::CreateArrayofCaption() {}
void frmMain::Form_Resize() {}
void frmMain::Form_QueryUnload(int&, int) {}
void frmMain::Form_MouseMove(int, int, double, double) {}
void frmMain::picSplitter_MouseDown(int, int, double, double) {}
void frmMain::picSplitter_MouseMove(int, int, double, double) {}
void frmMain::picSplitter_MouseUp(int, int, double, double) {}
void frmMain::MapMain_MouseDown(int, int, double, double) {}
void frmMain::MapMain_MouseMove(int, int, double, double) {}
bool frmMain::bolEsiste(const QString&) {
    return false;
}
void frmMain::MapLegend1_ItemClick(int, int, int, double, double) {}
void frmMain::MapLegend1_DblClick(int) {}
void frmMain::MapLegend1_VisibilityChanged(int, bool) {}
void frmMain::MapLegend1_LegendRebuilt() {}
void frmMain::MapLegend1_MouseMove(int, int, int, double, double) {}
void frmMain::cboRegioni_Click() {}
void frmMain::fraRegioni_MouseMove() {}
void frmMain::fraScala_MouseMove() {}
void frmMain::sbrMain_MouseMove() {}
void frmMain::tolMain_MouseMove() {}
void frmMain::tolMain_ButtonClick(QAction*) {}
void frmMain::mnuApriProgetto_Click() {}
void frmMain::mnuSalvaProgetto_Click() {}
void frmMain::mnuEsportaMappa_Click() {}
void frmMain::mnuStampaMappa_Click() {}
void frmMain::mnuEsci_Click() {}
void frmMain::mnuVistaGlobale_Click() {}
void frmMain::mnuZoomAvanti_Click() {}
void frmMain::mnuZoomIndietro_Click() {}
void frmMain::mnuZoomPrec_Click() {}
void frmMain::mnuTrova_Click() {}
void frmMain::mnuQuery_Click() {}
void frmMain::mnuElimJoin_Click() {}
void frmMain::mnuApriTabella_Click() {}
void frmMain::mnuTool_Click() {}
void frmMain::mnuInsEtichette_Click() {}
void frmMain::mnuElimEtichette_Click() {}
void frmMain::mnulegenda_Click() {}
void frmMain::mnuGuida_Click() {}
void frmMain::mnuInfo_Click() {}
void frmMain::txtScala_Change() {}
void frmMain::txtScala_Click() {}
void frmMain::txtScala_MouseDown() {}
void frmMain::txtScala_KeyPress(int&) {}
void frmMain::tmrScala_Timer() {}
void frmMain::tmrGrandezza_Timer() {}
void frmMain::Initialize(map::MapControl*, QTimer*, QFrame*) {}
void frmMain::setLayers(map::MapControl*, short) {}
void frmMain::MouseMove(double, double) {}
void frmMain::Timer() {}
void frmMain::No_tip() {}
void frmMain::tmrToolTip_Timer() {}
void frmMain::setPointerPicture(int) {}
void frmMain::WriteDefaultLayerIni() {}
void frmMain::FillRegionList() {}
bool frmMain::CheckSearchable(QString&) {
    return false;
}
void frmMain::zoomAvanti(bool) {}
void frmMain::zoomIndietro() {}
void frmMain::vistaGlobale() {}
void frmMain::zoomPrecedente() {}
void frmMain::stampaMappa() {}
void frmMain::apriTabella(bool) {}
void frmMain::apriLegenda() {}
map::StringList frmMain::IdentifyNationalLayers() {
    return {};
}
map::StringList frmMain::IdentifyRegionalLayers() {
    return {};
}
void frmMain::ShowToolTip(const map::StringList&) {}
void frmMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
}
void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
}
void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
}
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    return QMainWindow::eventFilter(watched, event);
}

} // namespace pdv
