/*
 * Runs the divergencias command: validates all four arguments, opens the drive read-only and
 * computes the company's divergences on the date with Divergencias::Calcular. It writes them
 * either as a spreadsheet (.csv, .xlsx) or as the report's pages (.prn, .txt, .pdf). A one-line
 * summary follows on standard output with the totals, plus the page count for reports.
 */
#include "ComandoDivergencias.h"

#include "Divergencias.h"
#include "EngineError.h"
#include "RelatorioDivergencias.h"
#include "Report.h"
#include "ReportError.h"
#include "Session.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace ComandoDivergencias {

const char *const Uso =
    "Uso: tavo-dados divergencias PASTA EMPRESA DATA SAIDA [--config ARQUIVO.ini]\n"
    "\n"
    "  Grava em SAIDA o que as contagens da EMPRESA na DATA (dd/mm/aaaa) encontraram\n"
    "  contra o saldo em estoque do mês: item a item, contado, saldo, diferença,\n"
    "  custo unitário e valor da diferença, também os itens com saldo que ninguém contou.\n"
    "    .csv  planilha (UTF-8, \";\", vírgula decimal)\n"
    "    .xlsx planilha do Excel\n"
    "    .prn  os bytes da impressora matricial (CP850)\n"
    "    .txt  o texto das páginas (UTF-8)\n"
    "    .pdf  as páginas em PDF\n"
    "  O desenho é \"Relatorios/Divergencias.fr3\" ao lado do tavo-dados.\n"
    "  --config  lê a seção [BANCO] do arquivo (como TavoQuadrel.ini): com\n"
    "         DRIVER=POSTGRESQL, as tabelas são lidas do servidor.\n";

} // namespace ComandoDivergencias

namespace {

void GravarPlanilha(const QString &saida, const std::vector<TDivergencia> &linhas)
{
    // QSaveFile writes to a temporary file and replaces `saida` only on commit, so a failed write
    // leaves any earlier file as it was; a failed open, write or commit all throw the same
    // EReportError.
    QSaveFile arquivo(saida);
    if (!arquivo.open(QIODevice::WriteOnly) || !TRelatorioDivergencias::GravarArquivo(&arquivo, saida, linhas)
        || !arquivo.commit())
        throw EReportError(QStringLiteral("não foi possível gravar %1: %2")
                               .arg(QDir::toNativeSeparators(saida), arquivo.errorString()));
}

} // namespace

int ComandoDivergencias::Executar(Comando::TChamada &c)
{
    const QStringList &args = c.Args;
    if (args.size() != 4)
        return c.Uso(QStringLiteral("são esperados 4 argumentos (PASTA EMPRESA DATA SAIDA), vieram %1").arg(args.size()));
    const QString pasta = QDir::cleanPath(args.at(0));
    // Codes are compared as they are: "1" and "0001" are two companies.
    const QString empresa = args.at(1);
    // Only the exact dd/MM/yyyy form is accepted after trimming; an impossible day, such as 31 in
    // a 30-day month, gives an invalid date and a usage error.
    const QDate data = QDate::fromString(args.at(2).trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QString saida = args.at(3);
    const QString extensao = QFileInfo(saida).suffix().toLower();
    // All argument checks come before the folder check, so a wrong argument is reported as a usage
    // error even when PASTA is also missing.
    if (args.at(0).isEmpty())
        return c.Uso(QStringLiteral("falta a PASTA"));
    if (empresa.trimmed().isEmpty())
        return c.Uso(QStringLiteral("falta a EMPRESA"));
    if (!data.isValid())
        return c.Uso(QStringLiteral("data inválida: \"%1\" (use dd/mm/aaaa)").arg(args.at(2)));
    const bool planilha = extensao == QLatin1String("csv") || extensao == QLatin1String("xlsx");
    // Any extension outside the five listed is refused here, so GravarPaginas's PDF fallback is
    // reached only by .pdf.
    if (!planilha && extensao != QLatin1String("prn") && extensao != QLatin1String("txt") && extensao != QLatin1String("pdf"))
        return c.Uso(
            QStringLiteral("extensão de SAIDA desconhecida: \"%1\" (use .csv, .xlsx, .prn, .txt ou .pdf)").arg(saida));
    if (const int codigo = c.ExigirPasta(pasta); codigo >= 0)
        return codigo;

    TSession sessao;
    // grava is left false: reading needs no local-drive check.
    Comando::AbrirSessao(sessao, pasta, c.Config);
    const std::vector<TDivergencia> linhas = Divergencias::Calcular(sessao, empresa, data);
    int paginas = 0;
    if (planilha) {
        GravarPlanilha(saida, linhas);
    } else {
        TRelatorioDivergencias relatorio(empresa, TRelatorioDivergencias::NomeEmpresa(sessao, empresa), data, linhas);
        // The report needs its design file; without it nothing is written.
        if (!relatorio.CarregarDesenho())
            return c.Falha(QStringLiteral("desenho %1 não encontrado")
                               .arg(QDir::toNativeSeparators(TRelatorioDivergencias::CaminhoDesenho())));
        TReport &r = relatorio.Relatorio();
        // Prepare builds the pages, and their count is taken before they are written; spreadsheets
        // leave paginas at 0, which hides the page count below.
        paginas = int(r.Prepare().size());
        Comando::GravarPaginas(r, saida);
    }
    const TTotaisDivergencias t = Divergencias::Totais(linhas);
    QTextStream saidaPadrao(stdout);
    saidaPadrao << QStringLiteral("Divergências da empresa %1 em %2: %3 item(ns), sobras %4, faltas %5, líquido %6; "
                                  "gravadas em %7")
                       .arg(empresa, data.toString(QStringLiteral("dd/MM/yyyy")))
                       .arg(t.Itens)
                       .arg(t.Sobra, 0, 'f', 2)
                       .arg(t.Falta, 0, 'f', 2)
                       .arg(t.Liquido, 0, 'f', 2)
                       .arg(QDir::toNativeSeparators(saida));
    if (paginas > 0)
        saidaPadrao << QStringLiteral(" (%1 página(s))").arg(paginas);
    saidaPadrao << ".\n";
    return 0;
}
