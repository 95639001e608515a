// Two workstations as two processes on one database. The test starts a copy
// of itself as the second station ("--estacao <raiz>") and drives it over its
// standard input and output, one command and one answer per line.

#include "Bipe.h"
#include "DM.h"
#include "EngineError.h"
#include "RespondedorRoteirizado.h"
#include "Session.h"
#include "Table.h"
#include "TiposMensagem.h"
#include "UnidadeTeste.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <iostream>
#include <memory>
#include <string>

namespace {

const QDate Dia(2014, 3, 5);
const QString Numero = QStringLiteral("000042");
const QString Empresa = QStringLiteral("001");
const QString Pergunta = QStringLiteral("Registro em uso por:  Deseja tentar novamente?");
// Any answer of the other station; generous, as both may run under ASan on a loaded machine.
const int Espera = 30000;

// The data module on the drive, as start-up leaves it; the global DM while it lives.
struct TModulo
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();

    explicit TModulo(const QString &raiz)
    {
        DM = dm.get();
        TBancoTeste::Configurar(DM->Sessao(), raiz);
        DM->Sessao().Open();
    }
    ~TModulo() { DM = nullptr; }
    TModulo(const TModulo &) = delete;
    TModulo &operator=(const TModulo &) = delete;
};

// Header and lines open as the window leaves them, on the count `numero`.
void AbrirContagem(const QString &numero)
{
    if (!DM->tb_Tab_invi->Active())
        DM->tb_Tab_invi->Open();
    if (!DM->tb_Tab_invc->Active())
        DM->tb_Tab_invc->Open();
    if (!DM->tb_Tab_invc->Locate(QStringLiteral("Numero do Lancamento"), QStringList{numero}))
        throw EDBEngineError(QStringLiteral("contagem %1 ausente").arg(numero), DBIERR_NOTFOUND);
}

// One read of the window: a line after the last one, posted on its own.
void AcrescentarLinha(const QString &item)
{
    TTable *Lin = DM->tb_Tab_invi;
    const auto campo = [&](const char *nome) { return Lin->FieldByName(QString::fromUtf8(nome)); };
    Lin->Last();
    const int sequencia = Lin->RecordCount() + 1;
    Lin->Append();
    try {
        campo("Sequencia")->SetAsInteger(sequencia);
        campo("Numero do Lancamento")->SetAsString(DM->tb_Tab_invc->FieldByName(QStringLiteral("Numero do Lancamento"))->AsString());
        campo("Codigo da Empresa")->SetAsString(Empresa);
        campo("Data_Inclusao")->SetAsDate(Dia);
        campo("Codigo do Item")->SetAsString(item);
        campo("Unidade")->SetAsString(QStringLiteral("UN"));
        campo("Quantidade")->SetAsFloat(1);
        campo("Custo Unitario")->SetAsFloat(2.5);
        Lin->Post();
    } catch (...) {
        Lin->Cancel();
        throw;
    }
}

QString CodigoItem(const QString &estacao, int n)
{
    return estacao + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// ---- The second station, in the child process ----

void Responder(const QString &texto)
{
    QString linha = texto;
    linha.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::cout << linha.toStdString() << std::endl;
}

QString Executar(const QString &comando)
{
    const QString verbo = comando.section(QLatin1Char(' '), 0, 0);
    const QString resto = comando.section(QLatin1Char(' '), 1);
    if (verbo == QLatin1String("editar")) {
        AbrirContagem(Numero);
        if (!DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnEditar, true))
            return QStringLiteral("erro: a edição foi recusada");
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->SetAsString(resto);
        return QStringLiteral("editando");
    }
    if (verbo == QLatin1String("salvar"))
        return DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnSalvar, true) ? QStringLiteral("salva")
                                                                            : QStringLiteral("erro: a gravação foi recusada");
    if (verbo == QLatin1String("linhas")) { // linhas <quantas> <estação> <primeira>
        const int quantas = resto.section(QLatin1Char(' '), 0, 0).toInt();
        const QString estacao = resto.section(QLatin1Char(' '), 1, 1);
        const int primeira = resto.section(QLatin1Char(' '), 2, 2).toInt();
        AbrirContagem(Numero);
        for (int i = 0; i < quantas; ++i)
            AcrescentarLinha(CodigoItem(estacao, primeira + i));
        return QStringLiteral("linhas %1").arg(quantas);
    }
    return QStringLiteral("erro: comando desconhecido: ") + comando;
}

int Estacao(const QString &raiz)
{
    TBipe::SetAtivo(false);
    TRespondedorRoteirizado respostas; // nobody is there to answer a dialog
    std::unique_ptr<TModulo> modulo;
    try {
        modulo = std::make_unique<TModulo>(raiz);
    } catch (const EDBEngineError &e) {
        Responder(QStringLiteral("erro: ") + e.Message());
        return 1;
    }
    DM->Pausa = [] { QThread::msleep(1); };
    Responder(QStringLiteral("pronta"));
    std::string linha;
    while (std::getline(std::cin, linha)) {
        const QString comando = QString::fromStdString(linha).trimmed();
        if (comando == QLatin1String("sair"))
            break;
        QString resposta;
        try {
            resposta = Executar(comando);
        } catch (const EDBEngineError &e) {
            resposta = QStringLiteral("erro: ") + e.Message();
        }
        // A question here would have stopped a real station.
        for (const TPedidoMensagem &p : respostas.Pedidos())
            resposta += QStringLiteral(" [perguntou: %1]").arg(p.Texto);
        respostas.Limpar();
        Responder(resposta);
    }
    return 0;
}

// ---- The first station's view of the second ----

class TEstacaoRemota
{
public:
    explicit TEstacaoRemota(const QString &raiz)
    {
        m_processo.setProgram(QCoreApplication::applicationFilePath());
        m_processo.setArguments({QStringLiteral("--estacao"), raiz});
        m_processo.start();
    }
    ~TEstacaoRemota()
    {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.write("sair\n");
            if (!m_processo.waitForFinished(5000))
                m_processo.kill();
        }
        m_processo.waitForFinished(5000);
    }
    TEstacaoRemota(const TEstacaoRemota &) = delete;
    TEstacaoRemota &operator=(const TEstacaoRemota &) = delete;

    void Enviar(const QString &comando)
    {
        m_processo.write(comando.toUtf8() + '\n');
        m_processo.waitForBytesWritten(Espera);
    }

    // The next line it answered; when none comes, why, with what it wrote to stderr.
    QString Resposta(int ms = Espera)
    {
        QDeadlineTimer prazo(ms);
        while (!m_processo.canReadLine()) {
            if (m_processo.state() == QProcess::NotRunning && !m_processo.waitForReadyRead(0))
                return Falha(QStringLiteral("a estação terminou (código %1)").arg(m_processo.exitCode()));
            if (prazo.hasExpired())
                return Falha(QStringLiteral("sem resposta em %1 ms").arg(ms));
            m_processo.waitForReadyRead(int(std::max<qint64>(1, prazo.remainingTime())));
        }
        return QString::fromUtf8(m_processo.readLine()).trimmed();
    }

private:
    QString Falha(const QString &motivo)
    {
        return QStringLiteral("<%1; %2; saída de erro: %3>")
            .arg(motivo, m_processo.errorString(), QString::fromUtf8(m_processo.readAllStandardError()).trimmed());
    }

    QProcess m_processo;
};

// Answers like the scripted responder, but first lets the other station save
// when the lock question comes, as its operator would on the phone.
class TRespondedorComOutraEstacao : public TRespondedorRoteirizado
{
public:
    explicit TRespondedorComOutraEstacao(TEstacaoRemota &outra) : m_outra(outra) {}

    int Responder(const TPedidoMensagem &Pedido) override
    {
        if (Pedido.Texto == Pergunta) {
            m_outra.Enviar(QStringLiteral("salvar"));
            RespostaDaOutra = m_outra.Resposta();
        }
        return TRespondedorRoteirizado::Responder(Pedido);
    }

    QString RespostaDaOutra;

private:
    TEstacaoRemota &m_outra;
};

} // namespace

class TstDuasEstacoes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
        TBipe::SetAtivo(false);
    }

    // The other station holds the header past the automatic retries; the
    // operator asks it to save and tries again, and reads what it saved.
    void edicaoEsperaAOutraEstacaoGravar()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarContagem(TContagemTeste(Numero, Empresa, Dia));
        TModulo modulo(unidade.Raiz());
        TEstacaoRemota outra(unidade.Raiz());
        QCOMPARE(outra.Resposta(), QStringLiteral("pronta"));
        const QString observacao = QStringLiteral("Recontada na estação 2: prateleira ç/ã");
        outra.Enviar(QStringLiteral("editar ") + observacao);
        QCOMPARE(outra.Resposta(), QStringLiteral("editando"));

        AbrirContagem(Numero);
        int pausas = 0;
        DM->Pausa = [&] { ++pausas; };
        TRespondedorComOutraEstacao respostas(outra);
        respostas.Enfileirar(TResultadoModal::mrYes);
        const bool editou = DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnEditar, true);

        QCOMPARE(respostas.RespostaDaOutra, QStringLiteral("salva"));
        QCOMPARE(respostas.Pedidos().size(), size_t(1));
        QCOMPARE(respostas.Pedidos()[0].Texto, Pergunta);
        QCOMPARE(pausas, 6); // every automatic retry failed while the other held it
        QVERIFY(editou);
        QCOMPARE(DM->tb_Tab_invc->State(), TDataSetState::dsEdit);
        QCOMPARE(DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->AsString(), observacao);
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->SetAsString(observacao + QStringLiteral(", conferida"));
        QVERIFY(DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnSalvar, true));
        QCOMPARE(respostas.Pedidos().size(), size_t(1));
    }

    // Both stations read into the same count at once, each line its own
    // post: no line lost, none doubled, no error on either side.
    void linhasDasDuasEstacoesAoMesmoTempo()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarContagem(TContagemTeste(Numero, Empresa, Dia));
        TModulo modulo(unidade.Raiz());
        TRespondedorRoteirizado respostas;
        TEstacaoRemota outra(unidade.Raiz());
        QCOMPARE(outra.Resposta(), QStringLiteral("pronta"));
        AbrirContagem(Numero);

        // In rounds, so the two stations' lines are sure to interleave
        // however the machine schedules the processes.
        const int rodadas = 8;
        const int porRodada = 25;
        QStringList esperados;
        for (int r = 0; r < rodadas; ++r) {
            const int primeira = r * porRodada + 1;
            outra.Enviar(QStringLiteral("linhas %1 F %2").arg(porRodada).arg(primeira));
            for (int i = 0; i < porRodada; ++i) {
                const QString item = CodigoItem(QStringLiteral("P"), primeira + i);
                try {
                    AcrescentarLinha(item);
                } catch (const EDBEngineError &e) {
                    QFAIL(qPrintable(QStringLiteral("linha %1: %2").arg(item, e.Message())));
                }
                esperados << item << CodigoItem(QStringLiteral("F"), primeira + i);
            }
            QCOMPARE(outra.Resposta(), QStringLiteral("linhas %1").arg(porRodada));
        }

        QVERIFY(respostas.Pedidos().empty());
        QCOMPARE(unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 2 * rodadas * porRodada);
        QStringList gravados;
        const TResultSet linhas = unidade.Sessao().Select(
            QStringLiteral("select X.\"Codigo do Item\" from \":N_ESTOQUE:Tab_invi\" X"), QStringLiteral("N_ESTOQUE"));
        for (const QVariantList &linha : linhas.Rows)
            gravados << linha.value(0).toString();
        gravados.sort();
        esperados.sort();
        QCOMPARE(gravados, esperados);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() == 3 && argumentos.at(1) == QLatin1String("--estacao"))
        return Estacao(argumentos.at(2));
    TstDuasEstacoes teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_duas_estacoes.moc"
