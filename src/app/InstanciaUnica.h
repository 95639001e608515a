#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>

class QLocalServer;

// One running copy per user and display. The first copy listens on a local
// socket; a later one connects to it, which asks the first to show itself,
// and ends.
class TInstanciaUnica : public QObject
{
    Q_OBJECT

public:
    explicit TInstanciaUnica(const QString &nome, QObject *parent = nullptr);
    ~TInstanciaUnica() override;

    // Socket of a program title for this user and display, hashed so that
    // any title and display give a safe name, in a folder only this user
    // reaches: the runtime directory, else one in the user's cache. Empty
    // when there is none; the copy then runs without the check.
    static QString Nome(const QString &titulo, const QProcessEnvironment &ambiente);

    // True when a running copy was found and asked to show itself (it must
    // answer our greeting). Otherwise this copy is the first and from now on
    // listens for the next ones; a socket left behind by a copy that crashed,
    // or held by a listener that is not ours, is taken over. Only a process
    // of this user counts as a running copy.
    bool Ja_Em_Execucao();

    const QString &NomeServidor() const { return m_nome; }
    bool Escutando() const;

signals:
    // A later copy asked this one to show itself.
    void Mostrar();

private:
    bool Pedir_Para_Mostrar() const;
    void Atender();

    QString m_nome;
    QLocalServer *m_servidor = nullptr;
};
