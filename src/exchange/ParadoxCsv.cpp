#include "ParadoxCsv.h"

#include "CsvWriter.h"
#include "ErroTroca.h"
#include "SheetWriter.h"

#include <QDir>
#include <QIODevice>

#include "PxLib.h"

namespace ParadoxCsv {

int Gravar(const QString &arquivo, TSheetWriter &planilha, const TLeituraParadox &leitura)
{
    const auto tabela = TTabelaParadox::Abrir(arquivo, leitura);
    QStringList nomes;
    for (qsizetype i = 0; i < tabela->Campos().size(); ++i) {
        const TCampoParadox &c = tabela->Campos().at(i);
        nomes << c.Nome;
        // BCD goes as its exact text; a workbook still takes it as a number.
        if (c.Tipo == pxfBCD)
            planilha.SetDecimals(int(i), c.Decimais);
    }
    const auto escrever = [&](bool ok) {
        if (!ok)
            throw ETroca(QStringLiteral("não foi possível gravar a saída: %1").arg(planilha.Error()));
    };
    escrever(planilha.WriteLine(nomes));
    const int total = tabela->Registros();
    QVariantList campos;
    for (int n = 0; n < total; ++n) {
        const QVariantList valores = tabela->Registro(n);
        campos.clear();
        for (qsizetype i = 0; i < valores.size(); ++i) {
            const QVariant &v = valores.at(i);
            const char tipo = tabela->Campos().at(i).Tipo;
            if (v.isNull())
                campos << QVariant();
            else if (tipo == pxfBCD)
                campos << v.toString().replace(QLatin1Char('.'), QLatin1Char(','));
            else if (v.typeId() == QMetaType::QByteArray)
                campos << QString::fromLatin1(v.toByteArray().toBase64());
            else
                campos << v;
        }
        escrever(planilha.WriteLine(campos));
    }
    escrever(planilha.Finish());
    return total;
}

int Gravar(const QString &arquivo, QIODevice &saida, const TLeituraParadox &leitura)
{
    TCsvWriter csv(&saida);
    return Gravar(arquivo, csv, leitura);
}

} // namespace ParadoxCsv
