// A report template as a shop may edit it: read, and when it is accepted,
// laid out over a few rows.
#include "Report.h"
#include "ReportError.h"
#include "ReportMemoryDataSet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Both data sets are static and filled only on the first run, when RowCount is zero, so every
    // input is laid out over the same header row and three item rows.
    static TReportMemoryDataSet cabecalho(QStringLiteral("frxds_tab_invc"),
                                          {QStringLiteral("Codigo_Empresa"), QStringLiteral("Data_Inclusao"),
                                           QStringLiteral("Observacao")});
    static TReportMemoryDataSet linhas(QStringLiteral("frxds_tab_invi"),
                                       {QStringLiteral("Codigo_Item"), QStringLiteral("Descricao_Item"),
                                        QStringLiteral("Quantidade")});
    if (cabecalho.RowCount() == 0) {
        cabecalho.AddRow({QStringLiteral("001"), QDate(2024, 3, 15), QStringLiteral("uma observação longa o bastante")});
        // The item quantities come out as 0, -1234567.891 and -2469135.782, which gives a zero and
        // two large negatives for the design's number formats.
        for (int i = 0; i < 3; ++i)
            linhas.AddRow({QString::number(i), QStringLiteral("ITEM %1").arg(i), -1234567.891 * i});
    }
    // A fresh report is built for each input, so no design from an earlier input carries over; it
    // receives the addresses of data sets that, being static, outlive it.
    TReport relatorio;
    relatorio.AddDataSet(&cabecalho);
    relatorio.AddDataSet(&linhas);
    // A fixed moment keeps any printed date or time the same from run to run.
    relatorio.SetNow(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    try {
        // Loading, Prepare and ToText run in that order. An EReportError at any step ends the
        // input quietly, and any other exception is reported; "fuzz.fr3" is the name given for the
        // text's source.
        relatorio.LoadFromText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)),
                               QStringLiteral("fuzz.fr3"));
        relatorio.Prepare();
        relatorio.ToText();
    } catch (const EReportError &) {
    }
    return 0;
}
