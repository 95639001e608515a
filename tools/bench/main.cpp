// tavo-bench: a scanner firing reads at the real count window, headless, on a
// large drive; and the floor, the same durable work done straight on SQLite.

#include "Bibliot.h"
#include "Bipe.h"
#include "CriadorUnidade.h"
#include "DM.h"
#include "Query.h"
#include "RespondedorRoteirizado.h"
#include "Session.h"
#include "SqliteBackend.h"
#include "Table.h"
#include "TavoInventario.h"
#include "Unidade.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

const QString Empresa = QStringLiteral("9999");
const QString Numero = QStringLiteral("900001");

double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double P99(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
}

double PicoMb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;
}

std::map<QString, double> g_resumo;
// A read split in two: the key handler (line stored) and the repaint after it.
std::vector<double> g_tecla;
std::vector<double> g_pintura;

void Figura(const QString &chave, double valor)
{
    g_resumo[chave] = valor;
    std::printf("  %-28s %10.3f\n", qPrintable(chave), valor);
}

// Lines already counted, written in bulk so the count reaches its size fast.
void CrescerContagem(TSession &sessao, const QStringList &itens, int ate, int &atual)
{
    TTransactionGuard guarda(sessao);
    const QDate hoje = QDate::currentDate();
    for (; atual < ate; ++atual) {
        const QString item = itens.at(atual % itens.size());
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"),
                                     {QStringLiteral("Numero do Lancamento"), QStringLiteral("Sequencia"),
                                      QStringLiteral("Codigo da Empresa"), QStringLiteral("Data_Inclusao"),
                                      QStringLiteral("Codigo do Item"), QStringLiteral("Descricao do Item"),
                                      QStringLiteral("Unidade"), QStringLiteral("Quantidade"), QStringLiteral("Custo Unitario")},
                                     {Numero, double(atual + 1), Empresa, hoje, item, QStringLiteral("ITEM"),
                                      QStringLiteral("UN"), 1.0, 1.0});
    }
    guarda.Commit();
}

void Ler(TfrmTavoInventario &janela, const QString &texto)
{
    janela.cxedt_Cod_Barras->setText(texto);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(janela.cxedt_Cod_Barras, &enter);
    g_tecla.push_back(double(t.nsecsElapsed()) / 1e6);
    t.restart();
    QCoreApplication::processEvents(); // the window shows the line
    g_pintura.push_back(double(t.nsecsElapsed()) / 1e6);
}

// The floor: item look-up, balance look-up and one committed insert, with
// the same durability, straight through SQLite's C API.
double Piso(const QString &arquivo, const QStringList &itens)
{
    sqlite3 *db = nullptr;
    sqlite3_open(arquivo.toUtf8().constData(), &db);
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
    for (int i = 0; i < 300; ++i) {
        const QByteArray codigo = itens.at((i * 7919) % itens.size()).toUtf8();
        QElapsedTimer t;
        t.start();
        sqlite3_bind_text(item, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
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
        tempos.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    sqlite3_exec(db, "DELETE FROM TAB_INVI WHERE \"Numero do Lancamento\" = 'PISO'", nullptr, nullptr, nullptr);
    sqlite3_finalize(item);
    sqlite3_finalize(saldo);
    sqlite3_finalize(insere);
    sqlite3_close(db);
    return Mediana(tempos);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    TBipe::SetAtivo(false);
    const int itensDemo = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const int leiturasPorTamanho = 200;

    QTemporaryDir dir;
    std::printf("tavo-bench: unidade em %s\n", qPrintable(dir.path()));
    QElapsedTimer relogio;
    relogio.start();
    CriadorUnidade::Criar(dir.path());
    TOpcoesDemo opcoes;
    opcoes.Itens = itensDemo;
    opcoes.PercentualSemSaldo = 0;
    opcoes.EmpresasComSaldo = 1;
    opcoes.Contagens = 2;
    opcoes.LinhasPorContagem = 10;
    CriadorUnidade::PreencherDemo(dir.path(), opcoes);

    TDM dm;
    DM = &dm;
    Unidade::RegistrarAliases(dm.Sessao(), dir.path());
    dm.Sessao().Open();
    TSession &sessao = dm.Sessao();
    // A company of its own with balances for this month and the last.
    QStringList itens;
    {
        TQuery q(&sessao);
        q.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
        q.SetSQL(QStringLiteral("select Itens.\"Codigo do Item\" from \":N_ESTOQUE:Itens\" Itens where (Itens.\"Inativo\" = 'N')"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            itens << q.Fields(0)->AsString();
    }
    {
        TTransactionGuard guarda(sessao);
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"),
                                     {QStringLiteral("Codigo da Empresa"), QStringLiteral("Nome Fantasia Empresa")},
                                     {Empresa, QStringLiteral("BANCADA")});
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_VENDAS"), QStringLiteral("P_BALWIN"),
                                     {QStringLiteral("Codigo_Empresa"), QStringLiteral("Utiliza_Codigo_Barras")},
                                     {Empresa, QStringLiteral("S")});
        for (const QDate &mes : {QDate::currentDate(), QDate::currentDate().addMonths(-1)})
            for (const QString &item : std::as_const(itens))
                CriadorUnidade::InserirLinha(
                    sessao, QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"),
                    {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item"), QStringLiteral("Ano Referencia"),
                     QStringLiteral("Mes Referencia"), QStringLiteral("Saldo Atual"), QStringLiteral("Custo Total Atual"),
                     QStringLiteral("Ultimo Custo Atual")},
                    {Empresa, item, mes.toString(QStringLiteral("yyyy")), mes.toString(QStringLiteral("MM")), 3.0, 10.0, 4.0});
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"),
                                     {QStringLiteral("Numero do Lancamento"), QStringLiteral("Codigo da Empresa"),
                                      QStringLiteral("Data_Inclusao"), QStringLiteral("Situacao")},
                                     {Numero, Empresa, QDate::currentDate(), QStringLiteral("ABERTO")});
        guarda.Commit();
    }
    std::printf("unidade pronta: %lld itens ativos, %.1f s\n", qlonglong(itens.size()), double(relogio.elapsed()) / 1000.0);

    gCod_Empresa = Empresa;
    gDiretorio = QStringLiteral("Diretorio: X:\\");
    dm.tb_Parametro_Balcao->Open();
    dm.CarregaParametros();
    TRespondedorRoteirizado respostas;
    respostas.SetRespostaPadrao(TResultadoModal::mrYes);

    std::mt19937 sorteio(7);
    int linhas = 0;
    for (const int tamanho : {100, 10000, 50000}) {
        CrescerContagem(sessao, itens, tamanho, linhas);
        // Closing a window closes the parameter table, as the program's one window does at exit.
        if (!dm.tb_Parametro_Balcao->Active())
            dm.tb_Parametro_Balcao->Open();
        dm.CarregaParametros();
        QElapsedTimer abrir;
        abrir.start();
        auto janela = std::make_unique<TfrmTavoInventario>();
        janela->Exibir();
        QCoreApplication::processEvents();
        const double abertura = double(abrir.nsecsElapsed()) / 1e6;
        janela->act_Alterar->trigger();

        std::vector<double> leituras;
        for (int i = 0; i < leiturasPorTamanho; ++i) {
            const QString codigo = itens.at(sorteio() % itens.size());
            QElapsedTimer t;
            t.start();
            Ler(*janela, codigo);
            leituras.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        linhas += leiturasPorTamanho;
        std::vector<double> remocoes;
        for (int i = 0; i < 5; ++i) {
            dm.tb_Tab_invi->MoveTo(dm.tb_Tab_invi->RecordCount() / 2);
            QElapsedTimer t;
            t.start();
            janela->act_Excluir_Item->trigger();
            QCoreApplication::processEvents();
            remocoes.push_back(double(t.nsecsElapsed()) / 1e6);
            --linhas;
        }
        janela->act_Gravar->trigger();
        std::printf("contagem de %d linhas (%d no fim)\n", tamanho, dm.tb_Tab_invi->RecordCount());
        const QString s = QStringLiteral("@%1").arg(tamanho);
        Figura(QStringLiteral("open_window_ms") + s, abertura);
        Figura(QStringLiteral("read_median_ms") + s, Mediana(leituras));
        Figura(QStringLiteral("read_p99_ms") + s, P99(leituras));
        Figura(QStringLiteral("read_store_median_ms") + s, Mediana(g_tecla));
        Figura(QStringLiteral("read_paint_median_ms") + s, Mediana(g_pintura));
        Figura(QStringLiteral("removal_median_ms") + s, Mediana(remocoes));
        janela->close();
        janela.reset();
        g_tecla.clear();
        g_pintura.clear();
    }

    const double piso = Piso(Unidade::CaminhoDiretorio(dir.path(), QStringLiteral("ESTOQUE")) + QStringLiteral("/dados.sqlite"), itens);
    std::printf("piso (SQLite direto)\n");
    Figura(QStringLiteral("floor_median_ms"), piso);

    std::printf("\nresumo\n");
    const auto valor = [](const char *k) { return g_resumo[QString::fromLatin1(k)]; };
    std::map<QString, double> resumo = {
        {QStringLiteral("read_median_ms@100"), valor("read_median_ms@100")},
        {QStringLiteral("read_p99_ms@100"), valor("read_p99_ms@100")},
        {QStringLiteral("read_median_ms@10000"), valor("read_median_ms@10000")},
        {QStringLiteral("read_median_ms@50000"), valor("read_median_ms@50000")},
        {QStringLiteral("read_p99_ms@50000"), valor("read_p99_ms@50000")},
        {QStringLiteral("floor_median_ms"), piso},
        {QStringLiteral("read_floor_ratio"), piso > 0 ? valor("read_median_ms@50000") / piso : 0},
        {QStringLiteral("flatness_ratio"),
         valor("read_median_ms@100") > 0 ? valor("read_median_ms@50000") / valor("read_median_ms@100") : 0},
        {QStringLiteral("removal_median_ms@50000"), valor("removal_median_ms@50000")},
        {QStringLiteral("open_window_ms"), valor("open_window_ms@50000")},
        {QStringLiteral("peak_rss_mb"), PicoMb()},
    };
    for (const auto &[chave, v] : resumo)
        std::printf("%s %.3f\n", qPrintable(chave), v);
    DM = nullptr;
    return 0;
}
