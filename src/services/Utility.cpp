#include "services/Utility.h"

#include "services/DatabaseAppoggio.h"

namespace pdv {
namespace {

const QString& currentCategory(const QString& category) {
    return category.isEmpty() ? ModPendova::get().strCodiceCategoria : category;
}

QString firstValue(data::Database& db, const QString& sql, const QVariantList& params) {
    data::Recordset rs = db.openRecordset(sql, params);
    if (rs.recordCount() == 0)
        return {};
    return rs.text(0);
}

int lastSeparator(const QString& path) {
    return int(std::max(path.lastIndexOf('\\'), path.lastIndexOf('/')));
}

// Blanks only, as the captions were always trimmed.
QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == ' ')
        ++start;
    while (end > start && text.at(end - 1) == ' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString CampoIndicatore(const QString& codiceIndicatore) {
    return '_' + codiceIndicatore.toUpper().right(5);
}

QString DescrizioneCampo(const QString& field, const QString& family, const TabellaStrutture& table,
                         const QString& category) {
    const QString cat = currentCategory(category);
    const QString upperField = field.toUpper();
    const QString upperFamily = family.toUpper();
    for (const RigaStrutture& row : table) {
        if (row.Label.toUpper() == upperField && row.Tabella.toUpper() == upperFamily)
            return row.Alias.toUpper();
    }
    const QString code = field.startsWith('I') ? cat + field.right(3) : field.right(5);
    auto db = DatabaseAppoggio::Apri();
    const QString name =
        firstValue(*db, QStringLiteral("SELECT ind FROM INDICATORI WHERE cod_ind = ?"), {code});
    return name.isEmpty() ? field : name.toUpper();
}

QString DidascaliaCampo(const QString& field, const QString& family, const TabellaStrutture& table,
                        const QString& category) {
    const QString caption = DescrizioneCampo(field, family, table, category);
    return caption == QLatin1String("NOMATCH") ? field : caption;
}

QString CodiceCampo(const QString& caption, const QString& family, const TabellaStrutture& table,
                    const QString& category) {
    const QString cat = currentCategory(category);
    const QString upperCaption = caption.toUpper();
    const QString upperFamily = family.toUpper();
    for (const RigaStrutture& row : table) {
        if (row.Alias.toUpper() == upperCaption && row.Tabella.toUpper() == upperFamily)
            return row.Label;
    }
    if (cat == QLatin1String("00"))
        return caption;
    auto db = DatabaseAppoggio::Apri();
    const QString categoryName = firstValue(
        *db, QStringLiteral("SELECT Categoria FROM CATEGORIE WHERE [Codice Categoria] = ?"), {cat});
    if (categoryName.isEmpty())
        return caption;
    const QString code =
        firstValue(*db, QStringLiteral("SELECT cod_ind FROM INDICATORI WHERE ind = ? AND Cat = ?"),
                   {caption, categoryName});
    return code.isEmpty() ? caption : CampoIndicatore(code);
}

QString NomeTemaOriginale(const QString& caption, const QString& dbPath) {
    auto db = data::Database::open(dbPath);
    return NomeTemaOriginale(caption, *db);
}

QString NomeTemaOriginale(const QString& caption, data::Database& db) {
    const QString alias = TogliParentesi(caption);
    if (alias.isEmpty())
        return {};
    return firstValue(
        db, QStringLiteral("SELECT NOMETEMAORIGINALE FROM ALIASTEMI WHERE ALIAS = ?"), {alias});
}

QString RaddoppiaApici(const QString& text) {
    QString out = text;
    out.replace('\'', QStringLiteral("''"));
    return out;
}

QString TogliParentesi(const QString& caption) {
    const qsizetype p = caption.indexOf('(') + 1; // position from 1, 0 when absent
    if (p == 0)
        return caption;
    return caption.left(std::max<qsizetype>(p - 2, 0));
}

QString TestoTraParentesi(const QString& caption) {
    const qsizetype p = caption.indexOf('(') + 1;
    if (p == 0)
        return {};
    const qsizetype count = std::max<qsizetype>(caption.size() - p - 1, 0);
    return trimBlanks(caption.mid(p, count));
}

int FiltraTasto(int keyCode, const QString& allowed, bool allowBackspace) {
    if (keyCode <= 0 || keyCode > 0xFFFF)
        return 0;
    // Character by character: a capital that spells as two letters ("ß" -> "SS", the
    // ligature "ﬆ" -> "ST") must not let a key through because two allowed letters stand
    // side by side.
    const QChar key = QChar(char16_t(keyCode)).toUpper();
    if (allowBackspace && key == QChar(8))
        return keyCode;
    for (const QChar c : allowed) {
        if (c.toUpper() == key)
            return keyCode;
    }
    return 0;
}

// Callers pass an existing shapefile; for a missing file the folder part is still the
// sensible answer, so both come down to the text before the last separator.
QString CartellaDelFile(const QString& path) {
    return EstraiCartella(path);
}

QString EstraiCartella(const QString& path) {
    const int p = lastSeparator(path);
    return p < 0 ? QString() : path.left(p);
}

QString EstraiNomeFile(const QString& path) {
    return path.mid(lastSeparator(path) + 1);
}

int ComponenteColore(qint64 colour, int component) {
    if (component < 1 || component > 3 || colour < 0 || colour > 16777215)
        return -1;
    return int((colour >> (8 * (component - 1))) & 255);
}

QString TogliDecimali(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != ',') {
            out += text.at(i);
            continue;
        }
        while (i < text.size() && text.at(i) != ' ')
            ++i;
        // the blank that ends the run is dropped with it
    }
    return out;
}

} // namespace pdv
