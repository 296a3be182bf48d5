// Registers (or with -u unregisters) the controls of a control library in a program folder,
// through the library's own entry points, the way the build registers libfennic.so.
//
//   fennic-register [-u] LIBRARY PROGRAM_FOLDER

#include <QLibrary>
#include <QString>
#include <cstdio>
#include <cstring>

#include "fennic/ControlLibrary.h"

int main(int argc, char** argv) {
    bool unregister = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
        unregister = true;
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "Uso: fennic-register [-u] LIBRERIA CARTELLA_PROGRAMMA\n");
        return 2;
    }
    QLibrary library(QString::fromLocal8Bit(argv[first]));
    if (!library.load()) {
        std::fprintf(stderr, "Impossibile caricare la libreria %s: %s\n", argv[first],
                     qPrintable(library.errorString()));
        return 1;
    }
    const char* symbol = unregister ? fennic::UnregisterServerSymbol : fennic::RegisterServerSymbol;
    const auto entry = reinterpret_cast<fennic::RegisterServerFn>(library.resolve(symbol));
    if (!entry) {
        std::fprintf(stderr, "La libreria %s non esporta %s.\n", argv[first], symbol);
        return 1;
    }
    const int result = entry(argv[first + 1]);
    if (result != fennic::RegistrationOk) {
        std::fprintf(stderr, "%s non riuscita nella cartella %s (codice %d).\n",
                     unregister ? "Annullamento della registrazione" : "Registrazione",
                     argv[first + 1], result);
        return 1;
    }
    return 0;
}
