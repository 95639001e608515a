/*
 * Reads an .xlsx file's active sheet into a QJsonObject by running an openpyxl script under
 * python3 and parsing what it prints. The object holds the rows of cells (type, value, number
 * format), the column widths and the freeze-pane cell.
 */
#include "PlanilhaXlsx.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

namespace {

// Dates and times are turned into ISO text because json.dump cannot serialise datetime objects.
const char *const Leitor = R"(
import json, sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def celula(c):
    v = c.value
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        v = v.isoformat()
    return {"t": c.data_type, "v": v, "f": c.number_format}
json.dump({"linhas": [[celula(c) for c in linha] for linha in ws.iter_rows()],
           "larguras": {k: d.width for k, d in ws.column_dimensions.items()},
           "congelado": ws.freeze_panes}, sys.stdout)
)";

} // namespace

QJsonObject LerXlsx(const QString &arquivo)
{
    QProcess p;
    // Debian's own, which has the python3-openpyxl package.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(Leitor), arquivo});
    // After a 60-second timeout or a non-zero exit, the error output is only logged. Whatever
    // stdout holds is still parsed, and output that is not JSON yields an empty object.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning().noquote() << "openpyxl:" << p.readAllStandardError();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
