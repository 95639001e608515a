/*
 * Builds the count report's two in-memory data sets for tests. The header set gets one fixed
 * company row at construction, and the lines set grows through AddItem, which AddTwoItems and
 * AddItems call. Attach then loads the design file, gives the report both data sets and pins its
 * clock to Now(), so items are usually added before a report is attached.
 */
#include "InventarioFixture.h"

#include "Report.h"

#include <QDate>

TInventarioFixture::TInventarioFixture()
    : Header(QStringLiteral("frxds_tab_invc"),
             {QStringLiteral("Codigo_Empresa"), QStringLiteral("Data_Inclusao"), QStringLiteral("Nome_Fantasia_Empresa"),
              QStringLiteral("Situacao"), QStringLiteral("Observacao")}),
      Lines(QStringLiteral("frxds_tab_invi"),
            {QStringLiteral("Codigo_item"), QStringLiteral("Descricao_item"), QStringLiteral("Unidade"),
             QStringLiteral("Codigo_barras"), QStringLiteral("Quantidade")})
{
    // The header's date matches Now()'s date, 15/03/2024, so date fields agree with the report's
    // clock.
    Header.AddRow({QStringLiteral("001"), QDate(2024, 3, 15), QStringLiteral("MERCADO SÃO JOSÉ"),
                   QStringLiteral("ABERTO"), QStringLiteral("Contagem de fim de mês")});
}

void TInventarioFixture::AddItem(const QString &code, const QString &description, const QString &unit,
                                 const QString &barcode, double quantity)
{
    // The values follow the column order given to Lines in the constructor, with the quantity
    // last.
    Lines.AddRow({code, description, unit, barcode, quantity});
}

void TInventarioFixture::AddTwoItems()
{
    AddItem(QStringLiteral("000123"), QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("UN"),
            QStringLiteral("7891234567890"), 2.0);
    AddItem(QStringLiteral("000456"), QStringLiteral("FEIJÃO CARIOCA 1KG"), QStringLiteral("PC"),
            QStringLiteral("7899876543210"), 5.0);
}

void TInventarioFixture::AddItems(int count)
{
    // Codes are zero-padded to six digits and barcodes to a five-digit suffix: item 7 gets code
    // 000007 and barcode 7890000000007. A count of zero or less adds nothing.
    for (int i = 1; i <= count; ++i)
        AddItem(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("ITEM %1").arg(i),
                QStringLiteral("UN"), QStringLiteral("78900000%1").arg(i, 5, 10, QLatin1Char('0')), 1.0);
}

void TInventarioFixture::Attach(TReport &report) const
{
    report.LoadFromFile(DesignPath());
    // Only the fixture's data sets' addresses are handed over here, no copies of them.
    report.AddDataSet(&Header);
    report.AddDataSet(&Lines);
    report.SetNow(Now());
}

QString TInventarioFixture::DesignPath()
{
    // TAVO_RELATORIO_DESENHO has to expand to a string literal, because QStringLiteral accepts
    // nothing else.
    return QStringLiteral(TAVO_RELATORIO_DESENHO);
}

QDateTime TInventarioFixture::Now()
{
    // A fixed moment keeps the dates and times printed by the report the same on every run.
    return QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9));
}
