/*
 * Tests that build a data drive from the table declarations in Tabelas::Criadas and fill it with
 * demonstration data, through TUnidadeTeste, CriadorUnidade and the tavo-dados tool. Table
 * contents are read back through TSession and TTable: Linhas turns per-column values into rows,
 * and the other helpers derive sets, check EAN-13 digits and compare field types. One group checks
 * the structure, meaning every declared table, field, index and key, and that the SQLite files can
 * be read by other programs. The demo tests cross-check the filled tables against one another and
 * check that a seed gives repeatable rows. The tool tests run the executable with various
 * arguments and drive states, locally and against a server.
 */
#include "BancoTeste.h"
#include "CriadorUnidade.h"
#include "SqliteDireto.h"
#include "Table.h"
#include "Tabelas.h"
#include "TavoVerify.h"
#include "Unidade.h"
#include "UnidadeTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Values of some fields over a whole table, one list per row, in stored order.
QList<QVariantList> Linhas(TSession &session, const QString &alias, const QString &tabela, const QStringList &campos)
{
    // The table is opened by alias and bare name, without field definitions; the field names must
    // exist in the stored table.
    TTable tabelaAberta(&session);
    tabelaAberta.SetDatabaseName(alias);
    tabelaAberta.SetTableName(tabela);
    tabelaAberta.Open();
    // Values are gathered one column at a time and then transposed. With campos {A, B} and two
    // records, colunas is [[a1, a2], [b1, b2]] and linhas becomes [[a1, b1], [a2, b2]].
    QList<QVariantList> colunas;
    for (const QString &campo : campos)
        colunas << tabelaAberta.ColumnValues(tabelaAberta.FieldByName(campo)->Index());
    // The rows are pre-sized to RecordCount, so each column may hold at most that many values;
    // each row's values follow the order of campos.
    QList<QVariantList> linhas(tabelaAberta.RecordCount());
    for (const QVariantList &coluna : colunas)
        for (int i = 0; i < coluna.size(); ++i)
            linhas[i] << coluna.at(i);
    return linhas;
}

// Collects one column of the rows as text; duplicate values collapse, so callers compare sets of
// distinct values.
QSet<QString> Textos(const QList<QVariantList> &linhas, int campo = 0)
{
    QSet<QString> textos;
    for (const QVariantList &linha : linhas)
        textos.insert(linha.at(campo).toString());
    return textos;
}

// Written from the EAN-13 rule, apart from the code under test.
bool Ean13Valido(const QString &codigo)
{
    // Any length other than 13 or any non-digit fails before the sum is taken.
    if (codigo.size() != 13)
        return false;
    int soma = 0;
    for (int i = 0; i < 13; ++i) {
        if (!codigo.at(i).isDigit())
            return false;
        // Digits at even positions (counting from 0) weigh 1 and those at odd positions weigh 3,
        // and the check digit is included. For "1000000000009" the sum is 1 + 9 = 10, so the code
        // is valid.
        soma += codigo.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    return soma % 10 == 0;
}

// Returns the names of the declared tables under one alias, in declaration order; it is empty when
// the alias has none.
QStringList TabelasDoAlias(const QString &alias)
{
    QStringList nomes;
    for (const auto &[a, def] : Tabelas::Criadas())
        if (a == alias)
            nomes << def.Name;
    return nomes;
}

// A column declared as currency also passes when it is stored as float; every other type must come
// back exactly as declared.
bool MesmoTipo(TFieldType declarado, TFieldType gravado)
{
    if (declarado == TFieldType::ftCurrency)
        return gravado == TFieldType::ftCurrency || gravado == TFieldType::ftFloat;
    return declarado == gravado;
}

} // namespace

class TstCriador : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void criar_abreCadaTabelaComSeusCamposEIndices();
    void criar_arquivosLegiveisPeloSqlite();
    void demo_conteudo();
    void demo_mesmaSementeMesmasLinhas();
    void demo_recusaTabelasComDados();
    void ferramenta_data();
    void ferramenta();
    void ferramentaNoServidor();
};

void TstCriador::initTestCase()
{
    TAVO_EXIGIR_BANCO();
}

void TstCriador::criar_abreCadaTabelaComSeusCamposEIndices()
{
    // Each declared table is opened with its declared fields under a ".DB" name, and must be empty
    // right after creation.
    TUnidadeTeste unidade;
    for (const auto &[alias, def] : Tabelas::Criadas()) {
        TTable tabela(&unidade.Sessao());
        tabela.SetDatabaseName(alias);
        tabela.SetTableName(def.Name + QStringLiteral(".DB"));
        tabela.SetFieldDefs(def.Fields);
        TAVO_VERIFY(tabela.Open());
        QCOMPARE(tabela.FieldCount(), def.Fields.size());
        QVERIFY(tabela.IsEmpty());

        // The stored definition comes from the session, looked up by the bare name; its fields
        // must match the declared ones by position.
        const auto gravada = unidade.Sessao().TableDef(alias, def.Name);
        QVERIFY(gravada);
        QCOMPARE(gravada->Fields.size(), def.Fields.size());
        for (int i = 0; i < def.Fields.size(); ++i) {
            const TFieldDef &declarado = def.Fields.at(i);
            const TFieldDef &campo = gravada->Fields.at(i);
            QCOMPARE(campo.Name, declarado.Name);
            QVERIFY2(MesmoTipo(declarado.DataType, campo.DataType), qPrintable(def.Name + QLatin1Char('.') + campo.Name));
            // Only string fields have their size compared; the sizes of other types are not
            // checked.
            if (declarado.DataType == TFieldType::ftString)
                QCOMPARE(campo.Size, declarado.Size);
        }
        for (const TIndexDef &indice : def.Indexes) {
            // A primary index is matched by being primary alone, whatever its name; a secondary
            // index is matched by name. In both cases the field lists must be equal.
            const auto achado = std::find_if(gravada->Indexes.cbegin(), gravada->Indexes.cend(), [&](const TIndexDef &i) {
                return i.Primary == indice.Primary && (indice.Primary || i.Name == indice.Name);
            });
            QVERIFY2(achado != gravada->Indexes.cend(), qPrintable(def.Name + QStringLiteral(" índice ") + indice.Name));
            QCOMPARE(achado->Fields, indice.Fields);
            // Selecting each secondary index on the open table shows that it can actually be used,
            // not just that it is listed.
            if (!indice.Primary)
                TAVO_VERIFY(tabela.SetIndexName(indice.Name));
        }
    }
    // A primary key is a key: a second company "001" is refused.
    TAVO_VERIFY(unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("A")));
    try {
        // The second insert reuses code "001" with a different name, so only the key can be the
        // cause of the refusal, which must carry DBIERR_KEYVIOL.
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("B"));
        QFAIL("chave repetida aceita");
    } catch (const EDBEngineError &e) {
        QVERIFY2(e.HasCode(DBIERR_KEYVIOL), qPrintable(TavoTeste::DescreverErro(e)));
    }
}

// Another program (or a person with the sqlite3 shell) sees the family's own
// names, blanks and all, one file a directory, in WAL mode.
void TstCriador::criar_arquivosLegiveisPeloSqlite()
{
    TAVO_SO_SQLITE("arquivos dados.sqlite da unidade");
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    // The drive is created in a fresh, still empty temporary directory, so every file found below
    // was made by Criar.
    TAVO_VERIFY(CriadorUnidade::Criar(pasta.path()));

    for (const Tabelas::TDiretorio &d : Tabelas::Diretorios()) {
        const QDir dir(Unidade::CaminhoDiretorio(pasta.path(), d.Diretorio));
        QVERIFY2(dir.exists(), qPrintable(dir.path()));
        const QStringList esperadas = TabelasDoAlias(d.Alias);
        const QString arquivo = dir.filePath(QStringLiteral("dados.sqlite"));
        // A directory whose alias has no tables must be completely empty, hidden entries included,
        // so not even an empty dados.sqlite or a journal file is left there.
        if (esperadas.isEmpty()) {
            QVERIFY2(dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), qPrintable(dir.path()));
            continue;
        }
        QVERIFY2(QFile::exists(arquivo), qPrintable(arquivo));
        TSqliteDireto db(arquivo, true);
        QCOMPARE(db.Executar(QStringLiteral("PRAGMA journal_mode")).value(0).value(0).toString(), QStringLiteral("wal"));
        QStringList tabelas;
        for (const QVariantList &linha : db.Executar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            tabelas << linha.at(0).toString();
        // sqlite_master is queried in name order, so the expected names are sorted to match.
        QStringList ordenadas = esperadas;
        ordenadas.sort();
        QCOMPARE(tabelas, ordenadas);
        for (const auto &[alias, def] : Tabelas::Criadas()) {
            if (alias != d.Alias)
                continue;
            QStringList colunas;
            for (const QVariantList &linha : db.Executar(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {def.Name}))
                colunas << linha.at(0).toString();
            QStringList declaradas;
            for (const TFieldDef &campo : def.Fields)
                declaradas << campo.Name;
            QCOMPARE(colunas, declaradas);
        }
    }
}

void TstCriador::demo_conteudo()
{
    TUnidadeTeste unidade;
    TOpcoesDemo opcoes;
    opcoes.Hoje = QDate(2024, 1, 15); // last month is in the year before
    TResumoDemo resumo;
    // PreencherDemo returns the summary whose counts are compared with the tables below;
    // TAVO_VERIFY also checks that the call succeeded.
    TAVO_VERIFY(resumo = unidade.PreencherDemo(opcoes));
    TSession &s = unidade.Sessao();

    const auto empresas = Linhas(s, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"),
                                 {QStringLiteral("Codigo da Empresa"), QStringLiteral("Nome Fantasia Empresa")});
    QCOMPARE(empresas.size(), resumo.Empresas);
    const QSet<QString> codigosEmpresa = Textos(empresas);
    QVERIFY(codigosEmpresa.contains(QStringLiteral("001")));
    // Both a three-digit and a four-digit company code must exist.
    QVERIFY(codigosEmpresa.contains(QStringLiteral("0001")));

    const auto parametros = Linhas(s, QStringLiteral("N_VENDAS"), QStringLiteral("P_BALWIN"),
                                   {QStringLiteral("Codigo_Empresa"), QStringLiteral("Utiliza_Codigo_Barras")});
    // P_BALWIN must have rows for exactly the set of company codes in EMPRESAS, and between them
    // the barcode flag must take both S and N.
    QCOMPARE(Textos(parametros), codigosEmpresa);
    QCOMPARE(Textos(parametros, 1), (QSet<QString>{QStringLiteral("S"), QStringLiteral("N")}));

    // Items: unique codes of up to 10 characters, valid and unique barcodes.
    const auto itens = Linhas(s, QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"),
                              {QStringLiteral("Codigo do Item"), QStringLiteral("Codigo de Barras"),
                               QStringLiteral("Inativo"), QStringLiteral("Unidade Fiscal"),
                               QStringLiteral("Descricao do Item")});
    QCOMPARE(itens.size(), opcoes.Itens);
    QCOMPARE(resumo.Itens, opcoes.Itens);
    QHash<QString, QVariantList> itemPorCodigo;
    QSet<QString> barras;
    int inativos = 0;
    int larguraMaxima = 0;
    for (const QVariantList &item : itens) {
        const QString codigo = item.at(0).toString();
        // Item codes are non-empty, at most 10 characters and unique, and the widest must reach
        // exactly 10, so the full width is exercised.
        QVERIFY2(!codigo.isEmpty() && codigo.size() <= 10, qPrintable(codigo));
        QVERIFY2(!itemPorCodigo.contains(codigo), qPrintable(codigo));
        itemPorCodigo.insert(codigo, item);
        larguraMaxima = std::max(larguraMaxima, int(codigo.size()));
        // A null barcode is allowed, but every barcode that is present must pass the EAN-13 rule
        // and appear only once.
        if (!item.at(1).isNull()) {
            QVERIFY2(Ean13Valido(item.at(1).toString()), qPrintable(codigo + QLatin1Char(' ') + item.at(1).toString()));
            QVERIFY2(!barras.contains(item.at(1).toString()), qPrintable(item.at(1).toString()));
            barras.insert(item.at(1).toString());
        }
        QVERIFY(item.at(2) == QStringLiteral("S") || item.at(2) == QStringLiteral("N"));
        inativos += item.at(2) == QStringLiteral("S");
        QVERIFY(!item.at(3).toString().isEmpty() && !item.at(4).toString().isEmpty());
    }
    QCOMPARE(larguraMaxima, 10);
    // Integer division sets the barcode threshold: with 200 items, more than 180 must carry a
    // barcode.
    QVERIFY(barras.size() > opcoes.Itens * 9 / 10);
    // There must be at least one inactive item and fewer than a fifth of the items inactive; with
    // 200 items that is 1 to 39.
    QVERIFY(inativos > 0 && inativos < opcoes.Itens / 5);
    QCOMPARE(resumo.ItensInativos, inativos);

    // Daily control: badge and name on every row; the demo shortcut's 000123.
    const auto controles = Linhas(s, QStringLiteral("N_CADASTRO"), QStringLiteral("CONTRDIA"),
                                  {QStringLiteral("Numero_Controle_Dia"), QStringLiteral("Chapa"), QStringLiteral("Nome"),
                                   QStringLiteral("Data"), QStringLiteral("Codigo da Empresa")});
    QCOMPARE(controles.size(), opcoes.ControlesDia);
    QHash<QString, QString> chapaDoControle;
    for (const QVariantList &c : controles) {
        QVERIFY(!c.at(1).toString().isEmpty() && !c.at(2).toString().isEmpty());
        QVERIFY(c.at(3).toDate().isValid());
        // Control number to badge; the counts below must name as user the badge of the control
        // they cite.
        chapaDoControle.insert(c.at(0).toString(), c.at(1).toString());
        // Control 000123 must fall on the given day and belong to company 001.
        if (c.at(0) == QStringLiteral("000123")) {
            QCOMPARE(c.at(3).toDate(), opcoes.Hoje);
            QCOMPARE(c.at(4).toString(), QStringLiteral("001"));
        }
    }
    QVERIFY(chapaDoControle.contains(QStringLiteral("000123")));

    // Balances of this month and the last only, each company missing some items.
    const auto saldos = Linhas(s, QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"),
                               {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item"),
                                QStringLiteral("Ano Referencia"), QStringLiteral("Mes Referencia"),
                                QStringLiteral("Saldo Atual"), QStringLiteral("Custo Total Atual"),
                                QStringLiteral("Ultimo Custo Atual")});
    QCOMPARE(saldos.size(), resumo.Saldos);
    QHash<QString, int> porEmpresaEMes;
    QHash<QString, QVariantList> saldoPorChave;
    for (const QVariantList &sd : saldos) {
        // The month is compared as "yyyy/MM", so the year and month fields must read back as
        // "2023" and "12" or "2024" and "01". This also makes the key match
        // data.toString("yyyy/MM") further down.
        const QString mes = sd.at(2).toString() + QLatin1Char('/') + sd.at(3).toString();
        QVERIFY2(mes == QStringLiteral("2023/12") || mes == QStringLiteral("2024/01"), qPrintable(mes));
        QVERIFY(itemPorCodigo.contains(sd.at(1).toString()));
        ++porEmpresaEMes[sd.at(0).toString() + QLatin1Char(' ') + mes];
        saldoPorChave.insert(sd.at(0).toString() + QLatin1Char('|') + sd.at(1).toString() + QLatin1Char('|') + mes, sd);
    }
    // Groups are counted per company and month, and there must be twice as many groups as
    // companies.
    QCOMPARE(porEmpresaEMes.size(), codigosEmpresa.size() * 2);
    for (int n : std::as_const(porEmpresaEMes))
        QVERIFY(n > opcoes.Itens / 2 && n < opcoes.Itens);
    QVERIFY(Linhas(s, QStringLiteral("N_ESTOQUE"), QStringLiteral("ESTQPRM"), {QStringLiteral("Codigo do Item")}).size()
            == resumo.ParametrosEstoque);
    QVERIFY(resumo.ParametrosEstoque > 0);

    // Counts in both states; their lines numbered 1..n, of readable items, at
    // the cost the balance gives.
    const auto contagens = Linhas(s, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"),
                                  {QStringLiteral("Numero do Lancamento"), QStringLiteral("Codigo da Empresa"),
                                   QStringLiteral("Data_Inclusao"), QStringLiteral("Situacao"),
                                   QStringLiteral("Codigo_Usuario"), QStringLiteral("Numero_Controle_Dia")});
    QCOMPARE(contagens.size(), opcoes.Contagens);
    // The status column must take exactly the two values ABERTO and CONFIRMADO, each at least
    // once.
    QCOMPARE(Textos(contagens, 3), (QSet<QString>{QStringLiteral("ABERTO"), QStringLiteral("CONFIRMADO")}));
    QHash<QString, QVariantList> contagemPorNumero;
    for (const QVariantList &c : contagens) {
        QCOMPARE(c.at(0).toString().size(), 6);
        QVERIFY(codigosEmpresa.contains(c.at(1).toString()));
        QCOMPARE(c.at(4).toString(), chapaDoControle.value(c.at(5).toString()));
        contagemPorNumero.insert(c.at(0).toString(), c);
    }
    // The hash keyed by count number must be as large as the list, so count numbers are unique.
    QCOMPARE(contagemPorNumero.size(), contagens.size());

    const auto linhas = Linhas(s, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"),
                               {QStringLiteral("Numero do Lancamento"), QStringLiteral("Sequencia"),
                                QStringLiteral("Codigo da Empresa"), QStringLiteral("Data_Inclusao"),
                                QStringLiteral("Codigo do Item"), QStringLiteral("Codigo de Barras"),
                                QStringLiteral("Unidade"), QStringLiteral("Quantidade"),
                                QStringLiteral("Custo Unitario")});
    QCOMPARE(linhas.size(), opcoes.Contagens * opcoes.LinhasPorContagem);
    QHash<QString, QList<int>> sequencias;
    int comCusto = 0;
    for (const QVariantList &l : linhas) {
        // An empty result means the line cites a count that does not exist.
        const QVariantList contagem = contagemPorNumero.value(l.at(0).toString());
        QVERIFY(!contagem.isEmpty());
        QCOMPARE(l.at(2), contagem.at(1));
        QCOMPARE(l.at(3).toDate(), contagem.at(2).toDate());
        sequencias[l.at(0).toString()] << l.at(1).toInt();
        const QVariantList item = itemPorCodigo.value(l.at(4).toString());
        QVERIFY(!item.isEmpty());
        // Lines must only use active items; the barcode and unit are copied from the item, the
        // unit from its Unidade Fiscal.
        QCOMPARE(item.at(2).toString(), QStringLiteral("N"));
        QCOMPARE(l.at(5).toString(), item.at(1).toString());
        QCOMPARE(l.at(6).toString(), item.at(3).toString());
        QVERIFY(l.at(7).toDouble() > 0);

        const QDate data = l.at(3).toDate();
        const QVariantList saldo = saldoPorChave.value(
            l.at(2).toString() + QLatin1Char('|') + l.at(4).toString() + QLatin1Char('|') + data.toString(QStringLiteral("yyyy/MM")));
        double esperado = 0;
        // With no balance for that company, item and month of the count date, the expected cost is
        // 0.
        if (!saldo.isEmpty()) {
            const double quantidade = saldo.at(4).toDouble();
            const double total = saldo.at(5).toDouble();
            // The read's rule: the average, else the last cost, both cut to 3 decimals.
            esperado = std::floor((quantidade > 0 && total > 0 ? total / quantidade : saldo.at(6).toDouble()) * 1000.0 + 1e-7)
                       / 1000.0;
        }
        QVERIFY2(std::abs(l.at(8).toDouble() - esperado) < 1e-9,
                 qPrintable(QStringLiteral("%1: %2 <> %3").arg(l.at(4).toString()).arg(l.at(8).toDouble()).arg(esperado)));
        // At least one line must have a non-zero expected cost, so the costing rule is actually
        // exercised.
        comCusto += esperado > 0;
    }
    QVERIFY(comCusto > 0);
    for (auto it = sequencias.begin(); it != sequencias.end(); ++it) {
        // Sequences may be stored in any order; once sorted, each count's sequences must be
        // exactly 1 to n with no gaps or repeats.
        std::sort(it->begin(), it->end());
        for (int i = 0; i < it->size(); ++i)
            QCOMPARE(it->at(i), i + 1);
    }
}

void TstCriador::demo_mesmaSementeMesmasLinhas()
{
    TOpcoesDemo opcoes;
    opcoes.Itens = 300;
    opcoes.Hoje = QDate(2024, 6, 10);
    const QStringList campos{QStringLiteral("Codigo do Item"), QStringLiteral("Codigo de Barras"),
                             QStringLiteral("Descricao do Item"), QStringLiteral("Inativo")};
    // Three separate drives: a and b are filled with the same options, and c with the seed raised
    // by one.
    TUnidadeTeste a;
    TUnidadeTeste b;
    TUnidadeTeste c;
    TAVO_VERIFY(a.PreencherDemo(opcoes));
    TAVO_VERIFY(b.PreencherDemo(opcoes));
    opcoes.Semente += 1;
    TAVO_VERIFY(c.PreencherDemo(opcoes));
    const auto itensA = Linhas(a.Sessao(), QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"), campos);
    QCOMPARE(itensA.size(), 300);
    QCOMPARE(Linhas(b.Sessao(), QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"), campos), itensA);
    // A different seed must change the items, while the same seed must repeat the items and the
    // balance totals row for row.
    QVERIFY(Linhas(c.Sessao(), QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"), campos) != itensA);
    const QStringList camposSaldo{QStringLiteral("Codigo do Item"), QStringLiteral("Custo Total Atual")};
    QCOMPARE(Linhas(b.Sessao(), QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"), camposSaldo),
             Linhas(a.Sessao(), QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"), camposSaldo));
}

void TstCriador::demo_recusaTabelasComDados()
{
    TUnidadeTeste unidade;
    // A single count placed in TAB_INVC beforehand must be enough for the demo filler to refuse.
    TAVO_VERIFY(unidade.AdicionarContagem({QStringLiteral("000001"), QStringLiteral("001"), QDate(2024, 2, 3)}));
    try {
        unidade.PreencherDemo();
        QFAIL("demonstração gravada sobre dados");
    } catch (const EDBEngineError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("TAB_INVC")), qPrintable(e.Message()));
    }
    // After the refusal ITENS is still empty, so nothing was written. The count is still there,
    // found even under the mixed-case name "Tab_InvC".
    QCOMPARE(unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS")), 0);
    QCOMPARE(unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_InvC")), 1);
}

void TstCriador::ferramenta_data()
{
    QTest::addColumn<QStringList>("argumentos"); // PASTA stands for the drive's folder
    QTest::addColumn<QString>("antes");          // "", "unidade" (with one company) or "alheio" (foreign file)
    QTest::addColumn<int>("saida");
    QTest::addColumn<QString>("mensagem");

    // PASTA is only a placeholder; ferramenta replaces it with the temporary folder before running
    // the tool.
    const QString pasta = QStringLiteral("PASTA");
    const QString uso = QStringLiteral("Uso: tavo-dados criar PASTA");
    // Every argument error exits with 2 and prints the usage line: no command, no folder, an empty
    // folder, an unknown command, an option criar does not take, zero items, or --itens without a
    // value.
    QTest::newRow("sem argumentos") << QStringList() << QString() << 2 << uso;
    QTest::newRow("sem pasta") << QStringList{QStringLiteral("criar")} << QString() << 2 << uso;
    QTest::newRow("pasta vazia") << QStringList{QStringLiteral("criar"), QString()} << QString() << 2 << uso;
    QTest::newRow("comando desconhecido") << QStringList{QStringLiteral("apagar"), pasta} << QString() << 2 << uso;
    QTest::newRow("opção de criar") << QStringList{QStringLiteral("criar"), pasta, QStringLiteral("--itens"), QStringLiteral("5")}
                                    << QString() << 2 << uso;
    QTest::newRow("itens inválidos") << QStringList{QStringLiteral("demo"), pasta, QStringLiteral("--itens"), QStringLiteral("0")}
                                     << QString() << 2 << uso;
    QTest::newRow("itens sem valor") << QStringList{QStringLiteral("demo"), pasta, QStringLiteral("--itens")} << QString()
                                     << 2 << uso;
    QTest::newRow("criar") << QStringList{QStringLiteral("criar"), pasta} << QString() << 0
                           << QStringLiteral("Unidade de dados criada em");
    QTest::newRow("demo") << QStringList{QStringLiteral("demo"), pasta, QStringLiteral("--itens"), QStringLiteral("200"),
                                         QStringLiteral("--semente"), QStringLiteral("7")}
                          << QString() << 0 << QStringLiteral("200 itens");
    // A drive that already holds data exits with 1 for both criar and demo.
    QTest::newRow("criar sobre unidade") << QStringList{QStringLiteral("criar"), pasta} << QStringLiteral("unidade") << 1
                                         << QStringLiteral("Já existem dados em");
    QTest::newRow("demo sobre unidade") << QStringList{QStringLiteral("demo"), pasta} << QStringLiteral("unidade") << 1
                                        << QStringLiteral("Já existem dados em");
    // An unrelated file under the CTAPAG directory also makes the tool refuse, and the message
    // names that directory.
    QTest::newRow("criar sobre arquivo alheio") << QStringList{QStringLiteral("criar"), pasta} << QStringLiteral("alheio")
                                                << 1 << QStringLiteral("CTAPAG");
}

void TstCriador::ferramenta()
{
    TAVO_SO_SQLITE("a ferramenta de dados grava arquivos SQLite");
    QFETCH(QStringList, argumentos);
    QFETCH(QString, antes);
    QFETCH(int, saida);
    QFETCH(QString, mensagem);

    QTemporaryDir temporaria;
    QVERIFY(temporaria.isValid());
    // The root X is never created here, so after a usage error the check at the end can require
    // that it still does not exist.
    const QString raiz = temporaria.filePath(QStringLiteral("X"));
    const QString alheio = Unidade::CaminhoDiretorio(raiz, QStringLiteral("CTAPAG")) + QStringLiteral("/CHEQUES.DB");
    if (antes == QLatin1String("unidade")) {
        TAVO_VERIFY(CriadorUnidade::Criar(raiz));
        TSession session;
        Unidade::RegistrarAliases(session, raiz);
        session.Open();
        // Company 999 marks the existing drive, so the checks after the run can tell whether the
        // tool left it untouched.
        TAVO_VERIFY(CriadorUnidade::InserirLinha(session, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"),
                                                 {QStringLiteral("Codigo da Empresa")}, {QStringLiteral("999")}));
    } else if (antes == QLatin1String("alheio")) {
        QVERIFY(QDir().mkpath(QFileInfo(alheio).path()));
        QFile arquivo(alheio);
        QVERIFY(arquivo.open(QIODevice::WriteOnly) && arquivo.write("dados de outro programa") > 0);
    }
    for (QString &argumento : argumentos)
        if (argumento == QLatin1String("PASTA"))
            argumento = raiz;

    QProcess processo;
    processo.start(QStringLiteral(TAVO_DADOS_EXE), argumentos);
    QVERIFY(processo.waitForFinished(120000));
    // Standard output and standard error are joined, because the expected text may appear on
    // either.
    const QString texto = QString::fromUtf8(processo.readAllStandardOutput() + processo.readAllStandardError());
    QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
    QVERIFY2(processo.exitCode() == saida, qPrintable(texto));
    QVERIFY2(texto.contains(mensagem), qPrintable(texto));

    if (saida == 0 || antes == QLatin1String("unidade")) {
        // What is on the drive now: the tool's work, or the data it left alone.
        TSession session;
        Unidade::RegistrarAliases(session, raiz);
        session.Open();
        TTable empresas(&session);
        empresas.SetDatabaseName(QStringLiteral("N_CADASTRO"));
        empresas.SetTableName(QStringLiteral("EMPRESAS"));
        TAVO_VERIFY(empresas.Open());
        const QStringList codigos = [&] {
            QStringList lista;
            for (const QVariant &v : empresas.ColumnValues(empresas.FieldByName(QStringLiteral("Codigo da Empresa"))->Index()))
                lista << v.toString();
            return lista;
        }();
        // On an existing drive only 999 may remain; criar must leave EMPRESAS empty; demo must
        // have added company 0001.
        if (antes == QLatin1String("unidade"))
            QCOMPARE(codigos, QStringList{QStringLiteral("999")});
        else if (argumentos.first() == QLatin1String("criar"))
            QVERIFY(codigos.isEmpty());
        else
            QVERIFY(codigos.contains(QStringLiteral("0001")));
    } else if (antes == QLatin1String("alheio")) {
        QFile arquivo(alheio);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll(), QByteArray("dados de outro programa"));
        // Besides leaving the foreign file byte for byte unchanged, the tool must stop before
        // creating the ESTOQUE directory.
        QVERIFY(!QDir(Unidade::CaminhoDiretorio(raiz, QStringLiteral("ESTOQUE"))).exists());
    } else {
        QVERIFY(!QDir(raiz).exists());
    }
}

// tavo-dados with --config makes and fills the schemas on the server the
// settings name, and refuses to write over them.
void TstCriador::ferramentaNoServidor()
{
    TAVO_SO_SERVIDOR();
    QTemporaryDir temporaria;
    QVERIFY(temporaria.isValid());
    const QString raiz = temporaria.filePath(QStringLiteral("X"));
    QVERIFY(QDir().mkpath(raiz));
    TBancoTeste banco(raiz);
    const QString ini = temporaria.filePath(QStringLiteral("servidor.ini"));
    TAVO_VERIFY(banco.EscreverConfiguracao(ini));
    // QVERIFY inside the lambda returns only from the lambda, so the caller checks
    // currentTestFailed after each call. Every run must also keep the server password out of its
    // output.
    const auto rodar = [&](const QStringList &argumentos, int saida, const QString &mensagem) {
        QProcess processo;
        processo.start(QStringLiteral(TAVO_DADOS_EXE), argumentos);
        QVERIFY(processo.waitForFinished(120000));
        const QString texto = QString::fromUtf8(processo.readAllStandardOutput() + processo.readAllStandardError());
        QVERIFY2(processo.exitCode() == saida, qPrintable(texto));
        QVERIFY2(texto.contains(mensagem), qPrintable(texto));
        QVERIFY2(!texto.contains(TBancoTeste::Senha()), qPrintable(texto));
    };
    // The demo writes 120 items to the server named in the settings file; the second run must then
    // find those tables and refuse with exit 1.
    rodar({QStringLiteral("demo"), raiz, QStringLiteral("--itens"), QStringLiteral("120"), QStringLiteral("--config"), ini}, 0,
          QStringLiteral("tabelas em"));
    if (QTest::currentTestFailed())
        return;
    rodar({QStringLiteral("criar"), raiz, QStringLiteral("--config"), ini}, 1, QStringLiteral("Já existem tabelas"));
    if (QTest::currentTestFailed())
        return;

    // No table file on the drive: the rows are on the server.
    QVERIFY(!QFile::exists(Unidade::CaminhoDiretorio(raiz, QStringLiteral("ESTOQUE")) + QStringLiteral("/dados.sqlite")));
    TSession session;
    TBancoTeste::Configurar(session, raiz);
    TAVO_VERIFY(session.Open());
    QCOMPARE(Linhas(session, QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"), {QStringLiteral("Codigo do Item")}).size(),
             120);
}

QTEST_GUILESS_MAIN(TstCriador)
#include "tst_criador.moc"
