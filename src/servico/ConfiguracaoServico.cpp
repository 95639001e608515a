/*
 * Reads the [SERVICO] section of a settings file into a TConfiguracaoServico. Optional keys that
 * are absent keep the struct's defaults. The first bad value throws EDados, prefixed with the
 * file's name.
 */
#include "ConfiguracaoServico.h"

#include "Bibliot.h"
#include "ErroDados.h"

#include <QDir>
#include <QFileInfo>

TConfiguracaoServico TConfiguracaoServico::Ler(const QString &arquivoIni)
{
    const QString secao = QStringLiteral("SERVICO");
    const QString nome = QFileInfo(arquivoIni).fileName();
    // Every value is trimmed, so a key holding only spaces counts as missing.
    const auto ler = [&](const char *chave) { return Ler_Ini_De(arquivoIni, secao, QString::fromLatin1(chave), QString()).trimmed(); };
    TConfiguracaoServico c;
    c.Acesso = ler("ACESSO");
    if (c.Acesso.isEmpty())
        throw EDados(QStringLiteral("%1: falta ACESSO (o código de acesso da loja) na seção [SERVICO]").arg(nome));
    const QString endereco = ler("ENDERECO");
    if (!endereco.isEmpty() && !c.Endereco.setAddress(endereco))
        throw EDados(QStringLiteral("%1: ENDERECO \"%2\" inválido na seção [SERVICO]").arg(nome, endereco));
    const QString porta = ler("PORTA");
    if (!porta.isEmpty()) {
        bool ok = false;
        const int valor = porta.toInt(&ok);
        // Only 1 to 65535 pass, so the cast below keeps the value; "0", "70000" and "80a" throw.
        if (!ok || valor <= 0 || valor > 65535)
            throw EDados(QStringLiteral("%1: PORTA \"%2\" inválida na seção [SERVICO]").arg(nome, porta));
        c.Porta = quint16(valor);
    }
    // Relative paths are read beside the settings file.
    const QDir pasta = QFileInfo(arquivoIni).absoluteDir();
    const QString certificado = ler("CERTIFICADO");
    const QString chave = ler("CHAVE");
    if (certificado.isEmpty() != chave.isEmpty())
        throw EDados(QStringLiteral("%1: CERTIFICADO e CHAVE vão juntos na seção [SERVICO]").arg(nome));
    if (!certificado.isEmpty()) {
        // An absolute path stays as written. A relative one such as "cert.pem", beside
        // /etc/loja/tavo.ini, becomes /etc/loja/cert.pem.
        c.Certificado = pasta.absoluteFilePath(certificado);
        c.Chave = pasta.absoluteFilePath(chave);
    }
    return c;
}
