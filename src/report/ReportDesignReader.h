#pragma once

#include "ReportDesign.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the hand-editable design format (see README.md in this folder).
// Every fault throws EReportError naming the file and the line.
class TReportDesignReader
{
public:
    static TReportDesign Read(const QString &text, const QString &sourceName = {});
    // Checks what Read cannot see line by line: cells inside their bands,
    // expressions, bands fitting the page. Also for designs built in code.
    static void Check(const TReportDesign &design);

private:
    explicit TReportDesignReader(const QString &sourceName);

    void ReadLine(const QString &line);
    void ReadPage(const QHash<QString, QString> &attrs);
    void ReadBand(const QStringList &tokens);
    void ReadCell(bool command, const QHash<QString, QString> &attrs, const std::optional<QString> &content);
    QHash<QString, QString> Attributes(const QStringList &tokens, int first, const QStringList &allowed) const;
    int Int(const QHash<QString, QString> &attrs, const QString &key, int fallback, int minimum, int maximum) const;
    QByteArray CommandBytes(const QString &content) const;
    [[noreturn]] void Fail(const QString &detail) const;

    TReportDesign m_design;
    int m_line = 0;
    bool m_seenTag = false;
    TReportCell *m_lastText = nullptr;
};
