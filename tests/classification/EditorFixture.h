#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "support/TempProgramFolder.h"

namespace pdv {
class frmMain;
class frmClassificazione;
} // namespace pdv

namespace classtest {

// The program's main window on a copy of the shipped program folder (with the Fennic control
// registered beside the program), loaded with the default project; the legend editor is
// opened on a layer through the legend's double-click.
class OnEditor : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the layer's legend entry active and double-clicks it; the editor that opened.
    pdv::frmClassificazione& openEditor(const QString& layer);
    // Chooses a legend type or a field by its caption, as the user does.
    void chooseType(int position);
    void chooseField(const QString& caption);
    void apply();
    void closeEditor();

    // The layer's settings file: its whole text, a key.
    QByteArray iniBytes(const QString& layer) const;
    QString iniValue(const QString& layer, const QString& key) const;
    void writeIni(const QString& layer, const QStringList& lines) const;
    int entryOf(const QString& layer) const;

    pdvtest::TempProgramFolder folder{QStringLiteral(PENDOVA_SOURCE_DIR "/data")};
    pdv::frmMain* main_ = nullptr;
    pdv::frmClassificazione* editor_ = nullptr;
};

void processDeferredDeletes();

} // namespace classtest
