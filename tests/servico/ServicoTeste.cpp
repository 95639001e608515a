/*
 * Builds the test drive with TUnidadeTeste and writes its settings file; TProcessoServico runs the
 * service executable against that drive and settings file. The constructor seeds companies, the
 * operator, items, balances and counts, then writes the settings with port 0, which writes no
 * PORTA line. Iniciar picks a free port, rewrites the settings with it, starts the executable and
 * waits for an address containing that port in its output. Linhas and Ids read back what was
 * stored.
 */
#include "ServicoTeste.h"

#include "CodigoAcesso.h"
#include "Session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>

TServicoTeste::TServicoTeste()
{
    const QString e1 = QStringLiteral("001");
    unidade.AdicionarEmpresa(e1, QStringLiteral("LOJA CENTRO"));
    unidade.AdicionarEmpresa(QStringLiteral("002"), QStringLiteral("LOJA NORTE"));
    unidade.AdicionarParametro(e1, QStringLiteral("S"));
    unidade.AdicionarParametro(QStringLiteral("002"), QStringLiteral("S"));
    unidade.AdicionarControleDia(QStringLiteral("000123"), QStringLiteral("0042"), QStringLiteral("JOSE DA SILVA"), Dia, e1);
    unidade.AdicionarItem(QStringLiteral("12345"), QStringLiteral("CANETA AZUL"), QStringLiteral("UN"), QStringLiteral("7891000100103"));
    unidade.AdicionarItem(QStringLiteral("A1"), QStringLiteral("CADERNO"), QStringLiteral("PC"), QStringLiteral("789100010010"));
    unidade.AdicionarItem(QStringLiteral("99999"), QStringLiteral("LAPIS VELHO"), QStringLiteral("UN"), QStringLiteral("7890000000001"),
                          true);
    unidade.AdicionarItem(QStringLiteral("C3"), QStringLiteral("COLA"), QStringLiteral("UN"), QStringLiteral("7890000000002"));
    unidade.AdicionarItem(QStringLiteral("D4"), QStringLiteral("TESOURA"), QStringLiteral("UN"), QStringLiteral("7890000000003"));
    // Only these three items get AdicionarSaldo and AdicionarEstqPrm for 2014/5; C3 and D4 are
    // added without either.
    for (const char *item : {"12345", "A1", "99999"}) {
        unidade.AdicionarSaldo(e1, QString::fromLatin1(item), 2014, 5, 4.0, 10.0, 1.0);
        unidade.AdicionarEstqPrm(e1, QString::fromLatin1(item));
    }
    unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000010"), e1, Dia));
    unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000011"), e1, Dia, QStringLiteral("CONFIRMADO")));
    unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000012"), QStringLiteral("002"), Dia));
    // Dated June 2014, a different month from Dia, so company 001 has two open counts.
    unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000013"), e1, QDate(2014, 6, 2)));
    Ini = QDir(unidade.Raiz()).filePath(QStringLiteral("TavoQuadrel.ini"));
    EscreverIni(0);
}

void TServicoTeste::EscreverIni(quint16 porta, const QString &mais, const QString &acesso)
{
    // Few rounds: the tests enter often, and the hash's strength is not what they test.
    static const QString hash = TCodigoAcesso::Gerar(Codigo, 1000);
    // The [SERVICO] section is appended after what EscreverConfiguracao writes, so it must be
    // written first.
    unidade.Banco().EscreverConfiguracao(Ini);
    QFile f(Ini);
    if (f.open(QIODevice::Append))
        f.write(QStringLiteral("[SERVICO]\r\nACESSO=%1\r\nENDERECO=127.0.0.1\r\n%2%3")
                    .arg(acesso.isNull() ? hash : acesso, porta ? QStringLiteral("PORTA=%1\r\n").arg(porta) : QString(), mais)
                    .toUtf8());
}

QStringList TServicoTeste::Linhas(const QString &numero)
{
    TBackend &b = unidade.Sessao().Backend();
    // The table name comes from the dialect, and `numero` is bound to placeholder 0.
    const TResultSet r = b.Select(
        {QStringLiteral("SELECT \"Sequencia\", \"Codigo do Item\", \"Quantidade\" FROM %1 WHERE \"Numero do Lancamento\" = %2 "
                        "ORDER BY \"Sequencia\"")
             .arg(b.Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), b.Dialect().Placeholder(0)),
         {numero}});
    QStringList linhas;
    for (const QVariantList &l : r.Rows)
        linhas << QStringLiteral("%1:%2:%3").arg(l.value(0).toInt()).arg(l.value(1).toString()).arg(l.value(2).toDouble());
    return linhas;
}

int TServicoTeste::Ids()
{
    // Counts the rows of TAB_INVR, which the tests read as the number of stored ids.
    return unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR"));
}

TProcessoServico::TProcessoServico(const QString &executavel, TServicoTeste &teste) : m_executavel(executavel), m_teste(teste) {}

TProcessoServico::~TProcessoServico()
{
    Parar();
}

bool TProcessoServico::Iniciar(quint16 porta)
{
    if (porta == 0) {
        // Listening on port 0 gives a free loopback port. The server closes when `livre` goes out
        // of scope, so the service can bind that port, though another process could take it first.
        QTcpServer livre;
        if (!livre.listen(QHostAddress::LocalHost))
            return false;
        porta = livre.serverPort();
    }
    // The port goes into the settings, as the shop sets it.
    m_teste.EscreverIni(porta);

    m_processo = std::make_unique<QProcess>();
    // Merged channels, so the address is found whether it is printed to stdout or stderr.
    m_processo->setProcessChannelMode(QProcess::MergedChannels);
    m_processo->start(m_executavel, {QStringLiteral("--pasta"), m_teste.unidade.Raiz(), QStringLiteral("--config"), m_teste.Ini});
    const QDeadlineTimer prazo(60000);
    while (!prazo.hasExpired()) {
        if (!m_processo->waitForReadyRead(200) && m_processo->state() == QProcess::NotRunning)
            break;
        m_saida += QString::fromUtf8(m_processo->readAll());
        // For example, with port 41234 it waits for ":41234/" in the output. m_porta is set only
        // on success.
        if (m_saida.contains(QStringLiteral(":%1/").arg(porta))) {
            m_porta = porta;
            return true;
        }
    }
    // On failure, output still unread is kept so Saida can show why.
    m_saida += QString::fromUtf8(m_processo->readAll());
    return false;
}

void TProcessoServico::Parar()
{
    // Does nothing when never started or already stopped, so the destructor can call it after an
    // explicit Parar.
    if (!m_processo)
        return;
    m_processo->terminate();
    if (!m_processo->waitForFinished(10000))
        m_processo->kill();
    m_processo->waitForFinished(5000);
    m_saida += QString::fromUtf8(m_processo->readAll());
    m_processo.reset();
}
