// Hover tips: once the pointer rests on the map, a small box beside it names the features of
// the known layers under it.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <array>

#include "app/frmMain.h"
#include "platform/win/Colors.h"
#include "platform/win/ControlUnits.h"
#include "services/ini.h"

namespace pdv {
namespace {

struct TipoTema {
    const char* nome;     // the national layer's exact name
    const char* prefisso; // the first five characters of a regional layer's name, or none
    const char* didascalia;
};

constexpr std::array<TipoTema, 13> kTipiTema = {{
    {"astrade", "astra", "AUTOSTRADA:"},
    {"strade", "strad", "STRADA:"},
    {"province", "provi", "PROVINCIA:"},
    {"fiumi", "fiumi", "FIUME:"},
    {"laghi", "laghi", "LAGO:"},
    {"bacini", nullptr, "BACINO:"},
    {"comuni", "comu_", "COMUNE:"},
    {"commont", "cmont", "C. MONTANA:"},
    {"citta", "citta", "CAPOLUOGO:"},
    {"regioni", "regio", "REGIONE:"},
    {"ferrovie", "ferro", "FERROVIA:"},
    {"parchi", "parch", "PARCO:"},
    {"mari", nullptr, "MARE:"},
}};

// A regional layer's caption, by the first four characters of its name.
constexpr std::array<std::pair<const char*, const char*>, 12> kDidascalieRegionali = {{
    {"astr", "AUTOSTRADA:"},
    {"stra", "STRADA:"},
    {"regi", "REGIONE:"},
    {"prov", "PROVINCIA:"},
    {"fium", "FIUME:"},
    {"comm", "C. MONTANA:"},
    {"cmon", "C. MONTANA:"},
    {"lagh", "LAGO:"},
    {"citt", "CAPOLUOGO:"},
    {"comu", "COMUNE:"},
    {"ferr", "FERROVIA:"},
    {"parc", "PARCO:"},
}};

QString didascaliaNazionale(const QString& name) {
    for (const TipoTema& t : kTipiTema) {
        if (name == QLatin1String(t.nome))
            return QString::fromLatin1(t.didascalia);
    }
    return {};
}

QString didascaliaRegionale(const QString& name) {
    const QString five = name.left(5);
    const bool known = std::any_of(kTipiTema.begin(), kTipiTema.end(), [&](const TipoTema& t) {
        return t.prefisso && five == QLatin1String(t.prefisso);
    });
    if (!known)
        return {};
    const QString four = name.left(4);
    for (const auto& [head, caption] : kDidascalieRegionali) {
        if (four == QLatin1String(head))
            return QString::fromLatin1(caption);
    }
    return {};
}

} // namespace

void frmMain::Initialize(map::MapControl* map, QTimer* timer, QFrame* picture) {
    tipMap_ = map;
    tipTimer_ = timer;
    tipBox_ = picture;
    tipBox_->hide();
    QPalette pal = tipBox_->palette();
    pal.setColor(QPalette::Window, win::ColorToQColor(int(0x80000018u)));
    pal.setColor(QPalette::WindowText, win::ColorToQColor(int(0x80000017u)));
    tipBox_->setPalette(pal);
}

void frmMain::setLayers(map::MapControl* map, short fieldPosition) {
    tipMap_ = map;
    tipField_ = fieldPosition;
}

void frmMain::MouseMove(double X, double Y) {
    tipX_ = X;
    tipY_ = Y;
    if (!tipTimer_)
        return;
    if (tipTimer_->interval() != 0) {
        if (tipBox_)
            tipBox_->hide();
    } else {
        tipLastX_ = X;
        tipLastY_ = Y;
        tipTimer_->setInterval(100);
        tipTimer_->start();
    }
}

void frmMain::Timer() {
    // A tick with no wait going on (the pointer left the map meanwhile) shows nothing.
    if (!tipTimer_ || !tipMap_ || !tipBox_ || tipTimer_->interval() == 0)
        return;
    if (tipX_ != tipLastX_ || tipY_ != tipLastY_) {
        tipLastX_ = tipX_;
        tipLastY_ = tipY_;
        return;
    }
    tipTimer_->stop();
    tipTimer_->setInterval(0);
    const bool regionale = cboRegioni->currentIndex() != 0;
    ini::get().bolModoRegionale = regionale;
    const map::StringList rows = regionale ? IdentifyRegionalLayers() : IdentifyNationalLayers();
    if (rows.Count() > 0)
        ShowToolTip(rows);
    else
        tipBox_->hide();
}

void frmMain::No_tip() {
    m_mapTip.NoLayer();
}

void frmMain::tmrToolTip_Timer() {
    Timer();
}

map::StringList frmMain::IdentifyNationalLayers() {
    return identifyTipLayers(didascaliaNazionale, 200, 150);
}

map::StringList frmMain::IdentifyRegionalLayers() {
    return identifyTipLayers(didascaliaRegionale, 100, 200);
}

// Caption and value rows of every visible known layer under the pointer, in layer order.
// Tolerances are in twips: one for point layers, one for the others.
map::StringList frmMain::identifyTipLayers(QString (*caption)(const QString&),
                                           double pointTolerance, double otherTolerance) {
    map::StringList rows;
    const map::MapPointObj p = tipMap_->ToMapPoint(tipX_, tipY_);
    for (int i = 0; i < tipMap_->Layers().Count(); ++i) {
        map::LayerObj& layer = tipMap_->Layers(i);
        if (!layer.Visible())
            continue;
        const QString text = caption(layer.Name());
        if (text.isEmpty())
            continue;
        const double tolerance = layer.Symbol().SymbolType == 0 ? pointTolerance : otherTolerance;
        const map::StringList hit = layer.Identify(p, tipMap_->ToMapDistance(tolerance));
        if (hit.Count() == 0)
            continue;
        rows.AddString(text);
        rows.AddString(hit.ItemAt(tipField_));
    }
    return rows;
}

void frmMain::ShowToolTip(const map::StringList& rows) {
    const auto px = [this](double twips) { return win::TwipsToPixelsX(twips, this); };
    const auto py = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    const auto tx = [this](int pixels) { return win::PixelsToTwipsX(pixels, this); };
    const auto ty = [this](int pixels) { return win::PixelsToTwipsY(pixels, this); };

    // The box has twelve rows; hits beyond them are left out, and rows not used this time
    // keep nothing of an earlier tip.
    const int count = int(std::min<long>(rows.Count() / 2, long(lbl_desc.size())));
    double height = 0, widestCaption = 0, widestValue = 0;
    for (int k = 0; k < int(lbl_desc.size()); ++k) {
        QLabel* caption = lbl_desc[size_t(k)];
        QLabel* value = lblToolTip[size_t(k)];
        if (k >= count) {
            caption->clear();
            value->clear();
            caption->hide();
            value->hide();
            continue;
        }
        caption->setText(rows.ItemAt(2 * k));
        value->setText(rows.ItemAt(2 * k + 1));
        caption->adjustSize();
        value->adjustSize();
        // Rows 230 twips apart; the captions keep clear of the box's frame.
        caption->move(px(60), py(k * 230 + 25));
        caption->show();
        value->show();
        height += ty(value->height()) - 15;
        widestCaption = std::max(widestCaption, tx(caption->width()));
        widestValue = std::max(widestValue, tx(value->width()));
    }
    // The values stand in one column 1300 twips in, or after the widest caption where a
    // caption is wider (a larger font), so that no value is written over a caption.
    const double valueLeft = std::max(1300.0, 60 + widestCaption + 90);
    for (int k = 0; k < count; ++k)
        lblToolTip[size_t(k)]->move(px(valueLeft), py(k * 230 + 25));
    const double width = valueLeft + widestValue + 100;
    // Tall enough for the last row whole, below its top margin.
    const double lastBottom =
        count > 0 ? (count - 1) * 230 + 25 + ty(lblToolTip[size_t(count - 1)]->height()) : 0;
    tipBox_->resize(px(width), py(std::max(height + 50, lastBottom + 40)));

    const double mapLeft = tipMap_->Left();
    const double mapTop = tipMap_->Top();
    const double left =
        tipX_ + width <= tipMap_->Width() ? mapLeft + tipX_ : mapLeft + tipX_ - width;
    tipBox_->move(px(left), py(mapTop + tipY_ + 290));
    tipBox_->show();
    tipBox_->raise();
}

void frmMain::NascondiTip() {
    if (picToolTip)
        picToolTip->hide();
    if (tipTimer_ && tipTimer_->interval() != 0) {
        tipTimer_->stop();
        tipTimer_->setInterval(0);
    }
}

void frmMain::Form_MouseMove(int, int, double, double) {
    picToolTip->hide();
}

void frmMain::fraRegioni_MouseMove() {
    setMousePointer(0);
    NascondiTip();
}

void frmMain::fraScala_MouseMove() {
    setMousePointer(0);
}

void frmMain::sbrMain_MouseMove() {
    setMousePointer(0);
}

void frmMain::tolMain_MouseMove() {
    setMousePointer(0);
    NascondiTip();
}

} // namespace pdv
