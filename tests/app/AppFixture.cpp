#include "AppFixture.h"

#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmAbout.h"
#include "app/frmBanner.h"
#include "app/frmGuida.h"
#include "app/frmMain.h"
#include "platform/win/Pointer.h"
#include "services/Utility.h"

namespace apptest {

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void AppTest::SetUp() {
    folder_ = std::make_unique<pdvtest::TempProgramFolder>(QStringLiteral(PENDOVA_SOURCE_DIR) +
                                                           QStringLiteral("/data"));
    pdv::ResetSharedState();
    pdv::app::SetEndProgramHandler([this] { ++endRequests_; });
    pdv::frmBanner::setDelayForTests(20);
}

void AppTest::TearDown() {
    pdv::Unload_frmAbout();
    pdv::Unload_frmGuida();
    pdv::Unload_frmBanner();
    pdv::Unload_frmMain();
    pdv::app::RilasciaCopia();
    pdv::app::SetEndProgramHandler({});
    pdv::frmBanner::setDelayForTests(5000);
    pdv::win::SetDefaultPointer();
    folder_.reset();
}

class pdv::frmMain& AppTest::startMain() {
    class pdv::frmMain& w = pdv::frmMain();
    pdv::win::SetDefaultPointer();
    return w;
}

} // namespace apptest
