// Two workstations as two processes on one database. The test starts a copy
// of itself as the second station ("--estacao <raiz>") and drives it over its
// standard input and output, one command and one answer per line.

#include "Bipe.h"
#include "DM.h"
#include "EngineError.h"
#include "LinhasInventario.h"
#include "ModuloTeste.h"
#include "RespondedorRoteirizado.h"
#include "Session.h"
#include "Table.h"
#include "TiposMensagem.h"
#include "TravaRegistro.h"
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

using TModulo = TModuloTeste;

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

// A statement of the backend's own on a table of N_ESTOQUE or N_VENDAS.
// `sql` names the table %1 and its values %2, %3, ...
void Gravar(const QString &alias, const QString &tabela, QString sql, const QVariantList &valores)
{
    TBackend &banco = DM->Sessao().Backend();
    sql = sql.arg(banco.Dialect().TableRef(alias, tabela));
    for (int i = 0; i < valores.size(); ++i)
        sql = sql.arg(banco.Dialect().Placeholder(i));
    banco.Execute({sql, valores});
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
        if (!TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnEditar, true).Ok())
            return QStringLiteral("erro: a edição foi recusada");
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->SetAsString(resto);
        return QStringLiteral("editando");
    }
    if (verbo == QLatin1String("salvar"))
        return TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnSalvar, true).Ok() ? QStringLiteral("salva")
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
    if (verbo == QLatin1String("novo")) { // novo <número>
        TTable *Cab = DM->tb_Tab_invc;
        if (!Cab->Active())
            Cab->Open();
        Cab->Append();
        Cab->FieldByName(QStringLiteral("Numero do Lancamento"))->SetAsString(resto);
        Cab->FieldByName(QStringLiteral("Codigo da Empresa"))->SetAsString(Empresa);
        Cab->FieldByName(QStringLiteral("Data_Inclusao"))->SetAsDate(Dia);
        Cab->FieldByName(QStringLiteral("Situacao"))->SetAsString(QStringLiteral("ABERTO"));
        return TTravaRegistro::LockRecord(Cab, TTipoNaveg::tnSalvar, true).Ok() ? QStringLiteral("criada") : QStringLiteral("erro: não criada");
    }
    if (verbo == QLatin1String("excluir")) { // excluir <número>
        AbrirContagem(resto);
        return TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnDeletar, true).Ok() ? QStringLiteral("excluída")
                                                                             : QStringLiteral("erro: não excluída");
    }
    if (verbo == QLatin1String("excluir-linha")) { // excluir-linha <item>
        AbrirContagem(Numero);
        if (!DM->tb_Tab_invi->Locate(QStringLiteral("Codigo do Item"), QStringList{resto}))
            return QStringLiteral("erro: linha ausente");
        DM->tb_Tab_invi->Delete();
        return QStringLiteral("excluída");
    }
    if (verbo == QLatin1String("remover") || verbo == QLatin1String("remover-e-parar")) { // remover <código> <qtd>
        if (verbo == QLatin1String("remover-e-parar"))
            TLinhasInventario::AntesDeRenumerar = [] {
                Responder(QStringLiteral("no meio"));
                QThread::sleep(600);
            };
        TLinhasInventario(DM->Sessao(), Numero)
            .ExcluirQuantidade(Empresa, Dia, resto.section(QLatin1Char(' '), 0, 0), resto.section(QLatin1Char(' '), 1, 1).toDouble());
        return QStringLiteral("removido");
    }
    if (verbo == QLatin1String("item")) { // item <código> <inativo> <descrição>
        Gravar(QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"),
               QStringLiteral("UPDATE %1 SET \"Inativo\" = %2, \"Descricao do Item\" = %3 WHERE \"Codigo do Item\" = %4"),
               {resto.section(QLatin1Char(' '), 1, 1), resto.section(QLatin1Char(' '), 2), resto.section(QLatin1Char(' '), 0, 0)});
        return QStringLiteral("item gravado");
    }
    if (verbo == QLatin1String("parametro")) { // parametro <S|N>
        Gravar(QStringLiteral("N_VENDAS"), QStringLiteral("P_BALWIN"),
               QStringLiteral("UPDATE %1 SET \"Utiliza_Codigo_Barras\" = %2 WHERE \"Codigo_Empresa\" = %3"), {resto, Empresa});
        return QStringLiteral("parâmetro gravado");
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

// The count's lines as stored, in their order: "item" each, and whether
// their numbers are 1..n in that order.
QStringList Gravadas(const QString &numero, bool &numeradas)
{
    const TDialect &d = DM->Sessao().Backend().Dialect();
    const TResultSet linhas = DM->Sessao().Backend().Select(
        {QStringLiteral("SELECT \"Codigo do Item\", \"Sequencia\" FROM %1 WHERE \"Numero do Lancamento\" = %2 ORDER BY %3")
             .arg(d.TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), d.Placeholder(0), d.RecordIdColumn()),
         {numero}});
    QStringList itens;
    numeradas = true;
    for (const QVariantList &linha : linhas.Rows) {
        itens << linha.value(0).toString();
        numeradas = numeradas && linha.value(1).toDouble() == double(itens.size());
    }
    return itens;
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

    // kill -9, as a station that loses its power.
    void Matar()
    {
        m_processo.kill();
        m_processo.waitForFinished(Espera);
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
        const bool editou = TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnEditar, true).Ok();

        QCOMPARE(respostas.RespostaDaOutra, QStringLiteral("salva"));
        QCOMPARE(respostas.Pedidos().size(), size_t(1));
        QCOMPARE(respostas.Pedidos()[0].Texto, Pergunta);
        QCOMPARE(pausas, 6); // every automatic retry failed while the other held it
        QVERIFY(editou);
        QCOMPARE(DM->tb_Tab_invc->State(), TDataSetState::dsEdit);
        QCOMPARE(DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->AsString(), observacao);
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->SetAsString(observacao + QStringLiteral(", conferida"));
        QVERIFY(TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnSalvar, true).Ok());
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

    // Undo of a count this station left empty: the other station read into
    // it meanwhile, so the count and its lines stay, and nobody is asked.
    void desfazerComLinhasDaOutraEstacao()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarContagem(TContagemTeste(Numero, Empresa, Dia));
        TModulo modulo(unidade.Raiz());
        TRespondedorRoteirizado respostas;
        TEstacaoRemota outra(unidade.Raiz());
        QCOMPARE(outra.Resposta(), QStringLiteral("pronta"));
        AbrirContagem(Numero);
        QVERIFY(DM->tb_Tab_invi->IsEmpty()); // what this station has read
        outra.Enviar(QStringLiteral("linhas 10 F 1"));
        QCOMPARE(outra.Resposta(), QStringLiteral("linhas 10"));

        QCOMPARE(DM->ExcluirContagemSemLinhas().Desfecho, TResultadoLock::ComLinhas);

        QVERIFY(respostas.Pedidos().empty());
        QCOMPARE(unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
        bool numeradas = false;
        QCOMPARE(Gravadas(Numero, numeradas).size(), 10);
        QVERIFY(numeradas);
        // Without lines it goes, as before.
        outra.Enviar(QStringLiteral("novo 000043"));
        QCOMPARE(outra.Resposta(), QStringLiteral("criada"));
        AbrirContagem(QStringLiteral("000043"));
        QVERIFY(DM->ExcluirContagemSemLinhas().Ok());
        QCOMPARE(unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
    }

    // A header this station could not store takes no line, so the count
    // that the other station creates under that number starts empty.
    void linhaSemCabecalhoGravado()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarContagem(TContagemTeste(Numero, Empresa, Dia));
        TModulo modulo(unidade.Raiz());
        TEstacaoRemota outra(unidade.Raiz());
        QCOMPARE(outra.Resposta(), QStringLiteral("pronta"));
        AbrirContagem(Numero);
        DM->tb_Tab_invc->Append();
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Numero do Lancamento"))->SetAsString(QStringLiteral("000043"));
        const EDBEngineError erro = [] {
            try {
                AcrescentarLinha(QStringLiteral("P"));
            } catch (const EDBEngineError &e) {
                return e;
            }
            return EDBEngineError(QString(), QList<quint16>{});
        }();
        QCOMPARE(erro.Message(), QStringLiteral("O inventário 000043 não está gravado no banco de dados."));
        DM->tb_Tab_invc->Cancel();
        outra.Enviar(QStringLiteral("novo 000043"));
        QCOMPARE(outra.Resposta(), QStringLiteral("criada"));
        bool numeradas = false;
        QCOMPARE(Gravadas(QStringLiteral("000043"), numeradas), QStringList());
    }

    // Both stations show the count and read into it: every line gets its
    // own number, 1..n, and a refresh shows them all.
    void numeracaoDasDuasEstacoes()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarContagem(TContagemTeste(Numero, Empresa, Dia));
        TModulo modulo(unidade.Raiz());
        TRespondedorRoteirizado respostas;
        TEstacaoRemota outra(unidade.Raiz());
        QCOMPARE(outra.Resposta(), QStringLiteral("pronta"));
        AbrirContagem(Numero);
        for (int r = 0; r < 6; ++r) {
            outra.Enviar(QStringLiteral("linhas 3 F %1").arg(r * 3 + 1));
            for (int i = 0; i < 5; ++i)
                AcrescentarLinha(CodigoItem(QStringLiteral("P"), r * 5 + i + 1));
            QCOMPARE(outra.Resposta(), QStringLiteral("linhas 3"));
        }
        bool numeradas = false;
        QCOMPARE(Gravadas(Numero, numeradas).size(), 48);
        QVERIFY(numeradas);
        DM->tb_Tab_invi->Refresh();
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 48);
        QVERIFY(respostas.Pedidos().empty());
    }

    // The other station deleted the count shown here and created the next:
    // changing or deleting the one shown reaches neither, and says why.
    void registroExcluidoPelaOutraEstacao()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000041"), Empresa, Dia));
        unidade.AdicionarContagem(TContagemTeste(Numero, Empresa, Dia));
        unidade.AdicionarLinha(TLinhaTeste(Numero, 1, Empresa, Dia, QStringLiteral("A1"), 1));
        unidade.AdicionarLinha(TLinhaTeste(Numero, 2, Empresa, Dia, QStringLiteral("A2"), 1));
        TModulo modulo(unidade.Raiz());
        DM->Pausa = [] {};
        TRespondedorRoteirizado respostas;
        TEstacaoRemota outra(unidade.Raiz());
        QCOMPARE(outra.Resposta(), QStringLiteral("pronta"));
        AbrirContagem(Numero);
        QVERIFY(DM->tb_Tab_invi->Locate(QStringLiteral("Codigo do Item"), QStringList{QStringLiteral("A2")}));

        // A line first: the one shown goes, another comes in its place.
        outra.Enviar(QStringLiteral("excluir-linha A2"));
        QCOMPARE(outra.Resposta(), QStringLiteral("excluída"));
        outra.Enviar(QStringLiteral("linhas 1 F 1"));
        QCOMPARE(outra.Resposta(), QStringLiteral("linhas 1"));
        QVERIFY_THROWS_EXCEPTION(EDBEngineError, DM->tb_Tab_invi->Delete());
        bool numeradas = false;
        QCOMPARE(Gravadas(Numero, numeradas), (QStringList{QStringLiteral("A1"), QStringLiteral("F0001")}));

        // Then the header.
        outra.Enviar(QStringLiteral("excluir ") + Numero);
        QCOMPARE(outra.Resposta(), QStringLiteral("excluída"));
        outra.Enviar(QStringLiteral("novo 000043"));
        QCOMPARE(outra.Resposta(), QStringLiteral("criada"));
        outra.Enviar(QStringLiteral("linhas 2 F 1"));
        QCOMPARE(outra.Resposta().left(4), QStringLiteral("erro")); // its lines went with it
        for (const TTipoNaveg tipo : {TTipoNaveg::tnEditar, TTipoNaveg::tnDeletar}) {
            const TResultadoLock r = TTravaRegistro::LockRecord(DM->tb_Tab_invc, tipo, true);
            QCOMPARE(r.Desfecho, TResultadoLock::Falhou);
            QVERIFY2(r.Mensagem.contains(QStringLiteral("excluído por outro usuário")), qPrintable(r.Mensagem));
        }
        QVERIFY(respostas.Pedidos().empty());
        const TResultSet cabecalhos = unidade.Sessao().Select(
            QStringLiteral("select C.\"Numero do Lancamento\" from \":N_ESTOQUE:Tab_invc\" C"), QStringLiteral("N_ESTOQUE"));
        QStringList numeros;
        for (const QVariantList &c : cabecalhos.Rows)
            numeros << c.value(0).toString();
        numeros.sort();
        QCOMPARE(numeros, (QStringList{QStringLiteral("000041"), QStringLiteral("000043")}));
    }

    // An item renamed or made inactive, and a parameter switched off, at the
    // other station: the next look-up here sees them as stored.
    void cadastroComoGravado()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarItem(QStringLiteral("12345"), QStringLiteral("ANTES"));
        unidade.AdicionarParametro(Empresa, QStringLiteral("S"));
        TModulo modulo(unidade.Raiz());
        TEstacaoRemota outra(unidade.Raiz());
        QCOMPARE(outra.Resposta(), QStringLiteral("pronta"));
        DM->tb_Itens->Open();
        DM->tb_Parametro_Balcao->Open();
        const auto item = [] { return DM->tb_Itens->FieldByName(QStringLiteral("Descricao do Item"))->AsString()
                                      + QLatin1Char('/') + DM->tb_Itens->FieldByName(QStringLiteral("Inativo"))->AsString(); };
        const auto flag = [] { return DM->tb_Parametro_Balcao->FieldByName(QStringLiteral("Utiliza_Codigo_Barras"))->AsString(); };
        QVERIFY(DM->tb_Itens->FindKey({QStringLiteral("12345")}));
        QCOMPARE(item(), QStringLiteral("ANTES/N"));
        QVERIFY(DM->tb_Parametro_Balcao->Locate(QStringLiteral("Codigo_Empresa"), QVariantList{Empresa}));
        QCOMPARE(flag(), QStringLiteral("S"));

        outra.Enviar(QStringLiteral("item 12345 S DEPOIS"));
        QCOMPARE(outra.Resposta(), QStringLiteral("item gravado"));
        outra.Enviar(QStringLiteral("parametro N"));
        QCOMPARE(outra.Resposta(), QStringLiteral("parâmetro gravado"));

        QVERIFY(DM->tb_Itens->FindKey({QStringLiteral("12345")}));
        QCOMPARE(item(), QStringLiteral("DEPOIS/S"));
        QVERIFY(DM->tb_Parametro_Balcao->Locate(QStringLiteral("Codigo_Empresa"), QVariantList{Empresa}));
        QCOMPARE(flag(), QStringLiteral("N"));
    }

    // The other station takes units off while this one reads: nothing lost,
    // nothing numbered twice.
    void remocoesEnquantoAOutraLe()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarContagem(TContagemTeste(Numero, Empresa, Dia));
        for (int i = 1; i <= 30; ++i)
            unidade.AdicionarLinha(TLinhaTeste(Numero, i, Empresa, Dia, QStringLiteral("R"), 1));
        TModulo modulo(unidade.Raiz());
        TEstacaoRemota outra(unidade.Raiz());
        QCOMPARE(outra.Resposta(), QStringLiteral("pronta"));
        AbrirContagem(Numero);
        for (int r = 0; r < 5; ++r) {
            outra.Enviar(QStringLiteral("remover R 4"));
            for (int i = 0; i < 3; ++i)
                AcrescentarLinha(CodigoItem(QStringLiteral("P"), r * 3 + i + 1));
            QCOMPARE(outra.Resposta(), QStringLiteral("removido"));
        }
        bool numeradas = false;
        const QStringList itens = Gravadas(Numero, numeradas);
        QVERIFY(numeradas);
        QCOMPARE(itens.count(QStringLiteral("R")), 10);
        QCOMPARE(itens.size(), 25);
    }

    // kill -9 of the other station in the middle of a large removal: the
    // count is as it was, and this station goes on writing to it.
    void estacaoMortaNoMeioDaRemocao()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarContagem(TContagemTeste(Numero, Empresa, Dia));
        for (int i = 1; i <= 300; ++i)
            unidade.AdicionarLinha(TLinhaTeste(Numero, i, Empresa, Dia, i % 2 ? QStringLiteral("R") : QStringLiteral("S"), 1));
        TModulo modulo(unidade.Raiz());
        bool numeradas = false;
        const QStringList antes = Gravadas(Numero, numeradas);
        {
            TEstacaoRemota outra(unidade.Raiz());
            QCOMPARE(outra.Resposta(), QStringLiteral("pronta"));
            outra.Enviar(QStringLiteral("remover-e-parar R 120"));
            QCOMPARE(outra.Resposta(), QStringLiteral("no meio"));
            outra.Matar();
        }
        QCOMPARE(Gravadas(Numero, numeradas), antes);
        QVERIFY(numeradas);
        AbrirContagem(Numero);
        AcrescentarLinha(QStringLiteral("P"));
        QCOMPARE(Gravadas(Numero, numeradas).size(), 301);
        QVERIFY(numeradas);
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
