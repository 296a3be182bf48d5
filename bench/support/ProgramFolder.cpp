#include "support/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "platform/base/AppPath.h"

namespace benchdata {

ProgramFolder::ProgramFolder() {
    const QString data = QStringLiteral(PENDOVA_SOURCE_DIR "/data");
    std::filesystem::copy(QFile::encodeName(data).toStdString(),
                          QFile::encodeName(dir_.path()).toStdString(),
                          std::filesystem::copy_options::recursive);
    pdv::SetAppPathForTests(dir_.path());
}

MainWindow::MainWindow(int mapWidth, int height, int legendWidth, QStringList regions)
    : regions_(std::move(regions)) {
    map = new pdv::map::MapControl(this);
    legend = new pdv::legend::LegendControl(this);
    map->setGeometry(0, 0, mapWidth, height);
    legend->setGeometry(mapWidth, 0, legendWidth, height);
    resize(mapWidth + legendWidth, height);
    pdv::RegistraPrincipale(this);
}

MainWindow::~MainWindow() {
    pdv::RegistraPrincipale(nullptr);
}

} // namespace benchdata
