#include "app/frmAbout.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "app/ItaliaOutline.h"
#include "app/frmMain.h"
#include "platform/win/SingleWindow.h"

namespace pdv {
namespace {

win::SingleWindow<class frmAbout>& instance() {
    static win::SingleWindow<class frmAbout> window;
    return window;
}

// Whatever closes the box, the main window that opened it must be usable again.
void enableMainWindow() {
    if (frmMainLoaded())
        frmMain().setEnabled(true);
}

QPixmap logoPicture(QSize size, double dpr) {
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(4, 4, size.width() * 0.45, size.height() - 8);
    const QPainterPath italy = app::ItaliaOutline(box);
    if (!italy.isEmpty()) {
        p.setBrush(QColor(0, 220, 0));
        p.setPen(QPen(QColor(0, 90, 0), 0.6));
        p.drawPath(italy);
    }
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(30, 70, 40));
    const QRectF text(size.width() * 0.48, 0, size.width() * 0.52, size.height());
    p.drawText(text.adjusted(0, 0, 0, -size.height() * 0.3), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Pendova"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(12);
    p.setFont(sub);
    p.drawText(text.adjusted(0, size.height() * 0.72, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Atlante statistico"));
    return pm;
}

} // namespace

class frmAbout& frmAbout() {
    return instance().get();
}

bool frmAboutLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmAbout() {
    instance().unload();
}

frmAbout::frmAbout() {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Pendova"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    picLogo = new QLabel(this);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setFixedSize(340, 170);
    picLogo->setFrameShape(QFrame::Box);
    picLogo->setPixmap(logoPicture(QSize(340, 170), devicePixelRatioF()));

    txtCrediti = new QPlainTextEdit(this);
    txtCrediti->setObjectName(QStringLiteral("txtCrediti"));
    txtCrediti->setReadOnly(true);
    txtCrediti->setPlainText(QStringLiteral("2026 - Pendova, atlante statistico\n"
                                            "Comuni e Comunità montane\n"
                                            "Dati: ISTAT, GeoNames, Natural Earth, GSHHG\n"
                                            "Realizzazione: gli sviluppatori di Pendova"));
    txtCrediti->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtCrediti->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int lines = txtCrediti->fontMetrics().lineSpacing() * 4;
    txtCrediti->setFixedSize(340, lines + 2 * int(txtCrediti->document()->documentMargin()) +
                                      2 * txtCrediti->frameWidth() + 4);

    lblVersione = new QLabel(QStringLiteral("Ver. 1.0"), this);
    lblVersione->setObjectName(QStringLiteral("lblVersione"));
    linSeparatore = new QFrame(this);
    linSeparatore->setObjectName(QStringLiteral("linSeparatore"));
    linSeparatore->setFrameShape(QFrame::HLine);
    linSeparatore->setFrameShadow(QFrame::Sunken);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &frmAbout::cmdOk_Click);

    const int m = 12;
    picLogo->move(m, m);
    txtCrediti->move(m, m + 170 + 8);
    lblVersione->setGeometry(m, txtCrediti->geometry().bottom() + 8, 160, 20);
    linSeparatore->setGeometry(m, lblVersione->geometry().bottom() + 6, 340, 4);
    cmdOk->setGeometry(m + 340 - 90, linSeparatore->geometry().bottom() + 8, 90, 28);
    setFixedSize(340 + 2 * m, cmdOk->geometry().bottom() + m);
}

frmAbout::~frmAbout() {
    enableMainWindow();
    instance().forget(this);
}

void frmAbout::cmdOk_Click() {
    enableMainWindow();
    close();
}

void frmAbout::closeEvent(QCloseEvent* event) {
    enableMainWindow();
    QDialog::closeEvent(event);
}

void frmAbout::reject() {
    // Escape closes the box like its close button.
    enableMainWindow();
    QDialog::reject();
}

} // namespace pdv
