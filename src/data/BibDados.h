#pragma once

// uBibDados: the program's one way of running SQL built as text. Nothing
// here is shown: a failure is thrown with the words the operator reads, and
// the window that asked shows it (TTratamento) once what it began is undone.

#include <QString>

#include <memory>

class TQuery;

class TDados
{
public:
    TDados(const QString &DataBaseName, const QString &SQL);
    ~TDados();
    TDados(const TDados &) = delete;
    TDados &operator=(const TDados &) = delete;

    // The query, opened. A failure leaves it closed (it reads as empty) and
    // throws EDBEngineError "Não foi possível carregar a Query\r\n" + the
    // engine's words (empty words stay empty: already explained).
    TQuery *GetDados();

    // True; a failure throws EDBEngineError "Não foi possível executar a
    // Query\r\n" + the engine's words, and the statement changed nothing.
    static bool SetComando(const QString &DataBaseName, const QString &SQL);
    // The next number of the column. Throws Exception "Não foi possível
    // realizar a pesquisa", nested in the load failure when there was one.
    static QString GetMax(const QString &DataBaseName, const QString &TableName, const QString &FieldName);
    // False, with nothing shown, when the company has no parameter row; the
    // caller tells SemParametros().
    static bool SetParans(const QString &Empresa);
    static QString SemParametros();
    // "Utiliza_Codigo_Barras" of the last SetParans.
    static QString UtilizaCodigoBarras();

    // Owned by the helper; callers must not keep it past the helper's life.
    TQuery *Qry = nullptr;

private:
    void SetDataBaseName(const QString &Value);
    void SetSql(const QString &Value);

    QString F_DataBaseName;
    QString F_Sql;
    std::unique_ptr<TQuery> m_qry;
};

// Q(x): x in single quotes with inner single quotes doubled.
QString QuotedStr(const QString &Valor);
