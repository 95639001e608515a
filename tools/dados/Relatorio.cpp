/*
 * Runs the "relatorio" command: it checks the four arguments, opens a session on the data drive in
 * PASTA, builds the count report of one company and date, and writes its pages to SAIDA in the
 * format named by the file's extension. It then prints to standard output whether the layout file
 * or the count was missing, and how many pages were written.
 */
#include "Relatorio.h"

#include "DM.h"
#include "RelatorioInventario.h"
#include "Report.h"
#include "Query.h"
#include "Session.h"
#include "Unidade.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace Relatorio {

const char *const Uso =
    "Uso: tavo-dados relatorio PASTA EMPRESA DATA SAIDA\n"
    "\n"
    "  Grava em SAIDA o relatório da contagem da EMPRESA na DATA (dd/mm/aaaa), lido da\n"
    "  unidade de dados em PASTA, como a impressão do programa o enviaria:\n"
    "    .prn  os bytes da impressora matricial (CP850)\n"
    "    .txt  o texto das páginas (UTF-8)\n"
    "    .pdf  as páginas em PDF\n"
    "  O desenho é \"Relatorios/Inventario.fr3\" ao lado do tavo-dados; sem ele, a saída fica vazia.\n";

} // namespace Relatorio

int Relatorio::Executar(Comando::TChamada &c)
{
    const QStringList &args = c.Args;
    // The argument count is checked before any element is read, so the later at(0) to at(3) calls
    // always have an argument to read.
    if (args.size() != 4)
        return c.Uso(QStringLiteral("são esperados 4 argumentos (PASTA EMPRESA DATA SAIDA), vieram %1").arg(args.size()));
    const QString pasta = QDir::cleanPath(args.at(0));
    const QString empresa = args.at(1).trimmed();
    const QDate data = QDate::fromString(args.at(2).trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QString saida = args.at(3);
    const QString extensao = QFileInfo(saida).suffix().toLower();
    // The raw argument is tested for emptiness, not the cleaned path.
    if (args.at(0).isEmpty())
        return c.Uso(QStringLiteral("falta a PASTA"));
    if (empresa.isEmpty())
        return c.Uso(QStringLiteral("falta a EMPRESA"));
    if (!data.isValid())
        return c.Uso(QStringLiteral("data inválida: \"%1\" (use dd/mm/aaaa)").arg(args.at(2)));
    // The extension is checked here, before the session is opened, so GravarPaginas only ever gets
    // one of the three formats it can write.
    if (extensao != QLatin1String("prn") && extensao != QLatin1String("txt") && extensao != QLatin1String("pdf"))
        return c.Uso(QStringLiteral("extensão de SAIDA desconhecida: \"%1\" (use .prn, .txt ou .pdf)").arg(saida));
    // A code of zero or more from ExigirPasta ends the command with that code; a negative one lets
    // it go on.
    if (const int codigo = c.ExigirPasta(pasta); codigo >= 0)
        return codigo;

    TDM dm;
    // The aliases must be registered before Open.
    Unidade::RegistrarAliases(dm.Sessao(), pasta);
    dm.Sessao().Open();
    const TRelatorioInventario relatorio(dm, empresa, data);
    const bool temDesenho = QFileInfo::exists(TRelatorioInventario::CaminhoDesenho());
    // The emptiness check is done after the report object is built.
    const bool semContagem = dm.qr_Tab_invc->IsEmpty();
    const int paginas = int(relatorio.Relatorio().Prepare().size());
    Comando::GravarPaginas(relatorio.Relatorio(), saida);
    QTextStream saidaPadrao(stdout);
    const QString dia = data.toString(QStringLiteral("dd/MM/yyyy"));
    if (!temDesenho)
        saidaPadrao << QStringLiteral("Desenho %1 não encontrado: relatório vazio.")
                           .arg(QDir::toNativeSeparators(TRelatorioInventario::CaminhoDesenho()))
                    << '\n';
    if (semContagem)
        saidaPadrao << QStringLiteral("Nenhuma contagem da empresa %1 em %2.")
                           .arg(empresa, dia)
                    << '\n';
    saidaPadrao << QStringLiteral("Relatório da empresa %1 em %2 gravado em %3 (%4 página(s)).")
                       .arg(empresa, dia, QDir::toNativeSeparators(saida))
                       .arg(paginas)
                << '\n';
    // The command still returns 0 when the layout file or the count is missing, and the report is
    // written with whatever pages Prepare produced.
    return 0;
}
