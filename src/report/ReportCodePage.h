#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <iconv.h>

// Text to the printer's code page through iconv. A character the code page
// lacks becomes its plain letter (accents dropped), else iconv's
// transliteration when that is one character, else '?': never a byte of
// another code page, and always one byte, so the columns stay in place.
class TReportCodePage
{
public:
    // Throws EReportError for a code page iconv does not know.
    explicit TReportCodePage(const QString &name = DefaultName());
    ~TReportCodePage();
    TReportCodePage(const TReportCodePage &) = delete;
    TReportCodePage &operator=(const TReportCodePage &) = delete;

    QString Name() const { return m_name; }
    QByteArray Encode(const QString &text);
    void EncodeTo(const QString &text, QByteArray *out);

    static QString DefaultName() { return QStringLiteral("CP850"); }
    // The choices offered to the operator.
    static QStringList Known();

private:
    static bool Convert(iconv_t cd, const QByteArray &utf8, QByteArray *out);
    QByteArray Substitute(const QString &character);

    QString m_name;
    iconv_t m_exact;
    iconv_t m_translit;
    bool m_asciiSafe = false;
    QByteArray m_buffer;
};
