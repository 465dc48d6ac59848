#pragma once

#include <QString>
#include <stdexcept>

// The one failure type: a refused port, a value out of range, a failed read or write.
// Its text is French and says what could not be done, so that it can be shown as it is.
class echec : public std::runtime_error
{
public:
    explicit echec(const QString &texte)
        : std::runtime_error(texte.toStdString()), m_texte(texte) {}

    QString texte() const { return m_texte; }

private:
    QString m_texte;
};
