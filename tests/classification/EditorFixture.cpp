#include "EditorFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "app/Main.h"
#include "app/ModFontLister.h"
#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "classification/frmClassificazione.h"
#include "platform/base/LineWriter.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/IniTema.h"
#include "services/Utility.h"

namespace classtest {

void processDeferredDeletes() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void OnEditor::SetUp() {
    // The control's library and registry as the build installs them beside the program.
    for (const char* name : {"libfennic.so", "controls.reg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(PENDOVA_PROGRAM_DIR "/") + QLatin1String(name),
                                folder.file(QLatin1String(name))));
    pdv::ResetSharedState();
    pdv::ModFontLister::get() = pdv::ModFontLister();
    pdv::app::SetEndProgramHandler([] {});
    main_ = &pdv::frmMain();
    pdv::win::SetDefaultPointer();
    main_->setWindowState(Qt::WindowNoState);
    main_->setGeometry(0, 0, 1000, 700);
    main_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
}

void OnEditor::TearDown() {
    pdv::Unload_frmClassificazione();
    processDeferredDeletes();
    pdv::Unload_frmMain();
    pdv::app::RilasciaCopia();
    pdv::app::SetEndProgramHandler({});
    pdv::win::SetDefaultPointer();
}

int OnEditor::entryOf(const QString& layer) const {
    for (int i = 0; i < main_->MapMain->Layers().Count(); ++i)
        if (main_->MapMain->Layers(i).Name().compare(layer, Qt::CaseInsensitive) == 0)
            return i;
    ADD_FAILURE() << "no layer " << layer.toStdString();
    return -1;
}

class pdv::frmClassificazione& OnEditor::openEditor(const QString& layer) {
    const int i = entryOf(layer);
    main_->MapLegend1->setEntryActive(i, true);
    main_->MapLegend1_ItemClick(i, 1, 0, 0, 0);
    main_->MapLegend1_DblClick(i);
    EXPECT_TRUE(pdv::frmClassificazioneLoaded());
    editor_ = &pdv::frmClassificazione();
    return *editor_;
}

void OnEditor::chooseType(int position) {
    editor_->cboTipoLegenda->setListIndex(position);
}

void OnEditor::chooseField(const QString& caption) {
    const int i = editor_->cboCampo->findText(caption);
    ASSERT_GE(i, 0) << caption.toStdString();
    editor_->cboCampo->setListIndex(i);
}

void OnEditor::apply() {
    ASSERT_TRUE(editor_->cmdOk->isEnabled());
    editor_->cmdOk->click();
}

void OnEditor::closeEditor() {
    editor_->cmdApply->click();
    processDeferredDeletes();
}

QByteArray OnEditor::iniBytes(const QString& layer) const {
    QFile f(pdv::PercorsoIniTema(layer));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString OnEditor::iniValue(const QString& layer, const QString& key) const {
    return pdv::base::ProfileFile::load(pdv::PercorsoIniTema(layer)).value(layer, key);
}

void OnEditor::writeIni(const QString& layer, const QStringList& lines) const {
    pdv::base::WriteTextLines(pdv::PercorsoIniTema(layer), lines);
}

} // namespace classtest
