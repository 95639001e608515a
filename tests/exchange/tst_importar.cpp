// The family's Paradox tables into our drive or server: every table this
// program reads, all or nothing, and each bad source refused naming file,
// row and field with nothing changed.

#include "BancoTeste.h"
#include "Dialect.h"
#include "ErroTroca.h"
#include "Importacao.h"
#include "PxLib.h"
#include "Session.h"
#include "TabelaParadox.h"
#include "Tabelas.h"
#include "TiposParadox.h"
#include "UnidadeTeste.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

namespace {

// Date written to every date field a source row leaves out, since pxlib cannot leave one empty; it
// is also the Data_Cadastro expected after import.
const QDate Dia(2014, 5, 15);
// Over 300 characters, so the memo is read back from the .MB file and must arrive whole.
const QString Memo = QString(300, QLatin1Char('M')) + QStringLiteral(" observação no .MB");

using TLinhaFonte = std::map<QString, QVariant>;

// What the source drive holds, table by table; a test changes it before writing.
struct TFonte
{
    QList<TCampoParadox> Campos;
    QList<TLinhaFonte> Linhas;
    // Most source tables use code page 850; EMPRESAS uses 1252, so accented names must decode
    // correctly from both.
    int CodePage = 850;
};

// Every table the program reads, with its Paradox fields derived from the table definition; rows
// are given for only some, and each test edits a copy before writing it.
std::map<QString, TFonte> FonteBoa()
{
    std::map<QString, TFonte> f;
    for (const auto &[alias, def] : Tabelas::Todas())
        f[def.Name].Campos = TiposParadox::Campos(def);
    f["EMPRESAS"].CodePage = 1252;
    f["EMPRESAS"].Linhas = {{{"Codigo da Empresa", "001"}, {"Nome Fantasia Empresa", "LOJA CENTRO"}},
                            {{"Codigo da Empresa", "002"}, {"Nome Fantasia Empresa", "LOJA SÃO JOÃO"}}};
    f["CONTRDIA"].Linhas = {
        {{"Numero_Controle_Dia", "000123"}, {"Chapa", "0042"}, {"Nome", "JOSÉ"}, {"Codigo da Empresa", "001"}}};
    f["P_BALWIN"].Linhas = {{{"Codigo_Empresa", "001"}, {"Utiliza_Codigo_Barras", "S"}}};
    f["ITENS"].Linhas = {{{"Codigo do Item", "12345"},
                          {"Descricao do Item", "AÇÚCAR CRISTAL"},
                          {"Unidade Fiscal", "KG"},
                          {"Codigo de Barras", "7891000100103"},
                          {"Observacao", Memo},
                          {"Aliquota de ICMS", 17.5}},
                         {{"Codigo do Item", "A1"}, {"Descricao do Item", "CADERNO"}, {"Inativo", "S"}}};
    f["SDESTQ"].Linhas = {{{"Codigo da Empresa", "001"},
                           {"Codigo do Item", "12345"},
                           {"Ano Referencia", "2014"},
                           {"Mes Referencia", "05"},
                           {"Saldo Atual", 4.0},
                           {"Custo Total Atual", 10.0},
                           {"Ultimo Custo Atual", 1.25}}};
    f["ESTQPRM"].Linhas = {{{"Codigo da Empresa", "001"}, {"Codigo do Item", "12345"}}};
    f["TAB_INVC"].Linhas = {{{"Numero do Lancamento", "000010"}, {"Codigo da Empresa", "001"}, {"Situacao", "ABERTO"}}};
    f["TAB_INVI"].Linhas = {{{"Numero do Lancamento", "000010"},
                             {"Sequencia", 1.0},
                             {"Codigo da Empresa", "001"},
                             {"Codigo do Item", "12345"},
                             {"Quantidade", 2.5},
                             {"Custo Unitario", 2.5}}};
    return f;
}

// Writes the source drive with pxlib, directories and files in lower case.
// pxlib writes empty numbers and dates as values, so every number and date
// gets one here.
void Escrever(const QString &raiz, const std::map<QString, TFonte> &fonte)
{
    for (const auto &[alias, def] : Tabelas::Todas()) {
        const auto it = fonte.find(def.Name);
        // A table removed from the map is simply not written, which is how the "ausente" case
        // makes one missing.
        if (it == fonte.end())
            continue;
        QString dir;
        // Each table goes under "sistemas/" in its alias's directory, in lower case, as is the
        // file name.
        for (const Tabelas::TDiretorio &d : Tabelas::Diretorios())
            if (d.Alias == alias)
                dir = QStringLiteral("sistemas/") + d.Diretorio.toLower();
        QVERIFY(QDir(raiz).mkpath(dir));
        // The source tables have no password and take each table's own code page.
        auto t = TTabelaParadox::Criar(QDir(raiz).filePath(dir + QLatin1Char('/') + def.Name.toLower() + QStringLiteral(".db")),
                                       it->second.Campos, QString(), it->second.CodePage);
        int n = 0;
        for (const TLinhaFonte &linha : it->second.Linhas) {
            QVariantList valores;
            // Values follow the field order; a field the row leaves out gets the date, 0.0 for a
            // number or currency, and null for anything else.
            for (const TCampoParadox &c : it->second.Campos) {
                const auto v = linha.find(c.Nome);
                if (v != linha.end())
                    valores << v->second;
                else if (c.Tipo == pxfDate)
                    valores << Dia;
                else if (c.Tipo == pxfNumber || c.Tipo == pxfCurrency)
                    valores << 0.0;
                else
                    valores << QVariant();
            }
            // Records are numbered from 1, in the order of the rows.
            t->Inserir(valores, ++n);
        }
    }
}

// Counts the table's rows with plain SQL through the backend, using the dialect to build the table
// reference.
int ContarEm(TSession &sessao, const QString &alias, const QString &tabela)
{
    const TDialect &dialeto = sessao.Backend().Dialect();
    const QString ref = dialeto.TableRef(TDialect::NormalizeAlias(alias), TDialect::NormalizeTable(tabela));
    return sessao.Backend().Select({QStringLiteral("SELECT COUNT(*) FROM %1").arg(ref), {}}).Rows.at(0).at(0).toInt();
}

// Each data file of the drive at `raiz` as a station opening it now finds
// it: "velho" (the drive's rows before the import), "novo" (FonteBoa's) or
// "misturado".
QString Estado(const QString &raiz)
{
    // Opens a fresh session on the drive, as a station would, so only what was committed to its
    // files is counted.
    TSession sessao;
    TBancoTeste::Configurar(sessao, raiz);
    sessao.Open();
    // A count equal to the old one is "velho" and equal to the new one is "novo"; any other count
    // is "misturado".
    const auto qual = [](int contadas, int velho, int novo) {
        return contadas == velho ? QStringLiteral("velho") : contadas == novo ? QStringLiteral("novo") : QStringLiteral("misturado");
    };
    // One table for each of three aliases, each with a distinct old and new count: P_BALWIN 0 or
    // 1, EMPRESAS 1 or 2, ITENS 1 or 2. A result such as "velho novo velho" would be a mix.
    return QStringList{qual(ContarEm(sessao, QStringLiteral("N_VENDAS"), QStringLiteral("P_BALWIN")), 0, 1),
                       qual(ContarEm(sessao, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS")), 1, 2),
                       qual(ContarEm(sessao, QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS")), 1, 2)}
        .join(QLatin1Char(' '));
}

// Copies every file, hidden ones included, keeping each path relative to the source so that every
// run starts from the same drive.
void CopiarPasta(const QString &de, const QString &para)
{
    QDirIterator it(de, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        const QString destino = QDir(para).filePath(QDir(de).relativeFilePath(arquivo));
        QDir().mkpath(QFileInfo(destino).path());
        QVERIFY(QFile::copy(arquivo, destino));
    }
}

struct TImportarTeste
{
    TUnidadeTeste destino;
    QTemporaryDir origem;

    // The drive already holds other data, which a good import replaces.
    TImportarTeste()
    {
        // One company and one item before the import: after a good import they are gone, and after
        // a refused one they are the only rows left.
        destino.AdicionarEmpresa(QStringLiteral("009"), QStringLiteral("ANTIGA"));
        destino.AdicionarItem(QStringLiteral("VELHO"), QStringLiteral("ITEM ANTIGO"));
    }

    // Each row's values as text joined by '|', so one string compares a whole row.
    QStringList Valores(const QString &sql, const QString &alias)
    {
        QStringList r;
        for (const QVariantList &linha : destino.Sessao().Select(sql, alias).Rows) {
            QStringList campos;
            for (const QVariant &v : linha)
                campos << v.toString();
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }

    QStringList Itens()
    {
        return Valores(QStringLiteral("select Itens.\"Codigo do Item\", Itens.\"Descricao do Item\" from \":N_ESTOQUE:Itens\" Itens "
                                      "order by Itens.\"Codigo do Item\""),
                       QStringLiteral("N_ESTOQUE"));
    }
};

} // namespace

class TstImportar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TAVO_EXIGIR_BANCO(); }

    void importaTudo()
    {
        TImportarTeste t;
        Escrever(t.origem.path(), FonteBoa());
        QStringList ouvidas;
        // true includes the counts, so TAB_INVC and TAB_INVI appear in the summary. The callback
        // reports rows done out of the total for a table; a table is heard once its count is
        // complete.
        const QList<TTabelaImportada> r = Importacao::Importar(t.origem.path(), t.destino.Sessao(), true,
                                                               [&](const QString &tabela, int feitas, int total) {
                                                                   if (feitas == total)
                                                                       ouvidas << tabela;
                                                               });
        QStringList resumo;
        for (const TTabelaImportada &i : r)
            resumo << QStringLiteral("%1:%2").arg(i.Tabela).arg(i.Linhas);
        // The summary lists the tables in this fixed order, each with the number of rows it got.
        QCOMPARE(resumo, (QStringList{"P_BALWIN:1", "EMPRESAS:2", "CONTRDIA:1", "TAB_INVC:1", "TAB_INVI:1", "ITENS:2", "SDESTQ:1",
                                      "ESTQPRM:1"}));
        QCOMPARE(ouvidas.size(), 8);

        // The item the drive held before is gone, replaced by the two from the source.
        QCOMPARE(t.Itens(), (QStringList{QStringLiteral("12345|AÇÚCAR CRISTAL"), QStringLiteral("A1|CADERNO")}));
        QCOMPARE(t.Valores(QStringLiteral("select Empresas.\"Nome Fantasia Empresa\" from \":N_CADASTRO:Empresas\" Empresas "
                                          "order by Empresas.\"Codigo da Empresa\""),
                           QStringLiteral("N_CADASTRO")),
                 (QStringList{QStringLiteral("LOJA CENTRO"), QStringLiteral("LOJA SÃO JOÃO")}));
        // The long memo arrives whole, the rate as 17.5, the unset Inativo as empty, and the date
        // Escrever filled in as Data_Cadastro.
        QCOMPARE(t.Valores(QStringLiteral("select Itens.\"Observacao\", Itens.\"Aliquota de ICMS\", Itens.\"Inativo\", "
                                          "Itens.\"Data_Cadastro\" from \":N_ESTOQUE:Itens\" Itens where (Itens.\"Codigo do Item\" = '12345')"),
                           QStringLiteral("N_ESTOQUE")),
                 QStringList{Memo + QStringLiteral("|17.5||2014-05-15")});
        QCOMPARE(t.Valores(QStringLiteral("select SdEstq.\"Saldo Atual\", SdEstq.\"Custo Total Atual\" from \":N_ESTOQUE:SdEstq\" "
                                          "where (SdEstq.\"Mes Referencia\" = '05')"),
                           QStringLiteral("N_ESTOQUE")),
                 QStringList{QStringLiteral("4|10")});
        QCOMPARE(t.destino.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_invi")), 1);
    }

    void fonteRecusada_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        // A missing table is named by its directory and its upper-case file name.
        QTest::newRow("tabela ausente") << "ausente" << "estoque/SDESTQ.DB: tabela não encontrada";
        QTest::newRow("campo ausente") << "sem campo" << "itens.db: campo \"Inativo\" não existe na tabela";
        QTest::newRow("campo de outro tipo") << "tipo" << "itens.db: campo \"Inativo\" é número; esperado alfanumérico de 1";
        // The source field is widened to 12, so the 11-character code fits the source but not the
        // 10 characters of ITENS.DB.
        QTest::newRow("valor largo demais")
            << "largo" << "itens.db, linha 2: O valor \"ABCDEFGHIJK\" é maior que o campo \"Codigo do Item\" (10 caracteres) de ITENS.DB";
        QTest::newRow("arquivo corrompido") << "lixo" << "estqprm.db: arquivo corrompido ou que não é uma tabela Paradox";
    }
    void fonteRecusada()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        TImportarTeste t;
        std::map<QString, TFonte> fonte = FonteBoa();
        // A reference into the copied map, so the edits below change what Escrever writes.
        TFonte &itens = fonte["ITENS"];
        if (caso == QLatin1String("ausente"))
            fonte.erase("SDESTQ");
        for (TCampoParadox &c : itens.Campos) {
            if (c.Nome == QLatin1String("Inativo") && caso == QLatin1String("sem campo"))
                c.Nome = QStringLiteral("Desativado");
            if (c.Nome == QLatin1String("Inativo") && caso == QLatin1String("tipo"))
                c = TCampoParadox{c.Nome, pxfNumber, 8, 0};
            if (c.Nome == QLatin1String("Codigo do Item") && caso == QLatin1String("largo"))
                c.Tamanho = 12;
        }
        // A number field needs numeric values, so every row's Inativo becomes 0.0.
        if (caso == QLatin1String("tipo"))
            for (TLinhaFonte &l : itens.Linhas)
                l[QStringLiteral("Inativo")] = 0.0;
        if (caso == QLatin1String("largo"))
            itens.Linhas[1][QStringLiteral("Codigo do Item")] = QStringLiteral("ABCDEFGHIJK");
        Escrever(t.origem.path(), fonte);
        // The file is overwritten after Escrever has created it, with 3000 bytes that form no
        // Paradox table.
        if (caso == QLatin1String("lixo")) {
            QFile f(t.origem.filePath(QStringLiteral("sistemas/estoque/estqprm.db")));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(3000, '\x11'));
        }
        QString recusa;
        try {
            Importacao::Importar(t.origem.path(), t.destino.Sessao(), false);
        } catch (const ETroca &e) {
            recusa = e.Message();
        }
        // The message must name both the failing table and the source folder.
        QVERIFY2(recusa.contains(mensagem), qPrintable(recusa));
        QVERIFY2(recusa.contains(QDir::toNativeSeparators(t.origem.path())), qPrintable(recusa));
        // Nothing changed: the old item, the one company, and still no P_BALWIN rows.
        QCOMPARE(t.Itens(), QStringList{QStringLiteral("VELHO|ITEM ANTIGO")});
        QCOMPARE(t.destino.Contar(QStringLiteral("N_CADASTRO"), QStringLiteral("Empresas")), 1);
        QCOMPARE(t.destino.Contar(QStringLiteral("N_VENDAS"), QStringLiteral("P_Balwin")), 0);
    }

    // Killed (SIGKILL) at every step of the commit of the three files
    // (writes, syncs, removals), and before and after it: a station opening
    // the drive afterwards finds all the old rows or all the new, never a mix.
    void mortaEmCadaPasso() { InterrompidaNuncaMistura("morte", 1); }
    // Out of disk space from a step on, every second step of the commit: the
    // same, and the message tells which.
    void discoCheioEmCadaPasso() { InterrompidaNuncaMistura("cheio", 2); }

private:
    // Each slot has its own time limit: a run of the command per step is slow.
    void InterrompidaNuncaMistura(const QByteArray &falha, int salto)
    {
        // On a server the import is one transaction, so there are no file steps to interrupt.
        if (TBancoTeste::Servidor())
            QSKIP("no servidor a troca é uma só transação");
        TImportarTeste t;
        Escrever(t.origem.path(), FonteBoa());
        // The drive must be closed, or the command refuses it as being in use by a station.
        t.destino.Sessao().Close();
        // Each run works on a fresh copy of the drive and passes the failure request through
        // TAVO_TESTE_FALHA. It returns -2 if the command takes over a minute, -1 if it crashed,
        // and its exit code otherwise; stderr and the copy's state come back in erro and estado.
        const auto rodar = [&](const QByteArray &pedido, QString &erro, QString &estado) {
            QTemporaryDir copia;
            CopiarPasta(t.destino.Raiz(), copia.path());
            QProcess p;
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            ambiente.insert(QStringLiteral("TAVO_TESTE_FALHA"), QString::fromLatin1(pedido));
            p.setProcessEnvironment(ambiente);
            p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("importar"), t.origem.path(), copia.path()});
            if (!p.waitForFinished(60000))
                return -2;
            erro = QString::fromUtf8(p.readAllStandardError());
            estado = Estado(copia.path());
            return p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
        };
        QString erro, estado;
        // The "contar" request completes the import normally and prints the step counts on stderr.
        QCOMPARE(rodar("contar", erro, estado), 0);
        QCOMPARE(estado, QStringLiteral("novo novo novo"));
        // Reads "name: N" from stderr; a missing line gives 0, which fails the ordering check
        // below.
        const auto contado = [&](const QString &o_que) {
            const QRegularExpression padrao(QRegularExpression::escape(o_que) + QStringLiteral(": (\\d+)"));
            return padrao.match(erro).captured(1).toLongLong();
        };
        const qint64 passos = contado(QStringLiteral("passos"));
        const qint64 inicio = contado(QStringLiteral("marca inicio"));
        const qint64 commit = contado(QStringLiteral("marca commit"));
        const qint64 gravada = contado(QStringLiteral("marca gravada"));
        // The marks must come in this order inside the run, or the chosen steps would not cover
        // the commit.
        QVERIFY2(0 < inicio && inicio < commit && commit < gravada && gravada < passos, qPrintable(erro));
        // Every step of the commit; a few of the files' preparation, of the
        // rows' writing and of the return to WAL, which are alike.
        QList<qint64> escolhidos{1, inicio / 2, inicio, inicio + 1, (inicio + commit) / 2, commit};
        // Every commit step for a kill, every second one when the disk is full.
        for (qint64 n = commit + 1; n <= gravada; n += salto)
            escolhidos << n;
        escolhidos << gravada << gravada + 1 << (gravada + passos) / 2 << passos;
        // Sorted and made unique, since cheap picks such as 1 and inicio / 2 can coincide.
        std::sort(escolhidos.begin(), escolhidos.end());
        escolhidos.erase(std::unique(escolhidos.begin(), escolhidos.end()), escolhidos.end());
        qInfo("passos: %lld, commit do %lld ao %lld", passos, commit + 1, gravada);
        int velhos = 0;
        int novos = 0;
        for (const qint64 n : std::as_const(escolhidos)) {
            // The request names the failure and the step it starts at, such as "morte:12".
            const int saida = rodar(falha + ':' + QByteArray::number(n), erro, estado);
            const QString onde = QStringLiteral("passo %1 de %2: saída %3, %4\n%5").arg(n).arg(passos).arg(saida).arg(estado, erro);
            // A kill must end the process as a crash.
            if (falha == "morte")
                QVERIFY2(saida == -1, qPrintable(onde));
            if (estado == QLatin1String("velho velho velho")) {
                ++velhos;
                if (falha == "cheio")
                    QVERIFY2(saida == 1 && erro.contains(QStringLiteral("; nada foi alterado\n"))
                                 && erro.contains(QStringLiteral("o disco está cheio")),
                             qPrintable(onde));
            } else {
                // Any state other than all old must be all new.
                QVERIFY2(estado == QLatin1String("novo novo novo"), qPrintable(onde));
                ++novos;
                // All new after a full disk: either the run succeeded or the message says the new
                // data were already written in full.
                if (falha == "cheio")
                    QVERIFY2(saida == 0 || erro.contains(QStringLiteral("; os dados novos já estavam todos gravados\n")),
                             qPrintable(onde));
            }
        }
        // Both ends were reached: the steps cover the commit.
        QVERIFY(velhos > 0);
        // Both outcomes seen, so the steps tried fall on both sides of the moment the commit takes
        // effect.
        QVERIFY(novos > 0);
    }

private slots:
    // A station with the drive open: nothing changes, and the message says why.
    void estacaoAbertaRecusa()
    {
        // A server keeps stations open during an import, so there is nothing to refuse.
        if (TBancoTeste::Servidor())
            QSKIP("no servidor as estações ficam abertas durante a importação");
        TImportarTeste t;
        Escrever(t.origem.path(), FonteBoa());
        // The test's session keeps the drive's files open, standing in for a station.
        QCOMPARE(t.destino.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Itens")), 1); // the files are in use
        QProcess p;
        // The command runs on the live drive, not on a copy.
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("importar"), t.origem.path(), t.destino.Raiz()});
        QVERIFY(p.waitForFinished(60000));
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(erro.contains(QStringLiteral("está aberto em outro programa (uma estação?)")), qPrintable(erro));
        QVERIFY2(erro.contains(QStringLiteral("; nada foi alterado\n")), qPrintable(erro));
        QCOMPARE(t.Itens(), QStringList{QStringLiteral("VELHO|ITEM ANTIGO")});
        // The refused import leaves no work file in the drive's Sistemas folder.
        QVERIFY(!QFileInfo::exists(QDir(t.destino.Raiz()).filePath(QStringLiteral("Sistemas/tavo-importacao.sqlite"))));
    }

    // The new rows take ids as the program's own writes do: none gets the
    // id of a row that was deleted, which a station may still hold.
    void idsNuncaReusados()
    {
        TImportarTeste t;
        Escrever(t.origem.path(), FonteBoa());
        // Lists a table's record ids in ascending order, read straight from the backend.
        const auto ids = [&](const QString &alias, const QString &tabela) {
            TBackend &banco = t.destino.Sessao().Backend();
            const TDialect &dialeto = banco.Dialect();
            const QString ref = dialeto.TableRef(TDialect::NormalizeAlias(alias), TDialect::NormalizeTable(tabela));
            QList<qint64> r;
            for (const QVariantList &linha :
                 banco.Select({QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(dialeto.RecordIdColumn(), ref), {}}).Rows)
                r << linha.at(0).toLongLong();
            return r;
        };
        const QList<qint64> itensAntes = ids(QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"));
        const QList<qint64> empresasAntes = ids(QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"));
        QCOMPARE(itensAntes.size(), 1);
        Importacao::Importar(t.origem.path(), t.destino.Sessao(), false);
        const QList<qint64> itens = ids(QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"));
        const QList<qint64> empresas = ids(QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"));
        QCOMPARE(itens.size(), 2);
        // The first new id is above the last old one, so no deleted row's id comes back.
        QVERIFY2(itens.constFirst() > itensAntes.constLast(), qPrintable(QStringLiteral("%1 <= %2").arg(itens.constFirst()).arg(itensAntes.constLast())));
        QVERIFY(empresas.constFirst() > empresasAntes.constLast());
        // Imported again: past the ids of the first import too.
        Importacao::Importar(t.origem.path(), t.destino.Sessao(), false);
        QVERIFY(ids(QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS")).constFirst() > itens.constLast());
    }

    // The command: progress on the terminal, the summary, the counts kept
    // out without --contagens.
    void comando()
    {
        TImportarTeste t;
        Escrever(t.origem.path(), FonteBoa());
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("banco.ini"));
        // The command reads the database settings from this file, passed to it with --config.
        t.destino.Banco().EscreverConfiguracao(ini);
        // No station has the drive open.
        t.destino.Sessao().Close();
        QProcess p;
        p.start(QStringLiteral(TAVO_DADOS_EXE),
                {QStringLiteral("importar"), t.origem.path(), t.destino.Raiz(), QStringLiteral("--config"), ini});
        QVERIFY(p.waitForFinished(60000));
        // Reopened only after the command has ended, for the checks below.
        t.destino.Sessao().Open();
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 0);
        // Progress goes to stderr and the summary to stdout.
        QVERIFY2(erro.contains(QStringLiteral("ITENS: 2 de 2 linhas (100%)")), qPrintable(erro));
        QVERIFY2(saida.contains(QStringLiteral("  ITENS: 2 linha(s) de ")), qPrintable(saida));
        // Without --contagens the summary names no count table, and the drive's count headers stay
        // empty.
        QVERIFY2(!saida.contains(QStringLiteral("TAB_INV")), qPrintable(saida));
        QCOMPARE(t.destino.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Itens")), 2);
        QCOMPARE(t.destino.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_invc")), 0);
    }
};

QTEST_MAIN(TstImportar)
#include "tst_importar.moc"
