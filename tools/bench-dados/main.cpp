// tavo-bench-dados: how fast the family's tables come in, and how much faster
// a collector file goes into a count (by tavo-dados and by the window's
// command) than the same reads at the count window.
//   tavo-bench-dados [--itens N] [--saldos N] [--leituras N]
// Defaults are a tenth of a large shop (200000 items, 2.4 million balances).
// pxlib's writer fills no more than some 170000 balance rows of one table,
// so the large shop is judged by the rate it prints.

#include "Bibliot.h"
#include "Bipe.h"
#include "Coletor.h"
#include "CriadorUnidade.h"
#include "DM.h"
#include "Importacao.h"
#include "PxLib.h"
#include "Query.h"
#include "RespondedorRoteirizado.h"
#include "Session.h"
#include "Table.h"
#include "TableAppender.h"
#include "TabelaParadox.h"
#include "Tabelas.h"
#include "TavoInventario.h"
#include "TiposParadox.h"
#include "Unidade.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

// Company code and count number used for every row written here and for the count that is opened.
const QString Empresa = QStringLiteral("0001");
const QString Numero = QStringLiteral("000900");

QString Item(int i)
{
    // Item codes are the index zero-padded to eight digits; for example 42 gives "00000042".
    return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
}

// A source drive with `itens` items and `saldos` balance rows, written with pxlib.
void EscreverOrigem(const QString &raiz, int itens, int saldos)
{
    const QDate hoje = QDate::currentDate();
    // For each table definition, the directory comes from the Diretorios entry with the same
    // alias, placed under "Sistemas/".
    for (const auto &[alias, def] : Tabelas::Todas()) {
        QString dir;
        for (const Tabelas::TDiretorio &d : Tabelas::Diretorios())
            if (d.Alias == alias)
                dir = QStringLiteral("Sistemas/") + d.Diretorio;
        QDir(raiz).mkpath(dir);
        const QList<TCampoParadox> campos = TiposParadox::Campos(def);
        auto t = TTabelaParadox::Criar(QDir(raiz).filePath(dir + QLatin1Char('/') + def.Name + QStringLiteral(".DB")), campos);
        // Only ITENS and SDESTQ get rows; every other table is created empty.
        int linhas = def.Name == QLatin1String("ITENS") ? itens : def.Name == QLatin1String("SDESTQ") ? saldos : 0;
        for (int n = 0; n < linhas; ++n) {
            QVariantList v;
            for (const TCampoParadox &c : campos) {
                // In SDESTQ the item code cycles as n % itens, so each block of itens rows covers
                // every item once. The block b = n / itens gives the company b % 100, and b / 100
                // gives the month count: year 2000 + (b/100)/12, month (b/100)%12 + 1. For
                // example, itens 20000 and n 2000000 give b 100: company "0000", year 2000, month
                // "02".
                if (c.Tipo == pxfDate)
                    v << hoje;
                else if (c.Tipo == pxfNumber || c.Tipo == pxfCurrency)
                    v << double(n % 97);
                else if (c.Nome == QLatin1String("Codigo do Item"))
                    v << Item(def.Name == QLatin1String("ITENS") ? n : n % qMax(1, itens));
                else if (c.Nome == QLatin1String("Descricao do Item"))
                    v << QStringLiteral("ITEM DE MEDIÇÃO %1").arg(n);
                else if (c.Nome == QLatin1String("Codigo da Empresa"))
                    v << QStringLiteral("%1").arg(n / qMax(1, itens) % 100, 4, 10, QLatin1Char('0'));
                else if (c.Nome == QLatin1String("Ano Referencia"))
                    v << QString::number(2000 + (n / qMax(1, itens) / 100) / 12);
                else if (c.Nome == QLatin1String("Mes Referencia"))
                    v << QStringLiteral("%1").arg((n / qMax(1, itens) / 100) % 12 + 1, 2, 10, QLatin1Char('0'));
                else
                    v << QVariant();
            }
            t->Inserir(v, n + 1);
        }
    }
}

// Types one read into the barcode box and sends Return to it, then processes pending events so the
// window handles the read before the next one.
void Ler(TfrmTavoInventario &janela, const QString &texto)
{
    janela.cxedt_Cod_Barras->setText(texto);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(janela.cxedt_Cod_Barras, &enter);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs on the offscreen platform unless one is already chosen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    int itens = 20000;
    int saldos = 240000;
    int leituras = 10000;
    const QStringList args = app.arguments();
    // Options are read in pairs, and a trailing option with no value is ignored. A value that is
    // not a number makes toInt return 0.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--itens"))
            itens = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--saldos"))
            saldos = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--leituras"))
            leituras = args.at(i + 1).toInt();
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TBipe::SetAtivo(false);

    // Import.
    QTemporaryDir origem;
    QTemporaryDir destino;
    QElapsedTimer relogio;
    relogio.start();
    EscreverOrigem(origem.path(), itens, saldos);
    std::printf("origem escrita com pxlib: %d itens, %d saldos, %.1f s\n", itens, saldos, double(relogio.elapsed()) / 1000.0);
    CriadorUnidade::Criar(destino.path());
    {
        TSession sessao;
        Unidade::RegistrarAliases(sessao, destino.path());
        sessao.Open();
        relogio.restart();
        // The rate is of the rows that came in: pxlib may have written fewer.
        qint64 linhas = 0;
        // Sums the rows that each imported table reports. The estimate for 2.6 million rows
        // divides by the measured rate; for example, 260000 rows in 13 s is 20000 rows/s, which
        // gives 130 s.
        for (const TTabelaImportada &t : Importacao::Importar(origem.path(), sessao, false))
            linhas += t.Linhas;
        const double s = double(relogio.elapsed()) / 1000.0;
        std::printf("importar: %lld linhas (de %d pedidas) em %.1f s (%.0f linhas/s; 2,6 milhões levariam %.0f s)\n",
                    qlonglong(linhas), itens + saldos, s, double(linhas) / s, 2.6e6 / (double(linhas) / s));
    }

    // The count to read into: a company reading barcodes, balances this month.
    {
        TSession sessao;
        Unidade::RegistrarAliases(sessao, destino.path());
        sessao.Open();
        // Every row below is written under this guard, and guarda.Commit at the end commits them
        // together.
        TTransactionGuard guarda(sessao);
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"),
                                     {QStringLiteral("Codigo da Empresa"), QStringLiteral("Nome Fantasia Empresa")},
                                     {Empresa, QStringLiteral("BANCADA")});
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_VENDAS"), QStringLiteral("P_BALWIN"),
                                     {QStringLiteral("Codigo_Empresa"), QStringLiteral("Utiliza_Codigo_Barras")},
                                     {Empresa, QStringLiteral("S")});
        const QDate hoje = QDate::currentDate();
        TTableAppender saldosDoMes(sessao, QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"),
                                   {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item"),
                                    QStringLiteral("Ano Referencia"), QStringLiteral("Mes Referencia"),
                                    QStringLiteral("Saldo Atual"), QStringLiteral("Custo Total Atual"),
                                    QStringLiteral("Ultimo Custo Atual")});
        // One balance row per item for the current year and month. Reads only draw items 0 to
        // itens - 1, so every item read has one.
        for (int i = 0; i < itens; ++i)
            saldosDoMes.Append(
                {Empresa, Item(i), hoje.toString(QStringLiteral("yyyy")), hoje.toString(QStringLiteral("MM")), 3.0, 10.0, 4.0});
        saldosDoMes.Commit();
        CriadorUnidade::InserirLinha(sessao, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"),
                                     {QStringLiteral("Numero do Lancamento"), QStringLiteral("Codigo da Empresa"),
                                      QStringLiteral("Data_Inclusao"), QStringLiteral("Situacao")},
                                     {Numero, Empresa, QDate::currentDate(), QStringLiteral("ABERTO")});
        guarda.Commit();
    }
    // Fixed seed 7, so each run draws the same sequence of items.
    std::mt19937 sorteio(7);
    TRespondedorRoteirizado respostas;
    respostas.SetRespostaPadrao(TResultadoModal::mrYes);

    // The same reads typed at the window, one by one.
    const int naJanela = qMin(leituras, 300);
    double msJanela = 0;
    {
        TDM dm;
        // The global DM points at this block's data module while it exists. The window is
        // destroyed and DM set back to nullptr before dm goes out of scope.
        DM = &dm;
        Unidade::RegistrarAliases(dm.Sessao(), destino.path());
        dm.Sessao().Open();
        gCod_Empresa = Empresa;
        gDiretorio = QStringLiteral("Diretorio: X:\\");
        dm.tb_Parametro_Balcao->Open();
        dm.CarregaParametros();
        auto janela = std::make_unique<TfrmTavoInventario>();
        janela->Exibir();
        // The window is shown and act_Alterar is triggered before the clock restarts, so only the
        // reads are timed.
        janela->act_Alterar->trigger();
        relogio.restart();
        for (int i = 0; i < naJanela; ++i)
            Ler(*janela, QStringLiteral("2*") + Item(int(sorteio() % quint32(qMax(1, itens)))));
        // nsecsElapsed divided by 1e6 gives milliseconds, which are then averaged over the reads.
        msJanela = double(relogio.nsecsElapsed()) / 1e6 / naJanela;
        janela.reset();
        DM = nullptr;
    }

    // A collector file of `leituras` lines.
    double msColetor = 0;
    QStringList linhas;
    for (int i = 0; i < leituras; ++i) {
        const QString item = Item(int(sorteio() % quint32(qMax(1, itens))));
        // Lines cycle through three forms by i % 3: the bare code, the code followed by ";2", and
        // the code prefixed with "3*".
        linhas << (i % 3 == 0 ? item : i % 3 == 1 ? item + QStringLiteral(";2") : QStringLiteral("3*") + item);
    }
    {
        TDM dm;
        DM = &dm;
        Unidade::RegistrarAliases(dm.Sessao(), destino.path());
        dm.Sessao().Open();
        // The count is opened before the clock restarts, so only Importar is timed.
        Coletor::AbrirContagem(dm, Numero);
        relogio.restart();
        const TResultadoColetor r = Coletor::Importar(dm, linhas);
        // Averaged over every line, whether accepted or refused.
        msColetor = double(relogio.nsecsElapsed()) / 1e6 / leituras;
        std::printf("coletor: %d leituras (%d aceitas, %lld recusadas, %d fichas) em %.1f s\n", leituras, r.Aceitas(),
                    qlonglong(r.Recusas.size()), r.FichasCriadas, msColetor * leituras / 1000.0);
        DM = nullptr;
    }

    // The same file through the window's command, with its progress and list.
    double msComando = 0;
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("coletor.txt"));
        {
            QFile f(arquivo);
            // Exits with status 1 if the temporary file cannot be opened for writing.
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            f.write(linhas.join(QLatin1Char('\n')).toUtf8());
        }
        // EscolherArquivoColetor is replaced with a lambda that returns this file's path, so the
        // command reads the file just written.
        TfrmTavoInventario::EscolherArquivoColetor = [arquivo](QWidget *) { return arquivo; };
        TDM dm;
        DM = &dm;
        Unidade::RegistrarAliases(dm.Sessao(), destino.path());
        dm.Sessao().Open();
        dm.tb_Parametro_Balcao->Open();
        dm.CarregaParametros();
        auto janela = std::make_unique<TfrmTavoInventario>();
        janela->Exibir();
        janela->act_Alterar->trigger();
        relogio.restart();
        janela->act_Importar_Coletor->trigger();
        msComando = double(relogio.nsecsElapsed()) / 1e6 / leituras;
        std::printf("\"Importar coletor\" na janela: %d leituras em %.1f s\n", leituras, msComando * leituras / 1000.0);
        janela.reset();
        DM = nullptr;
    }
    // Each ratio divides the window's milliseconds per read by the other path's; for example, 6 ms
    // against 0.5 ms prints 12.0.
    std::printf("por leitura: janela %.2f ms, coletor %.2f ms; o coletor é %.1f vezes mais rápido\n", msJanela, msColetor,
                msJanela / msColetor);
    std::printf("por leitura: \"Importar coletor\" %.2f ms, %.1f vezes mais rápido que a leitura na janela\n", msComando,
                msJanela / msComando);
    return 0;
}
