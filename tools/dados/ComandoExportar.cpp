#include "ComandoExportar.h"

#include "Comando.h"
#include "ConfiguracaoBanco.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "Exportacao.h"
#include "Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

const char *const TextoUso =
    "Uso: tavo-dados exportar PASTA EMPRESA NUMERO SAIDA [--config ARQUIVO.ini]\n"
    "\n"
    "  Leva a contagem NUMERO da EMPRESA, da unidade em PASTA, para fora:\n"
    "    SAIDA.csv  as linhas da contagem em CSV (UTF-8, \";\", vírgula decimal, dd/mm/aaaa)\n"
    "    SAIDA.xlsx as mesmas linhas numa planilha do Excel\n"
    "    SAIDA      uma pasta (criada se faltar) com TAB_INVC.DB e TAB_INVI.DB em Paradox,\n"
    "               com os campos da família e a senha das tabelas (SENHA de --config)\n"
    "  Tabelas de contagem já presentes na pasta nunca são substituídas.\n";

const QString Nome = QStringLiteral("exportar");

} // namespace

namespace ComandoExportar {

int Executar(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(2);
    QString config;
    if (const int saida = Comando::Inicio(args, Nome, TextoUso, config); saida >= 0)
        return saida;
    if (args.size() != 4)
        return Comando::Uso(Nome, QStringLiteral("são esperados 4 argumentos (PASTA EMPRESA NUMERO SAIDA), vieram %1").arg(args.size()),
                            TextoUso);
    const QString pasta = QDir::cleanPath(args.at(0));
    if (const int saida = Comando::ExigirPasta(Nome, pasta); saida >= 0)
        return saida;
    return Comando::Protegido(Nome, [&] {
        const TConfiguracaoBanco banco = config.isEmpty() ? TConfiguracaoBanco{} : TConfiguracaoBanco::Ler(config);
        TSession sessao;
        Comando::AbrirSessao(sessao, pasta, config);
        const TResumoExportacao r = Exportacao::Exportar(sessao, args.at(1).trimmed(), args.at(2), args.at(3), banco.Senha);
        QTextStream saida(stdout);
        saida << QStringLiteral("Contagem %1 da empresa %2: %3 linha(s) exportada(s).")
                     .arg(args.at(2).trimmed(), args.at(1).trimmed())
                     .arg(r.Linhas)
              << '\n';
        for (const QString &arquivo : r.Arquivos)
            saida << "  " << QDir::toNativeSeparators(arquivo) << '\n';
        return 0;
    });
}

} // namespace ComandoExportar
