#include "RetiradaItem.h"

#include "DM.h"
#include "Field.h"
#include "Table.h"

#include <QLocale>

namespace {

QString Geral(double valor)
{
    QString texto = QLocale().toString(valor, 'g', 15);
    texto.remove(QLocale().groupSeparator());
    return texto;
}

} // namespace

namespace RetiradaItem {

bool LocalizarLinha(TDM &dm, const QString &codigo, double quantidade)
{
    TTable *Lin = dm.tb_Tab_invi;
    const QString Empresa = dm.tb_Tab_invc->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString();
    const QString Data = dm.tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsString();
    const QString Quantidade = Geral(quantidade);
    const QStringList semQtd{Empresa, Data, codigo};
    const QStringList comQtd{Empresa, Data, codigo, Quantidade};
    QList<QPair<QString, QStringList>> tentativas;
    if (codigo.size() > 10) {
        tentativas = {{QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo de Barras;Quantidade"), comQtd},
                      {QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo de Barras"), semQtd}};
    } else {
        tentativas = {{QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo do Item;Quantidade"), comQtd},
                      {QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo do Item"), semQtd},
                      {QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo de Barras;Quantidade"), comQtd},
                      {QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo de Barras"), semQtd}};
    }
    for (const auto &tentativa : tentativas)
        if (Lin->Locate(tentativa.first, tentativa.second))
            return true;
    return false;
}

void Retirar(TDM &dm, const QString &codigo, double quantidade)
{
    TTable *Lin = dm.tb_Tab_invi;
    TField *Qtd = Lin->FieldByName(QStringLiteral("Quantidade"));
    double Restante = quantidade;
    while (Restante > 0 && LocalizarLinha(dm, codigo, Restante)) {
        const double q = Qtd->AsFloat();
        if (q > Restante) {
            Lin->Edit();
            Qtd->SetAsFloat(q - Restante);
            Lin->Post();
            Restante = 0;
        } else {
            // The lines before the removed one keep their numbers.
            Lin->Delete();
            Lin->Renumber(QStringLiteral("Sequencia"), Lin->CurrentRow());
            Restante -= q;
        }
    }
}

} // namespace RetiradaItem
