// The family's Paradox tables into our drive or server: every table this
// program reads, all or nothing, and each bad source refused naming file,
// row and field with nothing changed.

#include "ErroDados.h"
#include "Exportacao.h"
#include "Importacao.h"
#include "PxLib.h"
#include "Session.h"
#include "TabelaParadox.h"
#include "Tabelas.h"
#include "UnidadeTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

namespace {

// The value Escrever puts in every date field a row leaves out; Data_Cadastro reads back as
// 2014-05-15.
const QDate Dia(2014, 5, 15);
// 300 'M's plus accented text, the long memo that must come back whole.
const QString Memo = QString(300, QLatin1Char('M')) + QStringLiteral(" observação no .MB");

using TLinhaFonte = std::map<QString, QVariant>;

// What the source drive holds, table by table; a test changes it before writing.
struct TFonte
{
    QList<TCampoParadox> Campos;
    QList<TLinhaFonte> Linhas;
    // EMPRESAS is written with 1252 and the rest with 850, so accents must survive both code
    // pages.
    int CodePage = 850;
};

std::map<QString, TFonte> FonteBoa()
{
    std::map<QString, TFonte> f;
    // Every table in Tabelas::Todas gets its fields, so tables without rows are written as empty
    // files, not left out.
    for (const auto &[alias, def] : Tabelas::Todas())
        f[def.Name].Campos = Exportacao::CamposParadox(def);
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
    // One count line of 12345 with quantity 2.5, which importaTudo finds as one Tab_invi row.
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
    // Tables missing from fonte are skipped, which is how the "ausente" case leaves SDESTQ out.
    for (const auto &[alias, def] : Tabelas::Todas()) {
        const auto it = fonte.find(def.Name);
        if (it == fonte.end())
            continue;
        QString dir;
        // The table's directory comes from its alias, lower-cased under "sistemas/", for example
        // sistemas/estoque/estqprm.db.
        for (const Tabelas::TDiretorio &d : Tabelas::Diretorios())
            if (d.Alias == alias)
                dir = QStringLiteral("sistemas/") + d.Diretorio.toLower();
        QVERIFY(QDir(raiz).mkpath(dir));
        auto t = TTabelaParadox::Criar(QDir(raiz).filePath(dir + QLatin1Char('/') + def.Name.toLower() + QStringLiteral(".db")),
                                       it->second.Campos, QString(), it->second.CodePage);
        int n = 0;
        for (const TLinhaFonte &linha : it->second.Linhas) {
            QVariantList valores;
            // Values go in field order. A missing date gets Dia, a missing number or currency 0.0,
            // and anything else a null QVariant.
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
            // Row numbers passed to Inserir start at 1.
            t->Inserir(valores, ++n);
        }
    }
}

struct TImportarTeste
{
    TUnidadeTeste destino;
    QTemporaryDir origem;

    // The drive already holds other data, which a good import replaces.
    TImportarTeste()
    {
        // Data that must be gone after a good import and still there after a refused one.
        destino.AdicionarEmpresa(QStringLiteral("009"), QStringLiteral("ANTIGA"));
        destino.AdicionarItem(QStringLiteral("VELHO"), QStringLiteral("ITEM ANTIGO"));
    }

    // Each row's values become text joined by '|'; for example a balance of 4 and a total of 10
    // give "4|10".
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
        // true brings in the count tables too: TAB_INVC and TAB_INVI appear in the summary. The
        // callback records a table when feitas reaches total.
        const QList<TTabelaImportada> r = Importacao::Importar(t.origem.path(), t.destino.Sessao(), true,
                                                               [&](const QString &tabela, int feitas, int total) {
                                                                   if (feitas == total)
                                                                       ouvidas << tabela;
                                                               });
        QStringList resumo;
        for (const TTabelaImportada &i : r)
            resumo << QStringLiteral("%1:%2").arg(i.Tabela).arg(i.Linhas);
        // Tables are listed in the import's order, each with its number of rows read.
        QCOMPARE(resumo, (QStringList{"P_BALWIN:1", "EMPRESAS:2", "CONTRDIA:1", "TAB_INVC:1", "TAB_INVI:1", "ITENS:2", "SDESTQ:1",
                                      "ESTQPRM:1"}));
        QCOMPARE(ouvidas.size(), 8);

        QCOMPARE(t.Itens(), (QStringList{QStringLiteral("12345|AÇÚCAR CRISTAL"), QStringLiteral("A1|CADERNO")}));
        QCOMPARE(t.Valores(QStringLiteral("select Empresas.\"Nome Fantasia Empresa\" from \":N_CADASTRO:Empresas\" Empresas "
                                          "order by Empresas.\"Codigo da Empresa\""),
                           QStringLiteral("N_CADASTRO")),
                 (QStringList{QStringLiteral("LOJA CENTRO"), QStringLiteral("LOJA SÃO JOÃO")}));
        // The Inativo value of 12345 reads back empty. Its Data_Cadastro is the Dia that Escrever
        // filled in.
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
        QTest::newRow("tabela ausente") << "ausente" << "estoque/SDESTQ.DB: tabela não encontrada";
        QTest::newRow("campo ausente") << "sem campo" << "itens.db: campo \"Inativo\" não existe na tabela";
        QTest::newRow("campo de outro tipo") << "tipo" << "itens.db: campo \"Inativo\" é número; esperado alfanumérico de 1";
        QTest::newRow("valor largo demais")
            << "largo" << "itens.db, linha 2, campo \"Codigo do Item\": valor com 11 caracteres não cabe no campo de 10";
        QTest::newRow("arquivo corrompido") << "lixo" << "estqprm.db: arquivo corrompido ou que não é uma tabela Paradox";
    }
    void fonteRecusada()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        TImportarTeste t;
        std::map<QString, TFonte> fonte = FonteBoa();
        // Every case but "ausente" and "lixo" changes ITENS before it is written.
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
        if (caso == QLatin1String("tipo"))
            for (TLinhaFonte &l : itens.Linhas)
                l[QStringLiteral("Inativo")] = 0.0;
        if (caso == QLatin1String("largo"))
            itens.Linhas[1][QStringLiteral("Codigo do Item")] = QStringLiteral("ABCDEFGHIJK");
        Escrever(t.origem.path(), fonte);
        if (caso == QLatin1String("lixo")) {
            QFile f(t.origem.filePath(QStringLiteral("sistemas/estoque/estqprm.db")));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Overwrites the file with 3000 bytes that are not a Paradox table.
            f.write(QByteArray(3000, '\x11'));
        }
        QString recusa;
        try {
            // With false the count tables are not brought in; the bad source is refused anyway.
            Importacao::Importar(t.origem.path(), t.destino.Sessao(), false);
        } catch (const EDados &e) {
            recusa = e.Mensagem();
        }
        QVERIFY2(recusa.contains(mensagem), qPrintable(recusa));
        // The message names the source root in native separators.
        QVERIFY2(recusa.contains(QDir::toNativeSeparators(t.origem.path())), qPrintable(recusa));
        // Nothing changed: the old item and company remain, and P_Balwin is still empty.
        QCOMPARE(t.Itens(), QStringList{QStringLiteral("VELHO|ITEM ANTIGO")});
        QCOMPARE(t.destino.Contar(QStringLiteral("N_CADASTRO"), QStringLiteral("Empresas")), 1);
        QCOMPARE(t.destino.Contar(QStringLiteral("N_VENDAS"), QStringLiteral("P_Balwin")), 0);
    }

    // The command: progress on the terminal, the summary, the counts kept
    // out without --contagens.
    void comando()
    {
        TImportarTeste t;
        Escrever(t.origem.path(), FonteBoa());
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("banco.ini"));
        t.destino.Banco().EscreverConfiguracao(ini);
        QProcess p;
        p.start(QStringLiteral(TAVO_DADOS_EXE),
                {QStringLiteral("importar"), t.origem.path(), t.destino.Raiz(), QStringLiteral("--config"), ini});
        QVERIFY(p.waitForFinished(60000));
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 0);
        // Progress goes to stderr and the summary to stdout.
        QVERIFY2(erro.contains(QStringLiteral("ITENS: 2 de 2 linhas (100%)")), qPrintable(erro));
        QVERIFY2(saida.contains(QStringLiteral("  ITENS: 2 linha(s) de ")), qPrintable(saida));
        // Without --contagens, no count table appears in the summary and Tab_invc stays empty.
        QVERIFY2(!saida.contains(QStringLiteral("TAB_INV")), qPrintable(saida));
        QCOMPARE(t.destino.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Itens")), 2);
        QCOMPARE(t.destino.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_invc")), 0);
    }
};

QTEST_MAIN(TstImportar)
#include "tst_importar.moc"
