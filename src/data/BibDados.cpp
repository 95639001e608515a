/*
 * Wraps one TQuery per TDados object, built from a database alias and SQL text. Static helpers
 * build such an object for a single statement: run a command, read a column's maximum plus one, or
 * load a company's parameter row. Engine failures are thrown again with a Portuguese prefix and
 * their codes kept. The barcode flag read by SetParans stays in a file-level string for later
 * reads through UtilizaCodigoBarras.
 */
#include "BibDados.h"

#include "DM.h"
#include "EngineError.h"
#include "Query.h"

#include <cmath>
#include <exception>

namespace {

// Written only by SetParans when it finds a row; a later call that finds none leaves the earlier
// value in place.
QString g_UtilizaCodigoBarras;

// The engine's failure with `prefixo` before its words, codes kept.
[[noreturn]] void Relancar(const EDBEngineError &e, const QString &prefixo)
{
    // An empty engine message stays empty instead of becoming the prefix alone.
    throw EDBEngineError(e.Message().isEmpty() ? QString() : prefixo + e.Message(), e.Codes());
}

} // namespace

QString QuotedStr(const QString &Valor)
{
    QString texto = Valor;
    texto.replace(QLatin1Char('\''), QLatin1String("''"));
    // Example: O'Brien becomes 'O''Brien', so the quote cannot end the literal early.
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

TDados::TDados(const QString &DataBaseName, const QString &SQL)
    : m_qry(std::make_unique<TQuery>(&DM->Sessao()))
{
    Qry = m_qry.get();
    SetDataBaseName(DataBaseName);
    SetSql(SQL);
}

TDados::~TDados()
{
    // Closed here, before the unique_ptr member frees the query.
    if (Qry) {
        Qry->Close();
        Qry = nullptr;
    }
}

void TDados::SetDataBaseName(const QString &Value)
{
    F_DataBaseName = Value;
    Qry->SetDatabaseName(F_DataBaseName);
}

void TDados::SetSql(const QString &Value)
{
    F_Sql = Value;
    // The old text is cleared and the query closed, so the next Open runs the new text and not an
    // earlier result.
    Qry->SQL_Clear();
    Qry->Close();
    Qry->SQL_Add(F_Sql);
}

TQuery *TDados::GetDados()
{
    try {
        Qry->Open();
    } catch (const EDBEngineError &e) {
        Relancar(e, QStringLiteral("Não foi possível carregar a Query\r\n"));
    }
    return Qry;
}

bool TDados::SetComando(const QString &DataBaseName, const QString &SQL)
{
    TDados Dados(DataBaseName, SQL);
    try {
        Dados.Qry->ExecSQL();
    } catch (const EDBEngineError &e) {
        Relancar(e, QStringLiteral("Não foi possível executar a Query\r\n"));
    }
    return true;
}

QString TDados::GetMax(const QString &DataBaseName, const QString &TableName, const QString &FieldName)
{
    // Only the column name is double-quoted, since column names here hold spaces. Example: table
    // Tab_invc, field Numero gives SELECT MAX(Tab_invc."Numero") FROM Tab_invc.
    const QString SQL = QStringLiteral("SELECT MAX(") + TableName + QStringLiteral(".") + QStringLiteral("\"") + FieldName
                        + QStringLiteral("\") FROM ") + TableName;
    TDados Dados(DataBaseName, SQL);
    const QString Falha = QStringLiteral("Não foi possível realizar a pesquisa");
    TQuery *Qry = nullptr;
    try {
        Qry = Dados.GetDados();
    } catch (const std::exception &) {
        // The load's own words first, then the search's.
        std::throw_with_nested(Exception(Falha));
    }
    try {
        if (!Qry->Active() || Qry->FieldCount() == 0)
            throw EDBEngineError(QStringLiteral("consulta fechada"), DBIERR_GENERIC);
        TField *Campo = Qry->Fields(0);
        const QString Texto = Campo->AsString();
        // An empty table gives a NULL maximum, read as empty text, so the first number is 1.
        if (Texto.isEmpty())
            return QStringLiteral("1");
        qint64 Numero = 0;
        // A text column must parse as a whole integer: "12" gives "13", while "12a" throws
        // EConvertError, which is replaced below by Falha.
        if (Campo->Value().metaType().id() == QMetaType::QString) {
            bool ok = false;
            Numero = Texto.toLongLong(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' não é um número inteiro válido").arg(Texto));
        } else {
            // Halves go to the even neighbour.
            Numero = qint64(std::nearbyint(Campo->AsFloat()));
        }
        return QString::number(Numero + 1);
    } catch (const std::exception &) {
        throw Exception(Falha);
    }
}

bool TDados::SetParans(const QString &Empresa)
{
    bool Result = true;
    const QString SQL = QStringLiteral("Select P_Balwin.* From \":N_VENDAS:P_Balwin\" P_Balwin Where (P_Balwin.\"Codigo_Empresa\"=")
                        + QuotedStr(Empresa) + QStringLiteral(")");
    TDados Dados(QStringLiteral("N_VENDAS"), SQL);
    // A load failure is not caught here; it reaches the caller as GetDados threw it.
    TQuery *Qry = Dados.GetDados();
    if (Qry->IsEmpty()) {
        Result = false;
    } else {
        g_UtilizaCodigoBarras = Qry->FieldByName(QStringLiteral("Utiliza_Codigo_Barras"))->AsString();
    }
    return Result;
}

QString TDados::SemParametros()
{
    return QStringLiteral("Não foram encontrados parametros para essa empresa, \r\n\r\nEntre em contato com o "
                          "supervisor do sistema\r\npara solucionar o problema !");
}

QString TDados::UtilizaCodigoBarras()
{
    return g_UtilizaCodigoBarras;
}
