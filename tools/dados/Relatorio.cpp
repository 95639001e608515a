#include "Relatorio.h"

#include "DM.h"
#include "EngineError.h"
#include "RelatorioInventario.h"
#include "Report.h"
#include "ReportError.h"
#include "Query.h"
#include "ReportOutput.h"
#include "Session.h"
#include "Unidade.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

constexpr int SaidaErro = 1;
constexpr int SaidaUso = 2;

const char *const TextoUso =
    "Uso: tavo-dados relatorio PASTA EMPRESA DATA SAIDA\n"
    "\n"
    "  Grava em SAIDA o relatório da contagem da EMPRESA na DATA (dd/mm/aaaa), lido da\n"
    "  unidade de dados em PASTA, como a impressão do programa o enviaria:\n"
    "    .prn  os bytes da impressora matricial (CP850)\n"
    "    .txt  o texto das páginas (UTF-8)\n"
    "    .pdf  as páginas em PDF\n"
    "  O desenho é \"Relatorios/Inventario.fr3\" ao lado do tavo-dados; sem ele, a saída fica vazia.\n";

int Uso(const QString &problema)
{
    QTextStream erro(stderr);
    erro << "tavo-dados relatorio: " << problema << "\n\n" << QString::fromUtf8(TextoUso);
    return SaidaUso;
}

int Falha(const QString &problema)
{
    QTextStream(stderr) << "tavo-dados relatorio: " << problema << '\n';
    return SaidaErro;
}

void Gravar(TReport &relatorio, const QString &saida, const QString &extensao)
{
    if (extensao == QLatin1String("prn"))
        TReportOutput::WriteFile(saida, relatorio.ToPrinterBytes(QStringLiteral("CP850")));
    else if (extensao == QLatin1String("txt"))
        TReportOutput::WriteFile(saida, relatorio.ToText().toUtf8());
    else
        relatorio.ToPdf(saida);
}

} // namespace

int Relatorio::Executar(int argc, char *argv[])
{
    // The PDF is drawn with fonts, which needs a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(2);
    if (args.size() == 1 && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        QTextStream(stdout) << QString::fromUtf8(TextoUso);
        return 0;
    }
    if (args.size() != 4)
        return Uso(QStringLiteral("são esperados 4 argumentos (PASTA EMPRESA DATA SAIDA), vieram %1").arg(args.size()));
    const QString pasta = QDir::cleanPath(args.at(0));
    const QString empresa = args.at(1).trimmed();
    const QDate data = QDate::fromString(args.at(2).trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QString saida = args.at(3);
    const QString extensao = QFileInfo(saida).suffix().toLower();
    if (args.at(0).isEmpty())
        return Uso(QStringLiteral("falta a PASTA"));
    if (empresa.isEmpty())
        return Uso(QStringLiteral("falta a EMPRESA"));
    if (!data.isValid())
        return Uso(QStringLiteral("data inválida: \"%1\" (use dd/mm/aaaa)").arg(args.at(2)));
    if (extensao != QLatin1String("prn") && extensao != QLatin1String("txt") && extensao != QLatin1String("pdf"))
        return Uso(QStringLiteral("extensão de SAIDA desconhecida: \"%1\" (use .prn, .txt ou .pdf)").arg(saida));
    if (!QFileInfo(pasta).isDir())
        return Falha(QStringLiteral("unidade de dados não encontrada: %1").arg(QDir::toNativeSeparators(pasta)));

    try {
        TDM dm;
        Unidade::RegistrarAliases(dm.Sessao(), pasta);
        dm.Sessao().Open();
        const TRelatorioInventario relatorio(dm, empresa, data);
        const bool temDesenho = QFileInfo::exists(TRelatorioInventario::CaminhoDesenho());
        const bool semContagem = dm.qr_Tab_invc->IsEmpty();
        const int paginas = int(relatorio.Relatorio().Prepare().size());
        Gravar(relatorio.Relatorio(), saida, extensao);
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
        return 0;
    } catch (const EDBEngineError &e) {
        return Falha(e.Message());
    } catch (const EReportError &e) {
        return Falha(e.Message());
    } catch (const std::exception &e) {
        return Falha(QString::fromUtf8(e.what()));
    }
}
