#include "printing/frmStampaNew.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QToolBar>
#include <QWindow>

#include "platform/data/Database.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/win/Printers.h"
#include "platform/win/SingleWindow.h"
#include "printing/BarraAnteprima.h"
#include "printing/RosaDeiVenti.h"
#include "printing/frmModMappa.h"
#include "printing/frmSelTemi.h"
#include "printing/modStampa.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/Utility.h"

static void initPrintingResources() {
    Q_INIT_RESOURCE(printing);
    Q_INIT_RESOURCE(icons);
}

namespace pdv {
namespace {

win::SingleWindow<class frmStampaNew>& instance() {
    static win::SingleWindow<class frmStampaNew> window;
    return window;
}

QWidget* finestraPrincipale() {
    FinestraPrincipale* p = PrincipaleSeEsiste();
    return p ? p->MapMain().window() : nullptr;
}

} // namespace

class frmStampaNew& frmStampaNew() {
    return instance().get([](class frmStampaNew& window) { window.Form_Load(); });
}

class frmStampaNew* frmStampaNewLoaded() {
    return instance().loaded();
}

void Unload_frmStampaNew() {
    instance().unload();
}

std::vector<preview::TextFont> CaratteriPagina() {
    // The titles as the page starts them, the layers' names and the classes of the legends.
    const win::FontChoice titolo = modStampa().fntTitoloMappa;
    return {
        {titolo.face, titolo.size, titolo.bold, titolo.italic, titolo.underline},
        {QStringLiteral("Arial"), 8},
        {QStringLiteral("Small Fonts"), 6},
    };
}

void PreparaCaratteriPagina() {
    for (const preview::TextFont& f : CaratteriPagina())
        preview::MetricsTwips(f).lineSpacing();
}

frmStampaNew::frmStampaNew() {
    initPrintingResources();
    main_ = finestraPrincipale();
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("frmStampaNew"));
    setWindowTitle(QStringLiteral("Anteprima di stampa"));

    Toolbar1 = CreaBarraAnteprima(
        *this,
        {
            {"setup", "Setup stampante", ":/printing/icons/setup.svg"},
            {"print", "Stampa", ":/icons/stampa.svg"},
            {"label", "Proprietà della stampa", ":/icons/label.svg"},
            {"exit", "Esci", ":/icons/uscita.svg"},
        },
        [this](const QString& key) { run([this, key] { Toolbar1_ButtonClick(key); }); });

    VSPrinter = new preview::VSPrinter(this);
    VSPrinter->setToolTip(
        QStringLiteral("Doppio click tasto sinistro, zoomin; tasto destro, zoomout"));
    VSPrinter->setLeftMarginTwips(1440);
    VSPrinter->setRightMarginTwips(1440);
    VSPrinter->setTopMarginTwips(1440);
    VSPrinter->setBottomMarginTwips(1440);

    resize(win::TwipsToPixelsX(4995, this), win::TwipsToPixelsY(5940, this));
    // A person sees more of the page than the designed window shows.
    if (main_)
        resize(std::max(width(), main_->width() * 2 / 3), std::max(height(), main_->height() - 60));
    // Wherever the window system puts it, the whole window stays on the screen; a window made
    // lower for it is made as wide as the page then needs.
    DentroLoSchermo(*this);
    TieniDentroLoSchermo(*this, [this] { FitWidthToPage(); });
}

frmStampaNew::~frmStampaNew() {
    instance().forget(this);
    Form_Unload();
}

// Qt gives a slot no way to pass an error on: the user reads it, and the page stays usable.
void frmStampaNew::run(const std::function<void()>& handler) {
    win::EseguiEvento(handler);
}

QAction* frmStampaNew::Button(const QString& key) const {
    return Toolbar1->findChild<QAction*>(key);
}

void frmStampaNew::Form_Load() {
    if (main_) {
        // Owned by the window it disables, so that a click there never buries the page; not
        // its child, which would disable the page with it.
        if (QWindow* owner = main_->windowHandle()) {
            winId();
            windowHandle()->setTransientParent(owner);
        }
        main_->setEnabled(false);
    }
    VSPrinter->setPreviewOutput(true);
    VSPrinter->setShownPage(1);
    ImpostaCarta();
    modStampa::get().Predefiniti();
    DoGraphics();
    FitWidthToPage();
    caricata_ = true;
}

void frmStampaNew::FitWidthToPage() {
    if (!main_)
        return;
    // As wide as the page needs, so that the main window stays in sight beside it.
    Form_Resize();
    LargaQuantoLaPagina(*this, *VSPrinter, main_->width() * 2 / 3);
}

void frmStampaNew::ImpostaCarta() {
    const int code = win::Printers().DefaultPaperCode();
    if (code == 8 || code == 9)
        VSPrinter->setPaperSizeCode(code);
}

void frmStampaNew::Form_Resize() {
    // The preview fills the window below the tool bar; a window too small for it leaves the
    // preview at no size rather than a negative one.
    const QRect frame = frameGeometry();
    const double w = win::PixelsToTwipsX(frame.width(), this) - 300;
    const double h = win::PixelsToTwipsY(frame.height(), this) - 1000;
    const int top = Toolbar1->sizeHint().height() + win::TwipsToPixelsY(180, this);
    Toolbar1->setGeometry(0, 0, width(), Toolbar1->sizeHint().height());
    VSPrinter->setGeometry(
        win::TwipsToPixelsX(120, this), top,
        std::max(0, win::TwipsToPixelsX(std::max(0.0, w), this)),
        std::max(0, std::min(win::TwipsToPixelsY(std::max(0.0, h), this), height() - top - 8)));
}

void frmStampaNew::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    run([this] { Form_Resize(); });
}

void frmStampaNew::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
}

void frmStampaNew::Toolbar1_ButtonClick(const QString& key) {
    if (key == QLatin1String("setup")) {
        // A cancelled set-up leaves the page as it was.
        const std::optional<win::PrintSetup> chosen = ImpostaStampantePagina(*VSPrinter);
        if (!chosen)
            return;
        const win::HourglassPointer hourglass;
        const auto shape = [this] {
            const preview::PreviewDocument& d = VSPrinter->Document();
            return d.heightTwips > 0 ? d.widthTwips / d.heightTwips : 0.0;
        };
        const double before = shape();
        VSPrinter->setPageOrientation(chosen->orientation - 1);
        VSPrinter->setPrinterDevice(win::Printers().DefaultPrinterName());
        ImpostaCarta();
        DoGraphics();
        // A page turned across needs a wider window, one turned back a narrower one.
        if (shape() != before)
            FitWidthToPage();
    } else if (key == QLatin1String("print")) {
        const win::HourglassPointer hourglass;
        try {
            StampaPagina(*VSPrinter, [this] { DoGraphics(); });
        } catch (const AppError& e) {
            // A print that fails is told in the printer's or the page's own words.
            win::SetDefaultPointer();
            win::MsgBox(e.description(), win::mb::Critical, QStringLiteral("Pendova"));
        }
    } else if (key == QLatin1String("label")) {
        class frmModMappa& dialog = frmModMappa();
        const modStampa& s = modStampa::get();
        dialog.txtTitolo->setText(s.strTitoloMappa);
        dialog.txtNomeTema->setText(s.strTitoloMappa);
        dialog.txtLegenda->setText(s.strTitoloLegenda);
        dialog.exec();
    } else if (key == QLatin1String("exit")) {
        Unload_frmSelTemi();
        Unload();
    }
}

void frmStampaNew::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    hide();
    deleteLater();
}

void frmStampaNew::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    // A page that could not open leaves the layer choice to the user, to try again.
    if (caricata_)
        Unload_frmSelTemi();
    if (main_)
        main_->setEnabled(true);
}

void frmStampaNew::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

// --- the composition --------------------------------------------------------------------

map::StringList frmStampaNew::TemiStampa(std::unique_ptr<data::Database>* appoggio) {
    map::StringList colTemiStampa;
    class frmSelTemi* scelta = frmSelTemiLoaded();
    if (!scelta)
        return colTemiStampa;
    // The aliases of every chosen layer read in one opening of the support database.
    std::unique_ptr<data::Database> database;
    try {
        database = data::Database::open(DatabaseAppoggio::Percorso());
    } catch (const AppError& e) {
        if (e.number() == err::ClipboardBusy)
            throw;
    }
    for (int i = 0; i < scelta->ListCount(); ++i) {
        if (!scelta->Selected(i))
            continue;
        const QString voce = scelta->List(i);
        // A caption without a layer alias is the layer's own name: the legend shows it so.
        QString nome;
        try {
            if (database)
                nome = NomeTemaOriginale(voce, *database);
        } catch (const AppError& e) {
            if (e.number() == err::ClipboardBusy)
                throw;
        }
        if (nome.isEmpty()) {
            nome = TogliParentesi(voce).trimmed();
            const map::LayerList& temi = Principale().MapMain().Layers();
            if (const int at = temi.indexOf(nome); at >= 0)
                nome = temi(at).Name();
        }
        if (!nome.isEmpty())
            colTemiStampa.AddString(nome);
    }
    if (appoggio)
        *appoggio = std::move(database);
    return colTemiStampa;
}

void frmStampaNew::DoGraphics() {
    preview::VSPrinter& vs = *VSPrinter;
    vs.DocumentCommand(preview::VSPrinter::dcBegin);
    if (vs.FailureCode() != 0) {
        QApplication::beep();
        return;
    }
    const bool orizzontale = vs.PageOrientation() == 1;
    const modStampa& s = modStampa::get();
    map::MapControl& mappa = Principale().MapMain();
    const double W = vs.PageWidthTwips();
    const double H = vs.PageHeightTwips();
    QStringList avvisi;
    QRectF disegnata; // where the map picture was drawn

    const auto fontTitolo = [&] {
        vs.setTextFontName(s.fntTitoloMappa.face);
        vs.setTextFontSize(s.fntTitoloMappa.size);
        vs.setTextFontBold(s.fntTitoloMappa.bold);
        vs.setTextFontItalic(s.fntTitoloMappa.italic);
        vs.setTextFontUnderline(s.fntTitoloMappa.underline);
        vs.setTextColour(s.lngColoreTitoloMappa);
    };

    const std::vector<std::pair<QString, std::function<void()>>> passi = {
        {QStringLiteral("cornice"),
         [&] {
             vs.setRightMarginTwips(1000);
             vs.setBoxFillStyle(1);
             vs.DrawBox(700, 700, W - vs.LeftMarginTwips() + 800, H - vs.BottomMarginTwips() + 800);
         }},
        {QStringLiteral("geometria"),
         [&] {
             geometria_ =
                 CalcolaPaginaMappa(orizzontale, W, H, vs.LeftMarginTwips(), vs.RightMarginTwips(),
                                    vs.BottomMarginTwips(), mappa.Width(), mappa.Height());
         }},
        {QStringLiteral("titolo"),
         [&] {
             vs.setCursorX(geometria_.titolo.x());
             vs.setCursorY(geometria_.titolo.y());
             fontTitolo();
             vs.PrintText(s.strTitoloMappa);
         }},
        {QStringLiteral("riquadro"),
         [&] {
             const QRectF& r = geometria_.riquadroMappa;
             varBassoMappa = r.bottom();
             if (orizzontale)
                 varDestraMappa = r.right();
             const QRectF& c = geometria_.corniceMappa;
             vs.DrawBox(c.left(), c.top(), c.right(), c.bottom());
             disegnata = r;
         }},
        {QStringLiteral("mappa"),
         [&] {
             // A picture that cannot be read leaves the frame empty and is reported; the
             // rest of the page is still composed.
             try {
                 const preview::Picture picture = preview::Picture::fromFile(
                     ResolvePathNoCase(AppPath() + QStringLiteral("/Supporto/Temp.emf")));
                 disegnata = preview::FitCentred(geometria_.riquadroMappa, picture.naturalSize());
                 vs.setPictureBox(disegnata.left(), disegnata.top(), disegnata.right(),
                                  disegnata.bottom());
                 vs.PlacePicture(picture);
             } catch (const AppError& e) {
                 if (e.number() == err::ClipboardBusy)
                     throw;
                 avvisi.append(QStringLiteral("L'immagine della mappa non è disponibile: %1")
                                   .arg(e.description()));
             }
         }},
        {QStringLiteral("titolo legenda"),
         [&] {
             if (orizzontale) {
                 vs.setCursorX(W - 1000 - vs.MeasureText(s.strTitoloLegenda));
                 vs.setCursorY(1300);
             } else {
                 vs.setCursorX(1000);
                 vs.setCursorY(varBassoMappa + 200);
             }
             vs.PrintText(s.strTitoloLegenda);
         }},
        {QStringLiteral("nord"),
         [&] {
             if (!s.blnNord)
                 return;
             // Drawn the first time the page shows it: it is off unless the user asks.
             if (imgLogo.isNull())
                 imgLogo = preview::Picture::fromImage(RosaDeiVenti());
             const QRectF& n = geometria_.nord;
             vs.setPictureBox(n.left(), n.top(), n.right(), n.bottom());
             vs.PlacePicture(imgLogo);
         }},
        {QStringLiteral("scala"),
         [&] {
             if (!s.blnScala)
                 return;
             vs.setTextColour(0);
             vs.setCursorX(geometria_.scala.x());
             vs.setCursorY(geometria_.scala.y());
             vs.setTextFontName(QStringLiteral("Arial"));
             vs.setTextFontSize(orizzontale ? 10 : 8);
             // The scale of the map as printed: the ground the picture covers over the
             // width it takes on paper.
             const double terreno = mappa.ToMapDistance(mappa.Width());
             vs.PrintText(QStringLiteral("Scala 1:") +
                          TestoScalaStampata(terreno, disegnata.width()));
         }},
        {QStringLiteral("legende"),
         [&] {
             vs.setBoxFillStyle(0);
             // The legends read the support database the aliases were read from.
             std::unique_ptr<data::Database> appoggio;
             map::StringList colTemiStampa = TemiStampa(&appoggio);
             intYLegenda = geometria_.yLegenda;
             if (orizzontale)
                 DoLegendLandscape(colTemiStampa, appoggio.get());
             else
                 DoLegendPortrait(colTemiStampa, appoggio.get());
         }},
    };

    try {
        for (const auto& [nome, passo] : passi) {
            try {
                if (sondaPasso)
                    sondaPasso(nome);
                passo();
            } catch (const AppError& e) {
                if (e.number() != err::ClipboardBusy)
                    throw;
                attesa521(); // then on with the next step
            }
        }
    } catch (...) {
        // No document stays open: the preview shows what was drawn, a print job is dropped.
        vs.DocumentCommand(vs.PreviewOutput() ? preview::VSPrinter::dcEnd
                                              : preview::VSPrinter::dcAbort);
        throw;
    }
    vs.DocumentCommand(preview::VSPrinter::dcEnd);
    if (!avvisi.isEmpty())
        win::MsgBox(avvisi.join(QLatin1Char('\n')), win::mb::Exclamation,
                    QStringLiteral("Pendova"));
}

} // namespace pdv
