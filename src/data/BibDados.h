#pragma once

// uBibDados: the program's one way of running SQL built as text. Failures
// are shown with MSG_Erro and swallowed; callers see an empty query, false or
// an empty text.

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

    // The query, opened if possible; closed (reads as empty) after a failure.
    TQuery *GetDados();

    static bool SetComando(const QString &DataBaseName, const QString &SQL);
    static QString GetMax(const QString &DataBaseName, const QString &TableName, const QString &FieldName);
    static bool SetParans(const QString &Empresa);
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
