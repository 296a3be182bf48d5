#pragma once

// The entry points of a control library, looked up by name after loading it (QLibrary or
// dlopen), so that neither side links the other:
//
//   QWidget* CreateControlObject(const char* identifier, QWidget* parent)
//       Creates the control registered under a programmatic identifier ("Fennic.UserControl1")
//       or a class id ("{AA92ED7F-...}", braces optional, any case), owned by `parent`;
//       nullptr when the library delivers no such control.
//   int RegisterServer(const char* programFolder)
//   int UnregisterServer(const char* programFolder)
//       Record or remove the library's controls in the program folder's registry
//       (fennic/ControlRegistry.h); 0 on success, a RegistrationResult otherwise.

class QWidget;

namespace fennic {

using CreateControlObjectFn = QWidget* (*)(const char* identifier, QWidget* parent);
using RegisterServerFn = int (*)(const char* programFolder);

inline constexpr char CreateControlObjectSymbol[] = "CreateControlObject";
inline constexpr char RegisterServerSymbol[] = "RegisterServer";
inline constexpr char UnregisterServerSymbol[] = "UnregisterServer";

enum RegistrationResult : int {
    RegistrationOk = 0,
    RegistrationNoFolder = 1,     // the program folder does not exist
    RegistrationWriteFailed = 2,  // the registry file could not be written
    RegistrationNoLibraryPath = 3 // the library could not tell its own file
};

// The identity of the one control this library delivers.
inline constexpr char UserControl1ProgId[] = "Fennic.UserControl1";
inline constexpr char UserControl1ClassId[] = "{AA92ED7F-8966-11D3-B099-006008659CDC}";
inline constexpr char UserControl1Version[] = "2.0";

} // namespace fennic
