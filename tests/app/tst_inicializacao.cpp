/*
 * Runs TInicializacao::Executar from start to end against test drives that are linked into a
 * temporary folder. The tests replace the dialog responder, the window factory and the message
 * loop. Each test builds its environment through Ambiente(). Its loop records into fObservado the
 * session, aliases, globals and window state it sees. Its window factory counts the windows it
 * builds and arms each one from fAoMostrar and fAdiado. init gives each test a fresh drives folder
 * and clears the observed state and the globals; cleanup drops the drives and the settings file.
 */
#include "Aplicacao.h"
#include "Inicializacao.h"
#include "InstanciaUnica.h"

#include "Bibliot.h"
#include "DM.h"
#include "EngineError.h"
#include "RespondedorRoteirizado.h"
#include "Session.h"
#include "Table.h"
#include "TavoVerify.h"
#include "UnidadeTeste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// These are the aliases in the order the session must register them. inicia_na_unidade compares
// the list exactly, order included.
const QStringList AliasesEmOrdem = {"N_VENDAS", "N_CADASTRO", "N_CTACOR", "N_CTAREC",
                                    "N_CTAPAG", "N_ESTOQUE",  "N_ICMS_IPI", "N_CHEQREC"};
// Each entry pairs by position with AliasesEmOrdem. An alias path is the drive root, then
// Sistemas, then this directory.
const QStringList DiretoriosEmOrdem = {"VENDAS", "CADASTRO", "CTACOR", "CTAREC",
                                       "CTAPAG", "ESTOQUE",  "ICMS_IPI", "CHEQREC"};

// Records, at each dialog, whether the session had been opened.
class TRespondedorObservador : public TRespondedorRoteirizado
{
public:
    int Responder(const TPedidoMensagem &Pedido) override
    {
        // DM is sampled before answering. A dialog shown before the session opened therefore
        // records false here and, in AliasesRegistrados, 0 aliases, or -1 when DM does not exist
        // at all.
        SessaoAberta << (DM && DM->Sessao().Active());
        AliasesRegistrados << (DM ? int(DM->Sessao().Aliases().size()) : -1);
        return TRespondedorRoteirizado::Responder(Pedido);
    }

    QList<bool> SessaoAberta;
    QList<int> AliasesRegistrados;
};

// A main window whose first showing runs a given action, at once or from
// the event queue.
class TJanelaTeste : public QWidget
{
public:
    std::function<void()> AoMostrar;
    bool Adiado = false;

protected:
    // The action runs on every show event. When deferred, it runs from the event queue after the
    // show has finished, which the Adiada row relies on.
    void showEvent(QShowEvent *) override
    {
        if (!AoMostrar)
            return;
        if (Adiado)
            QTimer::singleShot(0, this, [this] { AoMostrar(); });
        else
            AoMostrar();
    }
};

// What the session and the globals looked like while the loop ran.
struct TObservado
{
    // Only the loop sets this, so false means start-up stopped before the loop.
    bool Rodou = false;
    bool SessaoAberta = false;
    QStringList Aliases;
    QStringList Caminhos;
    QString DiretorioRede;
    QString Diretorio;
    QString Empresa;
    QString Controle;
    QString Parametro; // "Codigo_Empresa" of the parameter table's current row
    bool JanelaVisivel = false;
};

// These are the rows of falha_ao_mostrar_a_janela: a missing engine table, an engine error with
// empty text, a standard exception, and a standard exception thrown from the event queue.
enum class TFalha { Motor, Vazia, Padrao, Adiada };

} // namespace

// This declaration lets TFalha serve as a QTest data column.
Q_DECLARE_METATYPE(TFalha)

class TstInicializacao : public QObject
{
    Q_OBJECT

private:
    // Holds the settings file and each test's drives folder for the whole test case.
    QTemporaryDir fDir;
    QString fUnidades;
    TObservado fObservado;
    // A QPointer, so it reads null once the program deletes the window, which
    // Verificar_Encerramento checks.
    QPointer<QWidget> fJanela;
    int fJanelasCriadas = 0;
    // Copied into each window when it is created, so a test must set it before calling Executar.
    std::function<void()> fAoMostrar;
    bool fAdiado = false;

    // Keeps the drives alive until cleanup, since the letter links point at their roots.
    std::vector<std::unique_ptr<TUnidadeTeste>> fUnidadesCriadas;

    // A drive under the letter folder `pasta`, with every table and the
    // parameter rows of companies 001 and 002.
    TUnidadeTeste &Criar_Unidade(const QString &pasta)
    {
        auto unidade = std::make_unique<TUnidadeTeste>();
        unidade->AdicionarParametro(QStringLiteral("001"), QStringLiteral("S"));
        unidade->AdicionarParametro(QStringLiteral("002"), QStringLiteral("N"));
        // The drive is reached through a symbolic link named after the letter folder. A failed
        // link throws, which fails the test before start-up.
        if (!QFile::link(unidade->Raiz(), QDir(fUnidades).filePath(pasta)))
            throw std::runtime_error("no link for drive " + pasta.toStdString());
        fUnidadesCriadas.push_back(std::move(unidade));
        // The reference stays valid when the vector grows, because each drive lives on the heap.
        return *fUnidadesCriadas.back();
    }

    // Every table of an alias goes: its directory keeps one database file.
    void Remover_Tabelas(TUnidadeTeste &unidade, const QString &alias)
    {
        TAVO_VERIFY(unidade.RemoverTabelas(alias));
    }

    TAmbienteInicio Ambiente()
    {
        TAmbienteInicio ambiente;
        // Starts from an empty environment, so start-up sees only TAVO_UNIDADES and none of the
        // host's variables.
        ambiente.Variaveis = QProcessEnvironment();
        ambiente.Variaveis.insert(QStringLiteral("TAVO_UNIDADES"), fUnidades);
        // Each run gets a new instance name from 16 characters of a fresh UUID, so no run finds
        // another as a running copy.
        ambiente.NomeInstancia = QStringLiteral("TavoTeste-") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        // Tests that set this to null let the settings file alone decide where the tables are.
        ambiente.PrepararSessao = [](TSession &sessao) { TBancoTeste::Preparar(sessao); };
        ambiente.CriarJanelaPrincipal = [this] {
            auto janela = std::make_unique<TJanelaTeste>();
            janela->AoMostrar = fAoMostrar;
            janela->Adiado = fAdiado;
            // The window is recorded before ownership passes to the caller, so the loop and the
            // checks can reach it.
            fJanela = janela.get();
            ++fJanelasCriadas;
            return janela;
        };
        // Stands in for the message loop. It returns at once, after reading the state start-up
        // left.
        ambiente.LacoMensagens = [this] {
            TObservado &o = fObservado;
            o.Rodou = true;
            o.SessaoAberta = DM && DM->Sessao().Active();
            if (DM) {
                for (const TAlias &alias : DM->Sessao().Aliases()) {
                    o.Aliases << alias.Name;
                    o.Caminhos << alias.Path;
                }
                o.DiretorioRede = DM->Sessao().NetFileDir();
                // The parameter is read only when the table is open; otherwise Parametro stays
                // empty.
                if (DM->tb_Parametro_Balcao->Active())
                    o.Parametro = DM->tb_Parametro_Balcao->FieldByName("Codigo_Empresa")->AsString();
            }
            o.Diretorio = gDiretorio;
            o.Empresa = gCod_Empresa;
            o.Controle = gNumero_Controle_Dia;
            o.JanelaVisivel = fJanela && fJanela->isVisible();
        };
        return ambiente;
    }

    // After every run: 0 when the window ran, 1 after a start-up error, so a
    // script can tell them apart; nothing left behind.
    void Verificar_Encerramento(int codigo, int esperado)
    {
        QCOMPARE(codigo, esperado);
        QVERIFY(DM == nullptr);
        QVERIFY(fJanela.isNull());
    }

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
        QVERIFY(fDir.isValid());
        // No settings file: the default password.
        qputenv("TAVO_DIR_APLICACAO", fDir.path().toUtf8());
    }

    void init()
    {
        // The new folder is named by a UUID, so the drives of an earlier test are never seen.
        fUnidades = QDir(fDir.path()).filePath(QUuid::createUuid().toString(QUuid::Id128));
        QVERIFY(QDir().mkpath(fUnidades));
        fObservado = TObservado();
        fJanelasCriadas = 0;
        fAoMostrar = nullptr;
        fAdiado = false;
        // Globals are cleared so that a check for empty globals reflects this run alone.
        gCod_Empresa.clear();
        gNumero_Controle_Dia.clear();
        gDiretorio.clear();
    }

    void cleanup()
    {
        fUnidadesCriadas.clear();
        // Removing the file keeps a settings file written by one test from reaching the next.
        QFile::remove(Ini());
    }

    QString Ini() const { return QDir(fDir.path()).filePath(QStringLiteral("TavoQuadrel.ini")); }

    void Escrever_Ini(const QString &texto)
    {
        QFile arquivo(Ini());
        QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(arquivo.write(texto.toUtf8()) > 0);
    }

    // A settings file that names no usable server stops start-up with one
    // message naming what to fix, never the password.
    void servidor_invalido_no_ini_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("driver desconhecido") << QStringLiteral("[BANCO]\r\nDRIVER=ORACLE\r\nSENHA=segredo-xyz\r\n")
                                             << QStringLiteral("DRIVER");
        QTest::newRow("servidor fora do ar")
            << QStringLiteral("[BANCO]\r\nDRIVER=POSTGRESQL\r\nSERVIDOR=%1\r\nPORTA=1\r\nBANCO=loja_sem_servidor\r\n"
                              "USUARIO=tavo\r\nSENHA=segredo-xyz\r\n")
                   .arg(QDir(fDir.path()).filePath(QStringLiteral("sem-servidor")))
            << QStringLiteral("loja_sem_servidor");
    }

    void servidor_invalido_no_ini()
    {
        QFETCH(QString, ini);
        QFETCH(QString, mensagem);
        Criar_Unidade(QStringLiteral("X"));
        Escrever_Ini(ini);
        TRespondedorObservador respondedor;
        TAmbienteInicio ambiente = Ambiente();
        ambiente.PrepararSessao = nullptr; // the settings file alone says where the tables are

        // The arguments are company, daily control number and drive letter, in that order, as the
        // inicia_na_unidade rows show.
        const int codigo = TInicializacao::Executar({"001", "000123", "X"}, ambiente);

        // Exactly one error dialog is expected. It must name the row's item and leave out the
        // password value from the settings, and no window may have been built.
        QCOMPARE(respondedor.Pedidos().size(), size_t(1));
        const QString texto = respondedor.Pedidos().front().Texto;
        QCOMPARE(respondedor.Pedidos().front().Tipo, MsErro);
        QVERIFY2(texto.contains(mensagem), qPrintable(texto));
        QVERIFY2(!texto.contains(QStringLiteral("segredo-xyz")), qPrintable(texto));
        QCOMPARE(fJanelasCriadas, 0);
        Verificar_Encerramento(codigo, 1);
    }

    // The drive's own files on a network file system would be shared by
    // several machines, which they cannot bear: start-up says so and stops,
    // unless the settings declare the drive local.
    void unidade_de_rede_data()
    {
        QTest::addColumn<quint64>("tipo");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("rede"); // empty: the program starts
        QTest::newRow("nfs") << quint64(0x6969) << QString() << QStringLiteral("NFS");
        QTest::newRow("cifs") << quint64(0xFF534D42) << QString() << QStringLiteral("SMB/CIFS");
        QTest::newRow("smb2") << quint64(0xFE534D42) << QString() << QStringLiteral("SMB/CIFS");
        QTest::newRow("sshfs") << quint64(0x65735546) << QString() << QStringLiteral("FUSE");
        QTest::newRow("9p") << quint64(0x01021997) << QString() << QStringLiteral("9p");
        QTest::newRow("nfs declarada local") << quint64(0x6969) << QStringLiteral("[BANCO]\r\nUNIDADE_LOCAL=SIM\r\n") << QString();
        QTest::newRow("ext4") << quint64(0xEF53) << QString() << QString();
    }

    void unidade_de_rede()
    {
        QFETCH(quint64, tipo);
        QFETCH(QString, ini);
        QFETCH(QString, rede);
        Criar_Unidade(QStringLiteral("X"));
        if (!ini.isEmpty())
            Escrever_Ini(ini);
        QStringList consultadas;
        TAmbienteInicio ambiente = Ambiente();
        // Replaces the file-system query. It records each folder asked about and returns the row's
        // type number.
        ambiente.TipoSistemaArquivos = [&](const QString &pasta) {
            consultadas << pasta;
            return tipo;
        };
        TRespondedorObservador respondedor;

        const int codigo = TInicializacao::Executar({"001", "000123", "X"}, ambiente);

        // An empty rede means the program starts: no dialog appears and the loop runs.
        if (rede.isEmpty()) {
            QVERIFY(respondedor.Pedidos().empty());
            QVERIFY(fObservado.Rodou);
        } else {
            QCOMPARE(consultadas.size(), 1);
            // Only the drive's Sistemas folder is queried, and only once.
            QVERIFY2(consultadas.at(0).endsWith(QStringLiteral("/X/Sistemas")), qPrintable(consultadas.at(0)));
            QCOMPARE(respondedor.Pedidos().size(), size_t(1));
            QCOMPARE(respondedor.Pedidos().front().Tipo, MsErro);
            const QString texto = respondedor.Pedidos().front().Texto;
            // The message names the file-system family, points to README and gives the setting
            // that overrides the check.
            for (const QString &parte : {rede, QStringLiteral("README"), QStringLiteral("UNIDADE_LOCAL=SIM")})
                QVERIFY2(texto.contains(parte), qPrintable(texto));
            QVERIFY(!fObservado.Rodou);
            QCOMPARE(fJanelasCriadas, 0);
        }
        Verificar_Encerramento(codigo, rede.isEmpty() ? 0 : 1);
    }

    // The program reaches the drive's tables on the server the settings name.
    void servidor_do_ini()
    {
        TAVO_SO_SERVIDOR();
        TUnidadeTeste &unidade = Criar_Unidade(QStringLiteral("X"));
        // The test drive holds a marker file whose trimmed content becomes BANCO in the settings.
        QFile marca(QDir(unidade.Raiz()).filePath(QStringLiteral(".tavo-banco-teste")));
        QVERIFY(marca.open(QIODevice::ReadOnly));
        const TServerSettings servidor = TBancoTeste::Configuracao();
        Escrever_Ini(QStringLiteral("[BANCO]\r\nDRIVER=POSTGRESQL\r\nSERVIDOR=%1\r\nPORTA=%2\r\nBANCO=%3\r\nUSUARIO=%4\r\nSENHA=%5\r\n")
                         .arg(servidor.Host)
                         .arg(servidor.Port)
                         .arg(QString::fromUtf8(marca.readAll()).trimmed(), servidor.User, TBancoTeste::Senha()));
        TRespondedorObservador respondedor;
        TAmbienteInicio ambiente = Ambiente();
        ambiente.PrepararSessao = nullptr;

        const int codigo = TInicializacao::Executar({"001", "000123", "X"}, ambiente);

        QVERIFY(respondedor.Pedidos().empty());
        QVERIFY(fObservado.Rodou);
        QVERIFY(fObservado.SessaoAberta);
        // A parameter row of 001 shows that the tables came from the configured server, opened for
        // the company passed.
        QCOMPARE(fObservado.Parametro, QStringLiteral("001"));
        Verificar_Encerramento(codigo, 0);
    }

    void inicia_na_unidade_data()
    {
        QTest::addColumn<QStringList>("unidades");
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("letra");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("parametro");

        // With no arguments the letter defaults to X, company and control stay empty, and the
        // parameter table rests on 001.
        QTest::newRow("sem argumentos, no X") << QStringList{"X"} << QStringList{} << "X" << "X" << "" << "" << "001";
        QTest::newRow("empresa e controle") << QStringList{"X"} << QStringList{"002", "000123", "X"} << "X" << "X"
                                            << "002" << "000123" << "002";
        // A letter with no folder falls back to X when X exists, and company and control are kept.
        QTest::newRow("Q ausente, roda no X") << QStringList{"X"} << QStringList{"002", "000123", "Q"} << "X" << "X"
                                              << "002" << "000123" << "002";
        // Company or control given alone is dropped: both globals stay empty and the parameter
        // table rests on 001.
        QTest::newRow("empresa sem controle") << QStringList{"X"} << QStringList{"002", "", "X"} << "X" << "X" << ""
                                              << "" << "001";
        QTest::newRow("controle sem empresa") << QStringList{"X"} << QStringList{"", "000123", "X"} << "X" << "X" << ""
                                              << "" << "001";
        // A lower-case d finds folder D and stays lower-case in gDiretorio.
        QTest::newRow("d minúsculo na pasta D") << QStringList{"D", "X"} << QStringList{"001", "000123", "d"} << "d"
                                                << "D" << "001" << "000123" << "001";
    }

    void inicia_na_unidade()
    {
        QFETCH(QStringList, unidades);
        QFETCH(QStringList, argumentos);
        QFETCH(QString, letra);
        QFETCH(QString, pasta);
        QFETCH(QString, empresa);
        QFETCH(QString, controle);
        QFETCH(QString, parametro);

        for (const QString &unidade : unidades)
            TAVO_VERIFY(Criar_Unidade(unidade));
        TRespondedorObservador respondedor;

        const int codigo = TInicializacao::Executar(argumentos, Ambiente());

        QCOMPARE(respondedor.Pedidos().size(), size_t(0));
        const TObservado &o = fObservado;
        QVERIFY(o.Rodou);
        QVERIFY(o.SessaoAberta);
        QVERIFY(o.JanelaVisivel);
        const QString raiz = QDir(fUnidades).filePath(pasta);
        QCOMPARE(o.Aliases, AliasesEmOrdem);
        QStringList caminhos;
        for (const QString &d : DiretoriosEmOrdem)
            caminhos << raiz + "/Sistemas/" + d;
        QCOMPARE(o.Caminhos, caminhos);
        // Compared as QDir, so two spellings of the same path still match.
        QCOMPARE(QDir(o.DiretorioRede), QDir(raiz));
        // For letter X this expects Diretorio: X: followed by a single backslash.
        QCOMPARE(o.Diretorio, "Diretorio: " + letra + ":\\");
        QCOMPARE(o.Empresa, empresa);
        QCOMPARE(o.Controle, controle);
        QCOMPARE(o.Parametro, parametro);
        QCOMPARE(fJanelasCriadas, 1);
        Verificar_Encerramento(codigo, 0);
    }

    void unidade_ausente_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensagem");

        // Only drive D exists, so every row fails. No arguments, or a blank company, look for X;
        // letter Q without X names the directory given in the shortcut.
        QTest::newRow("sem argumentos") << QStringList{} << QStringLiteral("Não foi encontrado o diretório X:\\.");
        QTest::newRow("Q sem X") << QStringList{"001", "000123", "Q"}
                                 << QStringLiteral("Não foi encontrado o diretório Q:\\ especificado no Atalho");
        QTest::newRow("sem empresa") << QStringList{"", "000123", "Q"}
                                     << QStringLiteral("Não foi encontrado o diretório X:\\.");
    }

    void unidade_ausente()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);

        TAVO_VERIFY(Criar_Unidade(QStringLiteral("D")));
        TRespondedorObservador respondedor;

        const int codigo = TInicializacao::Executar(argumentos, Ambiente());

        QCOMPARE(respondedor.Pedidos().size(), size_t(1));
        QCOMPARE(respondedor.Pedidos().front().Tipo, MsErro);
        QCOMPARE(respondedor.Pedidos().front().Texto, mensagem);
        // The single dialog came before the session opened, while no alias was registered.
        QCOMPARE(respondedor.SessaoAberta, QList<bool>{false});
        QCOMPARE(respondedor.AliasesRegistrados, QList<int>{0});
        QCOMPARE(fJanelasCriadas, 0);
        QVERIFY(!fObservado.Rodou);
        QVERIFY(gCod_Empresa.isEmpty());
        QVERIFY(gDiretorio.isEmpty());
        Verificar_Encerramento(codigo, 1);
    }

    // P_BALWIN lives alone in VENDAS: without it the parameter table cannot open.
    void tabela_de_parametros_ausente()
    {
        // The drive is complete except for the tables under N_VENDAS.
        Remover_Tabelas(Criar_Unidade(QStringLiteral("X")), QStringLiteral("N_VENDAS"));
        TRespondedorObservador respondedor;

        const int codigo = TInicializacao::Executar({"001", "000123", "X"}, Ambiente());

        QCOMPARE(respondedor.Pedidos().size(), size_t(1));
        QCOMPARE(respondedor.Pedidos().front().Tipo, MsErro);
        QVERIFY2(respondedor.Pedidos().front().Texto.contains("P_BALWIN"), qPrintable(respondedor.Pedidos().front().Texto));
        QCOMPARE(fJanelasCriadas, 0);
        QVERIFY(!fObservado.Rodou);
        Verificar_Encerramento(codigo, 1);
    }

    // A data file that is empty or not a database ends the start with a
    // message naming it, and the file is left exactly as it was.
    void arquivo_de_dados_ruim_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("vazio") << QByteArray() << QStringLiteral("P_BALWIN");
        QTest::newRow("não é banco") << QByteArray(2048, 'x') << QStringLiteral("não é um banco de dados");
    }

    void arquivo_de_dados_ruim()
    {
        TAVO_SO_SQLITE("o servidor não guarda arquivos nos diretórios de dados");
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        TUnidadeTeste &unidade = Criar_Unidade(QStringLiteral("X"));
        // The path comes from the test drive's own session. That session is then closed, so the
        // file and its -wal and -shm companions can be replaced.
        const QString arquivo = QDir(unidade.Sessao().AliasPath(QStringLiteral("N_VENDAS"))).filePath(QStringLiteral("dados.sqlite"));
        unidade.Sessao().Close();
        for (const char *sufixo : {"", "-wal", "-shm"})
            QFile::remove(arquivo + QLatin1String(sufixo));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(conteudo);
        }
        TRespondedorObservador respondedor;

        const int codigo = TInicializacao::Executar({"001", "000123", "X"}, Ambiente());

        QCOMPARE(respondedor.Pedidos().size(), size_t(1));
        QCOMPARE(respondedor.Pedidos().front().Tipo, MsErro);
        const QString texto = respondedor.Pedidos().front().Texto;
        QVERIFY2(texto.contains(mensagem), qPrintable(texto));
        // For non-empty content the message must show the last three parts of the path with native
        // separators, such as Sistemas/VENDAS/dados.sqlite.
        if (!conteudo.isEmpty())
            QVERIFY2(texto.contains(QDir::toNativeSeparators(arquivo).section(QDir::separator(), -3)), qPrintable(texto));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray depois = f.readAll();
        // The file must be byte-for-byte unchanged, with no -wal file beside it.
        QCOMPARE(depois.size(), conteudo.size());
        QCOMPARE(depois, conteudo);
        QVERIFY(!QFile::exists(arquivo + QStringLiteral("-wal")));
        Verificar_Encerramento(codigo, 1);
    }

    void falha_ao_mostrar_a_janela_data()
    {
        QTest::addColumn<TFalha>("falha");
        QTest::addColumn<QString>("mensagem"); // empty: no dialog

        QTest::newRow("tabela do motor ausente") << TFalha::Motor << "TAB_INVC";
        QTest::newRow("mensagem vazia") << TFalha::Vazia << "";
        QTest::newRow("std::exception") << TFalha::Padrao << "Falha ao montar a janela";
        QTest::newRow("no evento seguinte") << TFalha::Adiada << "Falha ao montar a janela";
    }

    void falha_ao_mostrar_a_janela()
    {
        QFETCH(TFalha, falha);
        QFETCH(QString, mensagem);

        TUnidadeTeste &unidade = Criar_Unidade(QStringLiteral("X"));
        switch (falha) {
        case TFalha::Motor:
            Remover_Tabelas(unidade, QStringLiteral("N_ESTOQUE"));
            // With the N_ESTOQUE tables removed, opening this table during the show fails, and the
            // dialog must name TAB_INVC.
            fAoMostrar = [] { DM->tb_Tab_invc->Open(); };
            break;
        case TFalha::Vazia:
            // An engine error with empty text ends start-up with code 1 and shows no dialog.
            fAoMostrar = [] { throw EDBEngineError(QString(), DBIERR_GENERIC); };
            break;
        case TFalha::Padrao:
        case TFalha::Adiada:
            // The same exception is thrown at once for Padrao, or from the event queue for Adiada;
            // both must give the same message.
            fAdiado = falha == TFalha::Adiada;
            fAoMostrar = [] { throw std::runtime_error("Falha ao montar a janela"); };
            break;
        }
        TRespondedorObservador respondedor;

        const int codigo = TInicializacao::Executar({"001", "000123", "X"}, Ambiente());

        if (mensagem.isEmpty()) {
            QCOMPARE(respondedor.Pedidos().size(), size_t(0));
        } else {
            QCOMPARE(respondedor.Pedidos().size(), size_t(1));
            QCOMPARE(respondedor.Pedidos().front().Tipo, MsErro);
            QVERIFY2(respondedor.Pedidos().front().Texto.contains(mensagem),
                     qPrintable(respondedor.Pedidos().front().Texto));
        }
        // In every row the window was built and the loop never ran.
        QCOMPARE(fJanelasCriadas, 1);
        QVERIFY(!fObservado.Rodou);
        Verificar_Encerramento(codigo, 1);
    }

    // The real main window: its first showing opens the working tables.
    void janela_principal_data()
    {
        QTest::addColumn<bool>("semEstoque");
        QTest::newRow("unidade completa") << false;
        QTest::newRow("sem as tabelas de estoque") << true;
    }

    void janela_principal()
    {
        QFETCH(bool, semEstoque);

        TUnidadeTeste &unidade = Criar_Unidade(QStringLiteral("X"));
        if (semEstoque)
            Remover_Tabelas(unidade, QStringLiteral("N_ESTOQUE"));
        TRespondedorObservador respondedor;
        TAmbienteInicio ambiente = Ambiente();
        // A null factory makes Executar build the program's own main window.
        ambiente.CriarJanelaPrincipal = nullptr;
        // Here Rodou means the loop saw TAB_INVC open.
        ambiente.LacoMensagens = [&] { fObservado.Rodou = DM && DM->tb_Tab_invc->Active(); };

        const int codigo = TInicializacao::Executar({"001", "000123", "X"}, ambiente);

        // Without the stock tables, start-up ends with code 1 and one dialog that names N_ESTOQUE,
        // in any letter case.
        QCOMPARE(codigo, semEstoque ? 1 : 0);
        QVERIFY(DM == nullptr);
        QCOMPARE(fObservado.Rodou, !semEstoque);
        if (semEstoque) {
            QCOMPARE(respondedor.Pedidos().size(), size_t(1));
            QCOMPARE(respondedor.Pedidos().front().Tipo, MsErro);
            QVERIFY2(respondedor.Pedidos().front().Texto.contains(QStringLiteral("N_ESTOQUE"), Qt::CaseInsensitive),
                     qPrintable(respondedor.Pedidos().front().Texto));
        } else {
            QCOMPARE(respondedor.Pedidos().size(), size_t(0));
        }
        // No top-level widget may survive either row.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // Once the loop runs, a handler's exception is reported and the program goes on.
    void excecao_depois_do_inicio_e_reportada()
    {
        TAVO_VERIFY(Criar_Unidade(QStringLiteral("X")));
        TRespondedorObservador respondedor;
        TAmbienteInicio ambiente = Ambiente();
        bool continuou = false;
        ambiente.LacoMensagens = [&] {
            // The exception is thrown by a queued call that processEvents runs. Executar must
            // report it and let the loop return with DM still in place.
            QTimer::singleShot(0, fJanela, [] { throw EDBEngineError(QStringLiteral("Registro perdido"), DBIERR_GENERIC); });
            QCoreApplication::processEvents();
            continuou = DM != nullptr;
        };

        const int codigo = TInicializacao::Executar({"001", "000123", "X"}, ambiente);

        QVERIFY(continuou);
        QCOMPARE(respondedor.Pedidos().size(), size_t(1));
        QCOMPARE(respondedor.Pedidos().front().Texto, QStringLiteral("Registro perdido"));
        Verificar_Encerramento(codigo, 0);
    }

    // A copy is already running: this one asks it to show itself and ends
    // before the drive is even looked for (there is none here).
    void segunda_copia_nao_inicia()
    {
        TAmbienteInicio ambiente = Ambiente();
        // The first instance holds the name, so Executar's own check finds a running copy.
        TInstanciaUnica primeira(ambiente.NomeInstancia);
        QVERIFY(!primeira.Ja_Em_Execucao());
        QSignalSpy pedidos(&primeira, &TInstanciaUnica::Mostrar);
        TRespondedorObservador respondedor;

        const int codigo = TInicializacao::Executar({"001", "000123", "X"}, ambiente);

        // The second copy ends with code 0, shows nothing, builds no window and sets no globals.
        QCOMPARE(codigo, 0);
        QCOMPARE(respondedor.Pedidos().size(), size_t(0));
        QCOMPARE(fJanelasCriadas, 0);
        QVERIFY(gCod_Empresa.isEmpty());
        // QTRY_COMPARE keeps the event loop turning until the show request arrives.
        QTRY_COMPARE(pedidos.count(), 1);
    }

    // The running copy brings its minimised main window back.
    void copia_em_execucao_se_mostra()
    {
        TAVO_VERIFY(Criar_Unidade(QStringLiteral("X")));
        TAmbienteInicio ambiente = Ambiente();
        const QString nome = ambiente.NomeInstancia;
        bool restaurada = false;
        ambiente.LacoMensagens = [&] {
            // The window is minimised first. A second instance under the same name then finds the
            // first running, and the running program must restore the window before qWaitFor gives
            // up.
            fJanela->showMinimized();
            QVERIFY(fJanela->windowState() & Qt::WindowMinimized);
            TInstanciaUnica segunda(nome);
            QVERIFY(segunda.Ja_Em_Execucao());
            restaurada = QTest::qWaitFor([&] { return !(fJanela->windowState() & Qt::WindowMinimized); });
        };
        TRespondedorObservador respondedor;

        // With no arguments the letter is X, and drive X exists here.
        const int codigo = TInicializacao::Executar({}, ambiente);

        QVERIFY(restaurada);
        QCOMPARE(respondedor.Pedidos().size(), size_t(0));
        Verificar_Encerramento(codigo, 0);
    }
};

int main(int argc, char *argv[])
{
    // The application object is built before the test object and outlives every test.
    TAplicacao aplicacao(argc, argv);
    TstInicializacao teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_inicializacao.moc"
