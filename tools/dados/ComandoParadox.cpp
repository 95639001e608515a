#include "ComandoParadox.h"

#include "Comando.h"
#include "ErroDados.h"
#include "ParadoxCsv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const char *const TextoUso =
    "Uso: tavo-dados paradox ARQUIVO.DB [SAIDA.csv]\n"
    "\n"
    "  Grava a tabela Paradox ARQUIVO.DB (versões 3 a 7, todos os tipos de campo, memorandos\n"
    "  e binários do .MB ao lado) como CSV: UTF-8, \";\" entre os campos, vírgula decimal,\n"
    "  datas dd/mm/aaaa, binários em base64. Sem SAIDA, na saída padrão. Os textos são lidos\n"
    "  na página de código da tabela; tabelas protegidas são lidas sem pedir a senha.\n";

const QString Nome = QStringLiteral("paradox");

} // namespace

namespace ComandoParadox {

int Executar(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(2);
    if (Comando::PediuAjuda(args, TextoUso))
        return 0;
    if (args.isEmpty() || args.size() > 2)
        return Comando::Uso(Nome, QStringLiteral("são esperados ARQUIVO.DB e, opcionalmente, SAIDA.csv"), TextoUso);
    return Comando::Protegido(Nome, [&] {
        if (args.size() == 1) {
            QFile saida;
            if (!saida.open(stdout, QIODevice::WriteOnly))
                return Comando::Falha(Nome, QStringLiteral("não foi possível escrever na saída padrão"));
            ParadoxCsv::Gravar(args.at(0), saida);
            return 0;
        }
        // The CSV appears whole or not at all.
        QSaveFile saida(args.at(1));
        if (!saida.open(QIODevice::WriteOnly))
            return Comando::Falha(Nome, QStringLiteral("não foi possível criar %1: %2")
                                            .arg(QDir::toNativeSeparators(args.at(1)), saida.errorString()));
        const int registros = ParadoxCsv::Gravar(args.at(0), saida);
        if (!saida.commit())
            return Comando::Falha(Nome, QStringLiteral("não foi possível gravar %1: %2")
                                            .arg(QDir::toNativeSeparators(args.at(1)), saida.errorString()));
        QTextStream(stdout) << QStringLiteral("%1 registro(s) de %2 gravados em %3.")
                                   .arg(registros)
                                   .arg(QDir::toNativeSeparators(args.at(0)), QDir::toNativeSeparators(args.at(1)))
                            << '\n';
        return 0;
    });
}

} // namespace ComandoParadox
