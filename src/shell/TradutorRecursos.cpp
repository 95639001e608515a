#include "TradutorRecursos.h"

#include <cstring>

TTradutorRecursos::TTradutorRecursos(QObject *parent) : QTranslator(parent) {}

void TTradutorRecursos::Definir(const QString &ingles, const QString &texto)
{
    m_textos.insert(ingles, texto);
}

bool TTradutorRecursos::ContextoQt(const char *context)
{
    // Only the widgets and dialogs the windows can show; short words of the
    // table ("in", "or", "Filter") must not leak into any other Qt text.
    static constexpr const char *Contextos[] = {
        "QLineEdit",     "QWidgetTextControl", "QPlatformTheme", "QGnomeTheme",  "QDialogButtonBox",
        "QMessageBox",   "QFileDialog",        "QInputDialog",   "QProgressDialog", "QWizard",
        "QErrorMessage", "QColorDialog",       "QFontDialog",    "QPrintDialog",
    };
    if (!context)
        return false;
    for (const char *c : Contextos)
        if (std::strcmp(c, context) == 0)
            return true;
    return false;
}

QString TTradutorRecursos::translate(const char *context, const char *sourceText, const char *disambiguation,
                                     int n) const
{
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    if (!sourceText || !ContextoQt(context))
        return QString();
    return m_textos.value(QString::fromUtf8(sourceText));
}
