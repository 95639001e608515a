/*
 * Copies the tables of a Paradox data drive into a session's storage. Importar finds each table of
 * Tabelas::Todas under the source's Sistemas folder by case-insensitive names and opens it. It
 * maps each of our fields to a source field of a compatible type and fails before any write if one
 * is missing or unsuitable. It then creates absent tables. Inside one transaction it empties each
 * target table and inserts every source record through the backend's dialect, reporting progress.
 * It returns each table's name, source file and record count.
 */
#include "Importacao.h"

#include "Dialect.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "PxLib.h"
#include "Session.h"
#include "TabelaParadox.h"
#include "Tabelas.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// A child of `pasta` named `nome` in any case; empty when there is none.
QString Filho(const QString &pasta, const QString &nome, QDir::Filters tipo)
{
    const QDir dir(pasta);
    // Listing the entries and comparing names lets SISTEMAS or sistemas match on a case-sensitive
    // filesystem; the first match in the listing wins.
    for (const QString &n : dir.entryList(tipo | QDir::NoDotAndDotDot))
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return QString();
}

// Maps an alias to its directory name through Tabelas::Diretorios, ignoring case; an unknown alias
// gives an empty string.
QString Diretorio(const QString &alias)
{
    for (const Tabelas::TDiretorio &d : Tabelas::Diretorios())
        if (d.Alias.compare(alias, Qt::CaseInsensitive) == 0)
            return d.Diretorio;
    return QString();
}

// Which Paradox field types can feed each of ours. Text comes only from alpha, and memos also from
// either memo blob. Dates come only from date. Float and currency take any numeric type,
// autoincrement included. Every other pairing is refused.
bool TipoServe(TFieldType nosso, char deles)
{
    switch (nosso) {
    case TFieldType::ftString:
        return deles == pxfAlpha;
    case TFieldType::ftMemo:
        return deles == pxfAlpha || deles == pxfMemoBLOb || deles == pxfFmtMemoBLOb;
    case TFieldType::ftDate:
        return deles == pxfDate;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return deles == pxfNumber || deles == pxfCurrency || deles == pxfShort || deles == pxfLong || deles == pxfAutoInc;
    }
    return false;
}

// Describes our field's type for the mismatch message, with the size for strings, as in
// alfanumérico de 30.
QString NomeTipo(const TFieldDef &f)
{
    switch (f.DataType) {
    case TFieldType::ftString:
        return QStringLiteral("alfanumérico de %1").arg(f.Size);
    case TFieldType::ftMemo:
        return QStringLiteral("memorando");
    case TFieldType::ftDate:
        return QStringLiteral("data");
    case TFieldType::ftFloat:
        return QStringLiteral("número");
    case TFieldType::ftCurrency:
        return QStringLiteral("monetário");
    }
    return QString();
}

// One source table ready for import: its target alias, our definition, the source file and its
// open reader.
struct TFonte
{
    QString Alias;
    TTableDef Def;
    QString Arquivo;
    std::unique_ptr<TTabelaParadox> Tabela;
    QList<int> Posicoes; // source field of each of ours
};

} // namespace

namespace Importacao {

QList<TTabelaImportada> Importar(const QString &origem, TSession &destino, bool contagens,
                                 const std::function<void(const QString &, int, int)> &progresso)
{
    const QString sistemas = Filho(origem, QStringLiteral("Sistemas"), QDir::Dirs);
    if (sistemas.isEmpty())
        throw EDados(QStringLiteral("%1: falta a pasta Sistemas da unidade de origem").arg(QDir::toNativeSeparators(origem)));

    // Every table is opened and its fields checked before anything is written.
    std::vector<TFonte> fontes;
    for (const auto &[alias, def] : Tabelas::Todas()) {
        // The two count tables are left out entirely unless contagens is set: they are not read,
        // created, emptied or filled.
        const bool contagem = def.Name == QLatin1String("TAB_INVC") || def.Name == QLatin1String("TAB_INVI");
        if (contagem && !contagens)
            continue;
        TFonte f;
        f.Alias = alias;
        f.Def = def;
        const QString dir = Filho(sistemas, Diretorio(alias), QDir::Dirs);
        f.Arquivo = dir.isEmpty() ? QString() : Filho(dir, def.Name + QStringLiteral(".DB"), QDir::Files);
        // When the folder or file is not found, the path is still built from the expected names,
        // so the file passed to Abrir, and named in any error, is the one looked for.
        if (f.Arquivo.isEmpty())
            f.Arquivo = (dir.isEmpty() ? QDir(sistemas).filePath(Diretorio(alias)) : dir) + QLatin1Char('/') + def.Name
                        + QStringLiteral(".DB");
        f.Tabela = TTabelaParadox::Abrir(f.Arquivo);
        for (const TFieldDef &campo : def.Fields) {
            int achado = -1;
            // When several source fields match by name ignoring case, the last one wins, as the
            // loop does not stop at the first.
            for (qsizetype i = 0; i < f.Tabela->Campos().size(); ++i)
                if (f.Tabela->Campos().at(i).Nome.compare(campo.Name, Qt::CaseInsensitive) == 0)
                    achado = int(i);
            const QString onde = QStringLiteral("%1: campo \"%2\"").arg(QDir::toNativeSeparators(f.Arquivo), campo.Name);
            if (achado < 0)
                throw EDados(onde + QStringLiteral(" não existe na tabela"));
            const char tipo = f.Tabela->Campos().at(achado).Tipo;
            if (!TipoServe(campo.DataType, tipo))
                throw EDados(onde + QStringLiteral(" é %1; esperado %2").arg(TTabelaParadox::NomeTipo(tipo), NomeTipo(campo)));
            f.Posicoes << achado;
        }
        fontes.push_back(std::move(f));
    }

    // Our tables where the drive or server lacks them; creating is not undone.
    for (const TFonte &f : fontes)
        if (!destino.TableDef(f.Alias, f.Def.Name))
            destino.CreateTable(f.Alias, f.Def);

    QList<TTabelaImportada> resumo;
    TBackend &banco = destino.Backend();
    const TDialect &dialeto = banco.Dialect();
    // One transaction covers the deletes and inserts of every table, so a failure on any row
    // commits none of them, while tables created above stay created.
    TTransactionGuard guarda(destino);
    for (TFonte &f : fontes) {
        const QString ref = dialeto.TableRef(TDialect::NormalizeAlias(f.Alias), TDialect::NormalizeTable(f.Def.Name));
        // Every existing target row is removed first, so an import replaces the table's contents
        // rather than merging into them.
        banco.Execute({QStringLiteral("DELETE FROM %1").arg(ref), {}});
        QStringList colunas;
        QStringList marcas;
        for (qsizetype i = 0; i < f.Def.Fields.size(); ++i) {
            colunas << TDialect::QuoteIdent(f.Def.Fields.at(i).Name);
            marcas << dialeto.Placeholder(int(i));
        }
        // One parameterized statement per table, with the columns in our field order and
        // placeholders numbered from 0 by the dialect.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(ref, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        // a key field cannot hold a blank: the server refuses it, and a row without its key cannot be found
        QSet<QString> chave;
        // Fields of any primary index form the key set checked for nulls below.
        for (const TIndexDef &indice : std::as_const(f.Def.Indexes))
            if (indice.Primary)
                chave.unite(QSet<QString>(indice.Fields.cbegin(), indice.Fields.cend()));
        const int total = f.Tabela->Registros();
        // Progress is reported about every hundredth of the table and at the last record: 2500
        // records give passo 25, and fewer than 100 give passo 1, reporting each record.
        int passo = qMax(1, total / 100);
        for (int n = 0; n < total; ++n) {
            const QVariantList registro = f.Tabela->Registro(n);
            QVariantList valores;
            valores.reserve(f.Def.Fields.size());
            for (qsizetype i = 0; i < f.Def.Fields.size(); ++i) {
                const TFieldDef &campo = f.Def.Fields.at(i);
                // Posicoes maps our field i to its source column, fixed when the fields were
                // checked.
                QVariant v = registro.at(f.Posicoes.at(i));
                if (v.isNull() && chave.contains(campo.Name))
                    throw EDados(QStringLiteral("%1, linha %2, campo \"%3\": em branco, mas é chave da tabela e não pode ficar vazio")
                                     .arg(QDir::toNativeSeparators(f.Arquivo))
                                     .arg(n + 1)
                                     .arg(campo.Name));
                // A string longer than its declared size is refused rather than truncated; a size
                // of 0 skips this check.
                if (campo.DataType == TFieldType::ftString && campo.Size > 0 && v.toString().size() > campo.Size)
                    throw EDados(QStringLiteral("%1, linha %2, campo \"%3\": valor com %4 caracteres não cabe no campo de %5")
                                     .arg(QDir::toNativeSeparators(f.Arquivo))
                                     .arg(n + 1)
                                     .arg(campo.Name)
                                     .arg(v.toString().size())
                                     .arg(campo.Size));
                // Dates become the dialect's storage form and any numeric source value becomes a
                // double; nulls pass through unchanged.
                if (campo.DataType == TFieldType::ftDate && v.isValid() && !v.isNull())
                    v = dialeto.DateToStorage(v.toDate());
                else if ((campo.DataType == TFieldType::ftFloat || campo.DataType == TFieldType::ftCurrency) && !v.isNull())
                    v = v.toDouble();
                valores << v;
            }
            try {
                banco.Insert({sql, std::move(valores)});
            } catch (const EDBEngineError &e) {
                throw EDados(QStringLiteral("%1, linha %2: %3").arg(QDir::toNativeSeparators(f.Arquivo)).arg(n + 1).arg(e.Message()));
            }
            if (progresso && ((n + 1) % passo == 0 || n + 1 == total))
                progresso(f.Def.Name, n + 1, total);
        }
        // An empty table still reports once, as 0 of 0.
        if (progresso && total == 0)
            progresso(f.Def.Name, 0, 0);
        resumo << TTabelaImportada{f.Def.Name, f.Arquivo, total};
    }
    guarda.Commit();
    return resumo;
}

} // namespace Importacao
