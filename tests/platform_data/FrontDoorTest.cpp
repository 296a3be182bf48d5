#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Above platform/ the engine is reached through its front door only (see the top of
// Database.h): a module that includes the dBase format, the code pages or the SQLite
// connection itself would bypass what the engine keeps of its files.

namespace {

TEST(FrontDoor, NothingAbovePlatformIncludesTheEnginesInnerHeaders) {
    const QStringList publicHeaders = {"Database.h", "Recordset.h", "DataErrors.h", "FieldTypes.h",
                                       "TableFiles.h"};
    const QRegularExpression include(R"re(^\s*#\s*include\s*[<"]([^">]*)[">])re",
                                     QRegularExpression::MultilineOption);
    const QString src = QStringLiteral(PENDOVA_SOURCE_DIR "/src");
    QStringList offenders;
    int files = 0;
    QDirIterator it(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(src.size() + 1);
        if (relative.startsWith("platform/"))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
        ++files;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString header = m.next().captured(1);
            const bool engine = header.contains("platform/data/") &&
                                !publicHeaders.contains(header.section('/', -1));
            if (engine || header.endsWith("sqlite3.h"))
                offenders << relative + ": " + header;
        }
    }
    EXPECT_GT(files, 0) << "no sources found under " << src.toStdString();
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join('\n').toStdString();
}

} // namespace
