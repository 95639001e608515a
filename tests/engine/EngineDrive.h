#pragma once

#include "BancoTeste.h"
#include "EngineError.h"
#include "Session.h"
#include "Table.h"
#include "Tabelas.h"
#include "Unidade.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A data drive in a temporary directory with every family table created
// empty on the backend TBancoTeste chose, and an open session on it.
class TEngineDrive
{
    QTemporaryDir m_dir; // first in, last out: the session closes before the files go
    TBancoTeste m_database{m_dir.path()};

public:
    TEngineDrive()
    {
        Session = OpenSession();
        for (const auto &[alias, def] : Tabelas::Todas())
            Session->CreateTable(alias, def);
    }

    QString Root() const { return m_dir.path(); }

    // Another session of this process on the same drive.
    std::unique_ptr<TSession> OpenSession() const
    {
        auto session = std::make_unique<TSession>();
        TBancoTeste::Configurar(*session, m_dir.path());
        session->Open();
        return session;
    }

    std::unique_ptr<TTable> Table(const QString &name, TSession *session = nullptr) const
    {
        auto table = std::make_unique<TTable>(session ? session : Session.get());
        table->SetDatabaseName(QStringLiteral("N_ESTOQUE"));
        table->SetTableName(name);
        return table;
    }

    // Appends and posts one row through the table, fields by name.
    static void Add(TTable &table, const QList<QPair<QString, QVariant>> &values)
    {
        table.Append();
        for (const auto &[name, value] : values)
            table.FieldByName(name)->SetValue(value);
        table.Post();
    }

    // TAB_INVC opened, with headers `numbers` of company 001 dated 5 March 2014.
    std::unique_ptr<TTable> Headers(const QStringList &numbers) const
    {
        auto header = Table(QStringLiteral("TAB_INVC"));
        header->Open();
        for (const QString &number : numbers)
            AddHeader(*header, number);
        return header;
    }

    static void AddHeader(TTable &header, const QString &number, const QString &company = QStringLiteral("001"),
                          const QDate &date = QDate(2014, 3, 5))
    {
        Add(header, {{QStringLiteral("Numero do Lancamento"), number},
                     {QStringLiteral("Codigo da Empresa"), company},
                     {QStringLiteral("Data_Inclusao"), date},
                     {QStringLiteral("Situacao"), QStringLiteral("ABERTO")}});
    }

    static void AddLine(TTable &lines, const QString &number, double sequence, const QString &item, double quantity)
    {
        Add(lines, {{QStringLiteral("Numero do Lancamento"), number},
                    {QStringLiteral("Sequencia"), sequence},
                    {QStringLiteral("Codigo da Empresa"), QStringLiteral("001")},
                    {QStringLiteral("Data_Inclusao"), QDate(2014, 3, 5)},
                    {QStringLiteral("Codigo do Item"), item},
                    {QStringLiteral("Quantidade"), quantity}});
    }

    std::unique_ptr<TSession> Session;
};

// Runs `action` and returns the engine error it raised; fails the test when
// it raised none.
template <typename Action>
EDBEngineError EngineErrorOf(Action &&action)
{
    try {
        action();
    } catch (const EDBEngineError &error) {
        return error;
    }
    QTest::qFail("no EDBEngineError raised", __FILE__, __LINE__);
    return EDBEngineError(QString(), QList<quint16>{});
}
