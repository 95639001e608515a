/*
 * Parses and checks a Paradox .DB header from its first bytes before any record is read. Ler first
 * rejects bytes whose type, block-size and version bytes are out of range. It then reads the sizes
 * and counts and checks each one against the header length, the file size and the others. The
 * field list is built from the type and size pairs and the NUL-terminated names that follow them.
 * TamanhoDeclarado lets a caller learn from the first Minimo bytes how much to read before calling
 * Ler.
 */
#include "CabecalhoParadox.h"

#include "ErroTroca.h"
#include "PxLib.h"
#include "TiposParadox.h"

namespace {

// Little-endian: the bytes 0x34, 0x12 at p give 0x1234. The caller guarantees p + 1 lies within
// `b`.
int Le16(const QByteArray &b, int p)
{
    return int(quint8(b.at(p))) | int(quint8(b.at(p + 1))) << 8;
}

quint32 Le32(const QByteArray &b, int p)
{
    // The low half is at p and the high half at p + 2.
    return quint32(Le16(b, p)) | quint32(Le16(b, p + 2)) << 16;
}

[[noreturn]] void Corrompido(const QString &problema)
{
    throw ETroca(QStringLiteral("cabeçalho corrompido: %1").arg(problema));
}

const QString NaoEParadox = QStringLiteral("arquivo corrompido ou que não é uma tabela Paradox");

} // namespace

namespace CabecalhoParadox {

int TamanhoDeclarado(const QByteArray &inicio)
{
    // Returns 0 when the bytes are too few to hold the size, so a caller can tell it has no size
    // yet.
    return inicio.size() < Minimo ? 0 : Le16(inicio, 0x02);
}

TCabecalhoParadox Ler(const QByteArray &inicio, qint64 tamanhoArquivo)
{
    if (inicio.size() < Minimo || tamanhoArquivo < Minimo)
        throw ETroca(NaoEParadox);
    TCabecalhoParadox c;
    const int tipoArquivo = quint8(inicio.at(0x04));
    const int kb = quint8(inicio.at(0x05));
    const int versaoId = quint8(inicio.at(0x39));
    // These range checks come before any length is trusted, so bytes that are not a table fail
    // with the generic message.
    if (tipoArquivo > 8 || versaoId < 3 || versaoId > 12 || kb < 1 || kb > 32)
        throw ETroca(NaoEParadox);
    if (tipoArquivo != pxfFileTypIndexDB && tipoArquivo != pxfFileTypNonIndexDB)
        throw ETroca(QStringLiteral("não é uma tabela Paradox (.DB), mas um índice"));
    // Version bytes map as follows: up to 3 gives 30, 4 gives 35, 5 to 9 give 40, 10 and 11 give
    // 50, and 12 gives 70.
    c.Versao = versaoId <= 3 ? 30 : versaoId == 4 ? 35 : versaoId <= 9 ? 40 : versaoId <= 11 ? 50 : 70;
    c.TamanhoRegistro = Le16(inicio, 0x00);
    c.TamanhoCabecalho = Le16(inicio, 0x02);
    c.TamanhoBloco = kb * 1024;
    c.Registros = int(Le32(inicio, 0x06));
    c.Blocos = Le16(inicio, 0x0c);
    c.PrimeiroBloco = Le16(inicio, 0x0e);
    const int campos = Le16(inicio, 0x21);

    // The declared header must fit in the file and in the bytes given, since every later offset is
    // bounded by it.
    if (c.TamanhoCabecalho > tamanhoArquivo)
        Corrompido(QStringLiteral("diz ter %1 bytes, mas o arquivo tem %2").arg(c.TamanhoCabecalho).arg(tamanhoArquivo));
    if (inicio.size() < c.TamanhoCabecalho)
        throw ETroca(NaoEParadox);
    if (campos < 1 || campos > 255)
        Corrompido(QStringLiteral("%1 campos").arg(campos));
    // From version 4 a data header with the code page and the key follows the common one.
    const int infoCampos = c.Versao >= 40 ? 0x78 : 0x58;
    const int tamanhoNomeTabela = c.Versao >= 70 ? 261 : 79;
    // Skips the type and size pairs (2 bytes per field), then 4 bytes, then 4 bytes per field and
    // the table name, to reach the field names. With version 40 and 3 fields: 120 + 6 + 4 + 12 +
    // 79 = 221.
    int p = infoCampos + campos * 2 + 4 + campos * 4 + tamanhoNomeTabela;
    if (p > c.TamanhoCabecalho)
        Corrompido(QStringLiteral("%1 campos não cabem em %2 bytes").arg(campos).arg(c.TamanhoCabecalho));
    if (c.Versao >= 40)
        c.CodePage = Le16(inicio, 0x6a);
    c.Chave = Le32(inicio, 0x25);
    // When the first key slot holds this value, the key is read from the data header in version 4
    // and later, and is 0 before that.
    if (c.Chave == 0xff00ff00u)
        c.Chave = c.Versao >= 40 ? Le32(inicio, 0x5c) : 0;

    int soma = 0;
    for (int i = 0; i < campos; ++i) {
        // Each name must end with a NUL inside the header, so no name reads past the bytes that
        // were checked.
        const qsizetype fim = inicio.indexOf('\0', p);
        if (fim < 0 || fim >= c.TamanhoCabecalho)
            Corrompido(QStringLiteral("o nome do campo %1 passa do fim do cabeçalho").arg(i + 1));
        TCampoParadox f;
        f.Nome = QString::fromLatin1(inicio.constData() + p, fim - p);
        p = int(fim) + 1;
        f.Tipo = inicio.at(infoCampos + i * 2);
        const int tamanho = quint8(inicio.at(infoCampos + i * 2 + 1));
        f.Tamanho = TiposParadox::Largura(f.Tipo, tamanho);
        // Largura returns 0 for a type and size pair it does not know, so an unknown field is
        // refused by number and name.
        if (f.Tamanho == 0)
            Corrompido(QStringLiteral("campo %1 (\"%2\"): %3 de tamanho %4 não existe")
                           .arg(i + 1)
                           .arg(f.Nome, TiposParadox::Nome(f.Tipo))
                           .arg(tamanho));
        // In a BCD field the size byte holds the number of decimals.
        f.Decimais = f.Tipo == pxfBCD ? tamanho : 0;
        soma += f.Tamanho;
        c.Campos << f;
    }
    // The field widths must add up to the record size, so every field's offset within a record
    // stays inside it.
    if (soma != c.TamanhoRegistro)
        Corrompido(QStringLiteral("registro de %1 bytes, mas os campos somam %2").arg(c.TamanhoRegistro).arg(soma));
    // Six bytes of each block are not records, matching RegistrosPorBloco. Since every width is
    // nonzero, the record size is at least 1 and RegistrosPorBloco never divides by zero or yields
    // 0.
    if (c.TamanhoRegistro > c.TamanhoBloco - 6)
        Corrompido(QStringLiteral("registro de %1 bytes não cabe num bloco de %2").arg(c.TamanhoRegistro).arg(c.TamanhoBloco));
    // For example, a 10240-byte file with a 2048-byte header and 2048-byte blocks has room for
    // (10240 - 2048) / 2048 = 4 blocks.
    const qint64 cabem = (tamanhoArquivo - c.TamanhoCabecalho) / c.TamanhoBloco;
    if (c.Blocos > cabem)
        Corrompido(QStringLiteral("%1 blocos de dados, mas o arquivo só tem espaço para %2").arg(c.Blocos).arg(cabem));
    // The product is taken in qint64 so it cannot overflow. Registros turns negative when the
    // stored 32-bit count is 2^31 or more, which is why the message prints the raw unsigned count.
    const qint64 comportam = qint64(c.Blocos) * c.RegistrosPorBloco();
    if (c.Registros < 0 || c.Registros > comportam)
        Corrompido(QStringLiteral("%1 registros, mas os blocos de dados só comportam %2")
                       .arg(qint64(Le32(inicio, 0x06)))
                       .arg(comportam));
    // A table with records must name a first block, and that block must be among the blocks
    // counted.
    if (c.PrimeiroBloco > c.Blocos || (c.Registros > 0 && c.PrimeiroBloco == 0))
        Corrompido(QStringLiteral("primeiro bloco de dados %1 de %2").arg(c.PrimeiroBloco).arg(c.Blocos));
    return c;
}

} // namespace CabecalhoParadox
