#include "Comando.h"

#include "ConfiguracaoBanco.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "ReportError.h"
#include "Session.h"
#include "SistemaArquivos.h"
#include "Unidade.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace Comando {

int Uso(const QString &comando, const QString &problema, const char *textoUso)
{
    QTextStream erro(stderr);
    erro << "tavo-dados " << comando << ": " << problema << "\n\n" << QString::fromUtf8(textoUso);
    return SaidaUso;
}

int Falha(const QString &comando, const QString &problema)
{
    QTextStream(stderr) << "tavo-dados " << comando << ": " << problema << '\n';
    return SaidaErro;
}

bool PediuAjuda(const QStringList &args, const char *textoUso)
{
    if (args.size() != 1 || (args.first() != QLatin1String("--help") && args.first() != QLatin1String("-h")))
        return false;
    QTextStream(stdout) << QString::fromUtf8(textoUso);
    return true;
}

int Protegido(const QString &comando, const std::function<int()> &trabalho, const QString &depois,
              const std::function<void()> &aoFalhar)
{
    QString problema;
    try {
        return trabalho();
    } catch (const EDados &e) {
        problema = e.Mensagem();
    } catch (const Exception &e) {
        problema = e.Message();
    } catch (const std::exception &e) {
        problema = QString::fromUtf8(e.what());
    }
    if (aoFalhar)
        aoFalhar();
    return Falha(comando, problema + depois);
}

int Percentual(qint64 feitas, qint64 total)
{
    return total > 0 ? int(feitas * 100 / total) : 100;
}

bool SepararConfig(QStringList &args, QString &config, QString &problema)
{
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

int Inicio(QStringList &args, const QString &comando, const char *textoUso, QString &config)
{
    if (PediuAjuda(args, textoUso))
        return 0;
    QString problema;
    if (!SepararConfig(args, config, problema))
        return Uso(comando, problema, textoUso);
    return -1;
}

int ExigirPasta(const QString &comando, const QString &pasta, const QString &qual)
{
    if (QFileInfo(pasta).isDir())
        return -1;
    return Falha(comando, QStringLiteral("%1 não encontrada: %2").arg(qual, QDir::toNativeSeparators(pasta)));
}

void ExigirUnidadeLocal(const QString &pasta, const TConfiguracaoBanco &banco)
{
    if (banco.Servidor || banco.UnidadeLocal)
        return;
    QString onde = QDir(pasta).filePath(QStringLiteral("Sistemas"));
    while (!QFileInfo(onde).isDir() && QFileInfo(onde).dir().path() != onde)
        onde = QFileInfo(onde).dir().path();
    bool teste = false;
    const quint64 tipoTeste = qEnvironmentVariable("TAVO_TESTE_SISTEMA_ARQUIVOS").toULongLong(&teste, 16);
    const QString rede = TSistemaArquivos::Rede(teste ? tipoTeste : TSistemaArquivos::Tipo(onde));
    if (rede.isEmpty())
        return;
    throw EDados(QStringLiteral("a pasta %1 está num sistema de arquivos de rede (%2): os arquivos de dados não podem ser "
                                "gravados pela rede sem risco de perder dados, e nada foi gravado. Use um servidor PostgreSQL "
                                "(--config com DRIVER=POSTGRESQL) ou, se a unidade for de fato local, UNIDADE_LOCAL=SIM na "
                                "seção [BANCO] do arquivo de --config")
                     .arg(QDir::toNativeSeparators(onde), rede));
}

void AbrirSessao(TSession &sessao, const QString &pasta, const QString &config, bool grava)
{
    const TConfiguracaoBanco banco = config.isEmpty() ? TConfiguracaoBanco{} : TConfiguracaoBanco::Ler(config);
    if (grava)
        ExigirUnidadeLocal(pasta, banco);
    Unidade::RegistrarAliases(sessao, pasta);
    banco.Aplicar(sessao);
    sessao.AddPassword(banco.Senha);
    sessao.Open();
}

} // namespace Comando
