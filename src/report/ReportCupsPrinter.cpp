#include "ReportCupsPrinter.h"

#include <cups/cups.h>

QStringList TReportCupsPrinter::Destinations(QString *defaultName)
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests(&dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].instance)
            name += QLatin1Char('/') + QString::fromUtf8(dests[i].instance);
        names.append(name);
        if (dests[i].is_default && defaultName)
            *defaultName = name;
    }
    cupsFreeDests(count, dests);
    return names;
}

bool TReportCupsPrinter::PrintRaw(const QString &destination, const QByteArray &data, const QString &title,
                                  int copies, QString *error)
{
    const QByteArray queue = destination.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray name = title.toUtf8();
    const QByteArray copiesText = QByteArray::number(copies);
    cups_option_t *options = nullptr;
    int optionCount = cupsAddOption("copies", copiesText.constData(), 0, &options);
    optionCount = cupsAddOption("raw", "true", optionCount, &options);

    bool ok = false;
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), name.constData(), optionCount, options);
    if (job > 0
        && cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, name.constData(), CUPS_FORMAT_RAW, 1)
               == HTTP_STATUS_CONTINUE
        && cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) == HTTP_STATUS_CONTINUE)
        ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) == IPP_STATUS_OK;
    else if (job > 0)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
    if (!ok && error)
        *error = QString::fromUtf8(cupsLastErrorString());
    cupsFreeOptions(optionCount, options);
    return ok;
}
