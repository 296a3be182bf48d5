#pragma once

#include <QString>
#include <memory>

#include "platform/data/Database.h"

namespace pdv {

// The support database: reference tables, statistics tables, link tables and TempRpt.
// Every user opens it for one operation and closes it before the operation ends.
namespace DatabaseAppoggio {

inline constexpr const char* MessaggioBloccato =
    "Per continuare è necessario chiudere il database di appoggio.";

// Path of the database file under the program folder.
QString Percorso();

// Opens the database (shared, read and write).
std::unique_ptr<data::Database> Apri();

// True for the engine errors that mean another program holds the database.
bool ErroreBloccato(long number);

// Tells the user to close the database that another program holds.
void MostraBloccato();

// A transaction on an open database: what was done in it is undone unless Commit() ran, so
// a procedure that fails half-way leaves the tables as they were.
class Transazione {
public:
    explicit Transazione(data::Database& db);
    ~Transazione();
    Transazione(const Transazione&) = delete;
    Transazione& operator=(const Transazione&) = delete;
    void Commit();

private:
    data::Database& db_;
    bool open_ = true;
};

} // namespace DatabaseAppoggio
} // namespace pdv
