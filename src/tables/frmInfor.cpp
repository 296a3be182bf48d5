#include "tables/frmInfor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "platform/win/ControlUnits.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/Colors.h"
#include "platform/win/EventGuard.h"
#include "platform/win/Pointer.h"
#include "platform/win/SingleWindow.h"
#include "services/Comandi.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/Utility.h"

namespace pdv {
namespace {

win::SingleWindow<class frmInfor>& instance() {
    static win::SingleWindow<class frmInfor> window;
    return window;
}

// The window's frame as designed: borders and caption around the client area, in twips.
// The status bar counts with the frame, so that the lists end above it.
constexpr double kBordi = 120;
constexpr double kTitolo = 420;
constexpr double kLarghezzaMinima = 4770;
constexpr double kLarghezzaProgetto = 6465; // the designed client area
constexpr double kAltezzaMinima = 2910;

// A statistics value as the attribute list shows values: numbers in the user's locale.
QString testoValore(const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale loc = UserLocale();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(value.toDouble(), 'g', 15);
    }
    default:
        return value.toString();
    }
}

} // namespace

// --- the single instance ------------------------------------------------------------------

class frmInfor& frmInfor() {
    return instance().get([](class frmInfor& window) { window.Form_Load(); });
}

bool frmInforLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmInfor() {
    instance().unload();
}

// --- the window -------------------------------------------------------------------------

frmInfor::frmInfor() {
    setObjectName(QStringLiteral("frmInfor"));
    setWindowFlag(Qt::Window);
    const auto x = [this](double twips) { return win::TwipsToPixelsX(twips, this); };
    const auto y = [this](double twips) { return win::TwipsToPixelsY(twips, this); };

    flexnome = new QTableWidget(0, 1, this);
    flexnome->setObjectName(QStringLiteral("flexnome"));
    flexnome->verticalHeader()->hide();
    flexnome->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The highlight is the yellow cell the program paints, not the view's selection.
    flexnome->setSelectionMode(QAbstractItemView::NoSelection);
    flexnome->setWordWrap(false);
    // One column: a row longer than the grid scrolls by pixels (by columns it could not).
    flexnome->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    flexnome->move(0, 0);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setHeaderHidden(false);
    // The values take whatever width the captions leave (AdattaColonneLista).
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setMinimumSectionSize(win::TwipsToPixelsX(300, this));
    ListView1->setTextElideMode(Qt::ElideRight);

    cboCategorie = new QComboBox(this);
    cboCategorie->setObjectName(QStringLiteral("cboCategorie"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    // The designed client area; the lists take their places in the first layout pass.
    const int statusHeight = StatusBar1->sizeHint().height();
    resize(x(kLarghezzaProgetto), y(4125));
    setMinimumSize(x(kLarghezzaMinima - kBordi), y(kAltezzaMinima - kTitolo) + statusHeight);

    setMouseTracking(true);
    flexnome->viewport()->setMouseTracking(true);
    flexnome->viewport()->installEventFilter(this);
    ListView1->viewport()->setMouseTracking(true);
    ListView1->viewport()->installEventFilter(this);
    installEventFilter(this);

    connect(flexnome, &QTableWidget::cellClicked, this, [this](int row, int) {
        flexnome->setCurrentCell(row, 0);
        run(&frmInfor::flexnome_Click);
    });
    // The category handler runs for every change of the selection, by the user or by the
    // program, and for the user's choice of the entry already selected.
    connect(cboCategorie, &QComboBox::currentIndexChanged, this, [this] {
        comboSignalled_ = true;
        run(&frmInfor::cboCategorie_Click);
    });
    connect(cboCategorie, &QComboBox::activated, this, [this] {
        if (!comboSignalled_)
            run(&frmInfor::cboCategorie_Click);
        comboSignalled_ = false;
    });

    RegistraFinestraInfor(&servizi_);
}

frmInfor::~frmInfor() {
    instance().forget(this);
    Form_Unload();
}

// Qt gives a slot no way to pass an error on: the user reads it instead.
void frmInfor::run(void (frmInfor::*handler)()) {
    win::EseguiEvento([this, handler] { (this->*handler)(); });
}

void frmInfor::Form_Load() {
    setWindowTitle(QStringLiteral("Informazioni su... "));
    ListView1->setHeaderLabels({QStringLiteral("Nome del campo"), QStringLiteral("Valore")});

    flexnome->setHorizontalHeaderLabels({QStringLiteral("Tema")});
    flexnome->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    flexnome->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #C0C0C0; }"));
    flexnome->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    flexnome->setColumnWidth(0, win::TwipsToPixelsX(5000, this));

    if (TemaComunitaMontana(Legenda::get().TemaAttivo)) {
        bolRiempimentoCombo = true;
        cboCategorie->setHidden(false);
        try {
            RiempiCombo();
        } catch (...) {
            bolRiempimentoCombo = false;
            throw;
        }
        bolRiempimentoCombo = false;
    } else {
        cboCategorie->setHidden(true);
    }
    Utility::get().intRigaInfor = 1;
}

void frmInfor::RiempiCombo() {
    cboCategorie->clear();
    cboCategorie->addItem(QStringLiteral("<Nessuna categoria>"));
    {
        auto db = DatabaseAppoggio::Apri();
        data::Recordset rs = db->openRecordset(QStringLiteral("SELECT * FROM CATEGORIE"));
        for (; !rs.eof(); rs.moveNext())
            cboCategorie->addItem(rs.text(1));
    }
    SelezionaCategoria(PosizioneCategoria(ModPendova::get().strCodiceCategoria));
}

int frmInfor::PosizioneCategoria(const QString& codice) const {
    const int n = codice.trimmed().toInt();
    if (codice == QLatin1String("00") || n > 12 || n < 0 || n >= cboCategorie->count())
        return 0;
    return n;
}

void frmInfor::SelezionaCategoria(int position) {
    const bool changes = cboCategorie->currentIndex() != position;
    cboCategorie->setCurrentIndex(position);
    if (!changes)
        run(&frmInfor::cboCategorie_Click);
    comboSignalled_ = false;
}

void frmInfor::cboCategorie_Click() {
    if (bolRiempimentoCombo)
        return;
    win::HourglassPointer hourglass;
    const int k = cboCategorie->currentIndex();
    if (k > 0) {
        ListView1->clear();
        const QString tabella = k < 10 ? QStringLiteral("0%1").arg(k) : QString::number(k);
        EvidenziaRiga(Utility::get().intRigaInfor, kColoreRigaEvidenziata);
        // A community without a row in the category's table, or a category without a table,
        // shows an empty list: the window has nothing to say about it.
        try {
            auto db = DatabaseAppoggio::Apri();
            if (db->hasTable(tabella)) {
                data::Recordset rs = db->openRecordset(
                    QStringLiteral("SELECT * FROM [%1] WHERE PROG_MONT = ?").arg(tabella),
                    {Utility::get().strProgMont});
                const QString tema = Legenda::get().TemaAttivo;
                const TabellaStrutture& strutture = ModPendova::get().arrStrutture;
                for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i) {
                    const QString nome = rs.field(i).name;
                    if (nome.toUpper() == QLatin1String("DUMMY"))
                        continue;
                    auto* item = new QTreeWidgetItem(ListView1); // owned by the list
                    item->setText(0, DidascaliaCampo(nome, tema, strutture, tabella));
                    item->setText(1, testoValore(rs.value(i)));
                }
            }
        } catch (const AppError&) {
            ListView1->clear();
        }
        AdattaColonnaLista(0);
    } else {
        const int row = RigaCorrente();
        if (row > 0)
            RiempiListaInfo(Legenda::get().TemaAttivo, row);
    }
}

void frmInfor::flexnome_Click() {
    win::HourglassPointer hourglass;
    Utility& u = Utility::get();
    const int r = RigaCorrente();
    if (r == 0)
        return;
    if (u.intRigaInfor != 0)
        EvidenziaRiga(u.intRigaInfor, kColoreRigaNormale);
    u.intRigaInfor = r;
    flexnome->setCurrentCell(r - 1, 0);

    ListView1->clear();
    const QString tema = Legenda::get().TemaAttivo;
    if (cboCategorie->currentIndex() != 0 && TemaComunitaMontana(tema)) {
        // The feature's own fields are needed only for its community code: they are never
        // painted before the statistics replace them.
        ListView1->setUpdatesEnabled(false);
        try {
            RiempiListaInfo(tema, r);
        } catch (...) {
            ListView1->setUpdatesEnabled(true);
            throw;
        }
        ListView1->setUpdatesEnabled(true);
        cboCategorie_Click();
    } else {
        RiempiListaInfo(tema, r);
    }
    AdattaColonnaLista(0);
}

void frmInfor::flexnome_MouseMove() {
    unsetCursor();
}

void frmInfor::ListView1_MouseMove() {
    unsetCursor();
}

void frmInfor::Form_MouseMove() {
    unsetCursor();
}

int frmInfor::AggiungiRiga(const QString& text) {
    const int row = flexnome->rowCount();
    flexnome->insertRow(row);
    auto* item = new QTableWidgetItem(text); // owned by the grid
    item->setBackground(win::ColorToQColor(kColoreRigaNormale));
    flexnome->setItem(row, 0, item);
    return row + 1;
}

int frmInfor::NumeroRighe() const {
    return flexnome->rowCount();
}

int frmInfor::RigaCorrente() const {
    return flexnome->currentRow() + 1;
}

int frmInfor::ColoreRiga(int row) const {
    const QTableWidgetItem* item = flexnome->item(row - 1, 0);
    return item ? win::ColorFromQColor(item->background().color()) : kColoreRigaNormale;
}

void frmInfor::EvidenziaRiga(int row, int colour) {
    if (row < 1 || row > flexnome->rowCount())
        return;
    flexnome->setCurrentCell(row - 1, 0);
    QTableWidgetItem* item = flexnome->item(row - 1, 0);
    if (!item) {
        item = new QTableWidgetItem(); // owned by the grid
        flexnome->setItem(row - 1, 0, item);
    }
    item->setBackground(win::ColorToQColor(colour));
}

void frmInfor::AdattaColonnaGriglia() {
    const int contents = static_cast<QAbstractItemView*>(flexnome)->sizeHintForColumn(0);
    // As wide as what the grid shows, so that no scroll bar comes for a short row.
    flexnome->setColumnWidth(0, std::max(flexnome->viewport()->width(), contents));
    for (int r = 0; r < flexnome->rowCount(); ++r)
        if (QTableWidgetItem* item = flexnome->item(r, 0))
            item->setToolTip(item->text());
}

std::pair<int, int> frmInfor::LarghezzeColonne(int available, int caption, int value) {
    available = std::max(0, available);
    const int valueNeed = std::clamp(value, 0, available / 2);
    const int captionWidth = std::clamp(caption, 0, available - valueNeed);
    return {captionWidth, available - captionWidth};
}

void frmInfor::AdattaColonneLista() {
    const QHeaderView* header = ListView1->header();
    const auto* view = static_cast<const QAbstractItemView*>(ListView1);
    const auto widest = [&](int column) {
        return std::max(view->sizeHintForColumn(column),
                        header->isHidden() ? 0 : header->sectionSizeHint(column));
    };
    const auto [caption, value] =
        LarghezzeColonne(ListView1->viewport()->width(), widest(0), widest(1));
    ListView1->setColumnWidth(0, caption);
    ListView1->setColumnWidth(1, value);
    // Whatever is cut short of its column shows whole in the tip.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        item->setToolTip(0, item->text(0));
        item->setToolTip(1, item->text(1));
    }
}

QPoint frmInfor::PosizioneAccanto(const QRect& mappa, const QSize& size, const QRect& schermo) {
    // The lower right corner: at the whole view it lies over the sea, clear of the country.
    constexpr int margine = 8;
    QPoint p(mappa.right() - size.width() - margine, mappa.bottom() - size.height() - margine);
    // Taller than the map: its top stays below the map's, off the menus and the tool bar.
    p.setY(std::max(p.y(), mappa.top() + margine));
    // Inside the screen, the top left corner first.
    p.setX(std::max(schermo.left(), std::min(p.x(), schermo.right() + 1 - size.width())));
    p.setY(std::max(schermo.top(), std::min(p.y(), schermo.bottom() + 1 - size.height())));
    return p;
}

double frmInfor::LarghezzaPerContenuto(double lista, double griglia) {
    // The layout gives the list W / 2 + 600 and the grid W / 2 - 750.
    return std::max({kLarghezzaProgetto + kBordi, 2 * (lista - 600), 2 * (griglia + 750)});
}

void frmInfor::AccantoAllaMappa(const QWidget& mappa) {
    const QRect area(mappa.mapToGlobal(QPoint(0, 0)), mappa.size());
    const QScreen* screen = mappa.screen();
    const QRect schermo = screen ? screen->availableGeometry() : area;

    if (!isVisible()) {
        const auto tx = [this](int px) { return win::PixelsToTwipsX(px, this); };
        const QHeaderView* header = ListView1->header();
        const auto* list = static_cast<const QAbstractItemView*>(ListView1);
        const auto widest = [&](int column) {
            return std::max(list->sizeHintForColumn(column), header->sectionSizeHint(column));
        };
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const int lista = widest(0) + widest(1) + 2 * ListView1->frameWidth() + scrollBar + 4;
        const int griglia = static_cast<const QAbstractItemView*>(flexnome)->sizeHintForColumn(0) +
                            2 * flexnome->frameWidth() + scrollBar + 4;
        const double W = LarghezzaPerContenuto(tx(lista), tx(griglia));
        const int width = std::min(win::TwipsToPixelsX(W - kBordi, this), schermo.width() / 2);
        if (width > this->width())
            resize(width, height());
    }
    // Before the first showing the frame is not known yet: allow for a usual one.
    QSize size = frameGeometry().size();
    if (!isVisible())
        size += QSize(2 * 4, 30 + 4);
    move(PosizioneAccanto(area, size, schermo));
}

void frmInfor::Form_Resize() {
    const auto tx = [this](int px) { return win::PixelsToTwipsX(px, this); };
    const auto ty = [this](int px) { return win::PixelsToTwipsY(px, this); };
    const auto x = [this](double twips) { return win::TwipsToPixelsX(twips, this); };
    const auto y = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    if (isMinimized())
        return;

    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);

    // Outer size of the window as designed, in whole twips.
    const double W = std::max(kLarghezzaMinima, std::floor(tx(width()) + kBordi));
    const double H = std::max(kAltezzaMinima, std::floor(ty(height() - statusHeight) + kTitolo));
    const double comboHeight = ty(cboCategorie->sizeHint().height());
    const int gridTop = flexnome->y();
    const int gridLeft = flexnome->x();
    const int listTop = ListView1->y();

    const double listWidth = W / 2 + 600;
    const double listLeft = W / 2 - 700;
    const double gridWidth = listLeft - 50;
    if (!cboCategorie->isHidden()) {
        const double listHeight = H - comboHeight - 700;
        ListView1->setGeometry(x(listLeft), listTop, x(listWidth), y(listHeight));
        flexnome->setGeometry(gridLeft, gridTop, x(gridWidth), y(listHeight));
        cboCategorie->setGeometry(0, y(listHeight + 100), x(W - 100), y(comboHeight));
    } else {
        ListView1->setGeometry(x(listLeft), listTop, x(listWidth), y(H - 520));
        flexnome->setGeometry(gridLeft, gridTop, x(gridWidth), y(H - comboHeight - 210));
    }

    flexnome->setColumnWidth(0, x(std::floor(gridWidth)));
    AdattaColonnaGriglia();
    ModPendova::get().bolInforAperto = true;
    // Scroll bars in both directions, as a long title needs them.
    flexnome->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    flexnome->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AdattaColonnaLista(0);
}

void frmInfor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    try {
        Form_Resize();
    } catch (const AppError&) {
        // A layout that cannot be applied keeps the previous one.
    }
}

void frmInfor::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    deleteLater();
}

void frmInfor::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    RegistraFinestraInfor(nullptr);
    ModPendova& m = ModPendova::get();
    while (!m.colTemiIdentificati.isEmpty())
        m.colTemiIdentificati.removeFirst();
    hide();
    m.bolInforAperto = false;
    Utility::get().intRigaInfor = 1;
    // Whatever closes the window, the main window gets its legend and commands back.
    if (FinestraPrincipale* w = PrincipaleSeEsiste()) {
        w->MapLegend1().setInputEnabled(true);
        AbilitaToolbar(3);
        AbilitaMenu(3);
    }
}

void frmInfor::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

bool frmInfor::eventFilter(QObject* watched, QEvent* event) {
    // A scroll bar that comes or goes, or a new size, changes the width to share.
    if (event->type() == QEvent::Resize && watched == ListView1->viewport())
        AdattaColonneLista();
    if (event->type() == QEvent::Resize && watched == flexnome->viewport())
        AdattaColonnaGriglia();
    if (event->type() == QEvent::MouseMove) {
        if (watched == flexnome->viewport())
            flexnome_MouseMove();
        else if (watched == ListView1->viewport())
            ListView1_MouseMove();
        else if (watched == this)
            Form_MouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pdv
