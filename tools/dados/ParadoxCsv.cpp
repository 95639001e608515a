#include "ParadoxCsv.h"

#include "CsvWriter.h"
#include "ErroDados.h"
#include "TabelaParadox.h"

#include <QDir>
#include <QIODevice>

#include "PxLib.h"

namespace ParadoxCsv {

QString Bcd(const QString &digitos)
{
    QString t = digitos.trimmed();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    QString inteira = t.section(QLatin1Char('.'), 0, 0);
    QString fracao = t.section(QLatin1Char('.'), 1);
    while (inteira.size() > 1 && inteira.startsWith(QLatin1Char('0')))
        inteira.remove(0, 1);
    while (fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    if (inteira.isEmpty())
        inteira = QStringLiteral("0");
    QString r = inteira;
    if (!fracao.isEmpty())
        r += QLatin1Char(',') + fracao;
    if (negativo && r != QLatin1String("0"))
        r.prepend(QLatin1Char('-'));
    return r;
}

int Gravar(const QString &arquivo, QIODevice &saida)
{
    const auto tabela = TTabelaParadox::Abrir(arquivo);
    TCsvWriter csv(&saida);
    QStringList nomes;
    for (const TCampoParadox &c : tabela->Campos())
        nomes << c.Nome;
    const auto escrever = [&](const QStringList &campos) {
        if (!csv.WriteLine(campos))
            throw EDados(QStringLiteral("não foi possível gravar a saída: %1").arg(saida.errorString()));
    };
    escrever(nomes);
    const int total = tabela->Registros();
    for (int n = 0; n < total; ++n) {
        const QVariantList valores = tabela->Registro(n);
        QStringList campos;
        for (qsizetype i = 0; i < valores.size(); ++i) {
            const QVariant &v = valores.at(i);
            const char tipo = tabela->Campos().at(i).Tipo;
            if (v.isNull())
                campos << QString();
            else if (tipo == pxfBCD)
                campos << Bcd(v.toString());
            else if (v.typeId() == QMetaType::QByteArray)
                campos << QString::fromLatin1(v.toByteArray().toBase64());
            else
                campos << TCsvWriter::Value(v);
        }
        escrever(campos);
    }
    return total;
}

} // namespace ParadoxCsv
