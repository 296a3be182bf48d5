#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/win/DialogHost.h"

namespace pdv::win {

// The printers the program can print to. The system's printers come from CUPS through Qt;
// where the system has none, the program still prints, to a PDF file: the printer
// kPdfPrinter then stands in for the default printer. Tests install printers of their own
// (ScopedPrinters) to say that none, or a given one, is installed.
inline constexpr const char* kPdfPrinter = "Stampa su file PDF";

class PrinterQueries {
public:
    virtual ~PrinterQueries() = default;
    // The printers to choose from, the default first.
    virtual QStringList PrinterNames() const = 0;
    // The default printer's device name; empty when no printer is installed.
    virtual QString DefaultPrinterName() const = 0;
    // The default printer's paper, as the system's paper codes (1 Letter, 5 Legal, 8 A3,
    // 9 A4, 11 A5); 0 when it is none of them.
    virtual int DefaultPaperCode() const = 0;
    // The default orientation: 1 portrait, 2 landscape.
    virtual int DefaultOrientation() const = 0;
    // Makes the choice of the print set-up dialog the default of this session.
    virtual void SetDefault(const PrintSetup& setup) = 0;
    // Asks the system again for its printers (the print set-up dialog does, as it opens).
    virtual void Refresh() {}
};

// The printers in use: the ones installed last, else the system's.
PrinterQueries& Printers();
// Installs printers (not owned); nullptr puts the system's back.
void SetPrinters(PrinterQueries* printers);

class ScopedPrinters {
public:
    explicit ScopedPrinters(PrinterQueries& printers);
    ~ScopedPrinters();
    ScopedPrinters(const ScopedPrinters&) = delete;
    ScopedPrinters& operator=(const ScopedPrinters&) = delete;

private:
    PrinterQueries* previous_;
};

// Asks the system for its printers on a thread of its own, so that the first print command
// finds the answer ready (CUPS takes a good part of opening the first print preview).
// Called once at start-up, before anything else asks for printers.
void AskPrintersAhead();

// A printer is installed: the default printer has a name.
bool PrinterInstalled();

// The print set-up dialog on the default printer, its paper and orientation; the choice
// becomes the default. No value after a cancel, and then nothing changes.
std::optional<PrintSetup> ShowPrintSetupDialog();
// The same dialog opened on `orientation` (1 portrait, 2 landscape) instead of the default's,
// for a page that has an orientation of its own.
std::optional<PrintSetup> ShowPrintSetupDialog(int orientation);

// Page sizes in twips (portrait) of the system's paper codes; nothing for an unknown code.
std::optional<std::pair<double, double>> PaperSizeTwips(int paperCode);

} // namespace pdv::win
