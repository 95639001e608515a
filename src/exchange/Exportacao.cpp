/*
 * Exports one stock count, identified by company and six-digit number, from the N_ESTOQUE alias.
 * Its header row and its lines ordered by "Sequencia" are read with SQL built here. A .csv or
 * .xlsx target receives only the lines, written through QSaveFile. Any other target is treated as
 * a folder: both Paradox tables are written into a fresh temporary folder inside it, then renamed
 * out one by one. Any failure removes what was moved, the temporary folder, and the target folder
 * if this call created it.
 */
#include "Exportacao.h"

#include "ErroTroca.h"
#include "Session.h"
#include "SheetWriter.h"
#include "Tabelas.h"
#include "TiposParadox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <optional>

namespace {

// Doubles inner quotes for an SQL literal: O'Neil becomes 'O''Neil'.
QString Quoted(const QString &valor)
{
    QString t = valor;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Lists every field of the definition under the correlation name, as Tab_invc."Codigo da Empresa",
// in definition order, which is also the column order of the rows read.
QString Lista(const TTableDef &def, const QString &correlacao)
{
    QStringList campos;
    for (const TFieldDef &f : def.Fields)
        campos << correlacao + QStringLiteral(".\"") + f.Name + QLatin1Char('"');
    return campos.join(QStringLiteral(", "));
}

// `onde` is inserted as it stands, so callers pass values through Quoted. Any table other than
// TAB_INVC gets the Tab_invi correlation.
TResultSet Ler(TSession &sessao, const TTableDef &def, const QString &onde, const QString &ordem = QString())
{
    const QString correlacao = def.Name == QLatin1String("TAB_INVC") ? QStringLiteral("Tab_invc") : QStringLiteral("Tab_invi");
    QString sql = QStringLiteral("select %1 from \":N_ESTOQUE:%2\" %2 where %3").arg(Lista(def, correlacao), correlacao, onde);
    if (!ordem.isEmpty())
        sql += QStringLiteral(" order by ") + correlacao + QStringLiteral(".\"") + ordem + QLatin1Char('"');
    return sessao.Select(sql, QStringLiteral("N_ESTOQUE"));
}

// Each value as its field's type: codes as text whatever the database gave.
QVariant ComoCampo(const TFieldDef &campo, const QVariant &valor)
{
    if (valor.isNull())
        return QVariant();
    switch (campo.DataType) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        return valor.toString();
    case TFieldType::ftDate:
        return valor.toDate();
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return valor.toDouble();
    }
    // Types not listed, and values of the listed types once converted, keep what the database gave
    // except for the conversions above.
    return valor;
}

// QSaveFile writes to a temporary file, so `saida` is replaced only by commit. Once one WriteLine
// fails, `ok` stops the later writes and the error is reported once.
void GravarPlanilha(const TTableDef &def, const TResultSet &linhas, const QString &saida)
{
    QSaveFile f(saida);
    if (!f.open(QIODevice::WriteOnly))
        throw ETroca(QStringLiteral("não foi possível criar %1: %2").arg(QDir::toNativeSeparators(saida), f.errorString()));
    const auto planilha = TSheetWriter::ForFile(saida, &f);
    QStringList nomes;
    for (const TFieldDef &c : def.Fields)
        nomes << c.Name;
    bool ok = planilha->WriteLine(nomes);
    QVariantList valores;
    for (const QVariantList &linha : linhas.Rows) {
        valores.clear();
        for (qsizetype i = 0; i < linha.size(); ++i)
            valores << (i < def.Fields.size() ? ComoCampo(def.Fields.at(i), linha.at(i)) : linha.at(i));
        ok = ok && planilha->WriteLine(valores);
    }
    ok = ok && planilha->Finish();
    if (!ok)
        throw ETroca(QStringLiteral("não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(saida), planilha->Error()));
    if (!f.commit())
        throw ETroca(QStringLiteral("não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(saida), f.errorString()));
}

void GravarParadox(const QString &arquivo, const TTableDef &def, const TResultSet &linhas, const QString &senha)
{
    auto tabela = TTabelaParadox::Criar(arquivo, TiposParadox::Campos(def), senha);
    // n is the 1-based row number, used both in the error message and by Inserir.
    int n = 0;
    for (const QVariantList &linha : linhas.Rows) {
        ++n;
        // pxlib points a protected table's long memo at the wrong place in the .MB.
        for (qsizetype i = 0; i < def.Fields.size(); ++i)
            if (!senha.isEmpty() && def.Fields.at(i).DataType == TFieldType::ftMemo && linha.at(i).toString().size() > TiposParadox::LarguraMemo)
                throw ETroca(QStringLiteral("tabela %1, linha %2, campo \"%3\": mais de %4 caracteres não cabem na tabela protegida")
                                 .arg(def.Name)
                                 .arg(n)
                                 .arg(def.Fields.at(i).Name)
                                 .arg(TiposParadox::LarguraMemo));
        tabela->Inserir(linha, n);
    }
}

} // namespace

namespace Exportacao {

TResumoExportacao Exportar(TSession &sessao, const QString &empresa, const QString &numero, const QString &saida,
                           const QString &senha)
{
    bool ok = false;
    // Only 1 to 999999 is accepted, and the key is padded to six digits: " 42 " gives "000042".
    const qint64 n = numero.trimmed().toLongLong(&ok);
    if (!ok || n <= 0 || n > 999999)
        throw ETroca(QStringLiteral("número de contagem inválido: \"%1\"").arg(numero));
    const QString chave = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    const TTableDef cab = Tabelas::Tab_Invc();
    const TTableDef lin = Tabelas::Tab_Invi();
    const TResultSet cabecalho = Ler(sessao, cab,
                                     QStringLiteral("(Tab_invc.\"Numero do Lancamento\" = %1) and (Tab_invc.\"Codigo da Empresa\" = %2)")
                                         .arg(Quoted(chave), Quoted(empresa)));
    // A count with no header row is missing; having no lines is allowed and exports an empty
    // table.
    if (cabecalho.Rows.isEmpty())
        throw ETroca(QStringLiteral("contagem %1 da empresa %2 não encontrada").arg(chave, empresa));
    const TResultSet linhas = Ler(sessao, lin,
                                  QStringLiteral("(Tab_invi.\"Numero do Lancamento\" = %1) and (Tab_invi.\"Codigo da Empresa\" = %2)")
                                      .arg(Quoted(chave), Quoted(empresa)),
                                  QStringLiteral("Sequencia"));
    TResumoExportacao r;
    r.Linhas = int(linhas.Rows.size());
    // A spreadsheet target gets the lines alone, and none of the folder handling below applies.
    if (saida.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) || TSheetWriter::IsXlsx(saida)) {
        GravarPlanilha(lin, linhas, saida);
        r.Arquivos << saida;
        return r;
    }

    const QDir pasta(saida);
    // A dangling link at a table's name counts as taken too.
    for (const QString &nome : {QStringLiteral("TAB_INVC"), QStringLiteral("TAB_INVI")})
        for (const QString &existente : pasta.entryList(QDir::Files | QDir::System | QDir::Hidden))
            if (QFileInfo(existente).completeBaseName().compare(nome, Qt::CaseInsensitive) == 0)
                throw ETroca(QStringLiteral("%1 já existe; escolha uma pasta sem as tabelas de contagem")
                                 .arg(QDir::toNativeSeparators(pasta.filePath(existente))));
    // Remembered so that cleanup removes only a folder this call created; rmdir removes it only
    // when it is empty.
    const bool criouPasta = !pasta.exists();
    if (criouPasta && !QDir().mkpath(saida))
        throw ETroca(QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(saida)));
    const auto semPasta = [&] {
        if (criouPasta)
            QDir().rmdir(saida);
    };
    // Written in a folder of our own, made exclusively beside the tables
    // (nothing another user placed there is written through), then moved to
    // names that must still be free; a failure leaves nothing.
    std::optional<QTemporaryDir> temporaria(std::in_place, pasta.filePath(QStringLiteral(".tavo-exportar-XXXXXX")));
    if (!temporaria->isValid()) {
        const QString motivo = temporaria->errorString();
        temporaria.reset();
        semPasta();
        throw ETroca(QStringLiteral("não foi possível gravar na pasta %1: %2").arg(QDir::toNativeSeparators(saida), motivo));
    }
    const QDir feita(temporaria->path());
    // Only ETroca is caught here; its message has the temporary path swapped for the target
    // folder.
    try {
        GravarParadox(feita.filePath(QStringLiteral("TAB_INVC.DB")), cab, cabecalho, senha);
        GravarParadox(feita.filePath(QStringLiteral("TAB_INVI.DB")), lin, linhas, senha);
    } catch (const ETroca &e) {
        temporaria.reset();
        semPasta();
        // The temporary folder means nothing to the operator.
        QString m = e.Message();
        // Both the native and the Qt forms of the path are replaced, since the message may hold
        // either.
        m.replace(QDir::toNativeSeparators(feita.path()), QDir::toNativeSeparators(pasta.path())).replace(feita.path(), pasta.path());
        throw ETroca(m);
    }
    for (const QString &nome : {QStringLiteral("TAB_INVC.DB"), QStringLiteral("TAB_INVC.MB"), QStringLiteral("TAB_INVI.DB")}) {
        const QString final = pasta.filePath(nome);
        // Never over anything, a link included: Qt's rename does not replace.
        if (QFile::exists(feita.filePath(nome)) && !QFile::rename(feita.filePath(nome), final)) {
            // Files already moved out are removed, so a failed move leaves none of the new tables.
            for (const QString &movido : std::as_const(r.Arquivos))
                QFile::remove(movido);
            temporaria.reset();
            semPasta();
            throw ETroca(QStringLiteral("não foi possível gravar %1").arg(QDir::toNativeSeparators(final)));
        }
        // Only regular files that reached their final name are reported as written.
        if (QFileInfo(final).isFile())
            r.Arquivos << final;
    }
    // On return the temporary folder, now empty of the moved files, is deleted along with its
    // object.
    return r;
}

} // namespace Exportacao
