#include "services/ListaInfo.h"

#include <QTreeWidget>

#include "platform/map/MapControl.h"
#include "platform/map/MapError.h"
#include "platform/base/AppError.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/Utility.h"

namespace pdv {
namespace {

FinestraInfor* gInfor = nullptr;

FinestraInfor& infor() {
    if (!gInfor)
        throw AppError(err::ObjectMissing,
                       QStringLiteral("La finestra Informazioni non è aperta."));
    return *gInfor;
}

constexpr int kGiallo = 244 + 244 * 256 + 40 * 65536; // RGB(244, 244, 40)

} // namespace

void RegistraFinestraInfor(FinestraInfor* window) {
    gInfor = window;
}

QString ValoreInfo(const QString& value) {
    qsizetype p = value.indexOf(QLatin1String(".00000"));
    if (p < 0)
        p = value.indexOf(QLatin1String(",00000"));
    return p < 0 ? value : value.left(p);
}

std::vector<std::pair<QString, QString>>
RigheListaInfo(const map::StringList& fields, const map::StringList& values, const QString& tema) {
    std::vector<std::pair<QString, QString>> rows;
    for (long i = 2; i < fields.Count(); ++i) {
        const QString field = fields.ItemAt(i);
        if (field == QLatin1String("DUMMY"))
            continue;
        if (i >= values.Count())
            throw map::SubscriptError(i);
        rows.emplace_back(DidascaliaCampo(field, tema, ModPendova::get().arrStrutture, QString()),
                          ValoreInfo(values.ItemAt(i)));
    }
    return rows;
}

void RiempiListaInfo(const QString& tema, int row) {
    FinestraInfor& w = infor();
    ModPendova& m = ModPendova::get();
    if (row < 1 || size_t(row) > m.arrRsIdentificati.size())
        throw map::SubscriptError(row - 1);
    w.EvidenziaRiga(row, kGiallo);
    QTreeWidget& list = w.ListView1();
    list.clear();
    m.varItemInfo = nullptr;
    const map::StringList& values = m.arrRsIdentificati[size_t(row - 1)];
    const map::StringList fields = Principale().MapMain().Layers(tema).Fields();
    for (const auto& [caption, value] : RigheListaInfo(fields, values, Legenda::get().TemaAttivo)) {
        auto* item = new QTreeWidgetItem(&list); // owned by the list
        m.varItemInfo = item;
        item->setText(1, value);
        item->setText(0, caption);
    }
    const QString active = Legenda::get().TemaAttivo;
    if (TemaComunitaMontana(active))
        Utility::get().strProgMont = values.ItemAt(5);
    AdattaColonnaLista(0);
}

void FinestraInfor::AdattaColonna(int column) {
    ListView1().resizeColumnToContents(column);
}

void AdattaColonnaLista(int column) {
    infor().AdattaColonna(column);
}

} // namespace pdv
