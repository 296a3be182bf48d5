#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace pdv {

namespace map {
class AttributeTable;
}

// The arithmetic of the legend editor's classifications. Each method is a pure function of
// the values it is given; the editor reads the values and fills the grid and the renderer.

// How many distinct values a unique-value legend may have while the user waits for it.
enum class LimiteValoriUnici {
    Nessuno, // up to 50: classified at once
    Domanda, // 51 to 499: the user is asked first
    Rifiuto, // 500 or more: refused
};
LimiteValoriUnici ControllaValoriUnici(std::int64_t count);

// The distinct non-empty values of a column in ascending order, as the grid shows them.
struct ValoriDistinti {
    bool numerico = false;      // the column is a number (its classes are class breaks)
    QStringList testi;          // the values as text, numbers in the general number text
    std::vector<double> numeri; // numeric columns: the same values read back as numbers
};

// Puts a query's rows (one column, ascending, Null rows included) into distinct values.
ValoriDistinti ValoriDaRighe(const std::vector<QVariantList>& rows, bool numerico);

// The same from a layer's attribute table already in memory: the distinct non-empty values of
// column `field` in ascending order, text compared without regard to case as the engine does.
ValoriDistinti ValoriDaTabella(const map::AttributeTable& table, int field, bool numerico);

// Class breaks of numeric unique values in ascending order: each class ends at the smaller
// of its value + 0.1 and the next value, so every value, however close to the next, keeps a
// class of its own; the last class ends at its value + 0.1.
std::vector<double> RottureValoriUnici(const std::vector<double>& valori);

// The colours of `count` unique-value classes, in class order: all different, spread evenly
// over the hue circle, with neighbouring classes far apart on it so that neighbours on the
// map are told apart.
std::vector<long> ColoriValoriUnici(int count);

// The upper value of a grid value text: the part after " - " of a class range, the whole
// text otherwise, read in the user's locale. Throws AppError 13 for a text that is no number.
double ValoreSuperiore(const QString& valueText);
// The lower value of a class range (the part before " - "), or the whole text.
double ValoreInferiore(const QString& valueText);

// The class breaks "Applica" sets from the grid's value texts, so that what a row shows is
// what the map draws. Each class breaks just above its upper value: plus 1 when that value is
// whole and 0.1 when it has decimals. A class shown as a range breaks where the next row's
// range begins when that comes first (a shared bound, or an upper bound typed past the next
// row); a single value never breaks beyond the next row's value (unique values that lie
// closer together).
std::vector<double> RottureDaTesti(const QStringList& valueTexts);

} // namespace pdv
