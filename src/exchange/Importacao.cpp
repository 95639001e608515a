#include "Importacao.h"

#include "Dialect.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "PxLib.h"
#include "Session.h"
#include "SqliteBackend.h"
#include "SqliteDialect.h"
#include "TabelaParadox.h"
#include "Tabelas.h"
#include "TrocaSqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// A child of `pasta` named `nome` in any case; empty when there is none.
QString Filho(const QString &pasta, const QString &nome, QDir::Filters tipo)
{
    const QDir dir(pasta);
    for (const QString &n : dir.entryList(tipo | QDir::NoDotAndDotDot))
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return QString();
}

QString Diretorio(const QString &alias)
{
    for (const Tabelas::TDiretorio &d : Tabelas::Diretorios())
        if (d.Alias.compare(alias, Qt::CaseInsensitive) == 0)
            return d.Diretorio;
    return QString();
}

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

struct TFonte
{
    QString Alias;
    TTableDef Def;
    QString Arquivo;
    std::unique_ptr<TTabelaParadox> Tabela;
    QList<int> Posicoes; // source field of each of ours
};

// Statements on the destination, whichever connection runs them.
struct TEscrita
{
    std::function<qint64(const QString &, const QVariantList &)> Executar;
    std::function<QVariant(const QString &)> Valor;
};

// Every table's rows replaced by the source's, in the caller's transaction.
// Ids as the program's own writes take them: the first row the id the
// table's rule hands out, never one a deleted row had (a station may still
// hold it), the rest numbered after it by the database.
QList<TTabelaImportada> Trocar(std::vector<TFonte> &fontes, const TDialect &dialeto, const TEscrita &escrita,
                               const std::function<void(const QString &, int, int)> &progresso)
{
    QList<TTabelaImportada> resumo;
    for (TFonte &f : fontes) {
        const QString alias = TDialect::NormalizeAlias(f.Alias);
        const QString tabela = TDialect::NormalizeTable(f.Def.Name);
        const QString ref = dialeto.TableRef(alias, tabela);
        for (const QString &preparo : dialeto.PrepareIdsStatements(alias, tabela))
            escrita.Executar(preparo, {});
        escrita.Executar(QStringLiteral("DELETE FROM %1").arg(ref), {});
        QStringList colunas;
        QStringList marcas;
        for (qsizetype i = 0; i < f.Def.Fields.size(); ++i) {
            colunas << TDialect::QuoteIdent(f.Def.Fields.at(i).Name);
            marcas << dialeto.Placeholder(int(i));
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(ref, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        const QString proximoId = dialeto.NextIdStatement(alias, tabela);
        const QString sqlComId = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(ref, (colunas + QStringList{dialeto.RecordIdColumn()}).join(QStringLiteral(", ")),
                                          (marcas + QStringList{dialeto.Placeholder(int(marcas.size()))}).join(QStringLiteral(", ")));
        // a key field cannot hold a blank: the server refuses it, and a row without its key cannot be found
        QSet<QString> chave;
        for (const TIndexDef &indice : std::as_const(f.Def.Indexes))
            if (indice.Primary)
                chave.unite(QSet<QString>(indice.Fields.cbegin(), indice.Fields.cend()));
        const int total = f.Tabela->Registros();
        int passo = qMax(1, total / 100);
        for (int n = 0; n < total; ++n) {
            const QVariantList registro = f.Tabela->Registro(n);
            QVariantList valores;
            valores.reserve(f.Def.Fields.size() + 1);
            for (qsizetype i = 0; i < f.Def.Fields.size(); ++i) {
                const TFieldDef &campo = f.Def.Fields.at(i);
                QVariant v = registro.at(f.Posicoes.at(i));
                if (v.isNull() && chave.contains(campo.Name))
                    throw EDados(QStringLiteral("%1, linha %2, campo \"%3\": em branco, mas é chave da tabela e não pode ficar vazio")
                                     .arg(QDir::toNativeSeparators(f.Arquivo))
                                     .arg(n + 1)
                                     .arg(campo.Name));
                if (campo.DataType == TFieldType::ftString && campo.Size > 0 && v.toString().size() > campo.Size)
                    throw EDados(QStringLiteral("%1, linha %2, campo \"%3\": valor com %4 caracteres não cabe no campo de %5")
                                     .arg(QDir::toNativeSeparators(f.Arquivo))
                                     .arg(n + 1)
                                     .arg(campo.Name)
                                     .arg(v.toString().size())
                                     .arg(campo.Size));
                if (campo.DataType == TFieldType::ftDate && v.isValid() && !v.isNull())
                    v = dialeto.DateToStorage(v.toDate());
                else if ((campo.DataType == TFieldType::ftFloat || campo.DataType == TFieldType::ftCurrency) && !v.isNull())
                    v = v.toDouble();
                valores << v;
            }
            try {
                if (n == 0 && !proximoId.isEmpty()) {
                    valores << escrita.Valor(proximoId).toLongLong();
                    escrita.Executar(sqlComId, valores);
                } else {
                    escrita.Executar(sql, valores);
                }
            } catch (const EDBEngineError &e) {
                throw EDados(QStringLiteral("%1, linha %2: %3").arg(QDir::toNativeSeparators(f.Arquivo)).arg(n + 1).arg(e.Message()));
            }
            if (progresso && ((n + 1) % passo == 0 || n + 1 == total))
                progresso(f.Def.Name, n + 1, total);
        }
        if (progresso && total == 0)
            progresso(f.Def.Name, 0, 0);
        resumo << TTabelaImportada{f.Def.Name, f.Arquivo, total};
    }
    return resumo;
}

} // namespace

namespace Importacao {

QList<TTabelaImportada> Importar(const QString &origem, TSession &destino, bool contagens,
                                 const std::function<void(const QString &, int, int)> &progresso, bool *gravada)
{
    const QString sistemas = Filho(origem, QStringLiteral("Sistemas"), QDir::Dirs);
    if (sistemas.isEmpty())
        throw EDados(QStringLiteral("%1: falta a pasta Sistemas da unidade de origem").arg(QDir::toNativeSeparators(origem)));

    // Every table is opened and its fields checked before anything is written.
    std::vector<TFonte> fontes;
    for (const auto &[alias, def] : Tabelas::Todas()) {
        const bool contagem = def.Name == QLatin1String("TAB_INVC") || def.Name == QLatin1String("TAB_INVI");
        if (contagem && !contagens)
            continue;
        TFonte f;
        f.Alias = alias;
        f.Def = def;
        const QString dir = Filho(sistemas, Diretorio(alias), QDir::Dirs);
        f.Arquivo = dir.isEmpty() ? QString() : Filho(dir, def.Name + QStringLiteral(".DB"), QDir::Files);
        if (f.Arquivo.isEmpty())
            f.Arquivo = (dir.isEmpty() ? QDir(sistemas).filePath(Diretorio(alias)) : dir) + QLatin1Char('/') + def.Name
                        + QStringLiteral(".DB");
        f.Tabela = TTabelaParadox::Abrir(f.Arquivo);
        for (const TFieldDef &campo : def.Fields) {
            int achado = -1;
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

    const TDialect &dialeto = destino.Backend().Dialect();
    if (!dynamic_cast<const TSqliteDialect *>(&dialeto)) {
        // One server, one transaction: all or nothing already.
        TBackend &banco = destino.Backend();
        TEscrita escrita{[&](const QString &sql, const QVariantList &valores) { return banco.Execute({sql, valores}); },
                         [&](const QString &sql) { return banco.Select({sql, {}}).Rows.value(0).value(0); }};
        TTransactionGuard guarda(destino);
        QList<TTabelaImportada> resumo = Trocar(fontes, dialeto, escrita, progresso);
        guarda.Commit();
        if (gravada)
            *gravada = true;
        return resumo;
    }

    // The drive's files are changed by a connection of our own, the only
    // one on them, so that they commit together.
    QList<TTrocaSqlite::TArquivo> arquivos;
    for (const TFonte &f : fontes) {
        const QString alias = TDialect::NormalizeAlias(f.Alias);
        if (std::none_of(arquivos.cbegin(), arquivos.cend(), [&](const TTrocaSqlite::TArquivo &a) { return a.Alias == alias; }))
            arquivos << TTrocaSqlite::TArquivo{alias, QDir(destino.AliasPath(alias)).filePath(QString::fromLatin1(TSqliteBackend::FileName))};
    }
    const QString principal = QFileInfo(arquivos.constFirst().Caminho).dir().absoluteFilePath(QStringLiteral("../tavo-importacao.sqlite"));
    destino.Close();
    QList<TTabelaImportada> resumo;
    try {
        const TSqliteDialect sqlite; // the session's went with its connection
        TTrocaSqlite troca(QDir::cleanPath(principal), arquivos);
        troca.Iniciar();
        TEscrita escrita{[&](const QString &sql, const QVariantList &valores) { return troca.Executar(sql, valores); },
                         [&](const QString &sql) { return troca.Valor(sql); }};
        resumo = Trocar(fontes, sqlite, escrita, progresso);
        try {
            troca.Gravar();
        } catch (const EDBEngineError &e) {
            throw EDados(QStringLiteral("não foi possível gravar a importação: %1").arg(e.Message()));
        }
        if (gravada)
            *gravada = true;
    } catch (...) {
        try {
            destino.Open();
        } catch (const EDBEngineError &) {
            // the failure above is the one to report
        }
        throw;
    }
    destino.Open();
    return resumo;
}

} // namespace Importacao
