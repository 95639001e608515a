#include "CustoUnitario.h"

#include "Bibliot.h"

double Custo_Unitario(double SaldoAtual, double CustoTotalAtual, double UltimoCustoAtual)
{
    double Custo = 0;
    if (SaldoAtual > 0)
        Custo = Truncar_Decimais(3, CustoTotalAtual / SaldoAtual);
    // No positive balance, or an average that cuts to 0.
    if (Custo == 0)
        Custo = Truncar_Decimais(3, UltimoCustoAtual);
    return Custo;
}
