#pragma once

// A drive the counting service runs on: company 001 reading barcodes with
// its open counts 000010 (May 2014) and 000013 (June 2014) and a confirmed
// one 000011; company 002 with its count 000012; operator 000123. Items
// 12345 and A1 have a stock card, 99999 is inactive, C3 and D4 have none.
// Its settings file holds the database and the access code's hash.

#include "UnidadeTeste.h"

#include <QDate>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

struct TServicoTeste
{
    static inline const QString Codigo = QStringLiteral("segredo-da-loja-42");
    static inline const QDate Dia = QDate(2014, 5, 15);

    TUnidadeTeste unidade;
    QString Ini; // TavoQuadrel.ini beside the drive

    TServicoTeste();

    // The settings: the database, the access code's hash (or `acesso` as
    // written), 127.0.0.1 and `porta`, then `mais` (lines of [SERVICO]).
    void EscreverIni(quint16 porta, const QString &mais = QString(), const QString &acesso = QString());

    // "Sequencia:Codigo:Quantidade" of the stored lines of a count, in order.
    QStringList Linhas(const QString &numero = QStringLiteral("000010"));
    int Ids();
};

// tavo-servico as the shop starts it, on the fixture's drive and a free port.
class TProcessoServico
{
public:
    TProcessoServico(const QString &executavel, TServicoTeste &teste);
    ~TProcessoServico();
    // Starts it and waits for the address it prints; false on failure.
    bool Iniciar(quint16 porta = 0);
    void Parar();
    quint16 Porta() const { return m_porta; }
    QString Saida() const { return m_saida; }

private:
    QString m_executavel;
    TServicoTeste &m_teste;
    std::unique_ptr<QProcess> m_processo;
    quint16 m_porta = 0;
    QString m_saida;
};
