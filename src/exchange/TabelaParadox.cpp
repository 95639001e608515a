#include "TabelaParadox.h"

#include "CabecalhoParadox.h"
#include "ErroTroca.h"
#include "TiposParadox.h"
#include "ValorParadox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "PxLib.h"

#include <cstring>

using ValorParadox::Recodificar;

namespace {

// Paradox counts days from 1 January of year 1; the Julian day of that date is 1721426.
constexpr qint64 DiaZero = 1721425;
constexpr qint64 MsPorDia = 86400000;

void ErroPx(pxdoc_t *, int tipo, const char *mensagem, void *dados)
{
    if (tipo != PX_Warning && dados)
        *static_cast<QString *>(dados) = QString::fromLocal8Bit(mensagem).trimmed();
}

QByteArray NomeCodec(int codePage)
{
    // A header without a code page was written by DOS Paradox in the US code page.
    return "CP" + QByteArray::number(codePage > 0 ? codePage : 437);
}

// The .MB beside a .DB, whatever the case of its name.
QString ArquivoMemo(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    const QDir dir = info.dir();
    for (const QString &nome : dir.entryList(QDir::Files))
        if (QFileInfo(nome).completeBaseName().compare(info.completeBaseName(), Qt::CaseInsensitive) == 0
            && QFileInfo(nome).suffix().compare(QLatin1String("MB"), Qt::CaseInsensitive) == 0)
            return dir.filePath(nome);
    return QString();
}

quint32 Le32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 | quint32(quint8(p[3])) << 24;
}

int Le16(const char *p)
{
    return int(quint8(p[0])) | int(quint8(p[1])) << 8;
}

} // namespace

TTabelaParadox::~TTabelaParadox()
{
    if (m_doc) {
        PX_close(m_doc);
        PX_delete(m_doc);
    }
}

void TTabelaParadox::Falhar(const QString &problema) const
{
    QString texto = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_arquivo), problema);
    if (!m_erro.isEmpty())
        texto += QStringLiteral(" (%1)").arg(m_erro);
    throw ETroca(texto);
}

std::unique_ptr<TTabelaParadox> TTabelaParadox::Abrir(const QString &arquivo, const TLeituraParadox &leitura)
{
    std::unique_ptr<TTabelaParadox> t(new TTabelaParadox);
    t->m_arquivo = arquivo;
    const QFileInfo info(arquivo);
    if (!info.exists())
        t->Falhar(QStringLiteral("tabela não encontrada"));
    t->m_leitura = std::make_unique<QFile>(arquivo);
    if (!info.isFile() || !t->m_leitura->open(QIODevice::ReadOnly))
        t->Falhar(QStringLiteral("não foi possível ler a tabela"));
    t->LerCabecalho(leitura);
    t->LerBlocos();
    return t;
}

void TTabelaParadox::LerCabecalho(const TLeituraParadox &leitura)
{
    QByteArray inicio = m_leitura->read(CabecalhoParadox::Minimo);
    const int declarado = CabecalhoParadox::TamanhoDeclarado(inicio);
    if (declarado > inicio.size() && declarado <= m_leitura->size())
        inicio += m_leitura->read(declarado - inicio.size());
    TCabecalhoParadox c;
    try {
        c = CabecalhoParadox::Ler(inicio, m_leitura->size());
    } catch (const ETroca &e) {
        Falhar(e.Message());
    }
    m_tamanhoRegistro = c.TamanhoRegistro;
    m_tamanhoCabecalho = c.TamanhoCabecalho;
    m_tamanhoBloco = c.TamanhoBloco;
    m_registros = c.Registros;
    m_codePage = c.CodePage;
    m_versao = c.Versao;
    m_chave = c.Chave;
    m_primeiroBloco = c.PrimeiroBloco;
    if (leitura.CodePage > 0) {
        m_codec = NomeCodec(leitura.CodePage);
        QByteArray teste;
        if (!Recodificar(m_codec, "UTF-8", QByteArrayLiteral("a"), teste))
            Falhar(QStringLiteral("página de código %1 desconhecida").arg(leitura.CodePage));
    } else {
        m_codec = NomeCodec(c.CodePage);
    }
    if (!leitura.Senha.isEmpty() && m_chave != 0
        && quint32(px_passwd_checksum(leitura.Senha.toLatin1().constData())) != m_chave)
        Falhar(QStringLiteral("a senha não é a da tabela"));
    bool temMemo = false;
    for (TCampoParadox f : std::as_const(c.Campos)) {
        const QByteArray nome = f.Nome.toLatin1();
        f.Nome = ValorParadox::Texto(m_codec, nome.constData(), int(nome.size()));
        temMemo = temMemo || TiposParadox::NoMemorando(f.Tipo);
        m_campos << f;
    }
    if (temMemo)
        m_memo = ArquivoMemo(m_arquivo);
}

// Follows the chain of data blocks once, so that every record has a known
// place; a chain that loops, leaves the file or holds fewer records than the
// header says is refused here.
void TTabelaParadox::LerBlocos()
{
    QByteArray cabeca(256, '\0');
    const int blocos = int((m_leitura->size() - m_tamanhoCabecalho) / m_tamanhoBloco);
    QList<bool> visto(blocos + 1, false);
    int numero = m_primeiroBloco;
    int total = 0;
    const int porBloco = (m_tamanhoBloco - 6) / m_tamanhoRegistro;
    while (numero != 0 && total < m_registros) {
        if (numero > blocos)
            Falhar(QStringLiteral("a cadeia de blocos de dados aponta para o bloco %1, mas o arquivo tem %2").arg(numero).arg(blocos));
        if (visto[numero])
            Falhar(QStringLiteral("a cadeia de blocos de dados volta ao bloco %1").arg(numero));
        visto[numero] = true;
        // the head lies in the block's first 256 bytes, the unit of the cipher
        if (!m_leitura->seek(m_tamanhoCabecalho + qint64(numero - 1) * m_tamanhoBloco)
            || m_leitura->read(cabeca.data(), 256) != 256)
            Falhar(QStringLiteral("não foi possível ler o bloco de dados %1").arg(numero));
        if (m_chave != 0) {
            auto *u = reinterpret_cast<unsigned char *>(cabeca.data());
            px_decrypt_db_block(u, u, m_chave, 256, ulong(numero));
        }
        const int proximo = Le16(cabeca.constData());
        const int adicionais = qint16(Le16(cabeca.constData() + 4));
        int quantos = 0;
        if (adicionais >= 0) {
            if (adicionais % m_tamanhoRegistro != 0 || adicionais / m_tamanhoRegistro + 1 > porBloco)
                Falhar(QStringLiteral("bloco de dados %1 corrompido: %2 bytes de registros").arg(numero).arg(adicionais + m_tamanhoRegistro));
            quantos = adicionais / m_tamanhoRegistro + 1;
        }
        if (quantos > 0)
            m_blocos << TBloco{numero, total, quantos};
        total += quantos;
        numero = proximo;
    }
    if (total < m_registros)
        Falhar(QStringLiteral("o cabeçalho anuncia %1 registros, mas os blocos de dados têm %2").arg(m_registros).arg(total));
}

const char *TTabelaParadox::Bloco(int indice)
{
    if (m_blocoLido != indice) {
        const int numero = m_blocos.at(indice).Numero;
        m_bloco.resize(m_tamanhoBloco);
        m_blocoLido = -1;
        if (!m_leitura->seek(m_tamanhoCabecalho + qint64(numero - 1) * m_tamanhoBloco)
            || m_leitura->read(m_bloco.data(), m_tamanhoBloco) != m_tamanhoBloco)
            Falhar(QStringLiteral("não foi possível ler o bloco de dados %1").arg(numero));
        if (m_chave != 0) {
            auto *u = reinterpret_cast<unsigned char *>(m_bloco.data());
            px_decrypt_db_block(u, u, m_chave, ulong(m_tamanhoBloco), ulong(numero));
        }
        m_blocoLido = indice;
    }
    return m_bloco.constData();
}

std::unique_ptr<TTabelaParadox> TTabelaParadox::Criar(const QString &arquivo, const QList<TCampoParadox> &campos,
                                                      const QString &senha, int codePage)
{
    std::unique_ptr<TTabelaParadox> t(new TTabelaParadox);
    t->m_arquivo = arquivo;
    t->m_campos = campos;
    t->m_codec = NomeCodec(codePage);
    t->m_doc = PX_new3(ErroPx, nullptr, nullptr, nullptr, &t->m_erro);
    if (!t->m_doc)
        t->Falhar(QStringLiteral("sem memória para criar a tabela"));
    PX_set_parameter(t->m_doc, "warning", "false");
    // pxlib takes over the field list and frees it with the table.
    auto *defs = static_cast<pxfield_t *>(t->m_doc->malloc(t->m_doc, sizeof(pxfield_t) * size_t(campos.size()), "campos"));
    bool temMemo = false;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        QByteArray nome;
        if (!Recodificar("UTF-8", t->m_codec, campos.at(i).Nome.toUtf8(), nome))
            t->Falhar(QStringLiteral("nome de campo fora da página de código: %1").arg(campos.at(i).Nome));
        defs[i].px_fname = static_cast<char *>(t->m_doc->malloc(t->m_doc, size_t(nome.size()) + 1, "nome"));
        std::memcpy(defs[i].px_fname, nome.constData(), size_t(nome.size()) + 1);
        defs[i].px_ftype = campos.at(i).Tipo;
        defs[i].px_flen = campos.at(i).Tamanho;
        defs[i].px_fdc = campos.at(i).Decimais;
        temMemo = temMemo || TiposParadox::NoMemorando(campos.at(i).Tipo);
    }
    if (PX_create_file(t->m_doc, defs, int(campos.size()), QFile::encodeName(arquivo).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(t->m_doc);
        t->m_doc = nullptr;
        t->Falhar(QStringLiteral("não foi possível criar a tabela"));
    }
    t->m_doc->px_head->px_doscodepage = codePage;
    // The name in the header is the table's, without a temporary suffix.
    const QByteArray nomeTabela = (QFileInfo(arquivo).fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".DB")).toLatin1();
    PX_set_parameter(t->m_doc, "tablename", nomeTabela.constData());
    if (!senha.isEmpty()) {
        t->m_senha = senha.toLatin1();
        if (PX_set_parameter(t->m_doc, "password", t->m_senha.constData()) < 0)
            t->Falhar(QStringLiteral("não foi possível proteger a tabela com a senha"));
    }
    if (temMemo) {
        const QString memo = QFileInfo(arquivo).dir().filePath(QFileInfo(arquivo).completeBaseName() + QStringLiteral(".MB"));
        if (PX_set_blob_file(t->m_doc, QFile::encodeName(memo).constData()) < 0)
            t->Falhar(QStringLiteral("não foi possível criar o arquivo de memorandos %1").arg(QDir::toNativeSeparators(memo)));
    }
    t->m_erro.clear();
    return t;
}

// A memo or blob: the record keeps its first bytes and a 10-byte pointer
// (offset and index in the .MB, size, modification number); a short value
// lives in the record alone.
QVariant TTabelaParadox::LerMemo(int campo, const char *registro, int n)
{
    const TCampoParadox &c = m_campos.at(campo);
    const int leader = c.Tamanho - 10;
    const char *ponteiro = registro + leader;
    const quint32 tamanho = Le32(ponteiro + 4);
    const quint32 deslocamento = Le32(ponteiro) & 0xffffff00u;
    const bool grafico = c.Tipo == pxfGraphic;
    QByteArray bytes;
    if (tamanho == 0) {
        return QVariant();
    } else if (tamanho <= quint32(leader) && (deslocamento == 0 || c.Tipo != pxfFmtMemoBLOb)) {
        bytes = QByteArray(registro, int(tamanho));
    } else {
        const quint32 indice = Le32(ponteiro) & 0xffu;
        const QString onde = QStringLiteral("registro %1, campo \"%2\"").arg(n + 1).arg(c.Nome);
        const QByteArray &mb = Memorandos(onde);
        const auto falharMb = [&] { Falhar(QStringLiteral("%1: arquivo de memorandos corrompido").arg(onde)); };
        if (deslocamento == 0 || qint64(deslocamento) + 12 > mb.size())
            falharMb();
        const char tipoBloco = mb.at(deslocamento);
        qint64 dados = 0;
        qint64 comprimento = tamanho;
        if (tipoBloco == 2) {
            // One blob in its own block, after a 9-byte head (17 for graphics, whose size counts 8 more).
            dados = qint64(deslocamento) + (grafico ? 17 : 9);
            if (grafico)
                comprimento -= 8;
        } else if (tipoBloco == 3) {
            // Several small blobs in one block: a table of 5-byte pointers, offsets in 16-byte units.
            const qint64 entrada = qint64(deslocamento) + 12 + qint64(indice) * 5;
            if (entrada + 5 > mb.size())
                falharMb();
            dados = qint64(deslocamento) + qint64(quint8(mb.at(entrada))) * 16;
        } else {
            falharMb();
        }
        if (comprimento < 0 || dados + comprimento > mb.size())
            falharMb();
        bytes = mb.mid(dados, comprimento);
    }
    if (c.Tipo == pxfFmtMemoBLOb)
        return ValorParadox::TextoFormatado(m_codec, bytes);
    if (c.Tipo == pxfMemoBLOb)
        return ValorParadox::Texto(m_codec, bytes.constData(), int(bytes.size()));
    return bytes;
}

// The .MB, read whole on the first memo that lives there; a protected
// table's is ciphered in 256-byte chunks.
const QByteArray &TTabelaParadox::Memorandos(const QString &onde)
{
    if (!m_memoLido) {
        if (m_memo.isEmpty())
            Falhar(QStringLiteral("%1: falta o arquivo de memorandos (.MB)").arg(onde));
        QFile f(m_memo);
        if (!f.open(QIODevice::ReadOnly))
            Falhar(QStringLiteral("não foi possível ler o arquivo de memorandos %1").arg(QDir::toNativeSeparators(m_memo)));
        m_memoDados = f.readAll();
        if (m_chave != 0) {
            auto *u = reinterpret_cast<unsigned char *>(m_memoDados.data());
            px_decrypt_mb_block(u, u, m_chave, ulong(m_memoDados.size()) & ~0xfful);
        }
        m_memoLido = true;
    }
    return m_memoDados;
}

int TTabelaParadox::Registros() const
{
    return m_doc ? PX_get_num_records(m_doc) : m_registros;
}

int TTabelaParadox::CodePage() const
{
    return m_doc ? m_doc->px_head->px_doscodepage : m_codePage;
}

int TTabelaParadox::Versao() const
{
    return m_doc ? m_doc->px_head->px_fileversion : m_versao;
}

bool TTabelaParadox::Criptografada() const
{
    return m_doc ? m_doc->px_head->px_encryption != 0 : m_chave != 0;
}

QVariantList TTabelaParadox::Registro(int n)
{
    if (!m_leitura || n < 0 || n >= m_registros)
        Falhar(QStringLiteral("registro %1 fora da tabela de %2").arg(n + 1).arg(m_registros));
    // records are read in order: the block of the last one usually serves
    int indice = m_blocoLido;
    if (indice < 0 || n < m_blocos.at(indice).Primeiro || n >= m_blocos.at(indice).Primeiro + m_blocos.at(indice).Quantos) {
        const auto it = std::upper_bound(m_blocos.cbegin(), m_blocos.cend(), n,
                                         [](int r, const TBloco &b) { return r < b.Primeiro; });
        indice = int(it - m_blocos.cbegin()) - 1;
    }
    const char *registro = Bloco(indice) + 6 + qsizetype(n - m_blocos.at(indice).Primeiro) * m_tamanhoRegistro;
    QVariantList r;
    r.reserve(m_campos.size());
    int inicio = 0;
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        const TCampoParadox &c = m_campos.at(i);
        if (TiposParadox::NoMemorando(c.Tipo))
            r << LerMemo(int(i), registro + inicio, n);
        else
            r << ValorParadox::Ler(c.Tipo, registro + inicio, c.Tamanho, c.Decimais, m_codec);
        inicio += c.Tamanho;
    }
    return r;
}

void TTabelaParadox::Inserir(const QVariantList &valores, int linha)
{
    m_erro.clear();
    QList<QByteArray> textos; // alive until pxlib has copied them
    textos.reserve(m_campos.size());
    auto **dados = static_cast<pxval_t **>(m_doc->malloc(m_doc, sizeof(pxval_t *) * size_t(m_campos.size()), "registro"));
    std::memset(static_cast<void *>(dados), 0, sizeof(pxval_t *) * size_t(m_campos.size()));
    const auto liberar = [&] {
        for (qsizetype i = 0; i < m_campos.size(); ++i)
            if (dados[i])
                m_doc->free(m_doc, dados[i]);
        m_doc->free(m_doc, dados);
    };
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        MAKE_PXVAL(m_doc, dados[i]);
        pxval_t *v = dados[i];
        const TCampoParadox &c = m_campos.at(i);
        const QVariant valor = i < valores.size() ? valores.at(i) : QVariant();
        v->type = c.Tipo;
        if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())) {
            v->isnull = 1;
            continue;
        }
        switch (c.Tipo) {
        case pxfAlpha:
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb: {
            QByteArray bytes = valor.typeId() == QMetaType::QByteArray ? valor.toByteArray() : QByteArray();
            if (bytes.isEmpty() && !Recodificar("UTF-8", m_codec, valor.toString().toUtf8(), bytes)) {
                liberar();
                Falhar(QStringLiteral("linha %1, campo \"%2\": texto com caracteres fora da página de código %3")
                           .arg(linha)
                           .arg(c.Nome, QString::fromLatin1(m_codec)));
            }
            if (c.Tipo == pxfAlpha && bytes.size() > c.Tamanho) {
                liberar();
                Falhar(QStringLiteral("linha %1, campo \"%2\": valor com %3 caracteres não cabe no campo de %4")
                           .arg(linha)
                           .arg(c.Nome)
                           .arg(bytes.size())
                           .arg(c.Tamanho));
            }
            textos << bytes;
            v->value.str.val = textos.last().data();
            v->value.str.len = int(textos.last().size());
            break;
        }
        case pxfBCD:
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic:
        case pxfBytes:
            textos << (valor.typeId() == QMetaType::QByteArray ? valor.toByteArray() : valor.toString().toLatin1());
            v->value.str.val = textos.last().data();
            v->value.str.len = int(textos.last().size());
            break;
        case pxfDate:
            v->value.lval = long(valor.toDate().toJulianDay() - DiaZero);
            break;
        case pxfTime:
            v->value.lval = valor.toTime().msecsSinceStartOfDay();
            break;
        case pxfTimestamp: {
            const QDateTime dt = valor.toDateTime();
            v->value.dval = double((dt.date().toJulianDay() - DiaZero) * MsPorDia + dt.time().msecsSinceStartOfDay());
            break;
        }
        case pxfLogical:
            v->value.lval = valor.toBool() ? 1 : 0;
            break;
        case pxfShort:
        case pxfLong:
        case pxfAutoInc:
            v->value.lval = long(valor.toLongLong());
            break;
        default:
            v->value.dval = valor.toDouble();
            break;
        }
    }
    const int r = PX_insert_record(m_doc, dados);
    liberar();
    if (r < 0)
        Falhar(QStringLiteral("linha %1: não foi possível gravar o registro").arg(linha));
}
