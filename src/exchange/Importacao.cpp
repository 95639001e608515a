#include "Importacao.h"

#include "BackendTroca.h"
#include "Dialect.h"
#include "EngineError.h"
#include "ErroTroca.h"
#include "Session.h"
#include "SqliteBackend.h"
#include "TabelaParadox.h"
#include "TableAppender.h"
#include "Tabelas.h"
#include "TiposParadox.h"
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

struct TFonte
{
    QString Alias;
    TTableDef Def;
    QString Arquivo;
    std::unique_ptr<TTabelaParadox> Tabela;
    QList<int> Posicoes; // source field of each of ours
};

// Every table's rows replaced by the source's, in the caller's transaction,
// through the engine's appender: ids as the program's own writes take them
// (never one a deleted row had: a station may still hold it), values
// converted and texts' widths checked as the engine does.
QList<TTabelaImportada> Trocar(std::vector<TFonte> &fontes, TSession &sessao,
                               const std::function<void(const QString &, int, int)> &progresso)
{
    QList<TTabelaImportada> resumo;
    for (TFonte &f : fontes) {
        const QString alias = TDialect::NormalizeAlias(f.Alias);
        const QString tabela = TDialect::NormalizeTable(f.Def.Name);
        QStringList nomes;
        for (const TFieldDef &campo : std::as_const(f.Def.Fields))
            nomes << campo.Name;
        // Made first: it keeps the ids of the rows the delete takes.
        TTableAppender linhas(sessao, alias, tabela, nomes);
        sessao.Backend().Execute({QStringLiteral("DELETE FROM %1").arg(sessao.Backend().Dialect().TableRef(alias, tabela)), {}});
        // a key field cannot hold a blank: the server refuses it, and a row without its key cannot be found
        QSet<QString> chave;
        for (const TIndexDef &indice : std::as_const(f.Def.Indexes))
            if (indice.Primary)
                chave.unite(QSet<QString>(indice.Fields.cbegin(), indice.Fields.cend()));
        const int total = f.Tabela->Registros();
        int passo = qMax(1, total / 100);
        QVariantList valores;
        for (int n = 0; n < total; ++n) {
            const QVariantList registro = f.Tabela->Registro(n);
            valores.clear();
            for (qsizetype i = 0; i < f.Def.Fields.size(); ++i) {
                const QVariant &v = registro.at(f.Posicoes.at(i));
                if (v.isNull() && chave.contains(f.Def.Fields.at(i).Name))
                    throw ETroca(QStringLiteral("%1, linha %2, campo \"%3\": em branco, mas é chave da tabela e não pode ficar vazio")
                                     .arg(QDir::toNativeSeparators(f.Arquivo))
                                     .arg(n + 1)
                                     .arg(f.Def.Fields.at(i).Name));
                valores << v;
            }
            try {
                linhas.Append(valores);
            } catch (const Exception &e) {
                throw ETroca(QStringLiteral("%1, linha %2: %3").arg(QDir::toNativeSeparators(f.Arquivo)).arg(n + 1).arg(e.Message()));
            }
            if (progresso && ((n + 1) % passo == 0 || n + 1 == total))
                progresso(f.Def.Name, n + 1, total);
        }
        linhas.Commit();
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
        throw ETroca(QStringLiteral("%1: falta a pasta Sistemas da unidade de origem").arg(QDir::toNativeSeparators(origem)));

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
                throw ETroca(onde + QStringLiteral(" não existe na tabela"));
            const char tipo = f.Tabela->Campos().at(achado).Tipo;
            if (!TiposParadox::Serve(campo, tipo))
                throw ETroca(onde + QStringLiteral(" é %1; esperado %2").arg(TiposParadox::Nome(tipo), TiposParadox::Nome(campo)));
            f.Posicoes << achado;
        }
        fontes.push_back(std::move(f));
    }

    // Our tables where the drive or server lacks them; creating is not undone.
    for (const TFonte &f : fontes)
        if (!destino.TableDef(f.Alias, f.Def.Name))
            destino.CreateTable(f.Alias, f.Def);

    if (!destino.Backend().Dialect().FilesInAliasDirectories()) {
        // One server, one transaction: all or nothing already.
        TTransactionGuard guarda(destino);
        QList<TTabelaImportada> resumo = Trocar(fontes, destino, progresso);
        guarda.Commit();
        if (gravada)
            *gravada = true;
        return resumo;
    }

    // The drive's files are changed by a connection of our own, the only
    // one on them, so that they commit together.
    QList<TTrocaSqlite::TArquivo> arquivos;
    QHash<QString, TTableDef> tabelas;
    for (const TFonte &f : fontes) {
        const QString alias = TDialect::NormalizeAlias(f.Alias);
        if (std::none_of(arquivos.cbegin(), arquivos.cend(), [&](const TTrocaSqlite::TArquivo &a) { return a.Alias == alias; }))
            arquivos << TTrocaSqlite::TArquivo{alias, QDir(destino.AliasPath(alias)).filePath(QString::fromLatin1(TSqliteBackend::FileName))};
        if (const auto guardada = destino.TableDef(alias, f.Def.Name))
            tabelas.insert(TBackendTroca::Chave(alias, f.Def.Name), *guardada);
    }
    const QString principal = QFileInfo(arquivos.constFirst().Caminho).dir().absoluteFilePath(QStringLiteral("../tavo-importacao.sqlite"));
    destino.Close();
    QList<TTabelaImportada> resumo;
    try {
        TSession troca;
        for (const TTrocaSqlite::TArquivo &a : std::as_const(arquivos))
            troca.AddStandardAlias(a.Alias, destino.AliasPath(a.Alias), QString());
        troca.SetBackendFactory([&] { return std::make_unique<TBackendTroca>(QDir::cleanPath(principal), arquivos, tabelas); });
        troca.Open();
        TTransactionGuard guarda(troca);
        resumo = Trocar(fontes, troca, progresso);
        try {
            guarda.Commit();
        } catch (const EDBEngineError &e) {
            throw ETroca(QStringLiteral("não foi possível gravar a importação: %1").arg(e.Message()));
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
