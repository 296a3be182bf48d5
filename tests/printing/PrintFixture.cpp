#include "PrintFixture.h"

#include <QCoreApplication>
#include <QFile>

#include "platform/map/LayerObj.h"

#include "platform/data/Database.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppPath.h"
#include "printing/frmModMappa.h"
#include "printing/frmSelTemi.h"
#include "printing/frmStampaNew.h"
#include "services/DatabaseAppoggio.h"
#include "services/Utility.h"

namespace pdvtest {

void processDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

PrintFixture::PrintFixture() : folder(QStringLiteral(PENDOVA_SOURCE_DIR "/data")) {
    pdv::ResetSharedState();
    mapSize(9000, 6000);
}

PrintFixture::~PrintFixture() {
    pdv::Unload_frmModMappa();
    pdv::Unload_frmStampaNew();
    pdv::Unload_frmSelTemi();
    processDeferredDeletes();
}

void PrintFixture::loadLayers(const QStringList& layers) {
    for (const QString& name : layers) {
        auto layer = std::make_shared<pdv::map::LayerObj>();
        const QString sub = name.startsWith("cmont_") || name.startsWith("comu_")
                                ? "Italia/" + name.right(2) + "/" + name
                                : "Italia/" + name;
        layer->setFile(folder.file(sub));
        window.map->Layers().Add(layer);
    }
    window.legend->AttachMap(window.map);
    window.legend->RebuildEntries(QString(), nullptr, pdv::DatabaseAppoggio::Percorso(), QString(),
                                  pdv::AppPath());
}

void PrintFixture::mapSize(double widthTwips, double heightTwips) {
    window.map->setGeometry(0, 0, int(widthTwips / 15), int(heightTwips / 15));
}

void PrintFixture::writeIni(const QString& layer, const QStringList& lines) const {
    QFile file(folder.file("Supporto/" + layer + ".ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(("[" + layer + "]\r\n" + lines.join("\r\n") + "\r\n").toLatin1());
}

QStringList PrintFixture::classes(int n) const {
    QString rows;
    for (int k = 0; k < n; ++k)
        rows += QStringLiteral("Classe %1^0^0^0^%2^0^0^0|").arg(k + 1).arg(1000 + k);
    return {"TIPOCLASSIFICAZIONE=1", "CLASSIFICAZIONE=" + rows};
}

void PrintFixture::execSupport(const QString& sql) const {
    auto db = pdv::data::Database::open(pdv::DatabaseAppoggio::Percorso());
    db->execute(sql);
}

class pdv::frmStampaNew& PrintFixture::openPage() {
    class pdv::frmSelTemi& choice = pdv::frmSelTemi();
    choice.cmdStampa_Click();
    EXPECT_NE(pdv::frmStampaNewLoaded(), nullptr);
    return pdv::frmStampaNew();
}

const pdv::preview::PreviewDocument& PrintFixture::document() const {
    return pdv::frmStampaNewLoaded()->VSPrinter->Document();
}

const pdv::preview::PreviewPage& PrintFixture::page() const {
    return document().pages.at(0);
}

std::vector<pdv::preview::PageText> PrintFixture::textsFrom(double x, double y) const {
    std::vector<pdv::preview::PageText> out;
    for (const auto& t : page().texts())
        if (t.x >= x && t.y >= y)
            out.push_back(t);
    return out;
}

} // namespace pdvtest
