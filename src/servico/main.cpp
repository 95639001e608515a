// tavo-servico: serves the shop's network the counting page, through which
// handhelds and phones read into the open counts of the same drive or server
// as the stations.

#include "Bibliot.h"
#include "CodigoAcesso.h"
#include "ConfiguracaoBanco.h"
#include "ConfiguracaoServico.h"
#include "DM.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "Mensagens.h"
#include "ResolvedorUnidade.h"
#include "RespondedorMensagens.h"
#include "ServicoHttp.h"
#include "Session.h"
#include "Unidade.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <QProcessEnvironment>
#include <QTextStream>

namespace {

// Printed whole by --help and after every usage error; it lists the three ways to name the data
// and the one-shot hash mode.
const char *const TextoUso =
    "Uso: tavo-servico --unidade LETRA [--config ARQUIVO.ini]\n"
    "     tavo-servico --pasta PASTA [--config ARQUIVO.ini]\n"
    "     tavo-servico --config ARQUIVO.ini      (tabelas no servidor PostgreSQL)\n"
    "     tavo-servico --gerar-acesso            (lê o código de acesso na entrada padrão)\n"
    "\n"
    "  Serve na rede da loja a página de contagem: coletores e celulares leem nas\n"
    "  contagens abertas da mesma unidade ou servidor das estações.\n"
    "\n"
    "  --unidade  a letra da unidade de dados (pastas em TAVO_UNIDADES)\n"
    "  --pasta    a pasta da unidade de dados\n"
    "  --config   o TavoQuadrel.ini (sem ele, o que está ao lado do programa): seção [BANCO]\n"
    "             como nas estações e seção [SERVICO]: ACESSO, ENDERECO, PORTA,\n"
    "             CERTIFICADO e CHAVE (com os dois, só HTTPS)\n"
    "  --gerar-acesso  escreve a linha ACESSO=... com o hash do código, para o .ini\n";

// A failure once the arguments are accepted exits with 1; a bad command line exits with 2, so
// scripts can tell the two apart.
constexpr int SaidaErro = 1;
constexpr int SaidaUso = 2;

// Prints the problem, then the full usage text, and returns the usage exit code so callers can
// write `return Uso(...)`.
int Uso(const QString &problema)
{
    QTextStream(stderr) << "tavo-servico: " << problema << "\n\n" << QString::fromUtf8(TextoUso);
    return SaidaUso;
}

// Nothing in the service may wait for an operator: a dialog any routine
// would show goes to the log instead.
class TMensagensNoRegistro : public TRespondedorMensagens
{
public:
    // Carriage returns become spaces so each message stays on one log line. Returning 0 answers
    // every dialog without waiting.
    int Responder(const TPedidoMensagem &pedido) override
    {
        QTextStream(stderr) << "tavo-servico: " << QString(pedido.Texto).replace(QLatin1Char('\r'), QLatin1Char(' ')) << Qt::endl;
        return 0;
    }
};

// Where to open the page from: the bound address, or each of this machine's.
QStringList Enderecos(const TConfiguracaoServico &c, quint16 porta)
{
    const QString esquema = c.Https() ? QStringLiteral("https") : QStringLiteral("http");
    QList<QHostAddress> enderecos;
    // Any of the wildcard addresses means "listen everywhere", so the useful URLs are this
    // machine's non-loopback IPv4 addresses.
    if (c.Endereco == QHostAddress::Any || c.Endereco == QHostAddress::AnyIPv4 || c.Endereco == QHostAddress::AnyIPv6) {
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                enderecos << a;
        // On a machine with no network interface up, localhost is still printed so the operator
        // sees a usable URL.
        if (enderecos.isEmpty())
            enderecos << QHostAddress(QHostAddress::LocalHost);
    } else {
        enderecos << c.Endereco;
    }
    QStringList urls;
    for (const QHostAddress &a : enderecos) {
        const QString host = a.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + a.toString() + QLatin1Char(']')
                                                                             : a.toString();
        urls << QStringLiteral("%1://%2:%3/").arg(esquema, host).arg(porta);
    }
    return urls;
}

} // namespace

// Takes one of three forms: help, hash generation, or the service itself. The service form
// validates the arguments, opens the data session and then runs the event loop until the
// application quits.
int main(int argc, char *argv[])
{
    // The data module keeps fonts for the desk's grids; it never needs a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream saida(stdout);
    // Help is given only when it is the sole argument; mixed with other options it falls through
    // and is rejected as an unknown option.
    if (args == QStringList{QStringLiteral("--help")} || args == QStringList{QStringLiteral("-h")}) {
        saida << QString::fromUtf8(TextoUso);
        return 0;
    }
    if (args == QStringList{QStringLiteral("--gerar-acesso")}) {
        // Only the first line of standard input is read, so the code never appears on the command
        // line or in the process list.
        const QString codigo = QTextStream(stdin).readLine().trimmed();
        if (codigo.isEmpty())
            return Uso(QStringLiteral("o código de acesso vem na entrada padrão e não pode ser vazio"));
        saida << "ACESSO=" << TCodigoAcesso::Gerar(codigo) << '\n';
        return 0;
    }
    QString unidade, pasta, config;
    // Options are read strictly as option/value pairs, so a lone trailing option, or one followed
    // by an empty string, is reported as missing its value.
    for (int i = 0; i < args.size(); i += 2) {
        const QString opcao = args.at(i);
        if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
            return Uso(QStringLiteral("falta o valor de %1").arg(opcao));
        if (opcao == QLatin1String("--unidade"))
            unidade = args.at(i + 1);
        else if (opcao == QLatin1String("--pasta"))
            pasta = args.at(i + 1);
        else if (opcao == QLatin1String("--config"))
            config = args.at(i + 1);
        else
            return Uso(QStringLiteral("opção desconhecida: %1").arg(opcao));
    }
    if (!unidade.isEmpty() && !pasta.isEmpty())
        return Uso(QStringLiteral("use --unidade ou --pasta, não os dois"));
    // With only --config given, the data is expected on a database server; the folder is then
    // resolved below from drive X.
    if (unidade.isEmpty() && pasta.isEmpty() && config.isEmpty())
        return Uso(QStringLiteral("falta --unidade, --pasta ou --config"));
    if (config.isEmpty())
        config = QDir(Diretorio_Aplicacao()).filePath(QStringLiteral("TavoQuadrel.ini"));
    // The .ini file must exist even when the default beside the program is used, because both
    // [SERVICO] and [BANCO] are read from it.
    if (!QFileInfo(config).isFile())
        return Uso(QStringLiteral("arquivo de configuração não encontrado: %1").arg(QDir::toNativeSeparators(config)));

    TMensagensNoRegistro registro;
    // The responder is installed before any data routine runs, so even a failure while opening the
    // data goes to stderr instead of a dialog. The object lives until main returns.
    TMensagens::SetResponder(&registro);
    try {
        TConfiguracaoServico servico = TConfiguracaoServico::Ler(config);
        // Refuses the code in the clear before anything else starts.
        TCodigoAcesso{servico.Acesso};
        const TConfiguracaoBanco banco = TConfiguracaoBanco::Ler(config);
        if (pasta.isEmpty()) {
            const TResolvedorUnidade resolvedor = TResolvedorUnidade::DoAmbiente(QProcessEnvironment::systemEnvironment());
            // With only --config given, drive X is looked up; on a server setup that drive may be
            // absent, and the temporary folder then stands in as the alias root.
            pasta = resolvedor.Raiz(unidade.isEmpty() ? QStringLiteral("X") : unidade);
            // On a server the drive's folders hold no table.
            if (pasta.isEmpty() && banco.Servidor && unidade.isEmpty())
                pasta = QDir::tempPath();
            if (pasta.isEmpty())
                throw EDados(QStringLiteral("unidade %1 não encontrada em %2")
                                 .arg(unidade, QDir::toNativeSeparators(resolvedor.PastaUnidades())));
        }
        if (!QFileInfo(pasta).isDir())
            throw EDados(QStringLiteral("unidade de dados não encontrada: %1").arg(QDir::toNativeSeparators(pasta)));

        // The global DM points at this stack object while the loop runs; both exit paths reset it
        // before dm is destroyed.
        TDM dm;
        DM = &dm;
        // The aliases, database settings and password are all given to the session before Open,
        // which uses them.
        Unidade::RegistrarAliases(dm.Sessao(), pasta);
        banco.Aplicar(dm.Sessao());
        dm.Sessao().AddPassword(banco.Senha);
        dm.Sessao().Open();
        // The handhelds' readings table is checked here, so a data folder not yet upgraded fails
        // at start-up instead of on the first request.
        if (!dm.Sessao().TableDef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR")))
            throw EDados(QStringLiteral("falta a tabela das leituras dos coletores (TAB_INVR): rode antes "
                                        "\"tavo-dados atualizar PASTA\" nesta unidade ou servidor"));

        TServicoHttp http(dm, servico);
        // Once the HTTP service has been built from the configuration, this copy's Acesso is
        // emptied.
        servico.Acesso.clear();
        // Each request log line gets a local timestamp prefix and is flushed at once.
        http.Registrar = [](const QString &linha) {
            QTextStream(stdout) << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) << linha << Qt::endl;
        };
        // The returned port is used for the URLs, since the service may have picked a port other
        // than a configured one.
        const quint16 porta = http.Iniciar();
        // A server setup shows its description; a folder setup shows the folder path.
        saida << "Tavo Inventário: serviço de contagem (" << (banco.Servidor ? banco.Descricao() : QDir::toNativeSeparators(pasta))
              << ")\n";
        if (!servico.Https())
            saida << "Atenção: sem CERTIFICADO e CHAVE em [SERVICO], o serviço fala HTTP sem criptografia; "
                     "use-o só na rede da loja.\n";
        saida << "Abra no coletor ou no celular:\n";
        for (const QString &url : Enderecos(servico, porta))
            saida << "  " << url << '\n';
        saida.flush();
        // Blocks in the Qt event loop, which serves requests until the application quits.
        const int r = app.exec();
        DM = nullptr;
        return r;
    } catch (const Exception &e) {
        QTextStream(stderr) << "tavo-servico: " << e.Message() << '\n';
    }
    DM = nullptr;
    return SaidaErro;
}
