/*
 * Runs the paradox command: takes the --pagina-codigo and --senha options off the arguments, then
 * has ParadoxCsv::Gravar read the Paradox table. The output is CSV on standard output, or the file
 * SAIDA through the writer TSheetWriter::ForFile builds for that name. Only the file case prints a
 * record count, since otherwise standard output carries the table itself.
 */
#include "ComandoParadox.h"

#include "CsvWriter.h"
#include "ParadoxCsv.h"
#include "SheetWriter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Splits "OPCAO VALOR" off `args`; false with `problema` set when the value is missing.
bool Separar(QStringList &args, const QString &opcao, QString &valor, QString &problema)
{
    // Only the first occurrence of the option is taken; the option and its value are removed
    // together, so what remains are the positional arguments.
    const qsizetype i = args.indexOf(opcao);
    if (i < 0)
        return true;
    if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
        problema = QStringLiteral("falta o valor de %1").arg(opcao);
        return false;
    }
    valor = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

} // namespace

namespace ComandoParadox {

const char *const Uso =
    "Uso: tavo-dados paradox ARQUIVO.DB [SAIDA.csv|SAIDA.xlsx] [--pagina-codigo NNN] [--senha SENHA]\n"
    "\n"
    "  Grava a tabela Paradox ARQUIVO.DB (versões 3 a 7, todos os tipos de campo, memorandos\n"
    "  e binários do .MB ao lado) como CSV: UTF-8, \";\" entre os campos, vírgula decimal,\n"
    "  datas dd/mm/aaaa, binários em base64, campos em branco vazios; SAIDA.xlsx, como planilha\n"
    "  do Excel (textos como texto, números como números, datas como datas). Sem SAIDA, na saída\n"
    "  padrão. Os textos são lidos na página de código da tabela, ou na NNN dada (850, 1252...)\n"
    "  quando a tabela não diz a sua ou diz a errada. Tabelas protegidas são lidas sem a senha;\n"
    "  dada a SENHA, ela é conferida com a da tabela.\n";

int Executar(Comando::TChamada &c)
{
    QStringList args = c.Args;
    QString pagina;
    TLeituraParadox leitura;
    QString problema;
    // || stops at the first failure, so `problema` names the first option that lacks a value.
    if (!Separar(args, QStringLiteral("--pagina-codigo"), pagina, problema)
        || !Separar(args, QStringLiteral("--senha"), leitura.Senha, problema))
        return c.Uso(problema);
    if (!pagina.isEmpty()) {
        bool ok = false;
        // Must be a whole number above zero: "850" passes, "0" or "abc" is a usage error.
        leitura.CodePage = pagina.toInt(&ok);
        if (!ok || leitura.CodePage <= 0)
            return c.Uso(QStringLiteral("página de código inválida: %1").arg(pagina));
    }
    // Counted after the options are removed: one argument writes to standard output, two to a
    // file.
    if (args.isEmpty() || args.size() > 2)
        return c.Uso(QStringLiteral("são esperados ARQUIVO.DB e, opcionalmente, SAIDA.csv"));
    if (args.size() == 1) {
        QFile saida;
        if (!saida.open(stdout, QIODevice::WriteOnly))
            return c.Falha(QStringLiteral("não foi possível escrever na saída padrão"));
        // A pipe feeds a program, which wants no byte-order mark.
        TCsvWriter csv(&saida, false);
        ParadoxCsv::Gravar(args.at(0), csv, leitura);
        return 0;
    }
    // The file appears whole or not at all.
    QSaveFile saida(args.at(1));
    if (!saida.open(QIODevice::WriteOnly))
        return c.Falha(QStringLiteral("não foi possível criar %1: %2").arg(QDir::toNativeSeparators(args.at(1)), saida.errorString()));
    const auto planilha = TSheetWriter::ForFile(args.at(1), &saida);
    // If Gravar throws, commit is never reached and QSaveFile discards its temporary file when
    // destroyed, leaving SAIDA as it was.
    const int registros = ParadoxCsv::Gravar(args.at(0), *planilha, leitura);
    if (!saida.commit())
        return c.Falha(QStringLiteral("não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(args.at(1)), saida.errorString()));
    QTextStream(stdout) << QStringLiteral("%1 registro(s) de %2 gravados em %3.")
                               .arg(registros)
                               .arg(QDir::toNativeSeparators(args.at(0)), QDir::toNativeSeparators(args.at(1)))
                        << '\n';
    return 0;
}

} // namespace ComandoParadox
