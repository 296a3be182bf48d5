#pragma once

#include <QStringList>
#include <vector>

#include "platform/preview/PrintOutput.h"
#include "platform/win/Printers.h"

namespace pdvtest {

// Printers for a test: none, or one named printer with a paper, installed while the object
// lives. The set-up dialog's choice becomes the default, as with the system's printers.
class FakePrinters : public pdv::win::PrinterQueries {
public:
    explicit FakePrinters(QString name = QStringLiteral("Laser d'ufficio"), int paperCode = 9)
        : name_(std::move(name)), paper_(paperCode), scope_(*this) {}

    QStringList PrinterNames() const override {
        return name_.isEmpty() ? QStringList() : QStringList{name_};
    }
    QString DefaultPrinterName() const override { return name_; }
    int DefaultPaperCode() const override { return paper_; }
    int DefaultOrientation() const override { return orientation_; }
    void SetDefault(const pdv::win::PrintSetup& setup) override {
        name_ = setup.printer;
        paper_ = setup.paperCode;
        orientation_ = setup.orientation;
    }

private:
    QString name_;
    int paper_;
    int orientation_ = 1;
    pdv::win::ScopedPrinters scope_;
};

// A printer that keeps what it was sent, installed while the object lives.
class RecordingPrintOutput : public pdv::preview::PrintOutput {
public:
    RecordingPrintOutput() : scope_(*this) {}
    bool print(const pdv::preview::PreviewDocument& document, const QString& device) override {
        documents.push_back(document);
        devices.append(device);
        return true;
    }
    std::vector<pdv::preview::PreviewDocument> documents;
    QStringList devices;

private:
    pdv::preview::ScopedPrintOutput scope_;
};

} // namespace pdvtest
