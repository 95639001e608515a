#pragma once

#include "Divergencias.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class TReport;
class TReportMemoryDataSet;
class TSession;

// The variance of one company and date as the window previews it and the data
// tool writes it: the report over the comparison's rows with the design read
// from the template beside the program (missing: an empty design, no error),
// and the same rows as CSV, which the preview's CSV export writes too.
class TSheetWriter;
class TRelatorioDivergencias
{
public:
    // The rows as they are shown (sorted, filtered) are what prints.
    TRelatorioDivergencias(const QString &empresa, const QString &nomeFantasia, const QDate &data,
                           const std::vector<TDivergencia> &linhas);
    ~TRelatorioDivergencias();
    TRelatorioDivergencias(const TRelatorioDivergencias &) = delete;
    TRelatorioDivergencias &operator=(const TRelatorioDivergencias &) = delete;

    // Reads the template anew; EReportError of a design that cannot be read reaches the caller.
    bool CarregarDesenho();
    TReport &Relatorio() const { return *m_relatorio; }

    // "Relatorios/Divergencias.fr3" in the program's directory.
    static QString CaminhoDesenho();

    // Header line and one line per row; false when the writer refused a line.
    static bool GravarPlanilha(TSheetWriter &planilha, const std::vector<TDivergencia> &linhas);
    // The whole file, .xlsx or CSV by `nome`; false when the device refused the bytes.
    static bool GravarArquivo(QIODevice *dispositivo, const QString &nome, const std::vector<TDivergencia> &linhas);

    // "Nome Fantasia Empresa" of the company; empty when there is none.
    static QString NomeEmpresa(TSession &sessao, const QString &empresa);

private:
    std::unique_ptr<TReportMemoryDataSet> m_cabecalho;
    std::unique_ptr<TReportMemoryDataSet> m_linhas;
    std::unique_ptr<TReport> m_relatorio;
    std::vector<TDivergencia> m_dados;
};
