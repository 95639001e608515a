/*
 * Encodes text for a printer code page through two iconv descriptors opened once: an exact
 * converter and a //TRANSLIT one. EncodeTo takes a pure-ASCII shortcut when the constructor found
 * printable ASCII unchanged by the code page. Otherwise it converts NFC text with the exact
 * converter and, at each character it rejects, appends Substitute's single byte and carries on.
 * Convert is the one-shot helper behind the ASCII probe and Substitute's attempts. The object owns
 * both descriptors and cannot be copied.
 */
#include "ReportCodePage.h"

#include "ReportError.h"

#include <cerrno>

namespace {

// iconv_open reports failure with (iconv_t)-1.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Byte count of the UTF-8 sequence begun by this lead byte, used to step over one rejected
// character.
int Utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    return 4;
}

} // namespace

TReportCodePage::TReportCodePage(const QString &name)
    : m_name(name)
{
    const QByteArray target = name.toLatin1();
    m_exact = iconv_open(target.constData(), "UTF-8");
    m_translit = iconv_open((target + "//TRANSLIT").constData(), "UTF-8");
    // Both must open; the one that did open is closed before the throw, so neither descriptor is
    // left open.
    if (m_exact == kNoConverter || m_translit == kNoConverter) {
        if (m_exact != kNoConverter)
            iconv_close(m_exact);
        if (m_translit != kNoConverter)
            iconv_close(m_translit);
        throw EReportError(QStringLiteral("Página de código desconhecida: %1").arg(name));
    }
    // Code pages that keep ASCII as it is (all the usual printer ones) skip iconv for plain text.
    QByteArray printable;
    for (char c = 0x20; c < 0x7F; ++c)
        printable.append(c);
    QByteArray converted;
    // Space through tilde must convert to the same 95 bytes for the ASCII shortcut to be used.
    m_asciiSafe = Convert(m_exact, printable, &converted) && converted == printable;
}

TReportCodePage::~TReportCodePage()
{
    iconv_close(m_exact);
    iconv_close(m_translit);
}

QStringList TReportCodePage::Known()
{
    return {QStringLiteral("CP850"), QStringLiteral("CP858"), QStringLiteral("CP860"), QStringLiteral("CP437"),
            QStringLiteral("ISO-8859-1"), QStringLiteral("WINDOWS-1252")};
}

bool TReportCodePage::Convert(iconv_t cd, const QByteArray &utf8, QByteArray *out)
{
    // Resets any shift state left by an earlier use of the same descriptor.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Sized for four output bytes per input byte plus slack; a conversion that still does not fit
    // fails like any other.
    QByteArray buffer(utf8.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char *dst = buffer.data();
    size_t outLeft = size_t(buffer.size());
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1))
        return false;
    // The flush call with no input writes any closing shift sequence.
    if (iconv(cd, nullptr, nullptr, &dst, &outLeft) == size_t(-1))
        return false;
    // Appends and never replaces, so a caller that tries again clears out first.
    out->append(buffer.constData(), dst - buffer.constData());
    return true;
}

QByteArray TReportCodePage::Encode(const QString &text)
{
    QByteArray out;
    EncodeTo(text, &out);
    return out;
}

void TReportCodePage::EncodeTo(const QString &text, QByteArray *out)
{
    if (m_asciiSafe) {
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            for (QChar c : text)
                out->append(char(c.unicode()));
            return;
        }
    }
    // Composed form first: "a" + combining acute is the code page's "á".
    const QByteArray utf8 = text.normalized(QString::NormalizationForm_C).toUtf8();
    // The buffer only grows and is kept between calls.
    if (m_buffer.size() < utf8.size() * 4 + 16)
        m_buffer.resize(utf8.size() * 4 + 16);
    iconv(m_exact, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    while (inLeft > 0) {
        char *dst = m_buffer.data();
        size_t outLeft = size_t(m_buffer.size());
        const size_t done = iconv(m_exact, &in, &inLeft, &dst, &outLeft);
        out->append(m_buffer.constData(), dst - m_buffer.constData());
        if (done != size_t(-1))
            break;
        // E2BIG means the buffer filled; its part was appended above, and the loop converts the
        // rest.
        if (errno == E2BIG)
            continue;
        // EILSEQ: a character this code page lacks.
        const size_t length = std::min(size_t(Utf8Length(static_cast<unsigned char>(*in))), inLeft);
        out->append(Substitute(QString::fromUtf8(in, qsizetype(length))));
        in += length;
        inLeft -= length;
        // Substitute ran Convert on this same descriptor, so its state is reset before the loop
        // goes on.
        iconv(m_exact, nullptr, nullptr, nullptr, nullptr);
    }
}

QByteArray TReportCodePage::Substitute(const QString &character)
{
    QByteArray out;
    // After NFC, a lone combining mark had no precomposed letter with its base; it is dropped so
    // it takes no column.
    if (character.at(0).isMark())
        return out; // an accent the code page cannot put on its letter
    // Tries NFD, then compatibility NFKD, with the marks stripped. For example, "ő" decomposes to
    // "o" plus a mark and yields "o". A result of two or more bytes, such as "fi" from its
    // ligature, is refused.
    for (auto form : {QString::NormalizationForm_D, QString::NormalizationForm_KD}) {
        QString plain;
        for (QChar c : character.normalized(form))
            if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining
                && c.category() != QChar::Mark_Enclosing)
                plain += c;
        if (!plain.isEmpty() && plain != character && Convert(m_exact, plain.toUtf8(), &out) && out.size() == 1)
            return out;
        out.clear();
    }
    // One character, one column: "EUR" for "€" would push the rest of the
    // line out of its columns.
    if (Convert(m_translit, character.toUtf8(), &out) && out.size() == 1)
        return out;
    // The last resort, when neither a plain letter nor a one-byte transliteration exists.
    return QByteArrayLiteral("?");
}
