// Prepares the count report over 50,000 item rows and shows its first page in
// the preview; prints how long each step took. Usage:
//   tavo-bench-relatorio [rows] [design file]
#include "Report.h"
#include "ReportMemoryDataSet.h"
#include "ReportOutput.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

// Wall time and this process's CPU time: on a busy machine the second is the steadier figure.
struct TStopwatch
{
    QElapsedTimer Wall;
    std::clock_t Cpu = 0;

    // Wall and CPU clocks restart together, so both figures cover the same step.
    void Start()
    {
        Wall.start();
        Cpu = std::clock();
    }
    QByteArray Figures() const
    {
        // Nanoseconds to milliseconds.
        const double wall = double(Wall.nsecsElapsed()) / 1e6;
        // Clock ticks to milliseconds of this process's CPU time.
        const double cpu = double(std::clock() - Cpu) * 1000.0 / CLOCKS_PER_SEC;
        return QByteArray::number(wall, 'f', 1) + " ms (cpu " + QByteArray::number(cpu, 'f', 1) + " ms)";
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform, so the bench runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, which the max turns into 1 row.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 50000;
    // Without a second argument, the design file named when the program was built is used.
    const QString design = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(TAVO_RELATORIO_DESENHO);

    TReportMemoryDataSet header(QStringLiteral("frxds_tab_invc"),
                                {QStringLiteral("Codigo_Empresa"), QStringLiteral("Data_Inclusao"),
                                 QStringLiteral("Nome_Fantasia_Empresa"), QStringLiteral("Situacao"),
                                 QStringLiteral("Observacao")});
    header.AddRow({QStringLiteral("001"), QDate(2024, 3, 15), QStringLiteral("LOJA CENTRO"),
                   QStringLiteral("ABERTO"), QStringLiteral("Contagem anual")});
    TReportMemoryDataSet lines(QStringLiteral("frxds_tab_invi"),
                               {QStringLiteral("Codigo_item"), QStringLiteral("Descricao_item"),
                                QStringLiteral("Unidade"), QStringLiteral("Codigo_barras"),
                                QStringLiteral("Quantidade")});
    // Item codes are zero-padded to 6 digits (i = 0 gives "000001"), barcodes are "789" plus 10
    // padded digits, and quantities cycle from 0.5 to 96.5.
    for (int i = 0; i < rows; ++i)
        lines.AddRow({QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                      QStringLiteral("ITEM DE TESTE NUMERO %1").arg(i + 1), QStringLiteral("UN"),
                      QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')), double(i % 97) + 0.5});

    TReport report;
    report.AddDataSet(&header);
    report.AddDataSet(&lines);
    // Exits with 1 when the design cannot be loaded, before any timing.
    if (!report.LoadFromFile(design)) {
        std::fprintf(stderr, "design not found: %s\n", qPrintable(design));
        return 1;
    }

    // `total` spans preparing and showing the first page; `step` restarts for each phase.
    TStopwatch total;
    TStopwatch step;
    total.Start();
    step.Start();
    const QList<TPreparedPage> &pages = report.Prepare();
    const QByteArray prepare = step.Figures();

    step.Start();
    TReportPreview preview(pages);
    preview.show();
    // The page widget is looked up by its object name; if it is not there, the figure covers only
    // building and showing the dialog.
    if (QWidget *page = preview.findChild<QWidget *>(QStringLiteral("wgt_Pagina")))
        page->grab(); // paints the first page
    const QByteArray show = step.Figures();
    // Read before the output steps, so the 1000 ms goal covers only preparing and the first page.
    const QByteArray firstPage = total.Figures();

    step.Start();
    // The printer bytes are produced in code page CP850.
    const QByteArray bytes = TReportOutput::PrinterBytes(pages, QStringLiteral("CP850"));
    const QByteArray printer = step.Figures();
    step.Start();
    const QString text = TReportOutput::Text(pages);
    const QByteArray plain = step.Figures();

    std::printf("rows                 %d\n", rows);
    std::printf("pages                %lld\n", static_cast<long long>(pages.size()));
    std::printf("prepare              %s\n", prepare.constData());
    std::printf("preview, first page  %s\n", show.constData());
    std::printf("prepared and shown   %s, goal under 1000 ms\n", firstPage.constData());
    std::printf("printer bytes        %s, %lld bytes\n", printer.constData(), static_cast<long long>(bytes.size()));
    std::printf("plain text           %s, %lld characters\n", plain.constData(), static_cast<long long>(text.size()));
    return 0;
}
