#pragma once

#include <QObject>
#include <QString>

#include <map>

// Times every paint event of the application by the painted widget's class,
// and counts the pixels painted, so a read's repaint can be split into the
// widgets that paint and how much of them.
class TPinturaCronometrada final : public QObject
{
public:
    explicit TPinturaCronometrada(QObject *parent = nullptr);

    struct TParte
    {
        double Ms = 0;
        qint64 Pixels = 0;
        int Vezes = 0;
    };
    const std::map<QString, TParte> &Partes() const { return m_partes; }
    void Zerar() { m_partes.clear(); }

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    std::map<QString, TParte> m_partes;
    bool m_dentro = false;
};
