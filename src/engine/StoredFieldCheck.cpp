/*
 * Checks a table's stored fields against the fields the program declares and builds the field list
 * an open table exposes. KindOf folds field types into four kinds: ftFloat and ftCurrency both
 * count as a number, and any value not named in its switch counts as text. Check finds a declared
 * field by name, ignoring case, then compares kind and, for text, width, and Exposed runs it over
 * every declared field. CheckOrder validates index field names, and CheckWidth validates a written
 * text. Each of them fails by throwing EDBEngineError with a message worded through Describe.
 */
#include "StoredFieldCheck.h"

#include "EngineError.h"

#include <algorithm>

namespace {

enum class TKind { Text, Memo, Number, Date };

TKind KindOf(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString:
        return TKind::Text;
    case TFieldType::ftMemo:
        return TKind::Memo;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return TKind::Number;
    case TFieldType::ftDate:
        return TKind::Date;
    }
    // Reached only for a type value the switch does not name; such a value is treated as text.
    return TKind::Text;
}

} // namespace

QString TStoredFieldCheck::Describe(const TFieldDef &field)
{
    switch (KindOf(field.DataType)) {
    case TKind::Text:
        // A size of zero or less means the text has no width given.
        if (field.Size <= 0)
            return QStringLiteral("texto sem largura definida");
        return field.Size == 1 ? QStringLiteral("texto de 1 caractere") : QStringLiteral("texto de %1 caracteres").arg(field.Size);
    case TKind::Memo:
        return QStringLiteral("memo");
    case TKind::Number:
        return QStringLiteral("número");
    case TKind::Date:
        return QStringLiteral("data");
    }
    return QString();
}

TFieldDef TStoredFieldCheck::Check(const QString &table, const TFieldDef &declared, const QList<TFieldDef> &stored)
{
    // The first stored field whose name matches, ignoring case, is used.
    const auto found = std::find_if(stored.cbegin(), stored.cend(), [&](const TFieldDef &f) {
        return f.Name.compare(declared.Name, Qt::CaseInsensitive) == 0;
    });
    if (found == stored.cend())
        throw EDBEngineError(QStringLiteral("Tabela %1.DB: campo \"%2\" não encontrado").arg(table, declared.Name),
                             DBIERR_NOTFOUND);
    const bool sameKind = KindOf(declared.DataType) == KindOf(found->DataType);
    // A declared text of no given width takes whatever width is stored.
    const bool sameWidth = KindOf(declared.DataType) != TKind::Text || declared.Size <= 0 || declared.Size == found->Size;
    if (!sameKind || !sameWidth)
        throw EDBEngineError(QStringLiteral("Tabela %1.DB: o campo \"%2\" é %3 e deveria ser %4")
                                 .arg(table, found->Name, Describe(*found), Describe(declared)),
                             DBIERR_NOTFOUND);
    // The result keeps the declared type but takes the stored spelling and width. A declared text
    // of width 0 against a stored width of 40 comes back with 40.
    TFieldDef field = declared;
    field.Name = found->Name;
    field.Size = found->Size;
    return field;
}

QList<TFieldDef> TStoredFieldCheck::Exposed(const QString &table, const QList<TFieldDef> &declared, const QList<TFieldDef> &stored)
{
    // With nothing declared, every stored field is exposed exactly as stored, without checks.
    if (declared.isEmpty())
        return stored;
    QList<TFieldDef> exposed;
    // The list follows the declared order. The first mismatch throws, so a partly built list is
    // never returned.
    for (const TFieldDef &field : declared)
        exposed << Check(table, field, stored);
    return exposed;
}

void TStoredFieldCheck::CheckWidth(const QString &table, const TFieldDef &field, const QVariant &value)
{
    // Only ftString fields with a positive size are checked; memo, number and date fields pass, as
    // do null and invalid values. A 5-character text written into a field of size 4 throws.
    if (field.DataType != TFieldType::ftString || field.Size <= 0 || !value.isValid() || value.isNull())
        return;
    const QString text = value.toString();
    if (text.size() > field.Size)
        throw EDBEngineError(QStringLiteral("O valor \"%1\" é maior que o campo \"%2\" (%3 caracteres) de %4.DB")
                                 .arg(text, field.Name, QString::number(field.Size), table),
                             DBIERR_FIELDWIDTH);
}

void TStoredFieldCheck::CheckOrder(const QString &table, const QStringList &order, const QList<TFieldDef> &stored)
{
    // Names are compared ignoring case, and an empty order passes.
    for (const QString &name : order)
        if (!std::any_of(stored.cbegin(), stored.cend(),
                         [&](const TFieldDef &f) { return f.Name.compare(name, Qt::CaseInsensitive) == 0; }))
            throw EDBEngineError(QStringLiteral("Tabela %1.DB: campo \"%2\" do índice não encontrado").arg(table, name),
                                 DBIERR_NOTFOUND);
}
