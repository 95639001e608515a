/*
 * Reads and writes Paradox .DB tables through pxlib, converting each field between pxlib's values
 * and QVariant. Abrir opens an existing table and Criar makes a new one. Both return a
 * TTabelaParadox that owns the pxlib document, and they keep the field list and the code page used
 * to convert text. Registro converts one record, reading memos and blobs straight from the .MB
 * file, which is loaded once and cached. Inserir converts one row back and appends it. Every error
 * goes through Falhar, which adds pxlib's last message and throws EDados.
 */
#include "TabelaParadox.h"

#include "ErroDados.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include "PxLib.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// Paradox counts days from 1 January of year 1; the Julian day of that date is 1721426.
constexpr qint64 DiaZero = 1721425;
constexpr qint64 MsPorDia = 86400000;

// pxlib's error handler: it stores the message in the QString handed over as user data (m_erro),
// so Falhar can add it; warnings are ignored.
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

// Recodes bytes with iconv; false when a character has no place in `para`.
// The descriptors are kept: a table recodes every text of every row.
bool Recodificar(const QByteArray &de, const QByteArray &para, const QByteArray &entrada, QByteArray &saida)
{
    struct TAbertos : QHash<QByteArray, iconv_t>
    {
        ~TAbertos()
        {
            for (iconv_t cd : std::as_const(*this))
                iconv_close(cd);
        }
    };
    static thread_local TAbertos abertos;
    const QByteArray chave = de + '>' + para;
    auto it = abertos.find(chave);
    if (it == abertos.end()) {
        // A failed open is not cached, so the same pair is tried again on the next call.
        iconv_t novo = iconv_open(para.constData(), de.constData());
        if (novo == reinterpret_cast<iconv_t>(-1))
            return false;
        it = abertos.insert(chave, novo);
    }
    iconv_t cd = it.value();
    // Resets the descriptor's shift state, so a conversion that failed before does not affect this
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Room for four output bytes per input byte plus slack, e.g. 10 input bytes get 56 bytes. A
    // conversion that runs out of room, or meets a character with no place in the target, makes
    // iconv return -1, and the function returns false.
    saida.resize(entrada.size() * 4 + 16);
    char *in = const_cast<char *>(entrada.constData());
    size_t inLeft = size_t(entrada.size());
    char *out = saida.data();
    size_t outLeft = size_t(saida.size());
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1))
        return false;
    // Cuts off the unused tail, so saida holds only the converted bytes.
    saida.resize(saida.size() - qsizetype(outLeft));
    return true;
}

QString Decodificar(const QByteArray &codec, const char *dados, int tamanho)
{
    QByteArray bytes(dados, tamanho);
    // Fixed-width fields are padded with NULs, so the text ends at the first one.
    const qsizetype fim = bytes.indexOf('\0');
    if (fim >= 0)
        bytes.truncate(fim);
    // Plain ASCII reads the same in every code page.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QByteArray utf8;
    if (Recodificar(codec, "UTF-8", bytes, utf8))
        return QString::fromUtf8(utf8);
    // When the conversion fails, each byte is read as Latin-1, so a text is always returned and no
    // exception is thrown.
    return QString::fromLatin1(bytes);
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
    // An empty result is not an error here; LerMemo fails only when a value actually lives in the
    // .MB.
    return QString();
}

bool UsaMemo(char tipo)
{
    return tipo == pxfMemoBLOb || tipo == pxfFmtMemoBLOb || tipo == pxfBLOb || tipo == pxfOLE || tipo == pxfGraphic;
}

// Types whose value pxlib hands over as an allocated string.
bool TextoNoValor(char tipo)
{
    return tipo == pxfAlpha || tipo == pxfBCD || tipo == pxfBytes || UsaMemo(tipo);
}

} // namespace

TTabelaParadox::~TTabelaParadox()
{
    // Close before delete; the failure paths in Abrir and Criar set m_doc to null after deleting
    // it, so the document is never released twice.
    if (m_doc) {
        PX_close(m_doc);
        PX_delete(m_doc);
    }
}

void TTabelaParadox::Falhar(const QString &problema) const
{
    QString texto = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_arquivo), problema);
    // m_erro holds the message ErroPx stored during the failing pxlib call; Abrir, Criar, Registro
    // and Inserir clear it so that an old message is not attached to a new failure.
    if (!m_erro.isEmpty())
        texto += QStringLiteral(" (%1)").arg(m_erro);
    // Everything after a call to Falhar is skipped. Inside Abrir and Criar, the unique_ptr then
    // destroys the partly built table.
    throw EDados(texto);
}

std::unique_ptr<TTabelaParadox> TTabelaParadox::Abrir(const QString &arquivo)
{
    std::unique_ptr<TTabelaParadox> t(new TTabelaParadox);
    t->m_arquivo = arquivo;
    const QFileInfo info(arquivo);
    if (!info.exists())
        t->Falhar(QStringLiteral("tabela não encontrada"));
    if (!info.isFile() || !info.isReadable())
        t->Falhar(QStringLiteral("não foi possível ler a tabela"));
    // The table's own m_erro is passed as the handler's user data, so pxlib's messages land in
    // this object.
    t->m_doc = PX_new3(ErroPx, nullptr, nullptr, nullptr, &t->m_erro);
    if (!t->m_doc)
        t->Falhar(QStringLiteral("sem memória para abrir a tabela"));
    PX_set_parameter(t->m_doc, "warning", "false");
    if (PX_open_file(t->m_doc, QFile::encodeName(arquivo).constData()) < 0) {
        // pxlib keeps no stream after a failed open.
        PX_delete(t->m_doc);
        t->m_doc = nullptr;
        t->Falhar(QStringLiteral("arquivo corrompido ou que não é uma tabela Paradox"));
    }
    // px_head is read only after a successful open.
    const pxhead_t *h = t->m_doc->px_head;
    if (h->px_filetype != pxfFileTypIndexDB && h->px_filetype != pxfFileTypNonIndexDB)
        t->Falhar(QStringLiteral("não é uma tabela Paradox (.DB), mas um índice"));
    t->m_codec = NomeCodec(h->px_doscodepage);
    bool temMemo = false;
    for (int i = 0; i < h->px_numfields; ++i) {
        const pxfield_t &f = h->px_fields[i];
        // Field names are decoded with the table's code page, e.g. a name with accents in CP850
        // becomes the matching QString.
        t->m_campos << TCampoParadox{Decodificar(t->m_codec, f.px_fname, int(std::strlen(f.px_fname))), f.px_ftype, f.px_flen,
                                     f.px_fdc};
        temMemo = temMemo || UsaMemo(f.px_ftype);
    }
    // pxlib 0.6.8 overruns its stack opening a .MB for reading, so the
    // memos are fetched from it here (LerMemo); writing one works.
    if (temMemo)
        t->m_memo = ArquivoMemo(arquivo);
    // Drops messages from opening, so they are not attached to later failures.
    t->m_erro.clear();
    return t;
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
        // A name that cannot be converted into the table's code page stops the creation, which
        // throws before PX_create_file is reached.
        if (!Recodificar("UTF-8", t->m_codec, campos.at(i).Nome.toUtf8(), nome))
            t->Falhar(QStringLiteral("nome de campo fora da página de código: %1").arg(campos.at(i).Nome));
        defs[i].px_fname = static_cast<char *>(t->m_doc->malloc(t->m_doc, size_t(nome.size()) + 1, "nome"));
        std::memcpy(defs[i].px_fname, nome.constData(), size_t(nome.size()) + 1);
        defs[i].px_ftype = campos.at(i).Tipo;
        defs[i].px_flen = campos.at(i).Tamanho;
        defs[i].px_fdc = campos.at(i).Decimais;
        temMemo = temMemo || UsaMemo(campos.at(i).Tipo);
    }
    if (PX_create_file(t->m_doc, defs, int(campos.size()), QFile::encodeName(arquivo).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(t->m_doc);
        t->m_doc = nullptr;
        t->Falhar(QStringLiteral("não foi possível criar a tabela"));
    }
    // The code page is set in the header after creation and kept as given; CodePage() reads it
    // back from here.
    t->m_doc->px_head->px_doscodepage = codePage;
    // The name in the header is the table's, without a temporary suffix.
    const QByteArray nomeTabela = (QFileInfo(arquivo).fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".DB")).toLatin1();
    PX_set_parameter(t->m_doc, "tablename", nomeTabela.constData());
    if (!senha.isEmpty()) {
        // The Latin-1 bytes of the password are kept in a member, so the buffer handed to pxlib
        // lives as long as the table.
        t->m_senha = senha.toLatin1();
        if (PX_set_parameter(t->m_doc, "password", t->m_senha.constData()) < 0)
            t->Falhar(QStringLiteral("não foi possível proteger a tabela com a senha"));
    }
    if (temMemo) {
        // The .MB takes the file's name up to its last dot, in the same folder.
        const QString memo = QFileInfo(arquivo).dir().filePath(QFileInfo(arquivo).completeBaseName() + QStringLiteral(".MB"));
        if (PX_set_blob_file(t->m_doc, QFile::encodeName(memo).constData()) < 0)
            t->Falhar(QStringLiteral("não foi possível criar o arquivo de memorandos %1").arg(QDir::toNativeSeparators(memo)));
    }
    t->m_erro.clear();
    return t;
}

namespace {

quint32 Le32(const char *p)
{
    // Little-endian: p[0] is the lowest byte.
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 | quint32(quint8(p[3])) << 24;
}

} // namespace

// A memo or blob: the record keeps its first bytes and a 10-byte pointer
// (offset and index in the .MB, size, modification number); a short value
// lives in the record alone.
QVariant TTabelaParadox::LerMemo(int campo, const QByteArray &registro, int inicio, int n)
{
    const TCampoParadox &c = m_campos.at(campo);
    // The last 10 bytes of the field hold the pointer; the bytes before them hold the start of the
    // value. For example, a field of 30 bytes has 20 such bytes, and the pointer sits at bytes 20
    // to 29 of the field.
    const int leader = c.Tamanho - 10;
    // Fails when the field is narrower than its pointer, or when it would run past the end of the
    // raw record.
    if (leader < 0 || inicio + c.Tamanho > registro.size())
        Falhar(QStringLiteral("campo \"%1\" com tamanho inválido").arg(c.Nome));
    const char *ponteiro = registro.constData() + inicio + leader;
    const quint32 tamanho = Le32(ponteiro + 4);
    const bool grafico = c.Tipo == pxfGraphic;
    QByteArray bytes;
    // A size of 0 gives a null value.
    if (tamanho == 0) {
        return QVariant();
    } else if (tamanho <= quint32(leader)) {
        bytes = registro.mid(inicio, int(tamanho));
    } else {
        // The low byte of the first word is the index; the other 24 bits are the offset, which is
        // always a multiple of 256.
        const quint32 deslocamento = Le32(ponteiro) & 0xffffff00u;
        const quint32 indice = Le32(ponteiro) & 0xffu;
        const QString onde = QStringLiteral("registro %1, campo \"%2\"").arg(n + 1).arg(c.Nome);
        if (m_memo.isEmpty())
            Falhar(QStringLiteral("%1: falta o arquivo de memorandos (.MB)").arg(onde));
        // The whole .MB is read the first time a value needs it and kept for every later record.
        if (!m_memoLido) {
            QFile f(m_memo);
            if (!f.open(QIODevice::ReadOnly))
                Falhar(QStringLiteral("não foi possível ler o arquivo de memorandos %1").arg(QDir::toNativeSeparators(m_memo)));
            m_memoDados = f.readAll();
            m_memoLido = true;
        }
        const QByteArray &mb = m_memoDados;
        const auto falharMb = [&] { Falhar(QStringLiteral("%1: arquivo de memorandos corrompido").arg(onde)); };
        // At least a 12-byte block head must fit after the offset; offset 0 is treated as corrupt.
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
        // Any block type other than 2 or 3, and any range that runs past the .MB, fails with the
        // record and field named.
        if (comprimento < 0 || dados + comprimento > mb.size())
            falharMb();
        bytes = mb.mid(dados, comprimento);
    }
    // Memo text is decoded with the table's code page; blobs, OLE and graphics come back as raw
    // bytes.
    if (c.Tipo == pxfMemoBLOb || c.Tipo == pxfFmtMemoBLOb)
        return Decodificar(m_codec, bytes.constData(), int(bytes.size()));
    return bytes;
}

int TTabelaParadox::Registros() const
{
    return PX_get_num_records(m_doc);
}

int TTabelaParadox::CodePage() const
{
    return m_doc->px_head->px_doscodepage;
}

int TTabelaParadox::Versao() const
{
    return m_doc->px_head->px_fileversion;
}

bool TTabelaParadox::Criptografada() const
{
    return m_doc->px_head->px_encryption != 0;
}

QVariantList TTabelaParadox::Registro(int n)
{
    // pxlib returns one value per field; this function frees them all at the end.
    pxval_t **valores = PX_retrieve_record(m_doc, n);
    if (!valores)
        Falhar(QStringLiteral("registro %1 ilegível: arquivo corrompido").arg(n + 1));
    m_erro.clear(); // pxlib's complaint about memos it could not reach
    QByteArray bruto;
    QVariantList r;
    int inicio = 0;
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        const pxval_t *v = valores[i];
        const char tipo = m_campos.at(i).Tipo;
        const int campoInicio = inicio;
        // Field offsets are the running sum of the field widths, e.g. widths 10 and 4 put the
        // third field at byte 14.
        inicio += m_campos.at(i).Tamanho;
        if (UsaMemo(tipo)) {
            // The raw record is fetched at most once, and only if the record has a memo or blob
            // field.
            if (bruto.isEmpty()) {
                bruto.resize(PX_get_recordsize(m_doc));
                if (!PX_get_record(m_doc, n, bruto.data()))
                    Falhar(QStringLiteral("registro %1 ilegível: arquivo corrompido").arg(n + 1));
            }
            r << LerMemo(int(i), bruto, campoInicio, n);
        } else if (v->isnull) {
            r << QVariant();
        } else {
            switch (tipo) {
            case pxfAlpha:
                r << Decodificar(m_codec, v->value.str.val, v->value.str.len);
                break;
            case pxfBCD:
                r << QString::fromLatin1(v->value.str.val, qsizetype(std::strlen(v->value.str.val)));
                break;
            case pxfBytes:
                r << QByteArray(v->value.str.val, v->value.str.len);
                break;
            case pxfDate:
                // Paradox stores a date as a day count; adding DiaZero turns it into a Julian day.
                r << QDate::fromJulianDay(qint64(v->value.lval) + DiaZero);
                break;
            case pxfTime:
                r << QTime::fromMSecsSinceStartOfDay(int(v->value.lval));
                break;
            case pxfTimestamp: {
                // A timestamp is milliseconds since the Paradox day zero: the quotient is the day
                // and the remainder is the time. For example, 2 × 86400000 + 5000 gives Julian day
                // 1721427 at 00:00:05.
                const qint64 ms = qint64(v->value.dval);
                r << QDateTime(QDate::fromJulianDay(ms / MsPorDia + DiaZero), QTime::fromMSecsSinceStartOfDay(int(ms % MsPorDia)));
                break;
            }
            case pxfLogical:
                r << (v->value.lval != 0);
                break;
            case pxfShort:
            case pxfLong:
            case pxfAutoInc:
                r << qlonglong(v->value.lval);
                break;
            // Currency, number and every other type left over arrive as a double.
            default:
                r << v->value.dval;
                break;
            }
        }
    }
    // Freed only after every field has been converted, because the switch reads the strings pxlib
    // allocated.
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        if (TextoNoValor(m_campos.at(i).Tipo) && valores[i]->value.str.val)
            m_doc->free(m_doc, valores[i]->value.str.val);
        m_doc->free(m_doc, valores[i]);
    }
    m_doc->free(m_doc, valores);
    return r;
}

void TTabelaParadox::Inserir(const QVariantList &valores, int linha)
{
    m_erro.clear();
    // The pointers put into pxval_t point into these arrays, so they must outlive
    // PX_insert_record.
    QList<QByteArray> textos; // alive until pxlib has copied them
    textos.reserve(m_campos.size());
    auto **dados = static_cast<pxval_t **>(m_doc->malloc(m_doc, sizeof(pxval_t *) * size_t(m_campos.size()), "registro"));
    // Zeroed so that liberar frees only the values already made when a field fails partway
    // through.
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
        // Fields past the end of the list are written as null.
        const QVariant valor = i < valores.size() ? valores.at(i) : QVariant();
        v->type = c.Tipo;
        // An empty string is stored as null, not as an empty text.
        if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())) {
            v->isnull = 1;
            continue;
        }
        switch (c.Tipo) {
        case pxfAlpha:
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb: {
            // A QByteArray is written as given; anything else is converted from UTF-8 into the
            // table's code page.
            QByteArray bytes = valor.typeId() == QMetaType::QByteArray ? valor.toByteArray() : QByteArray();
            if (bytes.isEmpty() && !Recodificar("UTF-8", m_codec, valor.toString().toUtf8(), bytes)) {
                liberar();
                Falhar(QStringLiteral("linha %1, campo \"%2\": texto com caracteres fora da página de código %3")
                           .arg(linha)
                           .arg(c.Nome, QString::fromLatin1(m_codec)));
            }
            // The width is checked in the converted bytes, not in QString characters, so the limit
            // matches what is stored.
            if (c.Tipo == pxfAlpha && bytes.size() > c.Tamanho) {
                // liberar runs before Falhar, because the throw skips the liberar call at the end.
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
            // Binary types and BCD take a QByteArray as given, or else the Latin-1 bytes of the
            // value's text.
            textos << (valor.typeId() == QMetaType::QByteArray ? valor.toByteArray() : valor.toString().toLatin1());
            v->value.str.val = textos.last().data();
            v->value.str.len = int(textos.last().size());
            break;
        case pxfDate:
            // The inverse of Registro: the Julian day minus DiaZero is the day count Paradox
            // stores.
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
            // Narrowed to long; the range of a Paradox short is not checked here.
            v->value.lval = long(valor.toLongLong());
            break;
        default:
            v->value.dval = valor.toDouble();
            break;
        }
    }
    const int r = PX_insert_record(m_doc, dados);
    // Freed whether the insert worked or not; the text in textos stays alive until this point.
    liberar();
    if (r < 0)
        Falhar(QStringLiteral("linha %1: não foi possível gravar o registro").arg(linha));
}

// Names a field type in Portuguese for messages; a code not listed comes back as "tipo" followed
// by its number.
QString TTabelaParadox::NomeTipo(char tipo)
{
    switch (tipo) {
    case pxfAlpha: return QStringLiteral("alfanumérico");
    case pxfDate: return QStringLiteral("data");
    case pxfShort: return QStringLiteral("inteiro curto");
    case pxfLong: return QStringLiteral("inteiro longo");
    case pxfCurrency: return QStringLiteral("monetário");
    case pxfNumber: return QStringLiteral("número");
    case pxfLogical: return QStringLiteral("lógico");
    case pxfMemoBLOb: return QStringLiteral("memorando");
    case pxfBLOb: return QStringLiteral("binário");
    case pxfFmtMemoBLOb: return QStringLiteral("memorando formatado");
    case pxfOLE: return QStringLiteral("OLE");
    case pxfGraphic: return QStringLiteral("gráfico");
    case pxfTime: return QStringLiteral("hora");
    case pxfTimestamp: return QStringLiteral("data e hora");
    case pxfAutoInc: return QStringLiteral("autoincremento");
    case pxfBCD: return QStringLiteral("BCD");
    case pxfBytes: return QStringLiteral("bytes");
    default: return QStringLiteral("tipo %1").arg(int(tipo));
    }
}
