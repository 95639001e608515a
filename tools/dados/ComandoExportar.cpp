/*
 * Runs the exportar command: checks the folder, opens the drive's session and has
 * Exportacao::Exportar write count NUMERO of EMPRESA to SAIDA, then prints the line count and each
 * file written.
 */
#include "ComandoExportar.h"

#include "ConfiguracaoBanco.h"
#include "Exportacao.h"
#include "Session.h"

#include <QDir>
#include <QTextStream>

namespace ComandoExportar {

const char *const Uso =
    "Uso: tavo-dados exportar PASTA EMPRESA NUMERO SAIDA [--config ARQUIVO.ini]\n"
    "\n"
    "  Leva a contagem NUMERO da EMPRESA, da unidade em PASTA, para fora:\n"
    "    SAIDA.csv  as linhas da contagem em CSV (UTF-8, \";\", vírgula decimal, dd/mm/aaaa)\n"
    "    SAIDA.xlsx as mesmas linhas numa planilha do Excel\n"
    "    SAIDA      uma pasta (criada se faltar) com TAB_INVC.DB e TAB_INVI.DB em Paradox,\n"
    "               com os campos da família e a senha das tabelas (SENHA de --config)\n"
    "  Tabelas de contagem já presentes na pasta nunca são substituídas.\n";

int Executar(Comando::TChamada &c)
{
    const QStringList &args = c.Args;
    if (args.size() != 4)
        return c.Uso(QStringLiteral("são esperados 4 argumentos (PASTA EMPRESA NUMERO SAIDA), vieram %1").arg(args.size()));
    const QString pasta = QDir::cleanPath(args.at(0));
    if (const int saida = c.ExigirPasta(pasta); saida >= 0)
        return saida;
    // The settings are read here too because their password is handed to Exportar for the Paradox
    // tables.
    const TConfiguracaoBanco banco = Comando::Banco(c.Config);
    TSession sessao;
    Comando::AbrirSessao(sessao, pasta, c.Config);
    // EMPRESA and NUMERO are trimmed; SAIDA goes as given.
    const TResumoExportacao r = Exportacao::Exportar(sessao, args.at(1).trimmed(), args.at(2), args.at(3), banco.Senha);
    QTextStream saida(stdout);
    saida << QStringLiteral("Contagem %1 da empresa %2: %3 linha(s) exportada(s).")
                 .arg(args.at(2).trimmed(), args.at(1).trimmed())
                 .arg(r.Linhas)
          << '\n';
    // Each file is listed with the platform's separators, one per line under the summary.
    for (const QString &arquivo : r.Arquivos)
        saida << "  " << QDir::toNativeSeparators(arquivo) << '\n';
    return 0;
}

} // namespace ComandoExportar
