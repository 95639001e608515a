// tavo-dados: creates empty and demonstration data drives, writes count
// reports and variance, and moves real data in and out (Paradox tables,
// collectors, CSV). A table of commands over one start (Comando::Rodar).

#include "Comando.h"
#include "ComandoAtualizar.h"
#include "ComandoColetor.h"
#include "ComandoDivergencias.h"
#include "ComandoExportar.h"
#include "ComandoImportar.h"
#include "ComandoParadox.h"
#include "ComandoUnidade.h"
#include "Relatorio.h"

#include <QCoreApplication>
#include <QTextStream>

#include <array>

namespace {

using Comando::TComando;

// Each entry holds the name matched against argv[1], its synopsis, its help paragraph, a usage
// function (null for criar and demo), two flags and the function that runs it. Their order here is
// the order of the usage text.
const std::array<TComando, 9> Comandos{{
    {"criar", "criar PASTA [--config ARQUIVO.ini]",
     "  criar  cria em PASTA os diretórios e as tabelas vazias de uma nova unidade de dados\n", nullptr, true, false,
     ComandoUnidade::Criar},
    {"demo", "demo PASTA [--itens N] [--semente N] [--config ARQUIVO.ini]",
     "  demo   cria em PASTA uma unidade de demonstração: empresas, itens, controles do dia,\n"
     "         saldos deste mês e do anterior e algumas contagens\n",
     nullptr, true, false, ComandoUnidade::Demo},
    {"relatorio", "relatorio PASTA EMPRESA DATA SAIDA",
     "  relatorio  grava em SAIDA (.prn, .txt ou .pdf) o relatório da contagem da EMPRESA\n"
     "         na DATA (dd/mm/aaaa); \"tavo-dados relatorio --help\" explica\n",
     Relatorio::Uso, false, true, Relatorio::Executar},
    {"coletor", "coletor PASTA NUMERO ARQUIVO [--config ARQUIVO.ini]",
     "  coletor  lê o arquivo de um coletor de dados na contagem aberta NUMERO\n", ComandoColetor::Uso, true, true,
     ComandoColetor::Executar},
    {"paradox", "paradox ARQUIVO.DB [SAIDA.csv] [--pagina-codigo NNN] [--senha SENHA]",
     "  paradox  mostra uma tabela Paradox como CSV (na saída padrão, sem SAIDA)\n", ComandoParadox::Uso, false, false,
     ComandoParadox::Executar},
    {"exportar", "exportar PASTA EMPRESA NUMERO SAIDA [--config ARQUIVO.ini]",
     "  exportar  leva uma contagem para SAIDA.csv ou para TAB_INVC.DB e TAB_INVI.DB na pasta SAIDA\n",
     ComandoExportar::Uso, true, false, ComandoExportar::Executar},
    {"importar", "importar ORIGEM PASTA [--config ARQUIVO.ini] [--contagens]",
     "  importar  troca os dados da PASTA pelos das tabelas Paradox da família na unidade ORIGEM\n",
     ComandoImportar::Uso, true, false, ComandoImportar::Executar},
    {"divergencias", "divergencias PASTA EMPRESA DATA SAIDA [--config ARQUIVO.ini]",
     "  divergencias  grava em SAIDA (.csv, .prn, .txt ou .pdf) as contagens da EMPRESA na\n"
     "         DATA contra o saldo em estoque; \"tavo-dados divergencias --help\" explica\n",
     ComandoDivergencias::Uso, true, true, ComandoDivergencias::Executar},
    {"atualizar", "atualizar PASTA [--config ARQUIVO.ini]",
     "  atualizar  acrescenta a uma unidade existente as tabelas próprias que faltam\n", ComandoAtualizar::Uso, true,
     false, ComandoAtualizar::Executar},
}};

// Builds the help text from the command table: one synopsis line per command, then every command's
// help paragraph, then the shared note on --config.
QString TextoUso()
{
    QString texto;
    // texto is empty only before the first synopsis, so only that line gets "Uso: ". The later
    // lines get five spaces so they line up under it.
    for (const TComando &c : Comandos)
        texto += (texto.isEmpty() ? QStringLiteral("Uso: ") : QStringLiteral("     ")) + QStringLiteral("tavo-dados ")
                 + QString::fromUtf8(c.Sinopse) + QLatin1Char('\n');
    // A blank line separates the synopses from the help paragraphs.
    texto += QLatin1Char('\n');
    for (const TComando &c : Comandos)
        texto += QString::fromUtf8(c.Ajuda);
    texto += QStringLiteral(
        "\n"
        "  --config  lê a seção [BANCO] do arquivo (como TavoQuadrel.ini): com DRIVER=POSTGRESQL,\n"
        "         as tabelas são criadas no servidor (SERVIDOR, PORTA, BANCO, USUARIO, SENHA),\n"
        "         um esquema por alias; sem ele, nos arquivos da PASTA\n"
        "\n"
        "Nenhum dos comandos sobrescreve dados existentes.\n");
    return texto;
}

} // namespace

// Commands are dispatched on the raw argv before any QCoreApplication exists, so Comando::Rodar
// gets argc and argv untouched. The application object below serves only the help and error paths.
int main(int argc, char *argv[])
{
    if (argc > 1)
        for (const TComando &c : Comandos)
            if (qstrcmp(argv[1], c.Nome) == 0)
                return Comando::Rodar(c, argc, argv, TextoUso());
    // Reached only when there is no argument or argv[1] names no command.
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name, so args.at(0) is the first word the user typed.
    const QStringList args = app.arguments().mid(1);
    Comando::TChamada ferramenta{QString(), TextoUso(), args, QString()};
    // Only a lone --help or -h prints the usage and returns 0. For example, "tavo-dados --help x"
    // has two words and ends in the unknown-command branch.
    if (args.size() == 1 && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        QTextStream(stdout) << ferramenta.TextoUso;
        return 0;
    }
    // No argument, or a single word that is neither help nor a command, calls Uso with an empty
    // message. Its result becomes the exit code.
    if (args.size() < 2)
        return ferramenta.Uso(QString());
    // Two or more words whose first matches no command name are reported with that word.
    return ferramenta.Uso(QStringLiteral("comando desconhecido: %1").arg(args.at(0)));
}
