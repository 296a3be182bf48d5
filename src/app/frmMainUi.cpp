#include "app/frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"

namespace pdv {
namespace {

QString icon(const QString& name) {
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

} // namespace

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    auto item = [this](QMenu* menu, QAction*& action, const QString& caption,
                       const QString& iconName) {
        action = menu->addAction(caption);
        if (!iconName.isEmpty())
            action->setIcon(QIcon(icon(iconName)));
    };

    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    item(mnuFile, mnuApriProgetto, QStringLiteral("&Apri Progetto"), QStringLiteral("apri"));
    item(mnuFile, mnuSalvaProgetto, QStringLiteral("&Salva Progetto"), QStringLiteral("salva"));
    mnuBar1 = mnuFile->addSeparator();
    item(mnuFile, mnuEsportaMappa, QStringLiteral("Es&porta mappa"), QStringLiteral("esporta"));
    item(mnuFile, mnuStampaMappa, QStringLiteral("S&tampa mappa"), QStringLiteral("stampa"));
    mnuBar2 = mnuFile->addSeparator();
    item(mnuFile, mnuEsci, QStringLiteral("&Esci"), QStringLiteral("uscita"));

    mnuVisualizza = bar->addMenu(QStringLiteral("&Visualizza"));
    mnuVisualizza->setObjectName(QStringLiteral("mnuVisualizza"));
    item(mnuVisualizza, mnuVistaGlobale, QStringLiteral("Vista &globale"),
         QStringLiteral("totale"));
    mnuBar3 = mnuVisualizza->addSeparator();
    item(mnuVisualizza, mnuZoomAvanti, QStringLiteral("Zoom &avanti"), QStringLiteral("zoominfix"));
    item(mnuVisualizza, mnuZoomIndietro, QStringLiteral("Zoom &indietro"),
         QStringLiteral("zoomoutfix"));
    item(mnuVisualizza, mnuZoomPrec, QStringLiteral("Zoom &precedente"),
         QStringLiteral("zoomprec"));

    mnuUtilita = bar->addMenu(QStringLiteral("&Utilità"));
    mnuUtilita->setObjectName(QStringLiteral("mnuUtilita"));
    item(mnuUtilita, mnuTrova, QStringLiteral("&Trova"), QStringLiteral("cerca"));
    item(mnuUtilita, mnuQuery, QStringLiteral("&Query builder"), QStringLiteral("query"));
    item(mnuUtilita, mnuElimJoin, QStringLiteral("Elimina &Join"), QStringLiteral("elimjoin"));
    item(mnuUtilita, mnuApriTabella, QStringLiteral("&Apri tabella"), QStringLiteral("dbf"));
    item(mnuUtilita, mnuTool, QStringLiteral("Abilita/&disabilita tooltips"),
         QStringLiteral("tooltip"));
    mnuBar4 = mnuUtilita->addSeparator();
    item(mnuUtilita, mnuInsEtichette, QStringLiteral("&Inserisci etichette"),
         QStringLiteral("label"));
    item(mnuUtilita, mnuElimEtichette, QStringLiteral("&Elimina etichette"),
         QStringLiteral("nolabel"));
    mnuBar5 = mnuUtilita->addSeparator();
    item(mnuUtilita, mnulegenda, QStringLiteral("Editor della &legenda"),
         QStringLiteral("legenda"));

    mnuHelp = bar->addMenu(QStringLiteral("&?"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    item(mnuHelp, mnuGuida, QStringLiteral("&Guida in linea"), QStringLiteral("guida"));
    mnuGuida->setShortcut(QKeySequence(Qt::Key_F1));
    mnuGuida->setShortcutContext(Qt::ApplicationShortcut);
    mnuBar6 = mnuHelp->addSeparator();
    item(mnuHelp, mnuInfo, QStringLiteral("Informazioni su..."), QStringLiteral("pendova"));

    const std::pair<QAction*, const char*> names[] = {
        {mnuApriProgetto, "mnuApriProgetto"},
        {mnuSalvaProgetto, "mnuSalvaProgetto"},
        {mnuBar1, "mnuBar1"},
        {mnuEsportaMappa, "mnuEsportaMappa"},
        {mnuStampaMappa, "mnuStampaMappa"},
        {mnuBar2, "mnuBar2"},
        {mnuEsci, "mnuEsci"},
        {mnuVistaGlobale, "mnuVistaGlobale"},
        {mnuBar3, "mnuBar3"},
        {mnuZoomAvanti, "mnuZoomAvanti"},
        {mnuZoomIndietro, "mnuZoomIndietro"},
        {mnuZoomPrec, "mnuZoomPrec"},
        {mnuTrova, "mnuTrova"},
        {mnuQuery, "mnuQuery"},
        {mnuElimJoin, "mnuElimJoin"},
        {mnuApriTabella, "mnuApriTabella"},
        {mnuTool, "mnuTool"},
        {mnuBar4, "mnuBar4"},
        {mnuInsEtichette, "mnuInsEtichette"},
        {mnuElimEtichette, "mnuElimEtichette"},
        {mnuBar5, "mnuBar5"},
        {mnulegenda, "mnulegenda"},
        {mnuGuida, "mnuGuida"},
        {mnuBar6, "mnuBar6"},
        {mnuInfo, "mnuInfo"},
    };
    for (const auto& [action, name] : names)
        action->setObjectName(QString::fromLatin1(name));
}

void frmMain::buildToolBar() {
    using Style = win::ToolBar::Style;
    tolMain = new win::ToolBar(colMain);
    tolMain->setObjectName(QStringLiteral("tolMain"));
    tolMain->setIconSize(QSize(20, 20));
    auto add = [this](const char* key, Style style, const QString& tooltip) {
        const QString k = QString::fromLatin1(key);
        tolMain->AddButton(k, style, tooltip, icon(k));
    };
    add("apri", Style::Button, QStringLiteral("Apri Progetto"));
    add("salva", Style::Button, QStringLiteral("Salva Progetto"));
    add("stampa", Style::Button, QStringLiteral("Stampa la mappa"));
    tolMain->AddSeparator();
    add("totale", Style::Button, QStringLiteral("Vista globale"));
    add("cerca", Style::Button, QStringLiteral("Trova"));
    add("query", Style::Button, QStringLiteral("Query Builder"));
    tolMain->AddSeparator();
    add("tooltip", Style::Check, QStringLiteral("Abilita/disabilita tooltips"));
    tolMain->AddSeparator();
    add("info", Style::Group, QStringLiteral("Informazioni"));
    add("zoomin", Style::Group, QStringLiteral("Zoom in proporzionale"));
    add("zoomout", Style::Group, QStringLiteral("Zoom out proporzionale"));
    add("pan", Style::Group, QStringLiteral("Pan"));
    tolMain->AddSeparator();
    add("zoomtema", Style::Button, QStringLiteral("Zoom al tema"));
    add("zoominfix", Style::Button, QStringLiteral("Zoom in fisso"));
    add("zoomoutfix", Style::Button, QStringLiteral("Zoom out fisso"));
    add("zoomprec", Style::Button, QStringLiteral("Zoom alla vista precedente"));
    tolMain->AddSeparator();
    add("label", Style::Button, QStringLiteral("Aggiungi etichette"));
    add("nolabel", Style::Button, QStringLiteral("Rimuovi etichette"));
    tolMain->AddSeparator();
    add("legenda", Style::Button, QStringLiteral("Editor della legenda"));
    add("esporta", Style::Button, QStringLiteral("Esporta mappa"));
    tolMain->AddSeparator();
    add("dbf", Style::Button, QStringLiteral("Accesso alla tabella"));
    tolMain->AddSeparator();
    add("uscita", Style::Button, QStringLiteral("Esce dall'applicazione"));
}

void frmMain::buildCoolBar() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    colMain = new QWidget(client);
    colMain->setObjectName(QStringLiteral("colMain"));
    buildToolBar();

    fraRegioni = new QFrame(colMain);
    fraRegioni->setObjectName(QStringLiteral("fraRegioni"));
    auto* regionLayout = new QHBoxLayout(fraRegioni);
    regionLayout->setContentsMargins(4, 0, 4, 0);
    cboRegioni = new QComboBox(fraRegioni);
    cboRegioni->setObjectName(QStringLiteral("cboRegioni"));
    cboRegioni->setMinimumContentsLength(22);
    cboRegioni->setMaxVisibleItems(21);
    regionLayout->addWidget(cboRegioni);
    lstCodiciRegione = new QListWidget(this);
    lstCodiciRegione->setObjectName(QStringLiteral("lstCodiciRegione"));
    lstCodiciRegione->hide();

    fraScala = new QFrame(colMain);
    fraScala->setObjectName(QStringLiteral("fraScala"));
    auto* scaleLayout = new QHBoxLayout(fraScala);
    scaleLayout->setContentsMargins(4, 0, 4, 0);
    lblScala = new QLabel(QStringLiteral("Scala 1:"), fraScala);
    lblScala->setObjectName(QStringLiteral("lblScala"));
    txtScala = new app::TextBox(QStringLiteral("0"), fraScala);
    txtScala->setObjectName(QStringLiteral("txtScala"));
    txtScala->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scaleLayout->addWidget(lblScala);
    scaleLayout->addWidget(txtScala, 1);

    // One band: the tool bar, then the region list; the scale frame keeps to the right edge
    // (the layout moves it).
    const QSize bar = tolMain->sizeHint();
    const int bandHeight = win::TwipsToPixelsY(750, this);
    tolMain->setGeometry(0, std::max(0, (bandHeight - bar.height()) / 2), bar.width(),
                         bar.height());
    const QSize region = fraRegioni->sizeHint();
    fraRegioni->setGeometry(bar.width() + 6, std::max(0, (bandHeight - region.height()) / 2),
                            region.width(), region.height());
    const int scaleHeight = std::max(fraScala->sizeHint().height(), region.height());
    fraScala->setGeometry(0, std::max(0, (bandHeight - scaleHeight) / 2),
                          win::TwipsToPixelsX(2700, this), scaleHeight);
}

void frmMain::buildClientArea() {
    QWidget* client = centralWidget();
    MapLegend1 = new legend::LegendControl(client);
    MapLegend1->setObjectName(QStringLiteral("MapLegend1"));
    picSplitter = new QFrame(client);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setCursor(Qt::SplitHCursor);
    picSplitter->setAutoFillBackground(true);
    MapMain = new map::MapControl(client);
    MapMain->setObjectName(QStringLiteral("MapMain"));
    picMappa = new QLabel(client);
    picMappa->setObjectName(QStringLiteral("picMappa"));
    picMappa->setAutoFillBackground(true);
    picMappa->hide();

    picToolTip = new QFrame(client);
    picToolTip->setObjectName(QStringLiteral("picToolTip"));
    picToolTip->setFrameShape(QFrame::Box);
    picToolTip->setAutoFillBackground(true);
    for (size_t k = 0; k < lbl_desc.size(); ++k) {
        lbl_desc[k] = new QLabel(picToolTip);
        lblToolTip[k] = new QLabel(picToolTip);
    }
    picToolTip->hide();

    sbrMain = new win::StatusBar(this);
    sbrMain->setObjectName(QStringLiteral("sbrMain"));
    sbrMain->AddPanel(QStringLiteral("coord"), 1);
    setStatusBar(sbrMain);

    // Design positions, in twips; the layout moves them when the window is resized.
    win::PlaceTwips(colMain, 60, 0, 10515, 750);
    win::PlaceTwips(MapLegend1, 15, 855, 3795, 6180);
    win::PlaceTwips(picSplitter, 3795, 855, 60, 6180);
    win::PlaceTwips(MapMain, 3855, 855, 6705, 6180);
    picSplitter->lower();
}

void frmMain::connectEvents() {
    connect(tolMain, &win::ToolBar::ButtonClick, this, &frmMain::tolMain_ButtonClick);
    const std::pair<QAction*, void (frmMain::*)()> menus[] = {
        {mnuApriProgetto, &frmMain::mnuApriProgetto_Click},
        {mnuSalvaProgetto, &frmMain::mnuSalvaProgetto_Click},
        {mnuEsportaMappa, &frmMain::mnuEsportaMappa_Click},
        {mnuStampaMappa, &frmMain::mnuStampaMappa_Click},
        {mnuEsci, &frmMain::mnuEsci_Click},
        {mnuVistaGlobale, &frmMain::mnuVistaGlobale_Click},
        {mnuZoomAvanti, &frmMain::mnuZoomAvanti_Click},
        {mnuZoomIndietro, &frmMain::mnuZoomIndietro_Click},
        {mnuZoomPrec, &frmMain::mnuZoomPrec_Click},
        {mnuTrova, &frmMain::mnuTrova_Click},
        {mnuQuery, &frmMain::mnuQuery_Click},
        {mnuElimJoin, &frmMain::mnuElimJoin_Click},
        {mnuApriTabella, &frmMain::mnuApriTabella_Click},
        {mnuTool, &frmMain::mnuTool_Click},
        {mnuInsEtichette, &frmMain::mnuInsEtichette_Click},
        {mnuElimEtichette, &frmMain::mnuElimEtichette_Click},
        {mnulegenda, &frmMain::mnulegenda_Click},
        {mnuGuida, &frmMain::mnuGuida_Click},
        {mnuInfo, &frmMain::mnuInfo_Click},
    };
    for (const auto& [action, handler] : menus) {
        connect(action, &QAction::triggered, this, [this, run = handler] {
            // A command whose service fails says so and leaves the program running.
            win::EseguiEvento([this, run] { (this->*run)(); });
        });
    }

    connect(MapMain, &map::MapControl::MouseDown, this, &frmMain::MapMain_MouseDown);
    connect(MapMain, &map::MapControl::MouseMove, this, &frmMain::MapMain_MouseMove);
    connect(MapLegend1, &legend::LegendControl::ItemClick, this, &frmMain::MapLegend1_ItemClick);
    connect(MapLegend1, &legend::LegendControl::DblClick, this, &frmMain::MapLegend1_DblClick);
    connect(MapLegend1, &legend::LegendControl::VisibilityChanged, this,
            &frmMain::MapLegend1_VisibilityChanged);
    connect(MapLegend1, &legend::LegendControl::LegendRebuilt, this,
            &frmMain::MapLegend1_LegendRebuilt);
    connect(MapLegend1, &legend::LegendControl::MouseMove, this, &frmMain::MapLegend1_MouseMove);

    // The region list's click comes with every change of the selection, by the user or by
    // the program, and with the user's choice of the entry already selected.
    connect(cboRegioni, &QComboBox::currentIndexChanged, this, [this] {
        regionIndexSignalled_ = true;
        cboRegioni_Click();
    });
    connect(cboRegioni, &QComboBox::activated, this, [this] {
        if (!regionIndexSignalled_)
            cboRegioni_Click();
        regionIndexSignalled_ = false;
    });

    connect(txtScala, &QLineEdit::textChanged, this, &frmMain::txtScala_Change);
    connect(txtScala, &app::TextBox::MouseDown, this, &frmMain::txtScala_MouseDown);
    connect(txtScala, &app::TextBox::Click, this, &frmMain::txtScala_Click);
    connect(txtScala, &app::TextBox::KeyPress, this, &frmMain::txtScala_KeyPress);
    connect(tmrScala, &QTimer::timeout, this, &frmMain::tmrScala_Timer);
    connect(tmrGrandezza, &QTimer::timeout, this, &frmMain::tmrGrandezza_Timer);
    connect(tmrToolTip, &QTimer::timeout, this, &frmMain::tmrToolTip_Timer);

    for (QObject* watched : std::initializer_list<QObject*>{picSplitter, fraRegioni, fraScala,
                                                            sbrMain, tolMain, centralWidget()})
        watched->installEventFilter(this);
    centralWidget()->setMouseTracking(true);
    fraRegioni->setMouseTracking(true);
    fraScala->setMouseTracking(true);
    sbrMain->setMouseTracking(true);
    tolMain->setMouseTracking(true);
}

} // namespace pdv
