/*
 * Gives every tavo-dados command one start and a few shared steps. Rodar builds the Qt
 * application, fills a TChamada with the command's name, usage and arguments, answers a lone
 * --help and takes --config off. It then runs the command's Executar and turns what that throws
 * into a message and an exit code. Commands report mistakes through TChamada and open their data
 * through AbrirSessao, which reads the --config settings and, for writes, first checks that the
 * drive is local.
 */
#include "Comando.h"

#include "ConfiguracaoBanco.h"
#include "ErroDados.h"
#include "Exception.h"
#include "Report.h"
#include "ReportOutput.h"
#include "Session.h"
#include "SistemaArquivos.h"
#include "Unidade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <memory>

namespace Comando {

namespace {

// Messages of a named command start "tavo-dados importar: "; an empty name gives "tavo-dados: ",
// the tool speaking for itself.
QString Prefixo(const QString &nome)
{
    return nome.isEmpty() ? QStringLiteral("tavo-dados: ") : QStringLiteral("tavo-dados %1: ").arg(nome);
}

// Splits "--config ARQUIVO" off `args`; false with `problema` set when it is
// malformed or names no file.
bool SepararConfig(QStringList &args, QString &config, QString &problema)
{
    // Only the first "--config" is taken, and its value is removed with it before the file is
    // checked, so the command never sees either token.
    const qsizetype i = args.indexOf(QStringLiteral("--config"));
    if (i < 0)
        return true;
    if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
        problema = QStringLiteral("falta o ARQUIVO de --config");
        return false;
    }
    config = args.at(i + 1);
    args.remove(i, 2);
    if (!QFileInfo(config).isFile()) {
        problema = QStringLiteral("arquivo de --config não encontrado: %1").arg(config);
        return false;
    }
    return true;
}

} // namespace

int TChamada::Uso(const QString &problema) const
{
    QTextStream erro(stderr);
    if (!problema.isEmpty())
        erro << Prefixo(Nome) << problema << "\n\n";
    erro << TextoUso;
    return SaidaUso;
}

int TChamada::Falha(const QString &problema) const
{
    QTextStream(stderr) << Prefixo(Nome) << problema << '\n';
    return SaidaErro;
}

int TChamada::ExigirPasta(const QString &pasta, const QString &qual) const
{
    // -1 means "go on", since exit codes are 0 or more: callers return any value of 0 or more and
    // continue on -1.
    if (QFileInfo(pasta).isDir())
        return -1;
    return Falha(QStringLiteral("%1 não encontrada: %2").arg(qual, QDir::toNativeSeparators(pasta)));
}

int Rodar(const TComando &comando, int argc, char *argv[], const QString &usoDaFerramenta)
{
    std::unique_ptr<QCoreApplication> app;
    if (comando.Desenha) {
        // The platform plugin is chosen when QGuiApplication is built, so the variable must be set
        // before it; a value the user already set is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    TChamada chamada;
    chamada.Nome = comando.Uso ? QString::fromUtf8(comando.Nome) : QString();
    chamada.TextoUso = comando.Uso ? QString::fromUtf8(comando.Uso) : usoDaFerramenta;
    // arguments() starts with the program and the command's name; mid(2) keeps what follows them.
    chamada.Args = app->arguments().mid(2);
    const QStringList &args = chamada.Args;
    // Help is answered only when it is the sole argument; "importar --help x" reaches the command
    // as ordinary arguments.
    if (args.size() == 1 && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        QTextStream(stdout) << chamada.TextoUso;
        return 0;
    }
    QString problema;
    if (comando.Config && !SepararConfig(chamada.Args, chamada.Config, problema))
        return chamada.Uso(problema);
    // The tool's Exception is told by its Message, any other standard exception by what(); both
    // end with SaidaErro.
    try {
        return comando.Executar(chamada);
    } catch (const Exception &e) {
        return chamada.Falha(e.Message());
    } catch (const std::exception &e) {
        return chamada.Falha(QString::fromUtf8(e.what()));
    }
}

int Percentual(qint64 feitas, qint64 total)
{
    // Integer division truncates: 3 of 7 gives 300 / 7 = 42.
    return total > 0 ? int(feitas * 100 / total) : 100;
}

void ExigirUnidadeLocal(const QString &pasta, const TConfiguracaoBanco &banco)
{
    if (banco.Servidor || banco.UnidadeLocal)
        return;
    QString onde = QDir(pasta).filePath(QStringLiteral("Sistemas"));
    // Walks up while the path is not a folder, stopping at the root, whose parent path is itself:
    // with /u/Sistemas missing and /u present, onde becomes /u.
    while (!QFileInfo(onde).isDir() && QFileInfo(onde).dir().path() != onde)
        onde = QFileInfo(onde).dir().path();
    bool teste = false;
    // Read as hex; when the variable is absent or not a number, `teste` stays false and the real
    // file system's type is used.
    const quint64 tipoTeste = qEnvironmentVariable("TAVO_TESTE_SISTEMA_ARQUIVOS").toULongLong(&teste, 16);
    const QString rede = TSistemaArquivos::Rede(teste ? tipoTeste : TSistemaArquivos::Tipo(onde));
    // An empty name from Rede lets the drive pass.
    if (rede.isEmpty())
        return;
    throw EDados(QStringLiteral("a pasta %1 está num sistema de arquivos de rede (%2): os arquivos de dados não podem ser "
                                "gravados pela rede sem risco de perder dados, e nada foi gravado. Use um servidor PostgreSQL "
                                "(--config com DRIVER=POSTGRESQL) ou, se a unidade for de fato local, UNIDADE_LOCAL=SIM na "
                                "seção [BANCO] do arquivo de --config")
                     .arg(QDir::toNativeSeparators(onde), rede));
}

void GravarPaginas(TReport &relatorio, const QString &saida)
{
    // Lower-cased, so "SAIDA.PRN" also gives printer bytes; any other extension, or none, gives
    // PDF.
    const QString extensao = QFileInfo(saida).suffix().toLower();
    if (extensao == QLatin1String("prn"))
        TReportOutput::WriteFile(saida, relatorio.ToPrinterBytes(QStringLiteral("CP850")));
    else if (extensao == QLatin1String("txt"))
        TReportOutput::WriteFile(saida, relatorio.ToText().toUtf8());
    else
        relatorio.ToPdf(saida);
}

TConfiguracaoBanco Banco(const QString &config)
{
    return config.isEmpty() ? TConfiguracaoBanco{} : TConfiguracaoBanco::Ler(config);
}

void AbrirSessao(TSession &sessao, const QString &pasta, const QString &config, bool grava)
{
    const TConfiguracaoBanco banco = Banco(config);
    // The check comes before the session is set up or opened, so a refused drive throws before
    // anything is touched.
    if (grava)
        ExigirUnidadeLocal(pasta, banco);
    Unidade::RegistrarAliases(sessao, pasta);
    banco.Aplicar(sessao);
    sessao.AddPassword(banco.Senha);
    sessao.Open();
}

} // namespace Comando
