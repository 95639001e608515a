// A statement of the local SQL dialect, translated for SQLite.
#include "EngineError.h"
#include "LocalSql.h"
#include "SqliteDialect.h"

#include <QDate>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The dialect is static and const, built once for all runs, while the context is rebuilt for
    // every input.
    static const TSqliteDialect dialeto;
    TLocalSql::Context contexto;
    contexto.Dialect = &dialeto;
    contexto.QueryAlias = QStringLiteral("N_ESTOQUE");
    // The column type depends only on the column's name, ignoring case and the other two
    // arguments: names starting with Data are dates, names starting with Quantidade are floats,
    // and every other name is a string.
    contexto.ColumnType = [](const QString &, const QString &, const QString &column) -> std::optional<TFieldType> {
        if (column.startsWith(QLatin1String("Data"), Qt::CaseInsensitive))
            return TFieldType::ftDate;
        if (column.startsWith(QLatin1String("Quantidade"), Qt::CaseInsensitive))
            return TFieldType::ftFloat;
        return TFieldType::ftString;
    };
    // Two named parameters are bound, one text and one date, so a statement that refers to them
    // translates with a value of each kind.
    contexto.Params.insert(QStringLiteral("p_codempresa"), QStringLiteral("001"));
    contexto.Params.insert(QStringLiteral("p_dtinclusao"), QDate(2024, 3, 15));
    try {
        // The translated text is discarded; only EDBEngineError counts as a rejected statement.
        TLocalSql::Translate(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)), contexto);
    } catch (const EDBEngineError &) {
    }
    return 0;
}
