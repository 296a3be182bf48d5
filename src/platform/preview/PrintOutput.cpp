#include "platform/preview/PrintOutput.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "platform/preview/PreviewPainter.h"
#include "platform/base/AppError.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Pointer.h"
#include "platform/win/Printers.h"

namespace pdv::preview {
namespace {

class SystemOutput : public PrintOutput {
public:
    bool print(const PreviewDocument& document, const QString& device) override {
        if (device.isEmpty() || device == QLatin1String(win::kPdfPrinter)) {
            win::FileDialogOptions options;
            options.title = QString::fromUtf8(win::kPdfPrinter);
            options.filter = QStringLiteral("Documento PDF (*.pdf)|*.pdf");
            options.defaultExt = QStringLiteral("pdf");
            options.fileName = lastPdf_.isEmpty() ? QStringLiteral("Pendova.pdf") : lastPdf_;
            options.flags = win::FileDialogOptions::OverwritePrompt |
                            win::FileDialogOptions::PathMustExist;
            // The user chooses the file with the ordinary pointer, whatever the caller shows.
            const bool hourglass = win::IsHourglass();
            win::SetDefaultPointer();
            const win::FileDialogResult chosen = win::ShowSaveDialog(options);
            if (hourglass)
                win::SetHourglass();
            if (!chosen.accepted || chosen.fileName.isEmpty())
                return false;
            lastPdf_ = chosen.fileName;
            WritePdf(document, chosen.fileName);
            return true;
        }
        const QPrinterInfo info = QPrinterInfo::printerInfo(device);
        if (info.isNull())
            throw AppError(482, QStringLiteral("La stampante %1 non è disponibile.").arg(device));
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("Pendova"));
        PrintDocument(document, printer);
        return true;
    }

private:
    QString lastPdf_;
};

PrintOutput* g_installed = nullptr;

} // namespace

PrintOutput& CurrentPrintOutput() {
    static SystemOutput system;
    return g_installed ? *g_installed : system;
}

void SetPrintOutput(PrintOutput* output) {
    g_installed = output;
}

ScopedPrintOutput::ScopedPrintOutput(PrintOutput& output) : previous_(g_installed) {
    g_installed = &output;
}

ScopedPrintOutput::~ScopedPrintOutput() {
    g_installed = previous_;
}

} // namespace pdv::preview
