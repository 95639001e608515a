#pragma once

// The dialog's picture: centred, scaled to fit keeping its proportions,
// drawn over the panel behind it.

#include <QIcon>
#include <QString>
#include <QWidget>

class TImagemMensagem : public QWidget
{
    Q_OBJECT

public:
    explicit TImagemMensagem(QWidget *parent = nullptr);

    // Loads the picture of a resource name ("ERRO", ...); empty clears it.
    void Carregar(const QString &Recurso);
    void Limpar();

    QString Recurso() const { return FRecurso; }
    QIcon Icone() const { return FIcone; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FRecurso;
    QIcon FIcone;
};
