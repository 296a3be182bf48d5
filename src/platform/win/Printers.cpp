#include "platform/win/Printers.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPrinterInfo>
#include <future>

#include "platform/base/InAnticipo.h"

namespace pdv::win {
namespace {

int paperCodeOf(QPageSize::PageSizeId id) {
    switch (id) {
    case QPageSize::Letter:
        return 1;
    case QPageSize::Legal:
        return 5;
    case QPageSize::A3:
        return 8;
    case QPageSize::A4:
        return 9;
    case QPageSize::A5:
        return 11;
    default:
        return 0;
    }
}

// What the system says of its printers. Asking CUPS takes a good part of opening a print
// preview: the answer is kept, and asked again where the user chooses a printer.
struct SystemAnswer {
    QStringList names;    // the printers, the default first
    QString defaultName;  // empty when the system names none
    int defaultPaper = 0; // the default printer's paper code
};

SystemAnswer askSystem() {
    SystemAnswer a;
    a.names = QPrinterInfo::availablePrinterNames();
    a.defaultName = QPrinterInfo::defaultPrinterName();
    if (!a.defaultName.isEmpty() && a.names.removeAll(a.defaultName) > 0)
        a.names.prepend(a.defaultName);
    const QString first = !a.defaultName.isEmpty() ? a.defaultName
                          : a.names.isEmpty()      ? QString()
                                                   : a.names.front();
    if (!first.isEmpty())
        a.defaultPaper = paperCodeOf(QPrinterInfo::printerInfo(first).defaultPageSize().id());
    return a;
}

// The answer asked for at start-up, while the user looks at the map.
std::future<SystemAnswer>& askedAhead() {
    static std::future<SystemAnswer> answer;
    return answer;
}

SystemAnswer& systemAnswer() {
    static SystemAnswer answer = [] {
        std::future<SystemAnswer>& ahead = askedAhead();
        return ahead.valid() ? ahead.get() : askSystem();
    }();
    return answer;
}

// The system's printers through Qt, with the session's choice of the set-up dialog on top.
class SystemPrinters : public PrinterQueries {
public:
    QStringList PrinterNames() const override {
        QStringList names = systemAnswer().names;
        names.append(QString::fromUtf8(kPdfPrinter));
        return names;
    }
    QString DefaultPrinterName() const override {
        if (chosen_)
            return chosen_->printer;
        const SystemAnswer& a = systemAnswer();
        if (!a.defaultName.isEmpty())
            return a.defaultName;
        return a.names.isEmpty() ? QString::fromUtf8(kPdfPrinter) : a.names.front();
    }
    int DefaultPaperCode() const override {
        if (chosen_)
            return chosen_->paperCode;
        const QString name = DefaultPrinterName();
        if (name == QLatin1String(kPdfPrinter))
            return 9;
        const SystemAnswer& a = systemAnswer();
        if (!a.names.isEmpty() && name == a.names.front())
            return a.defaultPaper;
        return paperCodeOf(QPrinterInfo::printerInfo(name).defaultPageSize().id());
    }
    int DefaultOrientation() const override { return chosen_ ? chosen_->orientation : 1; }
    void SetDefault(const PrintSetup& setup) override { chosen_ = setup; }
    void Refresh() override { systemAnswer() = askSystem(); }

private:
    std::optional<PrintSetup> chosen_;
};

PrinterQueries* g_installed = nullptr;

} // namespace

PrinterQueries& Printers() {
    static SystemPrinters system;
    return g_installed ? *g_installed : system;
}

void SetPrinters(PrinterQueries* printers) {
    g_installed = printers;
}

ScopedPrinters::ScopedPrinters(PrinterQueries& printers) : previous_(g_installed) {
    g_installed = &printers;
}

ScopedPrinters::~ScopedPrinters() {
    g_installed = previous_;
}

void AskPrintersAhead() {
    base::AvviaInAnticipo<&askedAhead>(askSystem);
}

bool PrinterInstalled() {
    return !Printers().DefaultPrinterName().isEmpty();
}

std::optional<PrintSetup> ShowPrintSetupDialog() {
    return ShowPrintSetupDialog(Printers().DefaultOrientation());
}

std::optional<PrintSetup> ShowPrintSetupDialog(int orientation) {
    PrinterQueries& printers = Printers();
    // A printer added or removed while the program runs is seen where the user chooses one.
    printers.Refresh();
    PrintSetupRequest request;
    request.printers = printers.PrinterNames();
    request.setup.printer = printers.DefaultPrinterName();
    request.setup.paperCode = printers.DefaultPaperCode();
    request.setup.orientation = orientation;
    request.title = QStringLiteral("Imposta stampante");
    std::optional<PrintSetup> chosen = CurrentDialogHost().printSetupDialog(request);
    if (chosen)
        printers.SetDefault(*chosen);
    return chosen;
}

std::optional<std::pair<double, double>> PaperSizeTwips(int paperCode) {
    switch (paperCode) {
    case 1:
        return std::pair{12240.0, 15840.0};
    case 5:
        return std::pair{12240.0, 20160.0};
    case 8:
        return std::pair{16838.0, 23811.0};
    case 9:
        return std::pair{11906.0, 16838.0};
    case 11:
        return std::pair{8391.0, 11906.0};
    default:
        return std::nullopt;
    }
}

} // namespace pdv::win
