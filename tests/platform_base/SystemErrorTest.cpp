#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

#include "platform/base/SystemError.h"

using pdv::base::FileErrorText;
using pdv::base::SystemErrorText;

// The user reads in Italian what failed; the system's own words follow only as detail.
TEST(SystemError, FailuresAreToldInItalianWithTheSystemsTextAfter) {
    struct Case {
        int error;
        const char* italian;
    };
    const Case cases[] = {{ENOSPC, "spazio su disco esaurito ("},
                          {EACCES, "accesso negato ("},
                          {ENOENT, "file o cartella inesistente ("},
                          {EROFS, "il disco è di sola lettura ("},
                          {EIO, "errore di lettura o scrittura del disco ("}};
    for (const Case& c : cases)
        EXPECT_TRUE(SystemErrorText(c.error).startsWith(QString::fromUtf8(c.italian)))
            << SystemErrorText(c.error).toStdString();
    EXPECT_TRUE(SystemErrorText(EDOM).startsWith("errore di sistema"));

    QTemporaryDir dir;
    QFile missing(dir.filePath("manca/tabella.dbf"));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_TRUE(FileErrorText(missing).startsWith("file o cartella inesistente ("))
        << FileErrorText(missing).toStdString();
    QFile folder(dir.path());
    ASSERT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_FALSE(FileErrorText(folder).isEmpty());
}
