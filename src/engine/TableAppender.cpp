/*
 * Builds the INSERT statements for a stored table's chosen fields once, then turns each appended
 * row's values into the types those fields store and runs the insert through the session's
 * backend. The constructor checks the table and each field against the session's stored definition
 * before anything is built. Where the dialect supplies a next-id statement, the constructor also
 * runs the dialect's preparation statements and builds a second insert that carries the record id
 * column. StorageValues converts and checks one row, and Append uses it, asks for an explicit id
 * only on the first row, and counts the rows inserted. Commit hands off to the transaction guard
 * initialised in the constructor.
 */
#include "TableAppender.h"

#include "EngineError.h"
#include "StoredFieldCheck.h"

#include <QDateTime>

namespace {

// A QVariant counts as null when it holds nothing at all or holds a null value of some type, and
// both store NULL.
bool IsNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Only these numeric metatypes pass. A numeric string does not, and StorageValues parses it
// separately; a bool is refused for number fields.
bool IsNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

TTableAppender::TTableAppender(TSession &session, const QString &alias, const QString &table, const QStringList &fields)
    : m_session(session), m_transaction(session), m_table(TDialect::NormalizeTable(table))
{
    const QString a = TDialect::NormalizeAlias(alias);
    // A missing table definition throws before any statement is built.
    const auto stored = session.TableDef(a, m_table);
    if (!stored)
        throw EDBEngineError(QStringLiteral("Tabela %1.DB não encontrada no alias %2").arg(m_table, a), DBIERR_NOTFOUND);
    TBackend &backend = session.Backend();
    const TDialect &dialect = backend.Dialect();
    QStringList columns;
    QStringList places;
    for (const QString &name : fields) {
        // Names match without regard to case, and m_fields keeps the caller's order, because
        // StorageValues pairs values with fields by position.
        const auto found = std::find_if(stored->Fields.cbegin(), stored->Fields.cend(), [&](const TFieldDef &f) {
            return f.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == stored->Fields.cend())
            throw EDBEngineError(QStringLiteral("Campo %1 não encontrado na tabela %2.DB").arg(name, m_table), DBIERR_NOTFOUND);
        m_fields << *found;
        columns << TDialect::QuoteIdent(found->Name);
    }
    const QString ref = dialect.TableRef(a, m_table);
    // Placeholders are numbered from 0 in column order, so three fields give placeholders 0, 1 and
    // 2.
    for (int i = 0; i < columns.size(); ++i)
        places << dialect.Placeholder(i);
    m_insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(ref, columns.join(QStringLiteral(", ")), places.join(QStringLiteral(", ")));
    m_nextId = dialect.NextIdStatement(a, m_table);
    if (!m_nextId.isEmpty()) {
        // The first row takes the id the table's rule hands out; the database
        // numbers the rest after it, so no row gets a deleted record's id.
        for (const QString &statement : dialect.PrepareIdsStatements(a, m_table))
            backend.Execute({statement, {}});
        // The record id column goes last and takes the next number: with three fields it is
        // placeholder 3, matching the id that Append pushes after the converted values.
        places << dialect.Placeholder(int(columns.size()));
        m_insertWithId = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(ref, (columns + QStringList{dialect.RecordIdColumn()}).join(QStringLiteral(", ")),
                                  places.join(QStringLiteral(", ")));
    }
}

QVariantList TTableAppender::StorageValues(const QVariantList &values) const
{
    // A row with too many or too few values is refused before any conversion, because values pair
    // with fields by position.
    if (values.size() != m_fields.size())
        throw EDBEngineError(QStringLiteral("%1 valores para %2 campos da tabela %3.DB")
                                 .arg(values.size())
                                 .arg(m_fields.size())
                                 .arg(m_table),
                             DBIERR_GENERIC);
    const TDialect &dialect = m_session.Backend().Dialect();
    QVariantList stored;
    stored.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        const TFieldDef &field = m_fields.at(i);
        const auto invalid = [&] {
            return EConvertError(QStringLiteral("\"%1\" não é um valor válido para o campo %2 da tabela %3.DB")
                                     .arg(value.toString(), field.Name, m_table));
        };
        if (IsNull(value)) {
            stored << QVariant();
            continue;
        }
        switch (field.DataType) {
        case TFieldType::ftString:
        case TFieldType::ftMemo:
            if (value.metaType().id() != QMetaType::QString && !value.canConvert<QString>())
                throw invalid();
            TStoredFieldCheck::CheckWidth(m_table, field, value);
            // A non-string value that converts to text is stored as that text, so the int 42
            // becomes "42". CheckWidth sees the value as passed.
            stored << (value.metaType().id() == QMetaType::QString ? value : QVariant(value.toString()));
            break;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency: {
            // Doubles pass unchanged and other numeric types widen to double. Only a string is
            // parsed, and any other kind throws.
            if (value.metaType().id() == QMetaType::Double) {
                stored << value;
                break;
            }
            if (IsNumber(value)) {
                stored << value.toDouble();
                break;
            }
            if (value.metaType().id() != QMetaType::QString)
                throw invalid();
            const QString text = value.toString().trimmed();
            // Blank or all-space text stores null rather than failing: "  " becomes NULL, while "
            // 1.5 " is trimmed and becomes 1.5.
            if (text.isEmpty()) {
                stored << QVariant();
                break;
            }
            bool ok = false;
            const double number = text.toDouble(&ok);
            if (!ok)
                throw invalid();
            stored << number;
            break;
        }
        case TFieldType::ftDate: {
            QDate date;
            // A QDateTime keeps only its date part. A string must be in ISO year-month-day form,
            // and any other kind throws.
            if (value.metaType().id() == QMetaType::QDate)
                date = value.toDate();
            else if (value.metaType().id() == QMetaType::QDateTime)
                date = value.toDateTime().date();
            else if (value.metaType().id() != QMetaType::QString)
                throw invalid();
            else if (!value.toString().trimmed().isEmpty()) {
                date = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
                if (!date.isValid())
                    throw invalid();
            }
            stored << dialect.DateToStorage(date);
            break;
        }
        }
    }
    return stored;
}

void TTableAppender::Append(const QVariantList &values)
{
    QVariantList binds = StorageValues(values);
    TBackend &backend = m_session.Backend();
    // Only the first row of an appender asks the backend for the next id, and only when the
    // dialect hands out ids. That id is bound after the converted values, and later rows use the
    // insert without the id column.
    if (m_count == 0 && !m_nextId.isEmpty()) {
        binds << backend.Select({m_nextId, {}}).Rows.value(0).value(0).toLongLong();
        backend.Execute({m_insertWithId, std::move(binds)});
    } else {
        backend.Execute({m_insert, std::move(binds)});
    }
    // The count rises only after the insert returns. A row that throws leaves the count unchanged,
    // so the next Append still counts as the first row and takes the id path.
    ++m_count;
}

void TTableAppender::Commit()
{
    m_transaction.Commit();
}
