#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

// Answers the English texts of Qt's own widgets and standard dialogs (edit
// menus, button boxes, file and message dialogs) that the program's table of
// toolkit texts replaces. Installed after Qt's Portuguese translation, so it
// is asked first and Qt's translation covers everything else.
class TTradutorRecursos : public QTranslator
{
    Q_OBJECT

public:
    explicit TTradutorRecursos(QObject *parent = nullptr);

    void Definir(const QString &ingles, const QString &texto);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    // Never empty: Qt skips the language change for an empty translator.
    bool isEmpty() const override { return false; }

    // Whether the texts of Qt class `context` are answered here.
    static bool ContextoQt(const char *context);

private:
    QHash<QString, QString> m_textos;
};
