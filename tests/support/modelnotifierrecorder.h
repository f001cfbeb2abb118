#pragma once

// Records the boxes that QenB7 model code shows (template storage, libraries,
// profile) instead of showing them. Installs itself for its lifetime and puts
// back the notifier it replaced. Needs the qenb7model library.

#include "modelnotifier.h"

#include <QList>
#include <QString>
#include <QStringList>

class ModelNotifierRecorder : public ModelNotifier
{
public:
    struct Box
    {
        Kind kind;
        QString title;
        QString text;
    };

    ModelNotifierRecorder()
        : m_previous(ModelNotifier::installed())
    {
        ModelNotifier::install(this);
    }

    ~ModelNotifierRecorder() override
    {
        ModelNotifier::install(m_previous);
    }

    void notify(Kind kind, const QString &title, const QString &text) override
    {
        boxes.append({kind, title, text});
    }

    QStringList titles() const
    {
        QStringList result;
        for (const Box &box : boxes)
            result << box.title;
        return result;
    }

    QList<Box> boxes;

private:
    ModelNotifier *m_previous;
};
