#pragma once

#include "commun/plateforme.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <functional>
#include <utility>

// A global of the program (a hook, a path, a list) set for the length of a test, and put back
// as it was when the test ends, whatever happens in it.
template <typename T>
class temporaire
{
public:
    temporaire(T &cible, T valeur)
        : m_cible(cible), m_ancienne(std::move(cible))
    {
        m_cible = std::move(valeur);
    }
    ~temporaire() { m_cible = std::move(m_ancienne); }
    temporaire(const temporaire &) = delete;
    temporaire &operator=(const temporaire &) = delete;

private:
    T &m_cible;
    T m_ancienne;
};

// The message box replaced by a recorder of the texts shown; `aussi` runs at each message too
// (as a user who does something while the message shows).
class messages_vus
{
public:
    explicit messages_vus(std::function<void(const QString &)> aussi = {})
        : messages_vus(m_propres, std::move(aussi))
    {
    }
    // Into a list the test keeps.
    explicit messages_vus(QStringList &dans, std::function<void(const QString &)> aussi = {})
        : textes(dans), m_crochet(boite_message, [this, aussi](const QString &texte) {
              textes << texte;
              if (aussi)
                  aussi(texte);
          })
    {
    }
    messages_vus(const messages_vus &) = delete;
    messages_vus &operator=(const messages_vus &) = delete;

private:
    QStringList m_propres;

public:
    QStringList &textes;

private:
    temporaire<std::function<void(const QString &)>> m_crochet;
};

// An environment variable set, or removed with a null value, for the length of a test.
class variable_temporaire
{
public:
    variable_temporaire(const char *nom, const QByteArray &valeur)
        : m_nom(nom), m_existait(qEnvironmentVariableIsSet(nom)), m_ancienne(qgetenv(nom))
    {
        if (valeur.isNull())
            qunsetenv(nom);
        else
            qputenv(nom, valeur);
    }
    ~variable_temporaire()
    {
        if (m_existait)
            qputenv(m_nom, m_ancienne);
        else
            qunsetenv(m_nom);
    }
    variable_temporaire(const variable_temporaire &) = delete;
    variable_temporaire &operator=(const variable_temporaire &) = delete;

private:
    const char *m_nom;
    bool m_existait;
    QByteArray m_ancienne;
};

// The program's end asked for during a test, and forgotten after it.
class arret_temporaire
{
public:
    ~arret_temporaire() { arret_demande = false; }
};
