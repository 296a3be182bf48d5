#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Recordset.h"

namespace pdv::grid {

// The data control of a window: a database by name and connect string, a record source
// (an SQL text), and the rows of the last Refresh. The database stays open while its name
// and connect string stay the same, so that a re-query of the same table (a sort, a filter)
// finds the table already loaded.
class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    QString DatabaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);
    QString Connect() const { return connect_; }
    void setConnect(const QString& connect);
    QString RecordSource() const { return recordSource_.text(); }
    void setRecordSource(const QString& sql) { recordSource_ = data::SqlText(sql); }
    // A record source already read (one that holds a condition the user typed, say) is run
    // and looked into as it was read.
    void setRecordSource(const data::SqlText& sql) { recordSource_ = sql; }
    // A condition typed by the user reaches the record source: the database is opened read
    // only, so that no statement can change a table through the grid.
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // Runs the record source. On failure the error passes on and the rows of the last
    // successful refresh stay bound.
    void Refresh();
    // Refresh in two steps, for a window that may not show the rows it reads: Read runs the
    // record source and returns its rows, leaving the rows bound as they are; Show binds
    // rows read from the record source, as Refresh does.
    data::Recordset Read();
    void Show(data::Recordset rows);
    // Makes `sql` the record source and shows its rows. `sql` is the record source with an
    // ORDER BY over the fields `keys` (the first field's direction for all): the rows already
    // read are put in that order here, as the query would order them, instead of being read
    // again. Another statement is run as Refresh() runs it.
    void Sort(const QString& sql, const QStringList& keys, bool ascending);
    // The rows of the last refresh, with their cursor; nullptr before any.
    data::Recordset* Recordset() { return recordset_.get(); }
    std::shared_ptr<data::Recordset> sharedRecordset() const { return recordset_; }
    // The open database, nullptr when none is open.
    data::Database* Database() { return database_.get(); }
    // The database, opened first when it is not open.
    data::Database& OpenDatabase();

    // Drops the rows and closes the database.
    void Close();

    // --- edits through the control ---------------------------------------------------------
    // A record source of one table ("select a, b as c, rowid from t [where ...]") can be
    // edited when it carries the row number ("rowid") and the control is not read only: a
    // field that is a plain column of the table is written back to it by that number.
    // The table named by the record source; empty when the rows cannot be edited.
    QString UpdateTable() const { return updateTable_; }
    // The table column field `field` of the rows comes from; empty for a computed one.
    QString BaseColumn(int field) const;
    // The field holding the row number, -1 when the record source carries none.
    int RowIdField() const { return rowIdField_; }
    // True when field `field` of the rows can be written.
    bool Updatable(int field) const;
    // Writes `value` into field `field` of row `row` (from 0) of the table, the value bound,
    // and puts the value as stored into the rows. Throws AppError 3027 when the rows cannot
    // be edited and 3021 for a row that is not there (or no longer in the table).
    void UpdateValue(long row, int field, const QVariant& value);

signals:
    // After every successful refresh and after Close: bound grids rebuild their columns.
    void Refreshed();
    // After UpdateValue changed one value: bound grids show it.
    void RowChanged(long row, int field);

private:
    QString databaseName_;
    QString connect_ = QStringLiteral("dBASE III;");
    data::SqlText recordSource_;
    bool readOnly_ = true;
    std::unique_ptr<data::Database> database_;
    std::shared_ptr<data::Recordset> recordset_;
    // The position of each row of the recordset in the rows the query gave.
    std::vector<std::size_t> queried_;
    // The engine's stamp of the files the shown rows were read from, taken before the read: a
    // sort orders the rows in hand only while it is the same. Empty when the engine cannot
    // tell (the rows are then read again).
    QByteArray sourceStamp_;
    QByteArray readStamp_; // of the last Read, until its rows are shown
    bool sourcesUnchanged() const;
    void readUpdateTarget();
    QString updateTable_;
    QStringList baseColumns_;
    int rowIdField_ = -1;
    QString rowIdName_; // as the record source names the row number
};

} // namespace pdv::grid
