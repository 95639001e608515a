#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Raw printer bytes standing before the character at Column; they take no
// room on the printed line.
struct TCommandRun
{
    int Column = 0;
    QByteArray Bytes;

    bool operator==(const TCommandRun &) const = default;
};

// A run of characters of one style, as drawn on screen and in PDF.
struct TPageSpan
{
    int Column = 0;
    QString Text;
    quint8 Style = 0;
};

// One line of a prepared page: the characters from column 0 without trailing
// blanks, their style bytes, and the command runs. Styles may be shorter than
// Text (empty on most lines): the characters past its end are plain.
struct TPageLine
{
    QString Text;
    QByteArray Styles;
    QList<TCommandRun> Commands;

    bool IsBlank() const { return Text.isEmpty() && Commands.isEmpty(); }
    quint8 StyleAt(qsizetype i) const { return i < Styles.size() ? quint8(Styles.at(i)) : 0; }
    bool operator==(const TPageLine &) const = default;
};
