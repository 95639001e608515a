#pragma once

#include <QList>
#include <QString>

enum class TExprKind { Literal, Date, Time, Page, Field, Sum };

// One piece of a cell text: plain text or one bracketed expression.
struct TExprPart
{
    TExprKind Kind = TExprKind::Literal;
    QString Text;    // Literal
    QString DataSet; // Field, Sum
    QString Column;  // Field, Sum
    QString Format;  // what follows '#': "dd.mm.yyyy"
};

// The expressions a cell text may hold:
//   [Date #dd.mm.yyyy]  [Time #hh:mm:ss]  [Page]
//   [dataset."column"]  [sum(<dataset."column">)]
// Names are matched later without regard to case.
class TReportExpression
{
public:
    // Throws EReportError with the detail (line 0); the caller adds where.
    static QList<TExprPart> Compile(const QString &text);

private:
    static TExprPart CompileOne(const QString &source);
};
