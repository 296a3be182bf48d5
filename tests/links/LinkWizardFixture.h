#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <vector>

#include "links/ListMdb.h"
#include "services/FakeMainWindow.h"
#include "support/DbfFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

namespace linktest {

// The link wizard on a copy of the shipped program folder: the regions among four layers of
// the main window's map, hidden, the active layer; a source folder outside the program
// folder whose name holds an apostrophe.
class LinkWizard : public ::testing::Test {
protected:
    void SetUp() override;

    // The whole file, or "<missing>".
    static QByteArray bytes(const QString& path);
    // The position of field `name` in a table read back, -1 when absent.
    static int column(const dbftest::Table& t, const QString& name);

    // A dBase source of the regions' codes: COD_REG, NOME (clashes with the layer), ABIT, DATA.
    void dbaseSource(const QString& name, const QString& rows);

    pdv::ListMdb* open();
    // Steps 1 and 2 for a file source: the option, the file dialog, the field table.
    void toGrid(pdv::ListMdb& w, QRadioButton* option, const QString& file);
    std::vector<QVariantList> rows(const QString& sql);
    QStringList layerFields();
    QStringList layerFieldsOf(const QString& dir);
    std::vector<QVariantList> layerRowsOf(const QString& dir, const QString& sql);
    std::vector<QVariantList> layerRows(const QString& sql);
    // Puts the layer `name` of `dir` on the map at `pos` among other layers, shown or hidden,
    // and makes it the active layer the wizard works on.
    void activeLayer(const QString& dir, const QString& name, int pos, bool visible);
    void addLayer(const QString& file);
    // The three steps with the source's first included text field and the layer's field
    // of caption `link`, then "Fine".
    // `messages` message boxes are expected after "Fine".
    void join(QRadioButton* pdv::ListMdb::*option, const QString& file, const QString& link,
              int messages = 0);
    QStringList texts();

    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    pdvtest::FakeMainWindow window;
    pdvtest::ScriptedDialogs dialogs;
    QTemporaryDir elsewhere;
    QString source, table;
    QByteArray pristine;
    int position = -1;
};

} // namespace linktest
