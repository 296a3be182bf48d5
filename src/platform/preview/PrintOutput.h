#pragma once

#include <QString>

#include "platform/preview/PreviewDocument.h"

namespace pdv::preview {

// Where an ended document goes when the preview prints instead of showing: the system's
// printer by its device name, or, for the PDF printer, a PDF file the user names. Tests
// install an output of their own that keeps the documents.
class PrintOutput {
public:
    virtual ~PrintOutput() = default;
    // Prints the document on `device`. False when the user gave up (no file chosen).
    // Throws AppError when the printer or the file fails.
    virtual bool print(const PreviewDocument& document, const QString& device) = 0;
};

// The output in use: the one installed last, else the system's.
PrintOutput& CurrentPrintOutput();
void SetPrintOutput(PrintOutput* output);

class ScopedPrintOutput {
public:
    explicit ScopedPrintOutput(PrintOutput& output);
    ~ScopedPrintOutput();
    ScopedPrintOutput(const ScopedPrintOutput&) = delete;
    ScopedPrintOutput& operator=(const ScopedPrintOutput&) = delete;

private:
    PrintOutput* previous_;
};

} // namespace pdv::preview
