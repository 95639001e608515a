/*
 * Formats an engine error as its message followed by each code in four-digit hex; code 10 becomes
 * "0x000a".
 */
#include "TavoVerify.h"

#include <QStringList>

namespace TavoTeste {

QString DescreverErro(const EDBEngineError &erro)
{
    QStringList codigos;
    for (quint16 codigo : erro.Codes())
        codigos << QStringLiteral("0x%1").arg(codigo, 4, 16, QLatin1Char('0'));
    return QStringLiteral("%1 [códigos %2]").arg(erro.Message(), codigos.join(QStringLiteral(", ")));
}

} // namespace TavoTeste
