#pragma once

#include <QDate>
#include <QString>

class TDM;
class TReport;

// The count report of one company and inclusion date, as the window previews
// it and the data tool writes it: the data module's two report queries open on
// that company and date, and the design read anew from the template beside the
// program (a missing template leaves it empty, without error). The queries are
// closed again when this goes.
class TRelatorioInventario
{
public:
    // Engine errors of the queries and EReportError of a template that cannot
    // be read reach the caller, with both queries closed.
    TRelatorioInventario(TDM &dm, const QString &empresa, const QDate &data);
    ~TRelatorioInventario();
    TRelatorioInventario(const TRelatorioInventario &) = delete;
    TRelatorioInventario &operator=(const TRelatorioInventario &) = delete;

    TReport &Relatorio() const;

    // "Relatorios/Inventario.fr3" in the program's directory.
    static QString CaminhoDesenho();

private:
    void Fechar();

    TDM &m_dm;
};
