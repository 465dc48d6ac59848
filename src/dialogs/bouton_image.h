#pragma once

#include <QLabel>

// A picture that acts on a mouse click, as the skin's square buttons do; it carries an
// accessible name so that screen readers announce what it does.
class bouton_image : public QLabel
{
    Q_OBJECT
public:
    explicit bouton_image(QWidget *parent = nullptr);

signals:
    void clic();

protected:
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;

private:
    bool m_enfonce = false;
};
