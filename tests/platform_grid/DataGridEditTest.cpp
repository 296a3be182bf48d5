#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/base/AppError.h"
#include "support/SqliteFixture.h"

using pdv::grid::DataControl;
using pdv::grid::DataGrid;

namespace {

// A grid bound to a small table of fields and aliases, editable in its alias column.
class DataGridEdit : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.path() + "/campi.db";
        pdvtest::CreateSqliteDatabase(
            path, {"CREATE TABLE CAMPI (INCLUSO INTEGER, NOME TEXT, ALIAS TEXT)",
                   "INSERT INTO CAMPI VALUES (-1, 'COD', 'COD'), (0, 'NOME', 'NOME'), "
                   "(-1, 'ABIT', 'ABIT')"});
        control.setDatabaseName(path);
        control.setConnect(QString());
        control.setReadOnly(false);
        control.setRecordSource(kSource);
        grid.setDataSource(&control);
        control.Refresh();
        grid.setAllowUpdate(true);
        grid.Columns(0).setLocked(true);
        grid.Columns(1).setLocked(true);
    }

    std::vector<QVariantList> stored() {
        return pdv::data::Database::open(path)
            ->openRecordset("SELECT INCLUSO, NOME, ALIAS FROM CAMPI ORDER BY rowid")
            .rows();
    }
    QString shown(int row, int column) {
        return grid.model()->index(row, column).data().toString();
    }
    // Types `keys` into the cell as the user does, then Enter.
    void type(int row, int column, const QString& keys, bool clear = true) {
        const QModelIndex cell = grid.model()->index(row, column);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        if (clear)
            editor->clear();
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the editor when it comes back
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static constexpr const char* kSource =
        "select INCLUSO as Includere, NOME as Campo, ALIAS as Alias, rowid from CAMPI";
    QTemporaryDir dir;
    QString path;
    DataControl control;
    DataGrid grid;
};

} // namespace

TEST_F(DataGridEdit, AnEditIsWrittenToItsRowOfTheTable) {
    EXPECT_EQ(control.UpdateTable(), "CAMPI");
    EXPECT_EQ(control.RowIdField(), 3);
    EXPECT_EQ(control.BaseColumn(2), "ALIAS");

    // Through the cell: the value is bound, so an apostrophe is stored as typed.
    ASSERT_TRUE(grid.EditCell(1, 2, "Dell'Anna"));
    EXPECT_EQ(stored()[1], QVariantList({0, "NOME", "Dell'Anna"}));
    EXPECT_EQ(shown(1, 2), "Dell'Anna");
    EXPECT_EQ(stored()[0][2], "COD") << "the other rows stay as they were";

    // Typed: the key filter drops what it refuses and the check sees the whole text.
    grid.setKeyFilter([](int column, int key, const QString&) {
        return column == 2 && (QChar(key).isLetterOrNumber() || key == 8) ? key : 0;
    });
    QVariant checked;
    grid.setBeforeColUpdate([&](long, int, const QVariant&, const QVariant& value) {
        checked = value;
        return true;
    });
    type(2, 2, "Ab.i t");
    EXPECT_EQ(checked.toString(), "Abit");

    // A character typed over the selected text replaces it: the filter judges what stays.
    QString judged;
    grid.setKeyFilter([&](int, int key, const QString& text) {
        if (judged.isNull())
            judged = text;
        return text.size() >= 4 ? 0 : key;
    });
    type(2, 2, "Abito", false); // the editor opens with the whole text selected
    EXPECT_EQ(judged, "");
    EXPECT_EQ(checked.toString(), "Abit");
    grid.setKeyFilter([](int column, int key, const QString&) {
        return column == 2 && (QChar(key).isLetterOrNumber() || key == 8) ? key : 0;
    });
    EXPECT_EQ(stored()[2], QVariantList({-1, "ABIT", "Abit"}));
    EXPECT_EQ(shown(2, 2), "Abit");

    // A yes/no column shows -1 as "Sì"; the control writes it directly when asked.
    grid.Columns(0).setNumberFormat("Yes/No");
    control.UpdateValue(1, 0, -1);
    EXPECT_EQ(stored()[1][0], -1);
    EXPECT_EQ(shown(1, 0), QString::fromUtf8("Sì"));
    EXPECT_EQ(shown(0, 0), QString::fromUtf8("Sì"));
}

TEST_F(DataGridEdit, ARefusedEditLeavesTheRowAsItWas) {
    const auto before = stored();
    int asked = 0;
    grid.setBeforeColUpdate([&](long row, int column, const QVariant& old, const QVariant& value) {
        ++asked;
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, 2);
        EXPECT_EQ(old.toString(), "COD");
        EXPECT_EQ(value.toString(), "NOME");
        return false;
    });
    EXPECT_FALSE(grid.EditCell(0, 2, "NOME"));
    type(0, 2, "NOME");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(shown(0, 2), "COD");

    // A locked column is not written and not even checked.
    EXPECT_FALSE(grid.EditCell(0, 1, "ALTRO"));
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(stored(), before);
}

TEST_F(DataGridEdit, AGridThatShowsRowsTakesNoEdit) {
    const auto before = stored();
    struct {
        const char* what;
        bool allowUpdate;
        bool readOnly;
        const char* source;
    } cases[] = {
        {"not updatable", false, false, kSource},
        {"read-only control", true, true, kSource},
        {"no row number", true, false, "select INCLUSO, NOME, ALIAS from CAMPI"},
        {"computed column", true, false, "select INCLUSO, NOME, upper(ALIAS), rowid from CAMPI"},
        {"a number", true, false, "select INCLUSO, NOME, 1, rowid from CAMPI"},
        {"a join", true, false, "select a.INCLUSO, a.NOME, b.ALIAS, a.rowid from CAMPI a, CAMPI b"},
    };
    for (const auto& c : cases) {
        control.setReadOnly(c.readOnly);
        control.setRecordSource(c.source);
        control.Refresh();
        grid.setAllowUpdate(c.allowUpdate);
        EXPECT_FALSE(grid.EditCell(0, 2, "NUOVO")) << c.what;
        EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 2)) & Qt::ItemIsEditable) << c.what;
        if (c.allowUpdate)
            continue;
        grid.setCurrentIndex(grid.model()->index(0, 2));
        grid.edit(grid.model()->index(0, 2));
        EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>(), nullptr) << c.what;
    }
    EXPECT_EQ(stored(), before);

    // The control refuses a write to rows it cannot edit.
    control.setReadOnly(true);
    control.setRecordSource(kSource);
    control.Refresh();
    try {
        control.UpdateValue(0, 2, "NUOVO");
        ADD_FAILURE() << "a read-only control wrote a row";
    } catch (const pdv::AppError& e) {
        EXPECT_EQ(e.number(), 3027);
    }
    EXPECT_EQ(stored(), before);
}

TEST_F(DataGridEdit, ARowGoneFromTheTableIsNotWrittenElsewhere) {
    pdv::data::Database::open(path)->execute("DELETE FROM CAMPI WHERE NOME = 'NOME'");
    try {
        grid.EditCell(1, 2, "NUOVO");
        ADD_FAILURE() << "an edit of a deleted row was taken";
    } catch (const pdv::AppError& e) {
        EXPECT_EQ(e.number(), 3021);
    }
    EXPECT_EQ(stored(), std::vector<QVariantList>({{-1, "COD", "COD"}, {-1, "ABIT", "ABIT"}}));
    EXPECT_EQ(shown(1, 2), "NOME");
}

namespace {

TEST(DataGridRowNumber, AFieldNamedRowidIsAFieldAndTheRowNumberHasAnotherName) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.db";
    pdvtest::CreateSqliteDatabase(
        path, {"CREATE TABLE T (CODICE TEXT, ROWID INTEGER)",
               "INSERT INTO T (CODICE, ROWID) VALUES ('a', 500), ('b', 700), ('c', 100)"});
    DataControl control;
    control.setDatabaseName(path);
    control.setConnect(QString());
    control.setReadOnly(false);
    // Every column, the user's ROWID among them: nothing here is the row number.
    control.setRecordSource("SELECT * FROM T");
    control.Refresh();
    EXPECT_EQ(control.RowIdField(), -1);
    // The row number under a name the table leaves free: the edit reaches that row only.
    control.setRecordSource("SELECT CODICE, ROWID, _rowid_ FROM T");
    control.Refresh();
    EXPECT_EQ(control.RowIdField(), 2);
    control.UpdateValue(1, 0, "x");
    EXPECT_EQ(pdv::data::Database::open(path)
                  ->openRecordset("SELECT CODICE, ROWID FROM T ORDER BY _rowid_")
                  .rows(),
              (std::vector<QVariantList>{{"a", 500}, {"x", 700}, {"c", 100}}));
}

} // namespace

// A column is measured for its texts once; each change of its caption, its texts, their format
// or the font measures it again, to the width a grid new to the rows gives.
TEST_F(DataGridEdit, AColumnFitsItsTextsAfterEachChange) {
    const auto widths = [](DataGrid& g) {
        std::vector<double> w;
        for (int i = 0; i < g.ColumnCount(); ++i)
            w.push_back(g.Columns(i).ContentWidth());
        return w;
    };
    QFont larger = grid.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    const struct {
        const char* change;
        std::function<void(DataGrid&)> onGrid; // given to each grid
        std::function<void()> onRows;          // changes the rows both grids show
    } changes[] = {
        {"other fields", {},
         [this] {
             control.setRecordSource("select INCLUSO as Includere, ALIAS as Alias, rowid "
                                     "from CAMPI");
             control.Refresh();
         }},
        // Short captions, so that the texts decide the widths from here on.
        {"captions",
         [](DataGrid& g) {
             g.Columns(0).setCaption("I");
             g.Columns(1).setCaption("A");
         },
         {}},
        {"value", {}, [this] { control.UpdateValue(0, 1, "Un alias lungo piu' degli altri"); }},
        {"yes/no", [](DataGrid& g) { g.Columns(0).setNumberFormat("Yes/No"); }, {}},
        {"font", [larger](DataGrid& g) { g.setFont(larger); }, {}},
    };
    std::vector<std::function<void(DataGrid&)>> given;
    widths(grid); // measured before any change
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        if (c.onGrid) {
            c.onGrid(grid);
            given.push_back(c.onGrid);
        }
        if (c.onRows)
            c.onRows();
        DataGrid fresh;
        fresh.setDataSource(&control);
        for (const auto& g : given)
            g(fresh);
        EXPECT_EQ(widths(grid), widths(fresh));
    }
}

// A window that comes to the front or leaves it draws its grid again only when the grid's
// colours differ between the two states.
TEST_F(DataGridEdit, ActivationRedrawsTheCellsOnlyWhenTheirColoursChange) {
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    grid.resize(400, 200);
    grid.show();
    QCoreApplication::processEvents();
    grid.viewport()->installEventFilter(&paints);
    const auto activate = [this] {
        for (const QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
            QEvent e(type);
            QCoreApplication::sendEvent(grid.viewport(), &e);
            QCoreApplication::processEvents();
        }
    };
    activate();
    EXPECT_EQ(paints.count, 0) << "the same colours in both states";
    QPalette p = grid.palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
    grid.setPalette(p);
    QCoreApplication::processEvents();
    paints.count = 0;
    activate();
    EXPECT_GT(paints.count, 0) << "an inactive selection of its own colour";
}

// A grid on the rows `source` reads of a new database made by `statements`.
struct GrigliaDiProva {
    GrigliaDiProva(const QStringList& statements, const QString& source) {
        const QString path = dir.path() + "/t.db";
        pdvtest::CreateSqliteDatabase(path, statements);
        control.setDatabaseName(path);
        control.setConnect(QString());
        control.setRecordSource(source);
        grid.setDataSource(&control);
        control.Refresh();
    }
    QTemporaryDir dir;
    DataControl control;
    DataGrid grid;
};

// The grid's lines, drawn as rectangles, lie on the very pixels where the view's own pen
// draws them: with the window scrolled to a part of a row and a column, and with hidden
// rows and columns between.
TEST(DataGridLines, FallWhereTheViewsOwnPenDrawsThem) {
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows << QStringLiteral("(%1, 'riga %1', %2)").arg(i).arg(i * 7);
    GrigliaDiProva t({QStringLiteral("CREATE TABLE T (A INTEGER, B TEXT, C INTEGER)"),
                      QStringLiteral("INSERT INTO T VALUES ") + rows.join(QLatin1Char(','))},
                     "select A, B, C, A as D, B as E from T");
    DataGrid& grid = t.grid;

    QTableView view; // the same cells, lines drawn by the view
    view.setModel(grid.model());
    for (QTableView* v : {static_cast<QTableView*>(&grid), &view}) {
        v->verticalHeader()->setFixedWidth(16);
        v->horizontalHeader()->setFixedHeight(22);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        for (int c = 0; c < 5; ++c)
            v->setColumnWidth(c, 70 + 13 * c);
        for (int r = 0; r < 40; ++r)
            v->setRowHeight(r, 19 + r % 3);
        v->setRowHidden(3, true);
        v->setColumnHidden(2, true);
        v->resize(333, 217);
        v->show();
    }
    QCoreApplication::processEvents();
    for (const QPoint scroll : {QPoint(0, 0), QPoint(37, 5), QPoint(1000, 1000)}) {
        for (QTableView* v : {static_cast<QTableView*>(&grid), &view}) {
            v->horizontalScrollBar()->setValue(scroll.x());
            v->verticalScrollBar()->setValue(scroll.y());
        }
        QCoreApplication::processEvents();
        const QImage ours = grid.viewport()->grab().toImage();
        const QImage theirs = view.viewport()->grab().toImage();
        ASSERT_EQ(ours.size(), theirs.size());
        EXPECT_TRUE(ours == theirs) << "scrolled to " << scroll.x() << "," << scroll.y();
        // A part of the window painted again: its edges cut rows and columns.
        const auto part = [](QWidget* viewport) {
            QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            viewport->render(&image, QPoint(), QRegion(QRect(23, 17, 101, 63)),
                             QWidget::DrawChildren);
            return image;
        };
        EXPECT_TRUE(part(grid.viewport()) == part(view.viewport()))
            << "a part, scrolled to " << scroll.x() << "," << scroll.y();
    }
}

// A column of numbers, which measures one number of each shape, is as wide as the same
// numbers written as texts, each of which is measured.
TEST(DataGridWidths, ANumberColumnIsAsWideAsItsWidestNumber) {
    GrigliaDiProva t({QStringLiteral("CREATE TABLE T (N INTEGER, S TEXT)"),
                      QStringLiteral("INSERT INTO T VALUES (111111, '111111'), (888888, "
                                     "'888888'), (-99999, '-99999'), (5, '5'), (70000, '70000')")},
                     "select N as X, S as X from T");
    DataGrid& grid = t.grid;
    ASSERT_EQ(grid.model()->index(1, 0).data().toString(), QStringLiteral("888888"));
    EXPECT_EQ(grid.Columns(0).ContentWidth(), grid.Columns(1).ContentWidth());
}
