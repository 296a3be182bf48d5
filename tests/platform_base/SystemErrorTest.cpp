#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

#include "platform/base/SystemError.h"

using pdv::base::FileErrorText;
using pdv::base::SystemErrorText;

// The user reads in Italian what failed, and only in Italian: the system's words are English.
TEST(SystemError, FailuresAreToldInItalianOnly) {
    struct Case {
        int error;
        const char* italian;
    };
    const Case cases[] = {{ENOSPC, "spazio su disco esaurito"},
                          {EDQUOT, "spazio disponibile all'utente esaurito"},
                          {EACCES, "accesso negato"},
                          {EPERM, "accesso negato"},
                          {ENOENT, "file o cartella inesistente"},
                          {EROFS, "il disco è di sola lettura"},
                          {EIO, "errore di lettura o scrittura del disco"},
                          {ESTALE, "la cartella di rete non risponde"},
                          {EDOM, "errore di sistema 33"}};
    for (const Case& c : cases)
        EXPECT_EQ(SystemErrorText(c.error), QString::fromUtf8(c.italian)) << c.error;

    QTemporaryDir dir;
    QFile missing(dir.filePath("manca/tabella.dbf"));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(FileErrorText(missing), "file o cartella inesistente");
    QFile folder(dir.path());
    ASSERT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileErrorText(folder), "è una cartella");
}
