#pragma once

// The unit cost of an item from its monthly stock balance: the average cost
// cut to 3 decimals, else the last cost cut the same way. A read stores it on
// the count line and the variance values the difference with it, so both
// must agree to the last decimal.
double Custo_Unitario(double SaldoAtual, double CustoTotalAtual, double UltimoCustoAtual);
