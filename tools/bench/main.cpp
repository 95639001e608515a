// tavo-bench: a scanner firing reads at the real count window, headless, on a
// large drive; and the floor, the same durable work done straight on SQLite.
// With --servidor the same reads run again with the tables on the PostgreSQL
// server of TAVO_TESTE_PG ("host=... port=... user=... dbname=...", logged in
// with TAVO_TESTE_PG_SENHA), in a database of its own created and dropped here.
// With --remocao only the 50,000-line count is grown and only its removals are
// timed (more of them), for work on removals without the whole run; with
// --leitura only its reads are (1,000 of them), for work on the read.

#include "BackendCronometrado.h"
#include "Bibliot.h"
#include "Bipe.h"
#include "ConfiguracaoBanco.h"
#include "CriadorUnidade.h"
#include "DM.h"
#include "Dialect.h"
#include "DivergenciasForm.h"
#include "EngineError.h"
#include "PinturaCronometrada.h"
#include "PostgresBackend.h"
#include "Query.h"
#include "RespondedorRoteirizado.h"
#include "Session.h"
#include "SqliteBackend.h"
#include "Table.h"
#include "TableAppender.h"
#include "TavoInventario.h"
#include "Unidade.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <numeric>
#include <memory>
#include <random>
#include <vector>

namespace {

// Every count line the bench writes carries this company and count number; Piso's rows use 'PISO'
// instead, so it can delete just its own.
const QString Empresa = QStringLiteral("9999");
const QString Numero = QStringLiteral("900001");

// Sorts a copy and takes index size/2: the upper of the middle two for an even count, so {1,2,3,4}
// gives 3. Returns 0 for no samples.
double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Index floor(n × 0.99): 200 reads give index 198, the second largest; 1,000 give 990.
double P99(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
}

// This process's processor time (every thread), in milliseconds.
double TempoCpuMs()
{
    timespec t{};
    // CLOCK_PROCESS_CPUTIME_ID counts processor time, so time spent waiting on disk or the server
    // is not included.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// With perf's control fifo in TAVO_PERF_CTL ("perf record -D -1 --control
// fifo:CTL"), the profile holds only the reads into the largest count.
void Perfil(const char *comando)
{
    const QByteArray fifo = qgetenv("TAVO_PERF_CTL");
    // Unset variable means no profiling; a fifo that cannot be opened is skipped without a
    // message.
    if (fifo.isEmpty())
        return;
    if (FILE *f = std::fopen(fifo.constData(), "w")) {
        std::fprintf(f, "%s\n", comando);
        std::fclose(f);
    }
}

double PicoMb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    // ru_maxrss is in kilobytes on Linux, so 524288 gives 512 MB; it is the peak so far, never
    // lowered.
    return double(uso.ru_maxrss) / 1024.0;
}

// Every figure recorded by Figura, keyed by name, read back by Valor for the summaries.
std::map<QString, double> g_resumo;
// Set by --remocao and --leitura; they change Medir's counts and sizes and skip the variance.
bool g_soRemocao = false;
bool g_soLeitura = false;
// A read split in two: the key handler (line stored) and the repaint after it.
std::vector<double> g_tecla;
// Ler pushes one sample to each per read; Medir clears both at the end of each count size, so
// their medians cover that size's reads only.
std::vector<double> g_pintura;
// The session's backend, timing its statements for the store's breakdown.
TBackendCronometrado *g_cronometro = nullptr;

// A later figure with the same key replaces the earlier one.
void Figura(const QString &chave, double valor)
{
    g_resumo[chave] = valor;
    std::printf("  %-28s %10.3f\n", qPrintable(chave), valor);
}

// Lines already counted, written in bulk so the count reaches its size fast.
void CrescerContagem(TSession &sessao, const QStringList &itens, int ate, int &atual)
{
    // Appends lines with Sequencia atual+1 through ate, cycling through itens, and advances atual
    // in place, so a second call goes on from the first. With atual 295 and ate 10000, it writes
    // Sequencia 296 to 10000. itens must not be empty, since the item is picked by atual modulo
    // its size.
    TTableAppender linhas(sessao, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"),
                          {QStringLiteral("Numero do Lancamento"), QStringLiteral("Sequencia"),
                           QStringLiteral("Codigo da Empresa"), QStringLiteral("Data_Inclusao"),
                           QStringLiteral("Codigo do Item"), QStringLiteral("Descricao do Item"), QStringLiteral("Unidade"),
                           QStringLiteral("Quantidade"), QStringLiteral("Custo Unitario")});
    const QDate hoje = QDate::currentDate();
    for (; atual < ate; ++atual)
        linhas.Append({Numero, double(atual + 1), Empresa, hoje, itens.at(atual % itens.size()), QStringLiteral("ITEM"),
                       QStringLiteral("UN"), 1.0, 1.0});
    // One commit for the whole batch.
    linhas.Commit();
}

// Splits one read into the key handler and the repaint after it; the field is set first so the
// Return key finds the code already there.
void Ler(TfrmTavoInventario &janela, const QString &texto)
{
    janela.cxedt_Cod_Barras->setText(texto);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QElapsedTimer t;
    t.start();
    // sendEvent runs the handler synchronously, so this timing covers the line's store and the
    // program's work around it.
    QApplication::sendEvent(janela.cxedt_Cod_Barras, &enter);
    g_tecla.push_back(double(t.nsecsElapsed()) / 1e6);
    t.restart();
    // The repaint the handler scheduled runs here, and is timed on its own.
    QCoreApplication::processEvents(); // the window shows the line
    g_pintura.push_back(double(t.nsecsElapsed()) / 1e6);
}

// The statements' time since the cronometer was zeroed, per operation;
// returns their sum.
double DecomporInstrucoes(int operacoes)
{
    // Prints each kind's time and count per operation since the last Zerar: 400 ms and 600
    // statements over 200 reads print 2.000 and 3.0. With no timed backend it prints nothing and
    // returns 0.
    double soma = 0;
    if (g_cronometro)
        for (const auto &[tipo, ms] : g_cronometro->Tempos()) {
            std::printf("    %-26s %8.3f  (%.1f por vez)\n", qPrintable(tipo), ms / operacoes,
                        double(g_cronometro->Vezes(tipo)) / operacoes);
            soma += ms;
        }
    return soma;
}

double Soma(const std::vector<double> &tempos)
{
    return std::accumulate(tempos.begin(), tempos.end(), 0.0);
}

// `titulo`, the statements' time per operation, and what is left of `total`
// for the program as `resto`.
void DecomporComResto(const char *titulo, const char *resto, double total, int operacoes)
{
    std::printf("  %s:\n", titulo);
    const double instrucoes = DecomporInstrucoes(operacoes);
    // The remainder is time outside the statements: a 1,000 ms total with 700 ms of statements
    // over 200 operations prints 1.500.
    std::printf("    %-26s %8.3f\n", resto, (total - instrucoes) / operacoes);
}

// Where a read's time goes at the largest count: the store by statement
// (what is left is the program's own work between them) and the repaint by
// widget, each per read.
void Decompor(const TPinturaCronometrada &pinturas, int leituras)
{
    // The store figure is the key handlers' total less the statements timed since the last Zerar,
    // so this must run before the cronometer is zeroed again.
    const double pintura = Soma(g_pintura);
    DecomporComResto("gravação por leitura (ms)", "programa (fora do banco)", Soma(g_tecla), leituras);
    std::printf("  pintura por leitura (ms, pixels):\n");
    double pintado = 0;
    // Each widget's paint time and pixels per read, the count shown as a total.
    for (const auto &[widget, parte] : pinturas.Partes()) {
        std::printf("    %-26s %8.3f %9lld  (%d vezes)\n", qPrintable(widget), parte.Ms / leituras,
                    parte.Pixels / leituras, parte.Vezes);
        pintado += parte.Ms;
    }
    // Repaint time not spent inside a widget's paint event, such as event dispatch.
    std::printf("    %-26s %8.3f\n", "resto (eventos, composição)", (pintura - pintado) / leituras);
}

// The floor: item look-up, balance look-up and one committed insert, with
// the same durability, straight through SQLite's C API.
double Piso(const QString &arquivo, const QStringList &itens)
{
    sqlite3 *db = nullptr;
    sqlite3_open(arquivo.toUtf8().constData(), &db);
    // WAL with synchronous FULL; each insert below runs outside an explicit transaction, so each
    // is its own committed transaction, one durable write per read.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_stmt *item = nullptr;
    sqlite3_stmt *saldo = nullptr;
    sqlite3_stmt *insere = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM ITENS WHERE \"Codigo do Item\" = ?", -1, &item, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT \"Custo Total Atual\", \"Saldo Atual\", \"Ultimo Custo Atual\" FROM SDESTQ WHERE "
                       "\"Codigo da Empresa\" = ? AND \"Codigo do Item\" = ? AND \"Ano Referencia\" = ? AND \"Mes Referencia\" = ?",
                       -1, &saldo, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO TAB_INVI (\"Numero do Lancamento\", \"Sequencia\", \"Codigo da Empresa\", \"Data_Inclusao\", "
                       "\"Codigo do Item\", \"Descricao do Item\", \"Unidade\", \"Quantidade\", \"Codigo de Barras\", "
                       "\"Custo Unitario\") VALUES ('PISO', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insere, nullptr);
    const QByteArray ano = QDate::currentDate().toString(QStringLiteral("yyyy")).toUtf8();
    const QByteArray mes = QDate::currentDate().toString(QStringLiteral("MM")).toUtf8();
    const QByteArray empresa = Empresa.toUtf8();
    std::vector<double> tempos;
    // 300 reads; item i × 7919 modulo the list spreads the picks across it: with 200,000 items,
    // reads 1 and 2 take items 7919 and 15838.
    for (int i = 0; i < 300; ++i) {
        const QByteArray codigo = itens.at((i * 7919) % itens.size()).toUtf8();
        QElapsedTimer t;
        t.start();
        sqlite3_bind_text(item, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
        // Stepping through every row makes the look-up's whole cost part of the sample; the rows
        // themselves are discarded.
        while (sqlite3_step(item) == SQLITE_ROW) {
        }
        sqlite3_reset(item);
        sqlite3_bind_text(saldo, 1, empresa.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(saldo, 2, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(saldo, 3, ano.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(saldo, 4, mes.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(saldo) == SQLITE_ROW) {
        }
        sqlite3_reset(saldo);
        // Sequencia 1 to 300, all under 'PISO'.
        sqlite3_bind_int(insere, 1, i + 1);
        sqlite3_bind_text(insere, 2, empresa.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insere, 3, "2026-01-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(insere, 4, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insere, 5, "ITEM", -1, SQLITE_STATIC);
        sqlite3_bind_text(insere, 6, "UN", -1, SQLITE_STATIC);
        sqlite3_bind_double(insere, 7, 1.0);
        sqlite3_bind_text(insere, 8, "7890000000000", -1, SQLITE_STATIC);
        sqlite3_bind_double(insere, 9, 1.0);
        sqlite3_step(insere);
        sqlite3_reset(insere);
        // One sample covers the three statements of one read.
        tempos.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Leaves TAB_INVI without the floor's 300 rows.
    sqlite3_exec(db, "DELETE FROM TAB_INVI WHERE \"Numero do Lancamento\" = 'PISO'", nullptr, nullptr, nullptr);
    sqlite3_finalize(item);
    sqlite3_finalize(saldo);
    sqlite3_finalize(insere);
    sqlite3_close(db);
    return Mediana(tempos);
}

// The server and login of TAVO_TESTE_PG, on its maintenance database.
TConfiguracaoBanco ServidorDoAmbiente()
{
    const QByteArray conexao = qgetenv("TAVO_TESTE_PG");
    // Blank or unset stops the run before anything is created.
    if (conexao.trimmed().isEmpty())
        throw EDBEngineError(QStringLiteral("--servidor: TAVO_TESTE_PG não definida (veja tools/pg-teste.sh)"), DBIERR_GENERIC);
    char *erro = nullptr;
    // On failure libpq returns null and leaves its message in erro, which the caller must free.
    PQconninfoOption *opcoes = PQconninfoParse(conexao.constData(), &erro);
    if (!opcoes) {
        const QString motivo = erro ? QString::fromUtf8(erro).trimmed() : QStringLiteral("sem memória");
        PQfreemem(erro);
        throw EDBEngineError(QStringLiteral("--servidor: TAVO_TESTE_PG inválida: ") + motivo, DBIERR_GENERIC);
    }
    TServerSettings servidor;
    // The maintenance database is postgres unless the string names one.
    servidor.Database = QStringLiteral("postgres");
    // The option array ends at an entry with no keyword; unset options are skipped, and keywords
    // other than these four are ignored.
    for (const PQconninfoOption *o = opcoes; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString chave = QString::fromLatin1(o->keyword);
        const QString valor = QString::fromUtf8(o->val);
        if (chave == QLatin1String("host"))
            servidor.Host = valor;
        else if (chave == QLatin1String("port"))
            servidor.Port = valor.toInt();
        else if (chave == QLatin1String("user"))
            servidor.User = valor;
        else if (chave == QLatin1String("dbname"))
            servidor.Database = valor;
    }
    PQconninfoFree(opcoes);
    TConfiguracaoBanco banco;
    banco.Servidor = servidor;
    // Only a set variable gives a password, even an empty one.
    if (qEnvironmentVariableIsSet("TAVO_TESTE_PG_SENHA"))
        banco.Senha = qEnvironmentVariable("TAVO_TESTE_PG_SENHA");
    return banco;
}

// A fresh database on the server for one run, dropped when the run ends,
// whoever is still connected.
class TBancoDaBancada
{
public:
    // The name carries the process id, so runs on one server at the same time do not share a
    // database: process 12345 gets tavo_bench_12345.
    explicit TBancoDaBancada(const TConfiguracaoBanco &manutencao)
        : m_admin(*manutencao.Servidor), m_nome(QStringLiteral("tavo_bench_%1").arg(QCoreApplication::applicationPid()))
    {
        m_admin.Open({}, QString(), manutencao.Senha);
        const QString banco = TDialect::QuoteIdent(m_nome);
        // Clears a database left under the same name; WITH (FORCE) ends its other connections
        // first.
        m_admin.Execute({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco), {}});
        // Ordered as a Brazilian shop's server would be, where the server allows.
        try {
            m_admin.Execute({QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu "
                                            "ICU_LOCALE 'pt-BR' LOCALE 'C'")
                                 .arg(banco),
                             {}});
        } catch (const EDBEngineError &) {
            // Any engine error on the ICU form, such as a server without ICU, falls back to a
            // plain UTF8 database with the server's default ordering.
            m_admin.Execute({QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(banco), {}});
        }
        // The bench's configuration is the maintenance one pointed at the new database; Servidor
        // must be set, as ServidorDoAmbiente always does.
        m_banco = manutencao;
        m_banco.Servidor->Database = m_nome;
    }
    ~TBancoDaBancada()
    {
        // Errors are printed rather than thrown, so an exception cannot leave the destructor.
        try {
            m_admin.Execute({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(TDialect::QuoteIdent(m_nome)), {}});
        } catch (const EDBEngineError &erro) {
            std::fprintf(stderr, "banco %s não removido: %s\n", qPrintable(m_nome), qPrintable(erro.Message()));
        }
    }
    // Copying is deleted, since each copy would drop the same database when destroyed.
    TBancoDaBancada(const TBancoDaBancada &) = delete;
    TBancoDaBancada &operator=(const TBancoDaBancada &) = delete;

    const TConfiguracaoBanco &Banco() const { return m_banco; }

private:
    // Kept open on the maintenance database from creation to the final drop.
    TPostgresBackend m_admin;
    QString m_nome;
    TConfiguracaoBanco m_banco;
};

// The large drive, its tables where `banco` keeps them, and the bench's own
// company with balances for this month and the last and an open count.
// Returns the active items.
QStringList CriarUnidade(const QString &raiz, const TConfiguracaoBanco &banco, int itensDemo, TSession &sessao)
{
    QElapsedTimer relogio;
    relogio.start();
    // Order matters: drive and demo data first, then aliases and configuration on the session,
    // then the timed factory, then Open, so the backend the session opens is the wrapped one.
    CriadorUnidade::Criar(raiz, banco);
    TOpcoesDemo opcoes;
    opcoes.Itens = itensDemo;
    opcoes.PercentualSemSaldo = 0;
    opcoes.EmpresasComSaldo = 1;
    opcoes.Contagens = 2;
    opcoes.LinhasPorContagem = 10;
    CriadorUnidade::PreencherDemo(raiz, banco, opcoes);

    Unidade::RegistrarAliases(sessao, raiz);
    banco.Aplicar(sessao);
    // Wraps whatever the session's factory was before; g_cronometro is a raw pointer to the most
    // recent backend made, owned by the session.
    sessao.SetBackendFactory([fabrica = sessao.Factory()] {
        auto cronometrado = std::make_unique<TBackendCronometrado>(fabrica());
        g_cronometro = cronometrado.get();
        return cronometrado;
    });
    sessao.AddPassword(banco.Senha);
    sessao.Open();
    QStringList itens;
    {
        TQuery q(&sessao);
        q.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
        // Only active items, the ones reads and balances use.
        q.SetSQL(QStringLiteral("select Itens.\"Codigo do Item\" from \":N_ESTOQUE:Itens\" Itens where (Itens.\"Inativo\" = 'N')"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            itens << q.Fields(0)->AsString();
    }
    {
        // The company, its parameters, its balances and the count header are written inside one
        // transaction, committed only at the end.
        TTransactionGuard guarda(sessao);
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"),
                                     {QStringLiteral("Codigo da Empresa"), QStringLiteral("Nome Fantasia Empresa")},
                                     {Empresa, QStringLiteral("BANCADA")});
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_VENDAS"), QStringLiteral("P_BALWIN"),
                                     {QStringLiteral("Codigo_Empresa"), QStringLiteral("Utiliza_Codigo_Barras")},
                                     {Empresa, QStringLiteral("S")});
        TTableAppender saldos(sessao, QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"),
                              {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item"),
                               QStringLiteral("Ano Referencia"), QStringLiteral("Mes Referencia"), QStringLiteral("Saldo Atual"),
                               QStringLiteral("Custo Total Atual"), QStringLiteral("Ultimo Custo Atual")});
        // Two months for every active item: 150,000 items give 300,000 balance rows.
        for (const QDate &mes : {QDate::currentDate(), QDate::currentDate().addMonths(-1)})
            for (const QString &item : std::as_const(itens))
                saldos.Append(
                    {Empresa, item, mes.toString(QStringLiteral("yyyy")), mes.toString(QStringLiteral("MM")), 3.0, 10.0, 4.0});
        saldos.Commit();
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"),
                                     {QStringLiteral("Numero do Lancamento"), QStringLiteral("Codigo da Empresa"),
                                      QStringLiteral("Data_Inclusao"), QStringLiteral("Situacao")},
                                     {Numero, Empresa, QDate::currentDate(), QStringLiteral("ABERTO")});
        guarda.Commit();
    }
    std::printf("unidade pronta (%s): %lld itens ativos, %.1f s\n", qPrintable(banco.Descricao()), qlonglong(itens.size()),
                double(relogio.elapsed()) / 1000.0);
    return itens;
}

// Reads fired at the window on counts of 100, 10000 and 50000 lines; each
// figure is kept under `prefixo` + its key.
void Medir(TDM &dm, const QStringList &itens, const QString &prefixo)
{
    // Reads and removals per size: 200 and 5 by default, 20 and 21 with --remocao, 1,000 and 0
    // with --leitura; --leitura wins if both are given.
    const int leiturasPorTamanho = g_soLeitura ? 1000 : g_soRemocao ? 20 : 200;
    const int remocoesPorTamanho = g_soLeitura ? 0 : g_soRemocao ? 21 : 5;
    gCod_Empresa = Empresa;
    gDiretorio = QStringLiteral("Diretorio: X:\\");
    dm.tb_Parametro_Balcao->Open();
    dm.CarregaParametros();
    TRespondedorRoteirizado respostas;
    respostas.SetRespostaPadrao(TResultadoModal::mrYes);

    // Fixed seed, so every run reads the same sequence of items.
    std::mt19937 sorteio(7);
    // Lines in the count, carried across sizes: after size 100, 200 reads and 5 removals it is
    // 295, so growing to 10000 adds 9,705 and each size starts at its nominal size.
    int linhas = 0;
    // Only the largest count with --remocao or --leitura.
    for (const int tamanho : g_soRemocao || g_soLeitura ? std::vector<int>{50000} : std::vector<int>{100, 10000, 50000}) {
        // The largest count holds one item read 2,500 times, for a removal of them all.
        const int massa = tamanho == 50000 ? 2500 : 0;
        // At 50000 the first 47,500 lines cycle through the items and the last 2,500 all use the
        // first item.
        CrescerContagem(dm.Sessao(), itens, tamanho - massa, linhas);
        if (massa > 0)
            CrescerContagem(dm.Sessao(), QStringList{itens.first()}, tamanho, linhas);
        // Closing a window closes the parameter table, as the program's one window does at exit.
        if (!dm.tb_Parametro_Balcao->Active())
            dm.tb_Parametro_Balcao->Open();
        // Parameters are reloaded before each window, after any reopen.
        dm.CarregaParametros();
        QElapsedTimer abrir;
        abrir.start();
        auto janela = std::make_unique<TfrmTavoInventario>();
        janela->Exibir();
        QCoreApplication::processEvents();
        // Covers construction, Exibir and the first event pass, so the first paint is included.
        const double abertura = double(abrir.nsecsElapsed()) / 1e6;
        janela->act_Alterar->trigger();

        std::vector<double> leituras;
        // Lives until the end of this size, but Decompor reads it right after the reads, before
        // any removal paints.
        TPinturaCronometrada pinturas;
        // Zeroed after the window opens, so the breakdown holds only the reads' statements.
        if (g_cronometro)
            g_cronometro->Zerar();
        // Profiling covers only the reads at the largest count.
        if (tamanho == 50000)
            Perfil("enable");
        for (int i = 0; i < leiturasPorTamanho; ++i) {
            const QString codigo = itens.at(sorteio() % itens.size());
            QElapsedTimer t;
            t.start();
            Ler(*janela, codigo);
            leituras.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        if (tamanho == 50000)
            Perfil("disable");
        if (tamanho == 50000)
            Decompor(pinturas, leiturasPorTamanho);
        // The count is taken to grow one line per read.
        linhas += leiturasPorTamanho;
        std::vector<double> remocoes;
        // Zeroed again, so the removal breakdown excludes the reads.
        if (g_cronometro)
            g_cronometro->Zerar();
        for (int i = 0; i < remocoesPorTamanho; ++i) {
            // Each removal targets the middle line: with 50,200 lines, record 25,100.
            dm.tb_Tab_invi->MoveTo(dm.tb_Tab_invi->RecordCount() / 2);
            QElapsedTimer t;
            t.start();
            janela->act_Excluir_Item->trigger();
            QCoreApplication::processEvents();
            remocoes.push_back(double(t.nsecsElapsed()) / 1e6);
            --linhas;
        }
        // The removal breakdown is printed only at the largest count, and only when removals ran.
        if (tamanho == 50000 && remocoesPorTamanho > 0)
            DecomporComResto("remoção ao meio da contagem, por remoção (ms)", "programa e janela", Soma(remocoes),
                             remocoesPorTamanho);
        double removalMassa = 0;
        if (massa > 0) {
            QElapsedTimer t;
            t.start();
            // All 2,500 lines of the first item go in one call, timed with the repaint after it.
            janela->Excluir_Item(itens.first(), massa);
            QCoreApplication::processEvents();
            removalMassa = double(t.nsecsElapsed()) / 1e6;
            linhas -= massa;
        }
        janela->act_Gravar->trigger();
        // The final count is read back from the table, not from linhas.
        std::printf("contagem de %d linhas (%d no fim)\n", tamanho, dm.tb_Tab_invi->RecordCount());
        // Keys look like prefix + name + "@10000", e.g. "pg_read_median_ms@10000".
        const QString s = QStringLiteral("@%1").arg(tamanho);
        if (massa > 0)
            Figura(prefixo + QStringLiteral("mass_removal_ms") + s, removalMassa);
        Figura(prefixo + QStringLiteral("open_window_ms") + s, abertura);
        Figura(prefixo + QStringLiteral("read_median_ms") + s, Mediana(leituras));
        Figura(prefixo + QStringLiteral("read_p99_ms") + s, P99(leituras));
        Figura(prefixo + QStringLiteral("read_store_median_ms") + s, Mediana(g_tecla));
        Figura(prefixo + QStringLiteral("read_paint_median_ms") + s, Mediana(g_pintura));
        Figura(prefixo + QStringLiteral("removal_median_ms") + s, Mediana(remocoes));
        // Closing also closes the parameter table, which the next size reopens; resetting destroys
        // the window before the next one is built.
        janela->close();
        janela.reset();
        g_tecla.clear();
        g_pintura.clear();
    }
}

// The variance of the bench's company for today: its count of about 50,000
// lines against 12 months of balances of every item (the other ten months are
// copied from this one in one statement each), from the command to the
// window's first page on screen. The first run is cold, the figure the median of three.
void MedirDivergencias(TDM &dm, const QString &prefixo)
{
    // Copies this month's balances into months 2 to 11 back, so with this month and the last from
    // CriarUnidade the comparison sees 12 months.
    TSession &sessao = dm.Sessao();
    {
        QElapsedTimer relogio;
        relogio.start();
        TTransactionGuard guarda(sessao);
        TBackend &banco = sessao.Backend();
        const TDialect &d = banco.Dialect();
        const QString tabela = d.TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"));
        const QDate hoje = QDate::currentDate();
        for (int m = 2; m < 12; ++m) {
            const QDate mes = hoje.addMonths(-m);
            // Placeholders 0 and 1 take the target year and month; 2 to 4 pick the bench company's
            // current-month rows as the source.
            banco.Execute({QStringLiteral("INSERT INTO %1 (\"Codigo da Empresa\", \"Codigo do Item\", \"Ano Referencia\", "
                                          "\"Mes Referencia\", \"Saldo Atual\", \"Custo Total Atual\", \"Ultimo Custo Atual\") "
                                          "SELECT \"Codigo da Empresa\", \"Codigo do Item\", %2, %3, \"Saldo Atual\", "
                                          "\"Custo Total Atual\", \"Ultimo Custo Atual\" FROM %1 WHERE \"Codigo da Empresa\" = %4 "
                                          "AND \"Ano Referencia\" = %5 AND \"Mes Referencia\" = %6")
                               .arg(tabela, d.Placeholder(0), d.Placeholder(1), d.Placeholder(2), d.Placeholder(3),
                                    d.Placeholder(4)),
                           {mes.toString(QStringLiteral("yyyy")), mes.toString(QStringLiteral("MM")), Empresa,
                            hoje.toString(QStringLiteral("yyyy")), hoje.toString(QStringLiteral("MM"))}});
        }
        guarda.Commit();
        // Counted after the commit, over every company's balances.
        const TResultSet n = banco.Select({QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela), {}});
        std::printf("saldos: %lld linhas, %.1f s\n", n.Rows.value(0).value(0).toLongLong(),
                    double(relogio.elapsed()) / 1000.0);
    }
    std::vector<double> tempos;
    std::vector<double> cpu;
    int linhas = 0;
    // Three full runs, each building a new window; the first is kept apart as the cold figure.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        // Wall and processor time are both taken around construction, Carregar, show and the first
        // event pass.
        const double cpu0 = TempoCpuMs();
        TfrmDivergencias janela(sessao, Empresa, QDate::currentDate());
        // A failed comparison stops the measurement with an engine error instead of recording a
        // figure.
        if (!janela.Carregar())
            throw EDBEngineError(QStringLiteral("divergências: a comparação falhou"), DBIERR_GENERIC);
        janela.show();
        QCoreApplication::processEvents();
        tempos.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(TempoCpuMs() - cpu0);
        // The row count shown is the last run's.
        linhas = int(janela.Linhas_Visiveis().size());
    }
    std::printf("divergências: %d itens\n", linhas);
    Figura(prefixo + QStringLiteral("variance_cold_ms"), tempos.front());
    Figura(prefixo + QStringLiteral("variance_ms"), Mediana(tempos));
    // On a shared machine the wall figure waits for other work; this one does not.
    Figura(prefixo + QStringLiteral("variance_cpu_ms"), Mediana(cpu));
}

// For a run of the variance alone: the open count grown to 50,000 lines in
// bulk, about the size the reads above leave it at.
void ContagemDasDivergencias(TSession &sessao, const QStringList &itens)
{
    // Starts from zero lines, so the count gets Sequencia 1 to 50,000, without the mass of one
    // item the reads add.
    int linhas = 0;
    CrescerContagem(sessao, itens, 50000, linhas);
}

double Valor(const QString &chave)
{
    // A figure never recorded reads 0 and is inserted, such as the read figures in a run of the
    // variance alone.
    return g_resumo[chave];
}

double Razao(double a, double b)
{
    // 0 for a zero or negative denominator, so a missing figure yields 0 rather than infinity.
    return b > 0 ? a / b : 0;
}

void Resumo(const char *titulo, const std::map<QString, double> &resumo)
{
    std::printf("\n%s\n", titulo);
    // std::map prints in key order, not in the order the caller listed them.
    for (const auto &[chave, v] : resumo)
        std::printf("%s %.3f\n", qPrintable(chave), v);
}

// The same reads with the tables on the server; prints its summary with the
// server's read median at 50000 lines over SQLite's.
void MedirServidor(const TBancoDaBancada &banco, int itensDemo, bool soDivergencias)
{
    // A new drive directory for the server run, its tables in the server database.
    QTemporaryDir dir;
    std::printf("\ntavo-bench no servidor: unidade em %s, banco %s\n", qPrintable(dir.path()),
                qPrintable(banco.Banco().Descricao()));
    {
        TDM dm;
        // DM points to this module only while it lives and is cleared before it is destroyed.
        DM = &dm;
        const QStringList itens = CriarUnidade(dir.path(), banco.Banco(), itensDemo, dm.Sessao());
        if (soDivergencias)
            ContagemDasDivergencias(dm.Sessao(), itens);
        else
            Medir(dm, itens, QStringLiteral("pg_"));
        // The variance runs after the reads or after the bulk count, and is skipped with --remocao
        // or --leitura.
        if (!g_soRemocao && !g_soLeitura)
            MedirDivergencias(dm, QStringLiteral("pg_"));
        DM = nullptr;
    }
    if (soDivergencias) {
        Resumo("resumo servidor", {{QStringLiteral("pg_variance_ms"), Valor(QStringLiteral("pg_variance_ms"))},
                                   {QStringLiteral("pg_variance_cpu_ms"), Valor(QStringLiteral("pg_variance_cpu_ms"))}});
        return;
    }
    const auto pg = [](const char *k) { return Valor(QStringLiteral("pg_") + QString::fromLatin1(k)); };
    Resumo("resumo servidor",
           {
               {QStringLiteral("pg_read_median_ms@100"), pg("read_median_ms@100")},
               {QStringLiteral("pg_read_p99_ms@100"), pg("read_p99_ms@100")},
               {QStringLiteral("pg_read_median_ms@10000"), pg("read_median_ms@10000")},
               {QStringLiteral("pg_read_median_ms@50000"), pg("read_median_ms@50000")},
               {QStringLiteral("pg_read_p99_ms@50000"), pg("read_p99_ms@50000")},
               {QStringLiteral("pg_flatness_ratio"), Razao(pg("read_median_ms@50000"), pg("read_median_ms@100"))},
               {QStringLiteral("pg_removal_median_ms@50000"), pg("removal_median_ms@50000")},
               {QStringLiteral("pg_mass_removal_ms@50000"), pg("mass_removal_ms@50000")},
               {QStringLiteral("pg_open_window_ms"), pg("open_window_ms@50000")},
               {QStringLiteral("pg_read_ratio"),
                Razao(pg("read_median_ms@50000"), Valor(QStringLiteral("read_median_ms@50000")))},
               {QStringLiteral("pg_variance_ms"), pg("variance_ms")},
               {QStringLiteral("pg_variance_cpu_ms"), pg("variance_cpu_ms")},
               {QStringLiteral("pg_peak_rss_mb"), PicoMb()},
           });
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, so the windows need no display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    TBipe::SetAtivo(false);
    int itensDemo = 200000;
    bool servidor = false;
    bool soDivergencias = false; // the variance alone, without the reads' minutes
    // Flags may come in any order; any other argument must be a positive item count, the last one
    // winning. A bad one prints the usage and exits with 2.
    for (const QString &argumento : QCoreApplication::arguments().mid(1)) {
        if (argumento == QLatin1String("--servidor")) {
            servidor = true;
            continue;
        }
        if (argumento == QLatin1String("--divergencias")) {
            soDivergencias = true;
            continue;
        }
        if (argumento == QLatin1String("--remocao")) {
            g_soRemocao = true;
            continue;
        }
        if (argumento == QLatin1String("--leitura")) {
            g_soLeitura = true;
            continue;
        }
        bool ok = false;
        itensDemo = argumento.toInt(&ok);
        if (!ok || itensDemo <= 0) {
            std::fprintf(stderr, "uso: tavo-bench [ITENS] [--servidor] [--divergencias | --remocao | --leitura]\n");
            return 2;
        }
    }

    // The server's database first: a server that cannot be used stops the run before it starts.
    std::unique_ptr<TBancoDaBancada> bancoServidor;
    // Creating the server database before the local run means a bad server stops everything with
    // exit 1 before minutes of work.
    try {
        if (servidor)
            bancoServidor = std::make_unique<TBancoDaBancada>(ServidorDoAmbiente());
    } catch (const EDBEngineError &erro) {
        std::fprintf(stderr, "tavo-bench: servidor: %s\n", qPrintable(erro.Message()));
        return 1;
    }

    // Removed with the whole drive when main returns.
    QTemporaryDir dir;
    std::printf("tavo-bench: unidade em %s\n", qPrintable(dir.path()));
    double piso = 0;
    {
        TDM dm;
        DM = &dm;
        // The default configuration keeps the tables local, in the SQLite files Piso later opens.
        const QStringList itens = CriarUnidade(dir.path(), TConfiguracaoBanco{}, itensDemo, dm.Sessao());
        if (soDivergencias) {
            ContagemDasDivergencias(dm.Sessao(), itens);
            MedirDivergencias(dm, QString());
        } else {
            Medir(dm, itens, QString());
            if (!g_soRemocao && !g_soLeitura)
                MedirDivergencias(dm, QString());
            // The floor runs after the reads, on the same ESTOQUE file and its grown tables.
            piso = Piso(Unidade::CaminhoDiretorio(dir.path(), QStringLiteral("ESTOQUE")) + QStringLiteral("/dados.sqlite"),
                        itens);
            std::printf("piso (SQLite direto)\n");
            Figura(QStringLiteral("floor_median_ms"), piso);
        }
        DM = nullptr;
    }

    const auto valor = [](const char *k) { return Valor(QString::fromLatin1(k)); };
    if (soDivergencias) {
        Resumo("resumo", {{QStringLiteral("variance_ms"), valor("variance_ms")},
                          {QStringLiteral("variance_cpu_ms"), valor("variance_cpu_ms")}});
    } else {
        Resumo("resumo",
               {
                   {QStringLiteral("read_median_ms@100"), valor("read_median_ms@100")},
                   {QStringLiteral("read_p99_ms@100"), valor("read_p99_ms@100")},
                   {QStringLiteral("read_median_ms@10000"), valor("read_median_ms@10000")},
                   {QStringLiteral("read_median_ms@50000"), valor("read_median_ms@50000")},
                   {QStringLiteral("read_p99_ms@50000"), valor("read_p99_ms@50000")},
                   {QStringLiteral("floor_median_ms"), piso},
                   {QStringLiteral("read_floor_ratio"), Razao(valor("read_median_ms@50000"), piso)},
                   {QStringLiteral("flatness_ratio"), Razao(valor("read_median_ms@50000"), valor("read_median_ms@100"))},
                   {QStringLiteral("removal_median_ms@50000"), valor("removal_median_ms@50000")},
                   {QStringLiteral("mass_removal_ms@50000"), valor("mass_removal_ms@50000")},
                   {QStringLiteral("open_window_ms"), valor("open_window_ms@50000")},
                   {QStringLiteral("variance_ms"), valor("variance_ms")},
                   {QStringLiteral("variance_cpu_ms"), valor("variance_cpu_ms")},
                   {QStringLiteral("peak_rss_mb"), PicoMb()},
               });
    }
    // Flushed so the local summary is out before the server run, even if that run fails.
    std::fflush(stdout);

    // The server run comes last; its failure exits with 1 after the local summary, and the server
    // database is dropped when bancoServidor is destroyed on return.
    if (bancoServidor) {
        try {
            MedirServidor(*bancoServidor, itensDemo, soDivergencias);
        } catch (const EDBEngineError &erro) {
            std::fprintf(stderr, "tavo-bench: servidor: %s\n", qPrintable(erro.Message()));
            return 1;
        }
    }
    return 0;
}
