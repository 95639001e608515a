// A collector's file into an open count: the line forms, the read's rules
// per line, the refusals listed, and the command's failures changing nothing.

#include "BibDados.h"
#include "Bibliot.h"
#include "Coletor.h"
#include "DM.h"
#include "ErroDados.h"
#include "LinhasInventario.h"
#include "Query.h"
#include "RespondedorRoteirizado.h"
#include "Session.h"
#include "Table.h"
#include "TavoVerify.h"
#include "UnidadeTeste.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The date every test count and test line carries; the balances below use the same year and month,
// 2014 and 5.
const QDate Dia(2014, 5, 15);

// Company 001 reading barcodes, its open count 000010 dated May 2014 and a
// confirmed one 000011; company 002 does not read barcodes (count 000012).
struct TColetorTeste
{
    // The drive's data is added here in the constructor before the data module exists, so the
    // session opened on its root sees all of it.
    TUnidadeTeste unidade;
    // Owned here while the global DM points at it; the destructor releases it and then clears DM.
    std::unique_ptr<TDM> dm;
    // importaLinhasBoasERuins checks that its Pedidos() are still empty after an import, so the
    // import asked nothing while it ran.
    TRespondedorRoteirizado respostas;

    TColetorTeste()
    {
        // Set first, so number texts follow the Brazilian locale that the expected results use,
        // such as "2,5" as a quantity.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
        unidade.AdicionarEmpresa(QStringLiteral("002"), QStringLiteral("LOJA NORTE"));
        // Company 001 gets "S" and 002 gets "N": the barcode setting that contagemRecusada expects
        // to stop count 000012.
        unidade.AdicionarParametro(QStringLiteral("001"), QStringLiteral("S"));
        unidade.AdicionarParametro(QStringLiteral("002"), QStringLiteral("N"));
        // Items can be read by code or by barcode: "7891000100103,4" reads 12345, and A1's
        // 12-digit barcode in "789100010010;3" stores A1.
        unidade.AdicionarItem(QStringLiteral("12345"), QStringLiteral("CANETA AZUL"), QStringLiteral("UN"),
                              QStringLiteral("7891000100103"));
        unidade.AdicionarItem(QStringLiteral("A1"), QStringLiteral("CADERNO"), QStringLiteral("PC"), QStringLiteral("789100010010"));
        // The trailing true makes 99999 inactive, which the import refuses with the inactive-item
        // message.
        unidade.AdicionarItem(QStringLiteral("99999"), QStringLiteral("LAPIS VELHO"), QStringLiteral("UN"),
                              QStringLiteral("7890000000001"), true);
        unidade.AdicionarItem(QStringLiteral("C3"), QStringLiteral("COLA"), QStringLiteral("UN"), QStringLiteral("7890000000002"));
        // Balance and EstqPrm rows exist for 12345, A1 and 99999 but not C3, so each table starts
        // with 3 rows. Importing C3 makes a card, giving 4. The cost 10/4 = 2.5 comes from these
        // balances.
        for (const char *item : {"12345", "A1", "99999"}) {
            unidade.AdicionarSaldo(QStringLiteral("001"), QString::fromLatin1(item), 2014, 5, 4.0, 10.0, 1.0);
            unidade.AdicionarEstqPrm(QStringLiteral("001"), QString::fromLatin1(item));
        }
        // Count 000010 is open for 001, 000011 is confirmed and 000012 belongs to company 002.
        // Tests open them as "10", "11" and "12", padded to six digits.
        unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000010"), QStringLiteral("001"), Dia));
        unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000011"), QStringLiteral("001"), Dia, QStringLiteral("CONFIRMADO")));
        unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000012"), QStringLiteral("002"), Dia));
        dm = std::make_unique<TDM>();
        DM = dm.get();
        TBancoTeste::Configurar(DM->Sessao(), unidade.Raiz());
        DM->Sessao().Open();
    }

    // Drops the module, then clears the global, so a later fixture never finds DM pointing at a
    // freed module.
    ~TColetorTeste()
    {
        dm.reset();
        DM = nullptr;
    }

    // "Sequencia:Codigo:Quantidade:Custo" of every stored line, in order.
    QStringList Linhas()
    {
        // Ordered by Sequencia, so list position i holds the line numbered i+1 when the numbering
        // has no gaps.
        TDados dados(QStringLiteral("N_ESTOQUE"),
                     QStringLiteral("select Tab_invi.\"Sequencia\", Tab_invi.\"Codigo do Item\", Tab_invi.\"Quantidade\", "
                                    "Tab_invi.\"Custo Unitario\" from \":N_ESTOQUE:Tab_invi\" Tab_invi order by Tab_invi.\"Sequencia\""));
        QStringList linhas;
        TQuery *q = dados.GetDados();
        // Doubles go through QString::arg, so 2.0 prints "2". Example: sequence 1, A1, 2.0, 2.5
        // gives "1:A1:2:2.5".
        for (q->First(); !q->Eof(); q->Next())
            linhas << QStringLiteral("%1:%2:%3:%4")
                          .arg(q->Fields(0)->AsInteger())
                          .arg(q->Fields(1)->AsString())
                          .arg(q->Fields(2)->AsFloat())
                          .arg(q->Fields(3)->AsFloat());
        return linhas;
    }
};

// From now on the database refuses lines of item C3, as it refuses a row it
// cannot take: the insert's own statement fails.
void RecusarC3(TUnidadeTeste &unidade)
{
    // Goes through the drive's own session backend, not through the data module under test.
    TBackend &banco = unidade.Sessao().Backend();
    // The dialect's normalized names make the trigger land on the same table the import inserts
    // into.
    const QString alias = TDialect::NormalizeAlias(QStringLiteral("N_ESTOQUE"));
    const QString tabela = TDialect::NormalizeTable(QStringLiteral("Tab_invi"));
    // On the server a plpgsql trigger function is needed first. Otherwise the trigger uses SQLite
    // syntax, qualified by the attached alias, with RAISE(ABORT).
    if (TBancoTeste::Servidor()) {
        // A BEFORE INSERT row trigger makes only the insert of a C3 row fail; rows of other items
        // go in as usual.
        banco.Execute({QStringLiteral("CREATE FUNCTION recusa_c3() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                      "IF NEW.\"Codigo do Item\" = 'C3' THEN RAISE EXCEPTION 'linha recusada pelo banco'; END IF; "
                                      "RETURN NEW; END $$"),
                       {}});
        banco.Execute({QStringLiteral("CREATE TRIGGER recusa_c3 BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION recusa_c3()")
                           .arg(banco.Dialect().TableRef(alias, tabela)),
                       {}});
    } else {
        banco.Execute({QStringLiteral("CREATE TRIGGER \"%1\".recusa_c3 BEFORE INSERT ON \"%2\" WHEN NEW.\"Codigo do Item\" = 'C3' "
                                      "BEGIN SELECT RAISE(ABORT, 'linha recusada pelo banco'); END")
                           .arg(alias, tabela),
                       {}});
    }
}

} // namespace

class TstColetor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TAVO_EXIGIR_BANCO(); }

    // TextoLeitura turns a line into "quantity*code", with the code upper-cased and spaces and CR
    // trimmed. A ';' separator wins over ',': "12345;2,5" gives "2,5*12345", and the comma stays
    // in the quantity. An empty quantity keeps the '*', as in "*12345". A blank line gives "".
    void textoLeitura_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("texto");
        QTest::newRow("quantidade e asterisco") << "3*12345" << "3*12345";
        QTest::newRow("ponto e vírgula") << "12345;3" << "3*12345";
        QTest::newRow("vírgula") << "7891000100103,4" << "4*7891000100103";
        QTest::newRow("decimal depois do ponto e vírgula") << "12345;2,5" << "2,5*12345";
        QTest::newRow("só o código, minúsculas e CR") << "  a1 \r" << "A1";
        QTest::newRow("espaços em volta das partes") << " 12345 ; 3 " << "3*12345";
        QTest::newRow("quantidade vazia") << "12345;" << "*12345";
        QTest::newRow("linha em branco") << "   " << "";
    }
    void textoLeitura()
    {
        QFETCH(QString, linha);
        QFETCH(QString, texto);
        QCOMPARE(Coletor::TextoLeitura(linha), texto);
    }

    // Line ends of any system and the encodings a collector or Notepad
    // writes: the same three lines each time.
    void lerArquivo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Two of the three lines are ASCII; "AÇÚCAR" has the accented letters that go wrong when
        // the encoding is read wrongly.
        const QString texto = QStringLiteral("3*12345\nAÇÚCAR;2\nA1");
        // Writes a BOM, and gives every line, the last one too, the chosen line end.
        const auto utf16 = [&](QStringConverter::Encoding codificacao, const QString &fim) {
            QStringEncoder codificador(codificacao, QStringConverter::Flag::WriteBom);
            return QByteArray(codificador(QString(texto).replace(QLatin1Char('\n'), fim) + fim));
        };
        QTest::newRow("LF") << texto.toUtf8() + "\n";
        QTest::newRow("CRLF") << QString(texto).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8() + "\r\n";
        QTest::newRow("só CR") << QString(texto).replace(QLatin1Char('\n'), QLatin1Char('\r')).toUtf8() + "\r";
        // Three line-end styles in one file: CRLF after the first line, CR after the second, LF
        // after the last.
        QTest::newRow("misturados") << QByteArray("3*12345\r\n") + QStringLiteral("AÇÚCAR;2").toUtf8() + "\rA1\n";
        // BOM and no final line end; the BOM must not show up in the first line.
        QTest::newRow("UTF-8 com BOM") << QByteArray("\xef\xbb\xbf") + texto.toUtf8();
        // No BOM. The Latin-1 bytes for Ç followed by Ú are not valid UTF-8, so they must still
        // come back as the same letters.
        QTest::newRow("Latin-1") << texto.toLatin1();
        QTest::newRow("UTF-16 LE com BOM, CRLF") << utf16(QStringConverter::Utf16LE, QStringLiteral("\r\n"));
        QTest::newRow("UTF-16 BE com BOM, LF") << utf16(QStringConverter::Utf16BE, QStringLiteral("\n"));
        QTest::newRow("UTF-16 LE com BOM, CR") << utf16(QStringConverter::Utf16LE, QStringLiteral("\r"));
    }
    // Whatever the bytes, the result is exactly three lines, with no line-end characters and no
    // empty line from the final terminator.
    void lerArquivo()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("leituras.txt"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QCOMPARE(Coletor::LerArquivo(arquivo),
                 (QStringList{QStringLiteral("3*12345"), QStringLiteral("AÇÚCAR;2"), QStringLiteral("A1")}));
    }

    // A refused line of a megabyte is listed by its first characters.
    void linhaEnormeRecusadaPeloComeco()
    {
        TColetorTeste t;
        // "10" opens count 000010; the number is padded to six digits, as the refusal messages
        // show.
        Coletor::AbrirContagem(*t.dm, QStringLiteral("10"));
        // 1 << 20 = 1048576 characters, the count the listed text reports.
        const QString enorme = QStringLiteral("X").repeated(1 << 20);
        const TResultadoColetor r = Coletor::Importar(*t.dm, {QStringLiteral("12345"), enorme});
        QCOMPARE(r.Gravadas, 1);
        QCOMPARE(r.Recusas.size(), 1);
        QCOMPARE(r.Recusas.constFirst().Linha, 2);
        // The listing keeps the first 60 characters, then "..." and the full length.
        QCOMPARE(r.Recusas.constFirst().Texto, QStringLiteral("X").repeated(60) + QStringLiteral("... (1048576 caracteres)"));
    }

    // Good and bad lines: each accepted one stored as a read would be, each
    // refused one listed with its line and the read's message.
    void importaLinhasBoasERuins()
    {
        TColetorTeste t;
        Coletor::AbrirContagem(*t.dm, QStringLiteral("10"));
        const QStringList arquivo{QStringLiteral("12345"),
                                  QStringLiteral("2*a1"),
                                  QStringLiteral("789100010010;3"),
                                  QStringLiteral("x*12345"),
                                  QString(),
                                  QStringLiteral("0*12345"),
                                  QStringLiteral("NADA"),
                                  QStringLiteral("99999"),
                                  QStringLiteral("C3,5"),
                                  QStringLiteral("-1*12345"),
                                  QStringLiteral("-1*7890000000009")};
        QList<int> progresso;
        // The callback gets the lines done so far. It must never go down, and it ends at 11, the
        // blank line included.
        const TResultadoColetor r = Coletor::Importar(*t.dm, arquivo, [&](int feitas, int) { progresso << feitas; });

        // 4 stored (12345, A1 twice, C3), 1 removal, 1 card made for C3.
        QCOMPARE(r.Gravadas, 4);
        QCOMPARE(r.Retiradas, 1);
        QCOMPARE(r.FichasCriadas, 1);
        QVERIFY(!progresso.isEmpty());
        QVERIFY(std::is_sorted(progresso.cbegin(), progresso.cend()));
        QCOMPARE(progresso.last(), int(arquivo.size()));
        QVERIFY(r.Falha.isEmpty());
        QStringList recusas;
        for (const TRecusaColetor &recusa : r.Recusas)
            recusas << QString::number(recusa.Linha) + QLatin1Char('|') + recusa.Mensagem;
        // Messages are kept as the read gives them, with their "\r" and "\r\n" inside.
        QCOMPARE(recusas, (QStringList{
                              QStringLiteral("4|Quantidade informada com erros!"),
                              QStringLiteral("6|A quantidade não pode ser igual a 0(zero)!"),
                              QStringLiteral("7|Item não encontrado! \rTente novamente a leitura!"),
                              QStringLiteral("8|Este item: \r\n99999\r\nLAPIS VELHO\r\n\r\n esta inativo !"),
                              QStringLiteral("11|Item não encontrado! \rTente novamente a leitura!"),
                          }));
        // Cost 10/4 = 2.5 from the balance; C3 has no balance: card made, cost 0.
        // The removal took line 1 (one unit of 12345) off and renumbered.
        QCOMPARE(t.Linhas(), (QStringList{QStringLiteral("1:A1:2:2.5"), QStringLiteral("2:A1:3:2.5"), QStringLiteral("3:C3:5:0")}));
        // Both tables go from 3 rows to 4, one each for C3.
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("SdEstq")), 4);
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("EstqPrm")), 4);
        QVERIFY(t.respostas.Pedidos().empty());
    }

    // A removal of an item the count does not hold is refused with the
    // removal's message, and nothing else changes.
    void retiradaSemLinhaRecusada()
    {
        TColetorTeste t;
        Coletor::AbrirContagem(*t.dm, QStringLiteral("000010"));
        const TResultadoColetor r =
            Coletor::Importar(*t.dm, {QStringLiteral("-2*12345"), QStringLiteral("A1"), QStringLiteral("-1*12345")});
        QCOMPARE(r.Gravadas, 1);
        QCOMPARE(r.Retiradas, 0);
        QCOMPARE(r.Recusas.size(), 2);
        QCOMPARE(r.Recusas.at(0).Mensagem, QStringLiteral("Não existem itens para serem excluídos!"));
        QCOMPARE(r.Recusas.at(1).Linha, 3);
        QCOMPARE(r.Recusas.at(1).Mensagem, QStringLiteral("Este item não esta neste inventário"));
        // Only A1 stays, with cost 2.5 from its balance.
        QCOMPARE(t.Linhas(), QStringList{QStringLiteral("1:A1:1:2.5")});
    }

    // Another station stores a line while a long file is read: between
    // batches nothing holds the count, so its write goes through at once and
    // both sets of lines end numbered 1..n.
    void outraEstacaoGravaDuranteImportacao()
    {
        TColetorTeste t;
        Coletor::AbrirContagem(*t.dm, QStringLiteral("10"));
        // The drive's own session, separate from the data module's, plays the other station.
        TSession &outra = t.unidade.Sessao();
        // A wait on the count's lock is an error here, not a hang.
        if (TBancoTeste::Servidor())
            outra.Backend().Execute({QStringLiteral("SET lock_timeout = '3s'"), {}});
        // 600 lines, so progress is reported before the end and the callback can act mid-import.
        const int total = 600;
        const QStringList arquivo(total, QStringLiteral("12345"));
        int noMeio = 0;
        QString erro;
        const TResultadoColetor r = Coletor::Importar(*t.dm, arquivo, [&](int feitas, int) {
            // Acts once, on the first report that comes before the last line; noMeio keeps how
            // many lines were done then.
            if (noMeio > 0 || feitas >= total)
                return;
            noMeio = feitas;
            try {
                // Locks the count's lines, takes the next sequence and adds A1 x7, then commits.
                // If the import still held the count, this would wait or fail.
                TTransactionGuard guarda(outra);
                TLinhasInventario linhas(outra, QStringLiteral("000010"));
                linhas.Travar();
                const int sequencia = linhas.ProximaSequencia();
                t.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000010"), sequencia, QStringLiteral("001"), Dia,
                                                     QStringLiteral("A1"), 7));
                guarda.Commit();
            } catch (const EDBEngineError &e) {
                erro = e.Message();
            }
        });

        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        // Proves the other station wrote while the import was under way, not before it or after
        // it.
        QVERIFY(noMeio > 0 && noMeio < total);
        QVERIFY(r.Falha.isEmpty());
        QCOMPARE(r.Gravadas, total);
        const QStringList linhas = t.Linhas();
        QCOMPARE(linhas.size(), total + 1);
        for (int i = 0; i < linhas.size(); ++i)
            QCOMPARE(linhas.at(i).section(QLatin1Char(':'), 0, 0).toInt(), i + 1);
        QCOMPARE(linhas.at(noMeio), QStringLiteral("%1:A1:7:0").arg(noMeio + 1));
        QCOMPARE(linhas.filter(QStringLiteral(":12345:")).size(), total);
    }

    // A line that cannot be stored: the lines before it stay, even in its
    // own batch; it and the rest are not stored, and the failure says from
    // which line on.
    void falhaNoMeio_data()
    {
        // The trap makes one line fail: "gatilho" sets the C3 trigger, and anything else sets a
        // throwing removal hook.
        QTest::addColumn<QString>("armadilha");
        QTest::addColumn<QStringList>("arquivo");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("falha"); // how the failure begins
        QTest::addColumn<QString>("fim");   // and how it ends
        QTest::addColumn<int>("fichas");    // balance rows left
        // C3 has no balance: its card, made for the refused line, goes with it.
        QTest::newRow("insert recusado pelo banco")
            << QStringLiteral("gatilho")
            << QStringList{QStringLiteral("12345"), QStringLiteral("NADA"), QStringLiteral("2*a1"), QStringLiteral("C3;4"),
                           QStringLiteral("12345"), QStringLiteral("A1")}
            << QStringList{QStringLiteral("1:12345:1:2.5"), QStringLiteral("2:A1:2:2.5")}
            << QStringLiteral("linha 4 (\"C3;4\"): Não foi possivél inserir o item no inventário! ")
            << QStringLiteral("; as linhas a partir da 4 não foram gravadas") << 3;
        // The removal's own transaction undoes everything open when it fails.
        QTest::newRow("retirada que falha")
            << QStringLiteral("retirada")
            << QStringList{QStringLiteral("3*12345"), QStringLiteral("A1"), QStringLiteral("-1*12345"), QStringLiteral("A1")}
            << QStringList{QStringLiteral("1:12345:3:2.5"), QStringLiteral("2:A1:1:2.5")}
            << QStringLiteral("linha 3 (\"-1*12345\"): disco cheio")
            << QStringLiteral("; as linhas a partir da 3 não foram gravadas") << 3;
        QTest::newRow("a primeira linha")
            << QStringLiteral("gatilho") << QStringList{QStringLiteral("C3"), QStringLiteral("12345")} << QStringList()
            << QStringLiteral("linha 1 (\"C3\"): ") << QStringLiteral("; nada foi gravado") << 3;
    }
    void falhaNoMeio()
    {
        QFETCH(QString, armadilha);
        QFETCH(QStringList, arquivo);
        QFETCH(QStringList, linhas);
        QFETCH(QString, falha);
        QFETCH(QString, fim);
        QFETCH(int, fichas);
        TColetorTeste t;
        Coletor::AbrirContagem(*t.dm, QStringLiteral("10"));
        if (armadilha == QLatin1String("gatilho"))
            RecusarC3(t.unidade);
        else
            TLinhasInventario::AntesDeRenumerar = [] { throw EDBEngineError(QStringLiteral("disco cheio"), 0); };
        const TResultadoColetor r = Coletor::Importar(*t.dm, arquivo);
        TLinhasInventario::AntesDeRenumerar = nullptr;

        QCOMPARE(t.Linhas(), linhas);
        // Gravadas counts only lines that stayed stored, not the ones undone.
        QCOMPARE(r.Gravadas, int(linhas.size()));
        QVERIFY2(r.Falha.startsWith(falha), qPrintable(r.Falha));
        QVERIFY2(r.Falha.endsWith(fim), qPrintable(r.Falha));
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("SdEstq")), fichas);
        // The data module shows what is stored, and the count takes the next read.
        QCOMPARE(t.dm->tb_Tab_invi->RecordCount(), int(linhas.size()));
        // A new import stores its line, so the failure left nothing holding the count.
        QCOMPARE(Coletor::Importar(*t.dm, {QStringLiteral("A1")}).Gravadas, 1);
        QCOMPARE(t.Linhas().size(), linhas.size() + 1);
    }

    void contagemRecusada_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("mensagem");
        // Numbers are padded to six digits in messages ("77" becomes 000077). A number that is not
        // valid is quoted exactly as given.
        QTest::newRow("inexistente") << "77" << "contagem 000077 não encontrada";
        QTest::newRow("confirmada") << "11" << "a contagem 000011 está confirmada e não pode ser alterada";
        QTest::newRow("empresa sem código de barras")
            << "000012" << "a empresa 002 da contagem 000012 não utiliza código de barras (P_BALWIN)";
        QTest::newRow("número inválido") << "1x" << "número de contagem inválido: \"1x\"";
    }
    void contagemRecusada()
    {
        QFETCH(QString, numero);
        QFETCH(QString, mensagem);
        TColetorTeste t;
        try {
            // AbrirContagem throws EDados for each of these. Reaching the next line means the
            // count was accepted, and the test fails.
            Coletor::AbrirContagem(*t.dm, numero);
            QFAIL("a contagem foi aceita");
        } catch (const EDados &e) {
            QCOMPARE(e.Mensagem(), mensagem);
        }
        // A refused count leaves Tab_invi with no rows.
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_invi")), 0);
    }

    // The command end to end: its summary and refusals, a missing file that
    // names itself and changes nothing, and a line that cannot be stored.
    void comando()
    {
        TColetorTeste t;
        // The test's module is dropped and DM cleared, as the destructor does, before the command
        // runs as a separate process.
        t.dm.reset();
        DM = nullptr;
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("banco.ini"));
        // The command reaches the same database through this file and --config.
        t.unidade.Banco().EscreverConfiguracao(ini);
        const QString arquivo = dir.filePath(QStringLiteral("leituras.txt"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 3*12345 is stored, NADA refused, A1;2 stored. With refusals only, the exit code is
            // still 0.
            f.write("3*12345\r\nNADA\r\nA1;2\r\n");
        }
        // Returns -1 if the process does not end within 60 s, and otherwise its exit code. The
        // summary is read from stdout and errors from stderr.
        const auto rodar = [&](const QString &qual, QString &saida, QString &erro) {
            QProcess p;
            p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("coletor"), t.unidade.Raiz(), QStringLiteral("10"), qual,
                                                     QStringLiteral("--config"), ini});
            if (!p.waitForFinished(60000))
                return -1;
            saida = QString::fromUtf8(p.readAllStandardOutput());
            erro = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        QString saida, erro;
        QCOMPARE(rodar(arquivo, saida, erro), 0);
        // On the terminal the message's "\r" is gone: "! \rTente" prints as "! Tente".
        QVERIFY2(saida.contains(QStringLiteral("Linha 2 recusada (\"NADA\"): Item não encontrado! Tente novamente a leitura!")),
                 qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("2 linha(s) aceita(s) (2 gravada(s), 0 retirada(s)), 1 recusada(s)")), qPrintable(saida));
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_invi")), 2);

        // A missing file exits 1, names the file on stderr and leaves the 2 lines as they were.
        QCOMPARE(rodar(dir.filePath(QStringLiteral("falta.txt")), saida, erro), 1);
        QVERIFY2(erro.contains(QStringLiteral("falta.txt")), qPrintable(erro));
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_invi")), 2);

        // A line the database refuses: the line before it stays, the summary
        // counts it, and the exit says the file did not go in whole.
        RecusarC3(t.unidade);
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A1 is stored, C3 is refused by the trigger, and 12345 after it is not stored.
            f.write("A1\nC3\n12345\n");
        }
        // A file that did not go in whole exits 1 even though its summary counts the stored line.
        QCOMPARE(rodar(arquivo, saida, erro), 1);
        QVERIFY2(saida.contains(QStringLiteral("1 linha(s) aceita(s) (1 gravada(s), 0 retirada(s)), 0 recusada(s)")), qPrintable(saida));
        QVERIFY2(erro.contains(QStringLiteral("linha 2 (\"C3\"): ")), qPrintable(erro));
        QVERIFY2(erro.contains(QStringLiteral("; as linhas a partir da 2 não foram gravadas\n")), qPrintable(erro));
        // 2 earlier lines plus the A1 from this run.
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_invi")), 3);
    }
};

QTEST_MAIN(TstColetor)
#include "tst_coletor.moc"
