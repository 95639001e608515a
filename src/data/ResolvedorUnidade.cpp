#include "ResolvedorUnidade.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Only A to Z name a drive; anything else ("." or "/") must never turn into
// a path of its own.
bool Letra_Valida(const QString &letra)
{
    if (letra.size() != 1)
        return false;
    const char16_t c = letra.front().unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool Pasta_Existe(const QString &caminho)
{
    return QFileInfo(caminho).isDir();
}

} // namespace

TResolvedorUnidade::TResolvedorUnidade(const QString &pastaUnidades)
    : m_pasta(pastaUnidades.isEmpty() ? QString() : QDir::cleanPath(QDir(pastaUnidades).absolutePath()))
{
}

TResolvedorUnidade TResolvedorUnidade::DoAmbiente(const QProcessEnvironment &ambiente)
{
#ifdef Q_OS_WIN
    Q_UNUSED(ambiente);
    return TResolvedorUnidade(QString());
#else
    const QString pasta = ambiente.value(QStringLiteral("TAVO_UNIDADES"));
    return TResolvedorUnidade(pasta.isEmpty() ? PastaPadrao(ambiente) : pasta);
#endif
}

QString TResolvedorUnidade::PastaPadrao(const QProcessEnvironment &ambiente)
{
    // A relative XDG_DATA_HOME is invalid and ignored.
    QString dados = ambiente.value(QStringLiteral("XDG_DATA_HOME"));
    if (dados.isEmpty() || QDir::isRelativePath(dados)) {
        QString casa = ambiente.value(QStringLiteral("HOME"));
        if (casa.isEmpty())
            casa = QDir::homePath();
        dados = casa + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(dados + QStringLiteral("/TavoInventario/unidades"));
}

QString TResolvedorUnidade::Raiz(const QString &letra) const
{
    if (!Letra_Valida(letra))
        return QString();
    if (m_pasta.isEmpty()) {
        const QString raiz = letra + QStringLiteral(":/");
        return Pasta_Existe(raiz) ? raiz : QString();
    }
    const QDir pasta(m_pasta);
    for (const QString &nome : {letra, letra.toUpper()})
        if (Pasta_Existe(pasta.filePath(nome)))
            return pasta.filePath(nome);
    return QString();
}

TUnidadeResolvida TResolvedorUnidade::Resolver(const QString &argumentoUnidade, const QString &argumentoEmpresa) const
{
    const QString letra = argumentoUnidade.left(1);
    if (const QString raiz = Raiz(letra); !raiz.isEmpty())
        return {letra, raiz, QString()};
    const QString x = QStringLiteral("X");
    if (const QString raiz = Raiz(x); !raiz.isEmpty())
        return {x, raiz, QString()};
    if (argumentoEmpresa.isEmpty())
        return {QString(), QString(), QStringLiteral("Não foi encontrado o diretório X:\\.")};
    return {QString(), QString(),
            QStringLiteral("Não foi encontrado o diretório ") + letra + QStringLiteral(":\\ especificado no Atalho")};
}
