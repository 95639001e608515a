// The query helper and the data module against real drives: failure paths,
// next numbers, record locks held by another session, the cascade delete.

#include "BibDados.h"
#include "Bipe.h"
#include "Bibliot.h"
#include "DM.h"
#include "DataSource.h"
#include "EngineError.h"
#include "Query.h"
#include "RespondedorRoteirizado.h"
#include "Session.h"
#include "Table.h"
#include "Tabelas.h"
#include "TavoVerify.h"
#include "Tratamento.h"
#include "TravaRegistro.h"
#include "Unidade.h"
#include "UnidadeTeste.h"

#include <QtTest>

#include <memory>

namespace {

const QDate Dia(2014, 3, 5);

// The data module on a fixture drive, as start-up leaves it.
struct TModulo
{
    // Declared before the module, so the fixture drive is built first and destroyed last, after
    // the module and the responder are gone.
    TUnidadeTeste unidade;
    // Owns the data module; the global DM points at it only while this fixture lives.
    std::unique_ptr<TDM> dm;
    // Scripted answers to dialogs; almost every test ends by checking that Pedidos() is empty,
    // meaning no question reached the operator.
    TRespondedorRoteirizado respostas;

    // The order matters: the module is made and published in DM first, and only then is its
    // session pointed at the drive's root and opened, since the calls after it reach the module
    // through DM.
    TModulo()
    {
        dm = std::make_unique<TDM>();
        DM = dm.get();
        TBancoTeste::Configurar(DM->Sessao(), unidade.Raiz());
        DM->Sessao().Open();
        // A no-op pause keeps the lock retry loops from waiting; tests that count or act on pauses
        // replace it with their own lambda.
        DM->Pausa = [] {};
        // The probe asks TBancoTeste::Preso whether the module's session is held; tests later
        // compare ComTrava() with {false} after one question.
        respostas.SetSonda([] { return TBancoTeste::Preso(DM->Sessao()); });
    }
    // DM is cleared in the body, which runs before the members are destroyed, so it is already
    // null when dm deletes the module.
    ~TModulo()
    {
        DM = nullptr;
    }
};

// A second station: its own session holding a record lock on a count header.
struct TOutraEstacao
{
    // A session of its own on the same drive, so its edit lock belongs to a second holder and not
    // to the module's session.
    TSession sessao;
    // Kept open and in edit for as long as this object lives; that edit is the lock the module's
    // calls run into.
    std::unique_ptr<TTable> cabecalho;

    // When the count is not found it throws DBIERR_NOTFOUND, so a test with a wrong fixture fails
    // loudly instead of running with no lock held.
    explicit TOutraEstacao(const QString &raiz, const QString &numero)
    {
        TBancoTeste::Configurar(sessao, raiz);
        sessao.Open();
        cabecalho = std::make_unique<TTable>(&sessao);
        cabecalho->SetDatabaseName(QStringLiteral("N_ESTOQUE"));
        cabecalho->SetTableName(QStringLiteral("TAB_INVC.DB"));
        cabecalho->Open();
        if (!cabecalho->Locate(QStringLiteral("Numero do Lancamento"), QStringList{numero}))
            throw EDBEngineError(QStringLiteral("contagem de teste ausente"), DBIERR_NOTFOUND);
        cabecalho->Edit();
    }
    // Cancelling the edit drops the lock; tests call this from inside DM->Pausa to free the header
    // partway through the retries.
    void Liberar() { cabecalho->Cancel(); }
};

// A handheld's read id of a count, as the counting service stores it.
void AdicionarId(TUnidadeTeste &u, const QString &id, const QString &numero, const QString &empresa = QStringLiteral("001"))
{
    // Writes straight through the backend, not through the module, so the module's tables are not
    // involved. The table reference and the placeholders come from the dialect, so the same text
    // runs on any backend. The company defaults to "001", the one the fixtures use.
    TBackend &b = u.Sessao().Backend();
    const TDialect &d = b.Dialect();
    b.Execute({QStringLiteral("INSERT INTO %1 (\"Id da Leitura\", \"Numero do Lancamento\", \"Codigo da Empresa\") VALUES (%2, %3, %4)")
                   .arg(d.TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR")), d.Placeholder(0), d.Placeholder(1),
                        d.Placeholder(2)),
               {id, numero, empresa}});
}

// The desk's delete of a count, header and lines; false when it did not go.
bool ExcluirContagem(const QString &numero)
{
    // Lines first, then header, as the window opens them. The && skips the lock when Locate
    // misses, so false means either no such count or a delete result that is not Ok.
    DM->tb_Tab_invi->Open();
    DM->tb_Tab_invc->Open();
    return DM->tb_Tab_invc->Locate(QStringLiteral("Numero do Lancamento"), QStringList{numero})
           && DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnDeletar).Ok();
}

// Every question text the responder received, in the order asked, so a whole run can be compared
// with one QStringList.
QStringList Textos(const TRespondedorRoteirizado &r)
{
    QStringList textos;
    for (const TPedidoMensagem &p : r.Pedidos())
        textos << p.Texto;
    return textos;
}

} // namespace

// QtTest runs the slots in declaration order. Each test builds its own TModulo, so only
// initTestCase's locale and beep settings carry from one test to the next.
class TstDM : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
        // The process-wide default locale becomes Portuguese (Brazil) for every test that follows.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        TBipe::SetAtivo(false);
    }

    // Columns: the numbers stored, the next number expected, and whether the search-failure
    // message is expected. With 000009 and 000012 stored the answer is "13", not the row count
    // plus one. An empty table gives "1". "ABC" among the numbers gives no number and the message.
    void getMax_data()
    {
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("mensagem");
        QTest::newRow("tabela vazia") << QStringList{} << QStringLiteral("1") << false;
        QTest::newRow("000012") << QStringList{QStringLiteral("000009"), QStringLiteral("000012")} << QStringLiteral("13") << false;
        QTest::newRow("000010 depois de 000009") << QStringList{QStringLiteral("000009"), QStringLiteral("000010")}
                                                 << QStringLiteral("11") << false;
        QTest::newRow("não numérico") << QStringList{QStringLiteral("000001"), QStringLiteral("ABC")} << QString() << true;
    }

    void getMax()
    {
        QFETCH(QStringList, numeros);
        QFETCH(QString, esperado);
        QFETCH(bool, mensagem);
        TModulo m;
        // Every count is made for company 001 on Dia; only the number changes from row to row.
        for (const QString &n : numeros)
            m.unidade.AdicionarContagem(TContagemTeste(n, QStringLiteral("001"), Dia));
        QString numero;
        QStringList falhas;
        // On failure numero stays empty, and the messages are taken from the exception in flight,
        // outermost wrapping included.
        try {
            numero = TDados::GetMax(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_InvC"), QStringLiteral("Numero do Lancamento"));
        } catch (const Exception &) {
            falhas = TTratamento::Mensagens(std::current_exception());
        }
        QCOMPARE(numero, esperado);
        // The failure must come to the caller as exactly this one message and never as a dialog,
        // as the next check confirms.
        QCOMPARE(falhas, mensagem ? QStringList{QStringLiteral("Não foi possível realizar a pesquisa")} : QStringList{});
        QVERIFY(m.respostas.Pedidos().empty());
    }

    // A load failure comes first, the search's own words after it.
    void getMaxTabelaAusente()
    {
        // Two messages are expected, in order: the load failure, whose text continues after the
        // CRLF, then the search's own.
        TModulo m;
        try {
            TDados::GetMax(QStringLiteral("N_ESTOQUE"), QStringLiteral("NaoExiste"), QStringLiteral("Numero do Lancamento"));
            QFAIL("sem falha");
        } catch (const Exception &) {
            const QStringList falhas = TTratamento::Mensagens(std::current_exception());
            QCOMPARE(falhas.size(), 2);
            QVERIFY(falhas[0].startsWith(QStringLiteral("Não foi possível carregar a Query\r\n")));
            QCOMPARE(falhas[1], QStringLiteral("Não foi possível realizar a pesquisa"));
        }
        QVERIFY(m.respostas.Pedidos().empty());
    }

    // The loop runs twice: a failed open must fail the same way again, with the query left empty
    // each time, rather than leaving something behind that changes the second try.
    void getDadosTabelaAusenteFalhaACadaAbertura()
    {
        TModulo m;
        TDados dados(QStringLiteral("N_ESTOQUE"), QStringLiteral("select X.\"A\" from \":N_ESTOQUE:NaoExiste\" X"));
        for (int vez = 0; vez < 2; ++vez) {
            try {
                dados.GetDados();
                QFAIL("sem falha");
            } catch (const EDBEngineError &e) {
                QVERIFY(e.Message().startsWith(QStringLiteral("Não foi possível carregar a Query\r\n")));
            }
            QVERIFY(dados.Qry->IsEmpty());
        }
        QVERIFY(m.respostas.Pedidos().empty());
    }

    // Only building and destroying the object: the missing table is never touched, because nothing
    // opens the query.
    void criarSemAbrirNaoTocaTabela()
    {
        TModulo m;
        { TDados dados(QStringLiteral("N_ESTOQUE"), QStringLiteral("select X.\"A\" from \":N_ESTOQUE:NaoExiste\" X")); }
        QVERIFY(m.respostas.Pedidos().empty());
    }

    // The number 000001 already exists, so the insert is expected to clash even with another
    // company. The error keeps the "executar" prefix and the engine's DBIERR_KEYVIOL code, and the
    // table still holds one header.
    void setComandoChaveDuplicada()
    {
        TModulo m;
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), QStringLiteral("001"), Dia));
        try {
            TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                               QStringLiteral("insert into \":N_ESTOQUE:Tab_invc\"(Tab_invc.\"Numero do Lancamento\", "
                                              "Tab_invc.\"Codigo da Empresa\") Values('000001', '002')"));
            QFAIL("sem falha");
        } catch (const EDBEngineError &e) {
            QVERIFY(e.Message().startsWith(QStringLiteral("Não foi possível executar a Query\r\n")));
            QVERIFY(e.HasCode(DBIERR_KEYVIOL));
        }
        QVERIFY(m.respostas.Pedidos().empty());
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
    }

    void setComandoValorComAspasNaoMudaOComando()
    {
        TModulo m;
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), QStringLiteral("001"), Dia));
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000002"), QStringLiteral("002"), Dia));
        // The quotes are part of the value. QuotedStr makes it one literal, so no company equals
        // it, nothing is deleted and both counts stay, yet SetComando still reports success.
        const QString empresa = QStringLiteral("001' or 'x'='x");
        QVERIFY(TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                                   QStringLiteral("delete from \":N_ESTOQUE:Tab_invc\" Tab_invc where (Tab_invc.\"Codigo da Empresa\" = ")
                                       + QuotedStr(empresa) + QStringLiteral(")")));
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 2);
    }

    // "001" is found and loads "S". "0001" fails as a lookup and raises no dialog, because the
    // caller shows SemParametros' text itself.
    void setParans()
    {
        TModulo m;
        m.unidade.AdicionarParametro(QStringLiteral("001"), QStringLiteral("S"));
        QVERIFY(TDados::SetParans(QStringLiteral("001")));
        QCOMPARE(TDados::UtilizaCodigoBarras(), QStringLiteral("S"));
        QVERIFY(!TDados::SetParans(QStringLiteral("0001")));
        QVERIFY(m.respostas.Pedidos().empty());
        QCOMPARE(TDados::SemParametros(),
                 QStringLiteral("Não foram encontrados parametros para essa empresa, \r\n\r\nEntre em contato com o "
                                "supervisor do sistema\r\npara solucionar o problema !"));
    }

    // An absent, empty or partial company ("00" for "001") leaves the cursor on the first row,
    // "001"; only an exact match moves it.
    void carregaParametros_data()
    {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("achada") << QStringLiteral("002") << QStringLiteral("002");
        QTest::newRow("ausente fica na primeira") << QStringLiteral("9") << QStringLiteral("001");
        QTest::newRow("vazia fica na primeira") << QString() << QStringLiteral("001");
        QTest::newRow("exata, sem parcial") << QStringLiteral("00") << QStringLiteral("001");
    }

    void carregaParametros()
    {
        QFETCH(QString, empresa);
        QFETCH(QString, esperada);
        TModulo m;
        m.unidade.AdicionarParametro(QStringLiteral("001"), QStringLiteral("S"));
        m.unidade.AdicionarParametro(QStringLiteral("002"), QStringLiteral("N"));
        // Set only around the call and cleared before the comparison, so a failing QCOMPARE still
        // leaves the global empty for later tests.
        gCod_Empresa = empresa;
        DM->tb_Parametro_Balcao->Open();
        DM->CarregaParametros();
        gCod_Empresa.clear();
        QCOMPARE(DM->tb_Parametro_Balcao->FieldByName(QStringLiteral("Codigo_Empresa"))->AsString(), esperada);
    }

    // Another station releases the header during the automatic retries.
    void lockRecordVenceBloqueioCurtoSemPerguntar()
    {
        // The other station lets go on the 4th pause, so the 5th try succeeds inside the automatic
        // retries with no question asked.
        TModulo m;
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000042"), QStringLiteral("001"), Dia));
        TOutraEstacao outra(m.unidade.Raiz(), QStringLiteral("000042"));
        DM->tb_Tab_invc->Open();
        int pausas = 0;
        DM->Pausa = [&] {
            if (++pausas == 4)
                outra.Liberar();
        };
        QVERIFY(DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnEditar).Ok());
        QCOMPARE(pausas, 4);
        QCOMPARE(DM->tb_Tab_invc->State(), TDataSetState::dsEdit);
        QVERIFY(m.respostas.Pedidos().empty());
    }

    // The operator's answer to the single question: give up, or try again.
    void lockRecordPerguntaDepoisDeSeteTentativas_data()
    {
        QTest::addColumn<bool>("tentarDeNovo");
        QTest::newRow("não") << false;
        QTest::newRow("sim, e a outra estação libera") << true;
    }

    void lockRecordPerguntaDepoisDeSeteTentativas()
    {
        QFETCH(bool, tentarDeNovo);
        TModulo m;
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000042"), QStringLiteral("001"), Dia));
        TOutraEstacao outra(m.unidade.Raiz(), QStringLiteral("000042"));
        DM->tb_Tab_invc->Open();
        int pausas = 0;
        // Six pauses separate the first seven tries. On "yes" a second round starts, and the
        // release at pause 8 lets the try after it succeed, for 8 pauses in all. On "no" it stops
        // at 6 with the table still browsing.
        DM->Pausa = [&] {
            // Once the operator asked to try again, the other station lets go.
            if (++pausas == 8)
                outra.Liberar();
        };
        m.respostas.Enfileirar(tentarDeNovo ? TResultadoModal::mrYes : TResultadoModal::mrNo);
        // With messages on, the module asks once after the automatic tries. DM->LockRecord, in
        // other tests, never asks.
        const bool ok = TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnEditar, true).Ok();
        QCOMPARE(ok, tentarDeNovo);
        QCOMPARE(m.respostas.Pedidos().size(), size_t(1));
        // A single false entry for the single question, which came while the module's session held
        // nothing.
        QCOMPARE(m.respostas.ComTrava(), std::vector<bool>{false});
        QCOMPARE(m.respostas.Pedidos()[0].Texto, QStringLiteral("Registro em uso por:  Deseja tentar novamente?"));
        QCOMPARE(m.respostas.Pedidos()[0].Tipo, MsConfirmacao);
        QCOMPARE(m.respostas.Pedidos()[0].Ajuda, 0);
        QCOMPARE(pausas, tentarDeNovo ? 8 : 6);
        QCOMPARE(DM->tb_Tab_invc->State(), tentarDeNovo ? TDataSetState::dsEdit : TDataSetState::dsBrowse);
    }

    // An edit's own record lock goes while the operator is asked; its
    // pending values wait and come back with the lock, and the save goes on.
    void perguntaSemATravaDaPropriaEdicao()
    {
        // The edit lock is taken and a value is left pending, and only then does the save run
        // through Executar.
        TModulo m;
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000042"), QStringLiteral("001"), Dia));
        DM->tb_Tab_invc->Open();
        QVERIFY(DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnEditar).Ok());
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->SetAsString(QStringLiteral("RECONTADA"));
        m.respostas.Enfileirar(TResultadoModal::mrYes);
        int vezes = 0;
        // Executar calls the lambda for each attempt. The first faked EmUso brings the question,
        // "yes" is queued, and the second attempt is the real save.
        const TResultadoLock r = TTravaRegistro::Executar(DM->tb_Tab_invc, true, [&vezes] {
            // The first save meets the database held elsewhere.
            if (vezes++ == 0)
                return TResultadoLock{TResultadoLock::EmUso, QString()};
            return DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnSalvar);
        });
        QVERIFY(r.Ok());
        QCOMPARE(Textos(m.respostas), QStringList{QStringLiteral("Registro em uso por:  Deseja tentar novamente?")});
        QCOMPARE(m.respostas.ComTrava(), std::vector<bool>{false});
        // After the save the module's session holds nothing, and a Refresh reads the value back
        // from the drive, so the pending value survived the question.
        QVERIFY(!TBancoTeste::Preso(DM->Sessao()));
        DM->tb_Tab_invc->Refresh();
        QCOMPARE(DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->AsString(), QStringLiteral("RECONTADA"));
    }

    void lockRecordSemMensagensDesisteCalado()
    {
        TModulo m;
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000042"), QStringLiteral("001"), Dia));
        TOutraEstacao outra(m.unidade.Raiz(), QStringLiteral("000042"));
        DM->tb_Tab_invc->Open();
        // Both calls without messages return EmUso silently. The header is not deleted, which the
        // count of one confirms.
        QCOMPARE(DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnDeletar).Desfecho, TResultadoLock::EmUso);
        QCOMPARE(TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnDeletar, false).Desfecho, TResultadoLock::EmUso);
        QVERIFY(m.respostas.Pedidos().empty());
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
    }

    void lockRecordDuplicado()
    {
        TModulo m;
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), QStringLiteral("001"), Dia));
        DM->tb_Tab_invc->Open();
        int pausas = 0;
        DM->Pausa = [&] { ++pausas; };
        // A pending insert whose number already exists on the drive.
        DM->tb_Tab_invc->Append();
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Numero do Lancamento"))->SetAsString(QStringLiteral("000001"));
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Codigo da Empresa"))->SetAsString(QStringLiteral("002"));
        // A key never frees itself by waiting: told at once, without retries.
        QCOMPARE(DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnSalvar).Desfecho, TResultadoLock::Duplicado);
        QVERIFY(m.respostas.Pedidos().empty());
        QCOMPARE(pausas, 0);
        // Asking adds only the duplicate text, with a bare CR before the table name, and still no
        // pauses.
        QVERIFY(!TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnSalvar, true).Ok());
        QCOMPARE(Textos(m.respostas), QStringList{QStringLiteral("Registro duplicado!\rTAB_INVC.DB")});
        QCOMPARE(pausas, 0);
        // The pending insert stays for the operator to mend.
        QCOMPARE(DM->tb_Tab_invc->State(), TDataSetState::dsInsert);
    }

    // Only a lock held elsewhere is retried (7 tries, 6 pauses, each call
    // counting afresh); every other failure comes back at the first try.
    void lockRecordSoRepeteTravas_data()
    {
        // The outcome is carried as int because the data column cannot hold the enum.
        QTest::addColumn<QString>("falha");
        QTest::addColumn<int>("desfecho");
        QTest::addColumn<int>("pausasEsperadas");
        QTest::newRow("travado por outra estação") << QStringLiteral("trava") << int(TResultadoLock::EmUso) << 6;
        QTest::newRow("campo largo demais") << QStringLiteral("largura") << int(TResultadoLock::Falhou) << 0;
        QTest::newRow("excluído por outra estação") << QStringLiteral("excluido") << int(TResultadoLock::Falhou) << 0;
    }

    void lockRecordSoRepeteTravas()
    {
        QFETCH(QString, falha);
        QFETCH(int, desfecho);
        QFETCH(int, pausasEsperadas);
        TModulo m;
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000042"), QStringLiteral("001"), Dia));
        DM->tb_Tab_invc->Open();
        // Only the "trava" case makes a second station; its destructor ends the lock when the test
        // returns.
        std::unique_ptr<TOutraEstacao> outra;
        TTipoNaveg tipo = TTipoNaveg::tnEditar;
        if (falha == QLatin1String("trava")) {
            outra = std::make_unique<TOutraEstacao>(m.unidade.Raiz(), QStringLiteral("000042"));
        } else if (falha == QLatin1String("largura")) {
            QVERIFY(DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnEditar).Ok());
            // Forty nines go into the field during the module's own edit; saving that is expected
            // to fail at once as Falhou.
            DM->tb_Tab_invc->FieldByName(QStringLiteral("Numero_Controle_Dia"))->SetAsString(QString(40, QLatin1Char('9')));
            tipo = TTipoNaveg::tnSalvar;
        } else {
            // Deleted through the drive's own session, so the module's open table still shows a
            // row that no longer exists.
            m.unidade.Sessao().Execute(QStringLiteral("delete from \":N_ESTOQUE:Tab_invc\" Tab_invc"), QStringLiteral("N_ESTOQUE"));
        }
        // Two calls, each counting its pauses from zero, show that the retry count does not carry
        // over between calls.
        for (int vez = 0; vez < 2; ++vez) {
            int pausas = 0;
            DM->Pausa = [&] { ++pausas; };
            const TResultadoLock r = DM->LockRecord(DM->tb_Tab_invc, tipo);
            QCOMPARE(int(r.Desfecho), desfecho);
            QCOMPARE(pausas, pausasEsperadas);
        }
        QVERIFY(m.respostas.Pedidos().empty());
    }

    // The drive starts with 4 lines and 3 read ids. The cascade takes the two lines of 000042
    // dated Dia and its two ids. What remains is the line dated a day later and the lines and id
    // of 000043, so 2 lines, 1 header and 1 id.
    void exclusaoEmCascata()
    {
        TModulo m;
        const QString n = QStringLiteral("000042");
        m.unidade.AdicionarContagem(TContagemTeste(n, QStringLiteral("001"), Dia));
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000043"), QStringLiteral("001"), Dia));
        m.unidade.AdicionarLinha(TLinhaTeste(n, 1, QStringLiteral("001"), Dia, QStringLiteral("12345"), 2));
        m.unidade.AdicionarLinha(TLinhaTeste(n, 2, QStringLiteral("001"), Dia, QStringLiteral("12345"), 3));
        // Read before the header's date changed: the cascade does not reach it.
        m.unidade.AdicionarLinha(TLinhaTeste(n, 3, QStringLiteral("001"), Dia.addDays(1), QStringLiteral("777"), 1));
        m.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000043"), 1, QStringLiteral("001"), Dia, QStringLiteral("9"), 1));
        // The handhelds' read ids go with their count.
        AdicionarId(m.unidade, QStringLiteral("h1-1"), n);
        AdicionarId(m.unidade, QStringLiteral("h1-2"), n);
        AdicionarId(m.unidade, QStringLiteral("h2-1"), QStringLiteral("000043"));
        QVERIFY(ExcluirContagem(n));
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 2);
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR")), 1);
        QVERIFY(m.respostas.Pedidos().empty());
        // A count without lines still goes, and its statement deletes nothing.
        QVERIFY(ExcluirContagem(QStringLiteral("000043")));
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 1);
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR")), 0);
    }

    // A drive not yet brought up to date has no table of read ids: the
    // count and its lines go all the same.
    void exclusaoSemTabelaDeIds()
    {
        TModulo m;
        const QString n = QStringLiteral("000042");
        m.unidade.AdicionarContagem(TContagemTeste(n, QStringLiteral("001"), Dia));
        m.unidade.AdicionarLinha(TLinhaTeste(n, 1, QStringLiteral("001"), Dia, QStringLiteral("12345"), 2));
        TBackend &b = m.unidade.Sessao().Backend();
        // Dropping the ids table before the delete; the delete must still succeed and take the
        // header and its line.
        b.Execute({QStringLiteral("DROP TABLE %1").arg(b.Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR"))), {}});
        QVERIFY(ExcluirContagem(n));
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 0);
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 0);
    }

    // The lines cannot be deleted: the header's delete is undone with them,
    // and the data module shows nothing; it tells the caller why.
    void exclusaoEmCascataQueFalhaDesfazTudo_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("linhas") << QStringLiteral("TAB_INVI");
        QTest::newRow("ids das leituras") << QStringLiteral("TAB_INVR");
    }
    // ImpedirExclusao makes deletes on the chosen table fail. The result is Falhou with the
    // "executar" message and no dialog, the session is left unheld, all rows stay (1 header, 2
    // lines, 1 id) and the cursor still shows the count.
    void exclusaoEmCascataQueFalhaDesfazTudo()
    {
        QFETCH(QString, tabela);
        TModulo m;
        const QString n = QStringLiteral("000042");
        m.unidade.AdicionarContagem(TContagemTeste(n, QStringLiteral("001"), Dia));
        m.unidade.AdicionarLinha(TLinhaTeste(n, 1, QStringLiteral("001"), Dia, QStringLiteral("12345"), 2));
        m.unidade.AdicionarLinha(TLinhaTeste(n, 2, QStringLiteral("001"), Dia, QStringLiteral("777"), 3));
        AdicionarId(m.unidade, QStringLiteral("h1-1"), n);
        m.unidade.ImpedirExclusao(QStringLiteral("N_ESTOQUE"), tabela);
        DM->tb_Tab_invi->Open();
        DM->tb_Tab_invc->Open();
        QVERIFY(DM->tb_Tab_invc->Locate(QStringLiteral("Numero do Lancamento"), QStringList{n}));
        const TResultadoLock r = DM->LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnDeletar);
        QCOMPARE(r.Desfecho, TResultadoLock::Falhou);
        QVERIFY2(r.Mensagem.startsWith(QStringLiteral("Não foi possível executar a Query\r\n")), qPrintable(r.Mensagem));
        QVERIFY(m.respostas.Pedidos().empty());
        QVERIFY(!TBancoTeste::Preso(DM->Sessao()));
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 2);
        QCOMPARE(m.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR")), 1);
        QCOMPARE(DM->tb_Tab_invc->FieldByName(QStringLiteral("Numero do Lancamento"))->AsString(), n);
    }

    // The lines table shows only the current header's lines. The first header, 000001, has none,
    // Next reaches 000002 with its three, and First goes back to zero.
    void linhasSeguemOCabecalho()
    {
        TModulo m;
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), QStringLiteral("001"), Dia));
        m.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000002"), QStringLiteral("001"), Dia));
        for (int i = 1; i <= 3; ++i)
            m.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000002"), i, QStringLiteral("001"), Dia, QStringLiteral("I"), i));
        DM->tb_Tab_invi->Open();
        DM->tb_Tab_invc->Open();
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 0);
        DM->tb_Tab_invc->Next();
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 3);
        DM->tb_Tab_invc->First();
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 0);
    }
};

QTEST_MAIN(TstDM)
#include "tst_dm.moc"
