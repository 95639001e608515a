#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The toolkit's own texts (filter row, operators, footers...) are written in
// English in the code and looked up here on every use, keyed by that English
// text, so the program can replace them at run time. Definir affects every
// widget already on screen: they listen to Alterados.
class TTextosToolkit : public QObject
{
    Q_OBJECT

public:
    // The replacement of `id`, or `id` itself when none was defined.
    static QString Texto(const QString &id);
    // Replaces `id` for the rest of the process; a later call wins.
    static void Definir(const QString &id, const QString &text);
    // Forgets every replacement (the English texts show again).
    static void Restaurar();

    static TTextosToolkit *Instancia();

signals:
    void Alterados();

private:
    TTextosToolkit() = default;

    QHash<QString, QString> m_textos;
};
