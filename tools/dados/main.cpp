// tavo-dados: creates the directories and tables of a data drive, empty or
// filled with a demonstration company set. Never writes over existing data.

#include "ComandoAtualizar.h"
#include "Comando.h"
#include "ComandoColetor.h"
#include "ComandoDivergencias.h"
#include "ComandoExportar.h"
#include "ComandoImportar.h"
#include "ComandoParadox.h"
#include "ConfiguracaoBanco.h"
#include "CriadorUnidade.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "Relatorio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr int SaidaErro = 1;
constexpr int SaidaUso = 2;

const char *const TextoUso =
    "Uso: tavo-dados criar PASTA [--config ARQUIVO.ini]\n"
    "     tavo-dados demo PASTA [--itens N] [--semente N] [--config ARQUIVO.ini]\n"
    "     tavo-dados relatorio PASTA EMPRESA DATA SAIDA\n"
    "     tavo-dados coletor PASTA NUMERO ARQUIVO [--config ARQUIVO.ini]\n"
    "     tavo-dados paradox ARQUIVO.DB [SAIDA.csv] [--pagina-codigo NNN] [--senha SENHA]\n"
    "     tavo-dados exportar PASTA EMPRESA NUMERO SAIDA [--config ARQUIVO.ini]\n"
    "     tavo-dados importar ORIGEM PASTA [--config ARQUIVO.ini] [--contagens]\n"
    "     tavo-dados divergencias PASTA EMPRESA DATA SAIDA [--config ARQUIVO.ini]\n"
    "     tavo-dados atualizar PASTA [--config ARQUIVO.ini]\n"
    "\n"
    "  criar  cria em PASTA os diretórios e as tabelas vazias de uma nova unidade de dados\n"
    "  demo   cria em PASTA uma unidade de demonstração: empresas, itens, controles do dia,\n"
    "         saldos deste mês e do anterior e algumas contagens\n"
    "  relatorio  grava em SAIDA (.prn, .txt ou .pdf) o relatório da contagem da EMPRESA\n"
    "         na DATA (dd/mm/aaaa); \"tavo-dados relatorio --help\" explica\n"
    "  coletor  lê o arquivo de um coletor de dados na contagem aberta NUMERO\n"
    "  paradox  mostra uma tabela Paradox como CSV (na saída padrão, sem SAIDA)\n"
    "  exportar  leva uma contagem para SAIDA.csv ou para TAB_INVC.DB e TAB_INVI.DB na pasta SAIDA\n"
    "  importar  troca os dados da PASTA pelos das tabelas Paradox da família na unidade ORIGEM\n"
    "  divergencias  grava em SAIDA (.csv, .prn, .txt ou .pdf) as contagens da EMPRESA na\n"
    "         DATA contra o saldo em estoque; \"tavo-dados divergencias --help\" explica\n"
    "  atualizar  acrescenta a uma unidade existente as tabelas próprias que faltam\n"
    "\n"
    "  --config  lê a seção [BANCO] do arquivo (como TavoQuadrel.ini): com DRIVER=POSTGRESQL,\n"
    "         as tabelas são criadas no servidor (SERVIDOR, PORTA, BANCO, USUARIO, SENHA),\n"
    "         um esquema por alias; sem ele, nos arquivos da PASTA\n"
    "\n"
    "Nenhum dos comandos sobrescreve dados existentes.\n";

int Uso(const QString &problema)
{
    QTextStream erro(stderr);
    if (!problema.isEmpty())
        erro << "tavo-dados: " << problema << "\n\n";
    erro << QString::fromUtf8(TextoUso);
    return SaidaUso;
}

bool LerNumero(const QString &texto, int minimo, qint64 &valor)
{
    bool ok = false;
    valor = texto.toLongLong(&ok);
    return ok && valor >= minimo;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "atualizar") == 0)
        return ComandoAtualizar::Executar(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "relatorio") == 0)
        return Relatorio::Executar(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "importar") == 0)
        return ComandoImportar::Executar(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "exportar") == 0)
        return ComandoExportar::Executar(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "paradox") == 0)
        return ComandoParadox::Executar(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "coletor") == 0)
        return ComandoColetor::Executar(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "divergencias") == 0)
        return ComandoDivergencias::Executar(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        QTextStream(stdout) << QString::fromUtf8(TextoUso);
        return 0;
    }
    if (args.size() < 2)
        return Uso(QString());
    const QString comando = args.at(0);
    const QString pasta = QDir::cleanPath(args.at(1));
    if (comando != QLatin1String("criar") && comando != QLatin1String("demo"))
        return Uso(QStringLiteral("comando desconhecido: %1").arg(comando));
    if (args.at(1).isEmpty() || pasta.startsWith(QLatin1String("--")))
        return Uso(QStringLiteral("falta a PASTA"));

    TOpcoesDemo opcoes;
    QString config;
    for (int i = 2; i < args.size(); i += 2) {
        const QString opcao = args.at(i);
        if (opcao == QLatin1String("--config")) {
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
                return Uso(QStringLiteral("falta o ARQUIVO de --config"));
            config = args.at(i + 1);
            if (!QFileInfo(config).isFile())
                return Uso(QStringLiteral("arquivo de --config não encontrado: %1").arg(config));
            continue;
        }
        qint64 valor = 0;
        if (comando != QLatin1String("demo") || (opcao != QLatin1String("--itens") && opcao != QLatin1String("--semente")))
            return Uso(QStringLiteral("opção desconhecida: %1").arg(opcao));
        if (i + 1 >= args.size() || !LerNumero(args.at(i + 1), opcao == QLatin1String("--itens") ? 1 : 0, valor)
            || valor > (opcao == QLatin1String("--itens") ? 10000000 : 0xFFFFFFFFll))
            return Uso(QStringLiteral("valor inválido para %1").arg(opcao));
        if (opcao == QLatin1String("--itens"))
            opcoes.Itens = int(valor);
        else
            opcoes.Semente = quint32(valor);
    }

    QTextStream saida(stdout);
    QTextStream erro(stderr);
    const QString nativa = QDir::toNativeSeparators(pasta);
    try {
        QElapsedTimer relogio;
        relogio.start();
        const TConfiguracaoBanco banco = config.isEmpty() ? TConfiguracaoBanco{} : TConfiguracaoBanco::Ler(config);
        Comando::ExigirUnidadeLocal(pasta, banco);
        CriadorUnidade::Criar(pasta, banco);
        const QString onde = banco.Servidor ? QStringLiteral(" (tabelas em %1)").arg(banco.Descricao()) : QString();
        if (comando == QLatin1String("criar")) {
            saida << QStringLiteral("Unidade de dados criada em %1%2.").arg(nativa, onde) << '\n';
            return 0;
        }
        const TResumoDemo r = CriadorUnidade::PreencherDemo(pasta, banco, opcoes);
        saida << QStringLiteral("Unidade de demonstração criada em %1%4 (semente %2, %3 s):")
                     .arg(nativa)
                     .arg(opcoes.Semente)
                     .arg(double(relogio.elapsed()) / 1000.0, 0, 'f', 1)
                     .arg(onde)
              << '\n'
              << QStringLiteral("  %1 empresas, %2 itens (%3 inativos), %4 controles do dia,")
                     .arg(r.Empresas)
                     .arg(r.Itens)
                     .arg(r.ItensInativos)
                     .arg(r.ControlesDia)
              << '\n'
              << QStringLiteral("  %1 saldos mensais, %2 parâmetros de estoque, %3 contagens com %4 linhas.")
                     .arg(r.Saldos)
                     .arg(r.ParametrosEstoque)
                     .arg(r.Contagens)
                     .arg(r.LinhasContagem)
              << '\n';
        return 0;
    } catch (const EDBEngineError &e) {
        erro << "tavo-dados: " << e.Message() << '\n';
    } catch (const EDados &e) {
        erro << "tavo-dados: " << e.Mensagem() << '\n';
    } catch (const std::exception &e) {
        erro << "tavo-dados: " << QString::fromUtf8(e.what()) << '\n';
    }
    return SaidaErro;
}
